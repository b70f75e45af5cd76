// levels_tool: `digitdash levels …`, the level authoring tool.
//
//   generate [--seed N] [--out DIR] [--report]   writes every shipped level from a seed
//   validate [--content DIR]                      loads every shipped level, names each bad entry
//   convert IN_DIR OUT_DIR                        old-format level files to the current format
#pragma once

#include <iosfwd>

namespace dd {

// `argv` holds the words after "digitdash": argv[0] is "levels". Prints to `out` / `err` and
// returns the exit status: 0 done, 1 problems found (validate, convert), 2 a bad command line.
int RunLevelsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// The same, printing to the standard streams.
int RunLevelsCommand(int argc, const char* const* argv);

}  // namespace dd
