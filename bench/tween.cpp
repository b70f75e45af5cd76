// Tween table under a frame's load: 200 running tweens (half float, half vec3, mixed eases and loop
// types) advanced once per iteration. The global operator new is replaced to count heap
// allocations, and the benchmark reports them per Update: the frame must not allocate.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/tween/tween.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

struct World {
    std::vector<float> floats = std::vector<float>(100, 0.0f);
    std::vector<glm::vec3> points = std::vector<glm::vec3>(100, glm::vec3(0));
    float sink = 0;
};

void StartTweens(World& w) {
    const Ease eases[] = {Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::OutBounce, Ease::Linear};
    const LoopType loops[] = {LoopType::Yoyo, LoopType::Restart, LoopType::Incremental};
    for (int i = 0; i < 100; ++i) {
        float& f = w.floats[i];
        Tweens::To([&f] { return f; }, [&f](float v) { f = v; }, 10.0f + i, 0.5f + 0.01f * i)
            .SetEase(eases[i % 5])
            .SetLoops(-1, loops[i % 3])
            .OnUpdate([&w, &f] { w.sink += f; });
        glm::vec3& p = w.points[i];
        Tweens::To([&p] { return p; }, [&p](const glm::vec3& v) { p = v; }, glm::vec3(1, 2, 3) * float(i),
                   0.7f)
            .SetEase(eases[(i + 2) % 5])
            .SetLoops(-1, loops[(i + 1) % 3]);
    }
}

void BM_Update200(benchmark::State& state) {
    const long long atStart = dd_bench::HeapAllocations();
    Tweens::Reset();
    World w;
    StartTweens(w);
    Tweens::Update(1.0f / 60, 1.0f / 60);  // first frame: start values captured
    const long long before = dd_bench::HeapAllocations();
    long long frames = 0;
    for (auto _ : state) {
        Tweens::Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(w.sink);
        ++frames;
    }
    const long long allocations = dd_bench::HeapAllocations() - before;
    state.counters["tweens"] = double(Tweens::ActiveCount());
    // Setting up does allocate (the world's vectors, the table on first use): proof the counter counts.
    state.counters["allocs_setup"] = double(before - atStart);
    state.counters["allocs_per_update"] = frames ? double(allocations) / double(frames) : 0.0;
    if (allocations != 0) state.SkipWithError("Tweens::Update allocated on the heap");
    Tweens::Reset();
}
BENCHMARK(BM_Update200);

// Creating and finishing tweens costs allocations (callbacks), but only when they are made:
// a punch every few frames, as the shootable objects do, on top of the running 200.
void BM_Update200WithPunches(benchmark::State& state) {
    Tweens::Reset();
    World w;
    StartTweens(w);
    glm::vec3 scale(1);
    long long frames = 0;
    for (auto _ : state) {
        if (frames % 9 == 0) {
            Tweens::Punch([&scale] { return scale; }, [&scale](const glm::vec3& v) { scale = v; },
                          glm::vec3(0.3f), 0.2f, 10, 1);
        }
        Tweens::Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(scale);
        ++frames;
    }
    Tweens::Reset();
}
BENCHMARK(BM_Update200WithPunches);

}  // namespace

BENCHMARK_MAIN();
