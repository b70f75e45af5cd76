// The scenario runner behind `digitdash sim`: plays a scenario headless and returns its result.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/sim/scenario.h"

namespace dd {

class GameApp;

// Where a run stands when the per-frame hook is called.
struct ScenarioFrame {
    double time = 0;       // game time reached: frames run x the scenario's dt
    long long frame = 0;   // frames run so far (1 after the first)
    bool last = false;     // the run stops after this call (a stop condition, quit or the time)
};
// Called after every frame of the run, and once more with `last` set when it stops; it may look
// at the game (draw it, say) but should not change it, or the run is no longer the scenario's.
using ScenarioFrameHook = std::function<void(GameApp& app, const ScenarioFrame& frame)>;

// Plays the scenario and returns the result as one JSON object (text).
std::string RunScenario(const Scenario& scenario, const ScenarioFrameHook& afterFrame = {});

// Reads and parses a scenario file. False, with one line on `err`, when it is unreadable or
// malformed.
bool LoadScenarioFile(const std::string& path, Scenario& out, std::ostream& err);

// `digitdash sim FILE`: reads, parses, runs and prints. Exit status 0 when the scenario ran
// (whatever the game's outcome), 2 when the file is unreadable or malformed (one line on err).
int RunSimCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace dd
