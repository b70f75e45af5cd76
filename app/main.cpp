// digitdash: the game. No argument plays in a window; `sim SCENARIO.json` runs a scenario
// headless and prints its result; `levels` is the level authoring tool.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/game/play.h"
#include "app/levels/levels_tool.h"
#include "app/sim/headless.h"
#include "app/sim/runner.h"
#include "app/sim/screenshot.h"
#include "engine/store/store_lock.h"

namespace {

const char* kHelp = R"(digitdash — the Digit Dash game

usage:
  digitdash [options]                 play in a window
  digitdash --headless [--json]       play the next level with the autopilot, no window, on the
                                      data folder; print a summary (or the result JSON)
  digitdash sim SCENARIO.json         run a scenario headless, print its result as JSON
      [--screenshot-at SECONDS --out FILE.png [--size WxH]]
                                      ... and save what the game shows at that game time
      [--data-dir DIR]                ... on the real store in DIR instead of a fresh one
  digitdash levels COMMAND ...        the level tool: generate, validate, convert (levels --help)
  digitdash --help                    this text

options:
  --data-dir DIR        where progress and logs live (default $XDG_DATA_HOME/digitdash)
  --platform NAME       desktop (default) or android: act as a phone
  --remote-config FILE  remote tuning values from a JSON file (key -> value)
  --tune KEY=VALUE      one remote tuning value (repeatable)
  --size WxH            window size in pixels (default 540x960)
  --autopilot           the built-in player plays
  --record FILE.json    write the session as a scenario that `sim` replays

exit status: 0 when the run ended normally; 2 for a bad command line or an unreadable scenario;
3 when a screenshot could not be taken (no window) or written.
)";

}  // namespace

// `help`, `sim` and `levels` count only as the first argument. `--headless` is looked for at every
// position, but only once those are ruled out; whatever is left plays in a window.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "sim") {
        if (args.size() < 2) {
            std::cerr << "digitdash sim: needs a scenario file (digitdash --help)\n";
            return 2;
        }
        std::string dataDir;
        // Starts past `sim` and the scenario path. The bound leaves room for a value after the
        // name, and when the option is repeated the last one wins.
        for (size_t i = 2; i + 1 < args.size(); ++i) {
            if (args[i] == "--data-dir") dataDir = args[i + 1];
        }
        // Declared outside the `if` so that the lock is held until this branch returns, through
        // the whole run on the real store. With no data folder given, none is taken.
        std::unique_ptr<engine::StoreLock> lock;
        if (!dataDir.empty()) {
            std::string busy;
            lock = engine::StoreLock::Acquire(dataDir, busy);
            if (!lock) {
                std::cerr << "digitdash sim: " << busy << "\n";
                return 2;
            }
        }
        bool shot = false;
        double at = 0;
        std::string png;
        // Shifting by one puts `sim` where a program name would stand. The options are parsed
        // before the scenario is loaded, so a bad one ends the command without reading the file.
        if (!dd::ParseScreenshotArgs(argc - 1, argv + 1, shot, at, png, std::cerr)) return 2;
        dd::Scenario scenario;
        if (!dd::LoadScenarioFile(args[1], scenario, std::cerr)) return 2;
        // Set after the load, so the command line decides: an absent option leaves it empty,
        // whatever loading put there.
        scenario.dataDir = dataDir;
        // Without a screenshot the window arguments are not parsed at all. The result goes to
        // stdout and messages go to stderr, so the JSON can be piped on.
        if (!shot) {
            std::cout << dd::RunScenario(scenario) << "\n";
            return 0;
        }
        engine::WindowDef window;
        engine::ParseWindowArgs(argc - 1, argv + 1, window);
        return dd::RunSimWithScreenshot(scenario, at, png, window, std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "levels") return dd::RunLevelsCommand(argc - 1, argv + 1);
    // Only the presence of the flag is checked here; the full argument list, program name
    // included, is handed on for the run to read its own options.
    for (const std::string& a : args) {
        if (a == "--headless") return dd::RunHeadless(argc, argv, std::cout, std::cerr);
    }
    return dd::RunPlay(argc, argv);
}
