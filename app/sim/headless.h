// The game without a window: one level played by the autopilot on the player's own data folder,
// as `./play` does where there is no display. Progress is kept exactly as the window keeps it.
#pragma once

#include <iosfwd>

namespace dd {

// `digitdash --headless [--json] [options]`: plays the next level, prints a short summary (the
// level, its outcome, the money earned, where progress is kept, or that it was not kept when the
// store could not be written), or the run's JSON result with
// --json. Exit status 0 when the level was played, 2 when the data folder is in use by another
// game or the command line is bad.
int RunHeadless(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace dd
