// Input dispatch of one frame in steady state: two fingers touching (one moving), four listeners
// on the finger update and one on the finger inactive, a key held. Counts heap allocations per
// frame (the goal is none) beside the time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.h"
#include "engine/input/input.h"
#include "engine/time/time.h"

namespace {

using namespace engine;

void BM_InputDispatch(benchmark::State& state) {
    Input::Reset();
    Time::Reset();
    float sum = 0;
    for (int i = 0; i < 4; ++i)
        Input::onFingerUpdate.Subscribe([&sum](const Finger& f) { sum += f.scaledDelta.x; });
    Input::onFingerInactive.Subscribe([&sum](const Finger& f) { sum -= f.age; });
    Input::SetScreenDpi(420);
    Input::InjectPointer(1, FingerPhase::Down, 100, 100);
    Input::InjectPointer(2, FingerPhase::Down, 300, 100);
    Input::InjectKey(Key::Space, true);
    Input::Dispatch();

    float x = 100;
    const long long before = dd_bench::HeapAllocations();
    for (auto _ : state) {
        x += 1.5f;
        Input::InjectPointer(1, FingerPhase::Move, x, 100);
        Time::BeginFrame(1.f / 60);
        Input::Dispatch();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(dd_bench::HeapAllocations() - before) /
                                                        static_cast<double>(state.iterations()));
    Input::Reset();
}
BENCHMARK(BM_InputDispatch);

}  // namespace

BENCHMARK_MAIN();
