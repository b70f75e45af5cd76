// The densest shipped level (the most entries, picked when the benchmark starts) played headless
// from its start screen to its finish while the number fires at the fastest rate (the shortest
// interval the run rules allow, set again every frame so no gate lengthens it). The number starts
// strong enough to run the whole track through whatever stands on it, so every measured frame is
// the run itself: bullets spawned and returned, enemies punched and redrawn, gates, pick-ups,
// texts and effects on their pools.
//
// Counters, over the frames of the run after the first second (steady state): the mean and the
// slowest frame, and the heap allocations per frame (operator new replaced, alloc_counter.h).
// Goals: under 0.5 ms a frame and no allocation. Sound and vibration are off: each would be an
// outside service's event, which the scenario runner records as a JSON line (an allocation of the
// harness, not of the game). The level's load time is bench_level_load (the same level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "bench/alloc_counter.h"
#include "bench/shipped_levels.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/player/player_controller.h"
#include "game/rules/run_rules.h"

namespace {

namespace M = Halvex::Scripts::Main;
namespace C = Halvex::Core;
using Clock = std::chrono::steady_clock;

dd::StoreSeed Int(const char* key, int value) {
    dd::StoreSeed s;
    s.key = key;
    s.intValue = value;
    return s;
}

// The densest level in the place of the first one played, from a player of start value 100000.
dd::Scenario DenseRun(const dd_bench::ShippedLevel& level) {
    dd::Scenario s;
    s.firstLoad = false;
    // A player who has finished a level before: its best value is stored (a first install's one
    // write of that key happens once, not in a steady state).
    s.store = {Int("LastLevel", 0), Int("upgrade2_level", 100001), Int("Sound", 0), Int("Vibration", 0),
               Int(C::Keys::BestPR.data(), 1)};
    s.resources.emplace_back("Levels/Level 0", level.text);
    dd::ScenarioStep play;
    play.at = 2.5;  // once the start screen has grown in
    play.kind = dd::ScenarioStep::Kind::Press;
    play.name = "buttonPlay";
    s.script.push_back(play);
    s.untilState = "End";
    s.untilSeconds = 600;
    return s;
}

// One phase of the run: its frames, their time and the heap allocations made in them.
struct Phase {
    long long frames = 0;
    long long allocs = 0;
    double seconds = 0;
    double slowest = 0;

    void Add(double frame, long long allocations) {
        ++frames;
        seconds += frame;
        slowest = std::max(slowest, frame);
        allocs += allocations;
    }
    void Add(const Phase& o) {
        frames += o.frames;
        seconds += o.seconds;
        allocs += o.allocs;
        slowest = std::max(slowest, o.slowest);
    }
    double PerFrame(double total) const { return total / static_cast<double>(std::max(frames, 1LL)); }
};

struct Steady {
    static constexpr int kWarmFrames = 60;  // the first second of the run
    int onGame = 0;  // frames of the run so far
    Phase track;     // the level's own track, up to the finish area
    Phase levelEnd;  // the level-end row, from the finish area on
    Clock::time_point last;
    long long allocsAtLast = 0;
};

void BM_DensestLevelFrame(benchmark::State& state) {
    const dd_bench::ShippedLevel level = dd_bench::DensestLevel();
    if (level.entries == 0) {
        state.SkipWithError("no level files found (run from the repository, or set DD_CONTENT_DIR)");
        return;
    }
    const dd::Scenario run = DenseRun(level);
    Phase track, levelEnd;
    const char* trace = std::getenv("DD_ALLOC_TRACE");
    const bool traceLevelEnd = trace && std::string_view(trace) == "end";
    for (auto _ : state) {
        Steady s;
        dd::RunScenario(run, [&s, traceLevelEnd](dd::GameApp&, const dd::ScenarioFrame&) {
            const Clock::time_point now = Clock::now();
            const long long allocs = dd_bench::HeapAllocations();
            dd_bench::AllocTrace::Get().Record(false);
            const C::GameData* data = C::CORE::Data.Get();
            M::PlayerController* player = M::PlayerController::Instance.Get();
            const bool onGame = data && player && data->gameState == C::GameStates::OnGame;
            if (onGame) {
                if (++s.onGame > Steady::kWarmFrames) {
                    const double frame = std::chrono::duration<double>(now - s.last).count();
                    (player->isInFinish ? s.levelEnd : s.track).Add(frame, allocs - s.allocsAtLast);
                }
                player->fireRate = Halvex::Rules::kMinFireRate;
            }
            // Read again after the hook's own work, so only the frame is counted.
            s.allocsAtLast = dd_bench::HeapAllocations();
            // DD_ALLOC_TRACE=end traces the level-end row's frames, anything else the track's.
            dd_bench::AllocTrace::Get().Record(onGame && s.onGame >= Steady::kWarmFrames &&
                                               player->isInFinish == traceLevelEnd);
            s.last = Clock::now();
        });
        dd_bench::AllocTrace::Get().Record(false);  // the run's report is the harness's
        track.Add(s.track);
        levelEnd.Add(s.levelEnd);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frame_us"] = track.PerFrame(track.seconds) * 1e6;
    state.counters["slowest_us"] = track.slowest * 1e6;
    state.counters["allocs_per_frame"] = track.PerFrame(static_cast<double>(track.allocs));
    state.counters["track_frames"] = static_cast<double>(track.frames) / runs;
    state.counters["end_frame_us"] = levelEnd.PerFrame(levelEnd.seconds) * 1e6;
    state.counters["end_slowest_us"] = levelEnd.slowest * 1e6;
    state.counters["end_allocs_per_frame"] = levelEnd.PerFrame(static_cast<double>(levelEnd.allocs));
    state.counters["end_frames"] = static_cast<double>(levelEnd.frames) / runs;
    state.SetLabel(level.path + ", " + std::to_string(level.entries) + " entries");
}
BENCHMARK(BM_DensestLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
