// Level load: the largest shipped level (most entries) parsed and built through the game's loader,
// the way LevelManager does it at the start of a level — the level-data text parsed, then
// LevelEditor::LoadData clearing the container and building every track object with its
// parameters. Goal: under 5 ms for the load (BM_LoadDensestLevel: the file read from the content
// folder, parsed and built, as the level manager does it).
//
// A level of N entries (the largest shipped level repeated along the track until it holds N):
// building grows in proportion to the entries, 1k, 10k and 100k alike (the time per entry stays
// flat).
//
// The content folder is found from the working folder upwards (or DD_CONTENT_DIR names it;
// shipped_levels.h).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/levels/tool_scene.h"
#include "bench/shipped_levels.h"
#include "engine/platform/application.h"
#include "engine/resources/resources.h"
#include "game/core/level_data.h"
#include "game/core/level_editor.h"

namespace {

namespace LE = Halvex::Tools::LevelEditor;

using Largest = dd_bench::ShippedLevel;

struct Fixture {
    dd::levels::ToolScene tool;
    Largest level = dd_bench::DensestLevel();
    engine::GameObject* container = tool.NewContainer("Level Objects");
    LE::LevelEditor* loader = tool.NewContainer("Level Editor")->AddComponent<LE::LevelEditor>();

    Fixture() {
        loader->levelObjects = container;
        // Measure the game's path, not the authoring preview.
        engine::Application::SetIsPlaying(true);
    }
};

// Built once and never torn down: the engine's own statics may be gone by the time a static
// fixture would be destroyed at exit.
Fixture& Shared() {
    static Fixture* f = new Fixture;
    return *f;
}

void BM_ParseLargestLevel(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.level.entries == 0) {
        state.SkipWithError("no level files found (run from the repository, or set DD_CONTENT_DIR)");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(LE::LevelData::FromJson(f.level.text, f.level.path));
    state.SetLabel(f.level.path + ", " + std::to_string(f.level.entries) + " entries");
}
BENCHMARK(BM_ParseLargestLevel)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildLargestLevel(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.level.entries == 0) {
        state.SkipWithError("no level files found (run from the repository, or set DD_CONTENT_DIR)");
        return;
    }
    for (auto _ : state) {
        // Each load starts as the game's first load of a scene does: an empty container in a
        // scene whose lists hold nothing of earlier levels.
        state.PauseTiming();
        f.loader->Clear();
        f.tool.Flush();
        state.ResumeTiming();
        f.loader->levelData = LE::LevelData::FromJson(f.level.text, f.level.path);
        f.loader->LoadData();
        benchmark::DoNotOptimize(f.container->transform()->childCount());
    }
    state.counters["objects"] = static_cast<double>(f.container->transform()->childCount());
    state.SetLabel(f.level.path + ", " + std::to_string(f.level.entries) + " entries");
}
BENCHMARK(BM_ParseAndBuildLargestLevel)->Unit(benchmark::kMillisecond);

// The game's own load of the densest level: LevelData::Load reads the file through Resources and
// parses it, LoadData builds it into an emptied container.
void BM_LoadDensestLevel(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.level.entries == 0) {
        state.SkipWithError("no level files found (run from the repository, or set DD_CONTENT_DIR)");
        return;
    }
    engine::Resources::SetContentRoot(dd_bench::ContentDir().string());
    for (auto _ : state) {
        state.PauseTiming();
        f.loader->Clear();
        f.tool.Flush();
        state.ResumeTiming();
        f.loader->levelData = LE::LevelData::Load(f.level.path);
        f.loader->LoadData();
        benchmark::DoNotOptimize(f.container->transform()->childCount());
    }
    state.counters["objects"] = static_cast<double>(f.container->transform()->childCount());
    state.SetLabel(f.level.path + ", " + std::to_string(f.level.entries) + " entries (goal: under 5 ms)");
}
BENCHMARK(BM_LoadDensestLevel)->Unit(benchmark::kMillisecond);

// The largest level's entries laid again and again further along the track, until there are `n`.
std::shared_ptr<LE::LevelData> Repeated(const Largest& level, size_t n) {
    auto source = LE::LevelData::FromJson(level.text, level.path);
    float length = 0;
    for (const LE::LevelObject& o : source->levelObjects)
        length = std::max(length, o.RootTransfrom.LocalPosition.z);
    length += 10;
    auto out = std::make_shared<LE::LevelData>();
    out->origin = level.path + " repeated";
    out->levelObjects.reserve(n);
    for (size_t i = 0; out->levelObjects.size() < n; ++i) {
        LE::LevelObject o = source->levelObjects[i % source->levelObjects.size()];
        o.RootTransfrom.LocalPosition.z += length * static_cast<float>(i / source->levelObjects.size());
        out->levelObjects.push_back(std::move(o));
    }
    return out;
}

void BM_BuildLevelOfEntries(benchmark::State& state) {
    Fixture& f = Shared();
    if (f.level.entries == 0) {
        state.SkipWithError("no level files found (run from the repository, or set DD_CONTENT_DIR)");
        return;
    }
    const auto level = Repeated(f.level, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.loader->Clear();
        f.tool.Flush();
        state.ResumeTiming();
        f.loader->levelData = level;
        f.loader->LoadData();
        benchmark::DoNotOptimize(f.container->transform()->childCount());
    }
    f.loader->Clear();
    f.tool.Flush();
    state.counters["entries_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildLevelOfEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
