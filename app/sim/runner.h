// The scenario runner behind `digitdash sim`: plays a scenario headless and returns its result.
#pragma once

#include <iosfwd>
#include <string>

#include "app/sim/scenario.h"

namespace dd {

// Plays the scenario and returns the result as one JSON object (text).
std::string RunScenario(const Scenario& scenario);

// `digitdash sim FILE`: reads, parses, runs and prints. Exit status 0 when the scenario ran
// (whatever the game's outcome), 2 when the file is unreadable or malformed (one line on err).
int RunSimCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace dd
