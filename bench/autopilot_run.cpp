// A whole level played headless, side by side: once by the autopilot, once by a script of finger
// drags, over the same number of frames. The autopilot looks down the track and plans a lane every
// frame; what that costs beyond the game's own frame is the ratio of the two. Goal: the autopilot's
// run at most 1.5 x the scripted one (the `ratio` counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"

namespace {

dd::Scenario Level(int position) {
    dd::Scenario s;
    s.firstLoad = false;
    dd::StoreSeed last;
    last.key = "LastLevel";
    last.intValue = position;
    s.store.push_back(last);
    return s;
}

dd::Scenario AutopilotRun(int position) {
    dd::Scenario s = Level(position);
    s.autopilot = true;
    s.untilState = "End";
    return s;
}

// The same level for as many seconds as the autopilot took: play pressed when the autopilot presses
// it, then the finger sweeping left and right.
dd::Scenario ScriptedRun(int position, double seconds, double playAt) {
    dd::Scenario s = Level(position);
    dd::ScenarioStep play;
    play.at = playAt;
    play.kind = dd::ScenarioStep::Kind::Press;
    play.name = "buttonPlay";
    s.script.push_back(play);
    for (double t = playAt + 0.1; t < seconds; t += 0.25) {
        dd::ScenarioStep drag;
        drag.at = t;
        drag.kind = dd::ScenarioStep::Kind::Drag;
        drag.dx = static_cast<int>(t * 4) % 2 == 0 ? 12.0f : -12.0f;
        drag.frames = 10;
        s.script.push_back(drag);
    }
    s.untilSeconds = seconds;
    return s;
}

struct Measure {
    double seconds = 0;
    double playAt = 1;
    int frames = 0;
};

Measure Autopiloted(int position) {
    const auto result = nlohmann::json::parse(dd::RunScenario(AutopilotRun(position)));
    Measure m;
    m.seconds = result.value("time", 0.0);
    m.frames = result.value("frames", 0);
    for (const auto& e : result["events"]) {
        if (e.value("type", "") == "level_started") {
            m.playAt = e.value("t", 1.0);
            break;
        }
    }
    return m;
}

// Each iteration plays the scripted run, then the autopilot's; the counters give each one's time
// per run and their ratio.
void BM_AutopilotAgainstScript(benchmark::State& state) {
    const int position = static_cast<int>(state.range(0));
    const Measure m = Autopiloted(position);
    const dd::Scenario scripted = ScriptedRun(position, m.seconds, m.playAt);
    const dd::Scenario autopiloted = AutopilotRun(position);
    using Clock = std::chrono::steady_clock;
    double scriptSeconds = 0, autopilotSeconds = 0;
    int scriptFrames = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const std::string a = dd::RunScenario(scripted);
        const Clock::time_point t1 = Clock::now();
        const std::string b = dd::RunScenario(autopiloted);
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        scriptSeconds += std::chrono::duration<double>(t1 - t0).count();
        autopilotSeconds += std::chrono::duration<double>(t2 - t1).count();
        scriptFrames = nlohmann::json::parse(a).value("frames", 0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames_autopilot"] = m.frames;
    state.counters["frames_scripted"] = scriptFrames;
    state.counters["scripted_ms"] = scriptSeconds / n * 1000;
    state.counters["autopilot_ms"] = autopilotSeconds / n * 1000;
    state.counters["ratio"] = scriptSeconds > 0 ? autopilotSeconds / scriptSeconds : 0;
}

// Levels 1, 50 and 215 of the play order (a short early level, a middle one, the last).
BENCHMARK(BM_AutopilotAgainstScript)->Arg(0)->Arg(49)->Arg(214)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
