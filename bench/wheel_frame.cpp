// One headless frame of the reward wheel while it spins: the wheel screen as the game builds it
// (14 segments with their wedges, 14 pegs, the hinged pointer), its 2D world stepped by the frame
// time, the pointer's peg ticks (sound and haptic records), the segment tracking and the rest
// check. The wheel is granted a spin whenever it has paid, so every measured frame is a frame of a
// turning or settling wheel.
//
// Counters: microseconds per frame; ticks per 1,000 frames; heap allocations per frame in steady
// state (the service log's records of ticks allocate; the 2D step itself should not).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/services/services.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/meta/daily_reward_system.h"
#include "game/ui/ui_manager.h"
#include "scene/ui/wheel_screen.h"

namespace {

using Halvex::SCRIPTS::MAIN::SpinWheel::DailyRewardSystem;

void BM_SpinningWheelFrame(benchmark::State& state) {
    engine::Store::SetCurrent(engine::Store::OpenInMemory());
    engine::Services::Reset();
    engine::Runtime rt;
    rt.hooks().tweens = [](float dt, float udt) { engine::Tweens::Update(dt, udt); };
    engine::Ref<engine::GameObject> screen;
    rt.scene().RegisterScene(0, [&screen](engine::Scene& scene) {
        scene.BeginBuild();
        engine::Canvas* canvas = engine::UI::CreateCanvas("mainCanvas");
        auto* ui = canvas->gameObject()->AddComponent<Halvex::Scripts::Main::UIManager>();
        ui->mainCanvas = canvas->gameObject();
        dd::BuildRewardWheel(scene, ui);
        screen = ui->rewardSpinObject;
        scene.EndBuild();
    });
    rt.scene().LoadSceneNow(0);
    if (screen) screen->SetActive(true);
    rt.Frame(1.0f / 60);
    DailyRewardSystem* wheel = DailyRewardSystem::Instance.Get();
    if (!wheel) {
        state.SkipWithError("no wheel");
        return;
    }
    auto frame = [&] {
        if (!wheel->spinPending()) wheel->StartRotateCallback(1);
        rt.Frame(1.0f / 60);
    };
    for (int i = 0; i < 600; ++i) frame();  // pools and tables at their size
    engine::Services::Reset();
    const long long before = dd_bench::HeapAllocations();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    size_t ticks = 0;
    for (const auto& e : engine::ServiceLog::Events()) ticks += e.service == "sound";
    state.counters["ticks_per_1000_frames"] =
        1000.0 * static_cast<double>(ticks) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] =
        static_cast<double>(dd_bench::HeapAllocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SpinningWheelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
