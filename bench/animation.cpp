// Number figures animating: N figures (the player's row and the enemies' rows of a busy level have
// a few hundred) running their strides through the engine's frame walk (Animator::LateUpdate), with
// heap allocations counted per frame (the goal is none). Figures are spread over the states the
// game uses, and some cross-fade every frame, so blending is in the measure too.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/object/scene.h"
#include "engine/time/time.h"
#include "scene/art/number_character_rig.h"

namespace {

using namespace dd::art;

void BM_NumberFigures(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Time::Reset();
    engine::Scene scene;
    std::vector<engine::Animator*> figures;
    figures.reserve(count);
    const char* states[] = {"sprint", "run2", "idle3_dance1", "victory1", "idle"};
    for (int i = 0; i < count; ++i) {
        engine::GameObject* slot = scene.CreateGameObject("Slot");
        slot->transform()->SetLocalPosition({(i % 20) * 0.5f, 0.5f, (i / 20) * 2.0f});
        engine::GameObject* fig = scene.CreateGameObject("Figure", slot->transform());
        fig->transform()->SetLocalScale(glm::vec3(0.6f));
        engine::GameObject* glyph = scene.CreateGameObject("Glyph", fig->transform());
        NumberFigureDef def;
        def.cycleOffset = (i % 7) * 0.13f;
        NumberFigure f = NumberCharacterRig::Build(scene, fig->transform(), glyph, def);
        f.animator->Play(states[i % 5]);
        figures.push_back(f.animator);
    }
    auto frame = [&] {
        engine::Time::BeginFrame(1.0f / 60);
        scene.RunStarts();
        scene.RunLateUpdates();
    };
    for (int i = 0; i < 10; ++i) frame();  // warm: first frames, scratch buffers

    long long frames = 0, allocs = 0;
    for (auto _ : state) {
        // Every 30th figure changes state each frame: the game's cross-fades and falls.
        for (int i = static_cast<int>(frames % 30); i < count; i += 30)
            figures[i]->CrossFade(states[(frames + i) % 5], 0.2f);
        const long long before = dd_bench::HeapAllocations();
        frame();
        allocs += dd_bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["figures"] = count;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["per_figure"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NumberFigures)->Arg(165)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
