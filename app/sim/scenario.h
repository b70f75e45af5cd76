// Scenarios: the game's automation format. A scenario sets up a fresh game (seed, platform, stored
// progress, tuning values, ad outcomes, replaced resources), plays a timed input script and stops
// on a condition; the runner prints one JSON result. The README documents the format; it is a
// public interface (tests, level validation, benchmarks and replays use it), so fields may be
// added but never change meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dd {

struct StoreSeed {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct ScenarioStep {
    // Tap: a press delivered as a finger's tap is, inside the frame's input step (recordings).
    enum class Kind { Press, Drag, Release, Key, Quit, Tap };
    double at = 0;
    Kind kind = Kind::Press;
    std::string name;  // press, tap: button object name; key: key name
    float dx = 0;      // drag: pixels sideways
    int frames = 1;    // drag: spread over this many frames
};

struct Scenario {
    int seed = 1;
    double dt = 1.0 / 60.0;
    std::string platform = "desktop";
    std::optional<std::pair<int, int>> device;  // memoryMB, cpuMHz
    std::vector<StoreSeed> store;
    std::vector<std::pair<std::string, std::string>> tuning;  // key → text
    bool adsReady = true;
    bool adsTestMode = false;
    std::vector<std::string> adOutcomes{"finished"};
    bool firstLoad = true;
    std::vector<std::pair<std::string, std::string>> resources;  // path → JSON text
    std::vector<ScenarioStep> script;
    bool autopilot = false;
    std::optional<std::string> untilState;
    std::optional<int> untilReloads;
    std::optional<std::string> untilPanel;
    double untilSeconds = 300;

    // From the command line, never from the scenario file.
    // `sim --data-dir DIR`: the run plays on the real store (and writes events.jsonl) in DIR, as
    // the window does; `store` seeds are written over what is kept there. Empty: a fresh store in
    // memory.
    std::string dataDir;
    // The remote tuning already loaded (`--remote-config`, `--tune`) stays; `tuning` adds to it.
    bool keepRemoteConfig = false;
};

// Parses a scenario; on failure returns one line naming the field ("script[2].at: expected a number").
std::variant<Scenario, std::string> ParseScenario(std::string_view text);

}  // namespace dd
