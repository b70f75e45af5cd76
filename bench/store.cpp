// The persistent store's cost per frame: a frame that makes 10 writes and commits them, on a file
// with and without a sync per commit, and in memory; the cost of one read; and how opening a store
// and a scenario's store grow with the number of keys (1k, 10k, 100k: linear, per key flat).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "engine/debug/log.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

struct ScratchFile {
    fs::path dir = fs::temp_directory_path() / ("dd_bench_store_" + std::to_string(::getpid()));
    ScratchFile() { fs::create_directories(dir); }
    ~ScratchFile() { fs::remove_all(dir); }
    std::string path() const { return (dir / "store.db").string(); }
};

const std::string kKeys[10] = {"Money",           "LastLevel",          "LifetimePT",     "BestPR",
                               "RW_Counter",      "upgrade0_level",     "upgrade1_level", "ChestKeyCounter",
                               "SkinPanelItem_3", "HighScoreTableBlock"};

void WriteFrame(engine::Store& store, int frame) {
    for (int i = 0; i < 10; ++i) {
        if (i == 2) {
            store.SetFloat(kKeys[i], static_cast<float>(frame) * 0.016f);
        } else if (i == 8) {
            store.SetString(kKeys[i], (frame & 1) ? "Selected" : "Obtained");
        } else {
            store.SetInt(kKeys[i], frame + i);
        }
    }
    store.EndFrame();
}

void BM_FrameOf10Writes_File(benchmark::State& state) {
    ScratchFile scratch;
    engine::StoreDef def;
    def.syncEveryCommit = state.range(0) != 0;
    auto store = engine::Store::Open(scratch.path(), def);
    int frame = 0;
    for (auto _ : state) WriteFrame(*store, ++frame);
    state.SetLabel(def.syncEveryCommit ? "sync every commit" : "no sync (survives a killed process)");
}
BENCHMARK(BM_FrameOf10Writes_File)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FrameOf10Writes_Memory(benchmark::State& state) {
    auto store = engine::Store::OpenInMemory();
    int frame = 0;
    for (auto _ : state) WriteFrame(*store, ++frame);
}
BENCHMARK(BM_FrameOf10Writes_Memory)->Unit(benchmark::kMicrosecond);

// A frame without writes is what almost every frame is.
void BM_EmptyFrame(benchmark::State& state) {
    ScratchFile scratch;
    auto store = engine::Store::Open(scratch.path());
    for (auto _ : state) store->EndFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_GetInt(benchmark::State& state) {
    auto store = engine::Store::OpenInMemory();
    for (int i = 0; i < 200; ++i) store->SetInt("KeyStatus" + std::to_string(i), i);
    store->SetInt("Money", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Money", 0));
}
BENCHMARK(BM_GetInt);

// Opening a store of n keys reads every one into memory.
void BM_OpenStore(benchmark::State& state) {
    ScratchFile scratch;
    const int n = static_cast<int>(state.range(0));
    {
        auto store = engine::Store::Open(scratch.path());
        for (int i = 0; i < n; ++i) store->SetInt("KeyStatus" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto store = engine::Store::Open(scratch.path());
        benchmark::DoNotOptimize(store->size());
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenStore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A scenario whose store holds n keys, run for one frame: parsed, seeded, and every key in the
// result. The game scene's start is the fixed part.
void BM_ScenarioWithStoreKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    nlohmann::json sc = {{"dt", 0.5}, {"firstLoad", false}, {"until", {{"seconds", 0.5}}}};
    for (int i = 0; i < n; ++i) sc["store"]["KeyStatus" + std::to_string(i)] = i;
    const std::string text = sc.dump();
    engine::Log::Capture quiet;
    for (auto _ : state) {
        auto parsed = dd::ParseScenario(text);
        benchmark::DoNotOptimize(dd::RunScenario(std::get<dd::Scenario>(parsed)).size());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ScenarioWithStoreKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
