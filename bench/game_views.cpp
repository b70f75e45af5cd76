// The game's own views, drawn as the window draws them: 540 x 960 through the GL backend (Mesa
// llvmpipe under Xvfb), from a scenario of the real game stopped at the moment of each view.
//   InGame      the shipped first level in play (the built-in player steering)
//   LevelEnd    a number stopped at the first stage of the level-end row: the row ahead, the
//               finish arch just passed, the in-game UI
//   WinPopup    the level-end popup over that view (its veil, card, sparkles and confetti)
//   ClaimScreen the claim card with the swinging needle and the claim amount in digit meshes
// One frame is: a frame of the game that lets no time pass (every update, late update and
// animator step runs, nothing moves on), the scene walk, the 3D pass, the UI pass and the swap.
// Goal: each median under 16.7 ms. Counters: median and 95th percentile frame times, the median
// CPU time of a frame over all the process's threads (cpu_ms) and on the main thread alone
// (main_ms: the game, the walk, the vertex stage and binning), cameras and draw calls per frame.
// Needs an X display; skips without one.
// Medians (ms) before and after the shader variants, the coarser level-end roundings and the UI
// overlay pass, run in turns at load 16-18: in play 23.8 -> 17.7, level end 28.0 -> 23.1, win
// popup 30.9 -> 25.3, claim screen 47.8 -> 33.2 (docs/polish.md, "Frame times", has the rest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include <nlohmann/json.hpp>

#include "app/game/game_app.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"

namespace {

using json = nlohmann::json;

constexpr int kWidth = 540, kHeight = 960;

json Entry(const char* object, float z) {
    auto placement = [](float pz) {
        return json{{"LocalPosition", {{"x", 0}, {"y", 0}, {"z", pz}}},
                    {"LocalRotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                    {"LocalScale", {{"x", 1}, {"y", 1}, {"z", 1}}}};
    };
    return json{{"Object", object},
                {"ActiveSelf", true},
                {"ParametersJSON", ""},
                {"RootTransfrom", placement(z)},
                {"ChildTransfrom", placement(0)}};
}

// A number of value 5 runs 15 units to the finish and stops at the first stage (t ≈ 4.8 s); the
// level-end popup opens 2 s later; the popup's 继续 leads to the claim screen.
json LevelEndScenario() {
    json objects = json::array();
    for (float z = -5; z < 120; z += 10) objects.push_back(Entry("Road", z));
    objects.push_back(Entry("Finish", 15));
    json script = json::array({{{"at", 1.2}, {"press", "buttonPlay"}}});
    for (double at = 9.0; at < 10.0; at += 0.25)
        script.push_back({{"at", at}, {"press", "levelEndPopupNoThanks"}});
    return json{{"firstLoad", false},
                {"store", {{"upgrade2_level", 6}}},
                {"resources", {{"Levels/Level 0", {{"levelObjects", objects}}}}},
                {"script", script},
                {"until", {{"seconds", 30}}}};
}

json InGameScenario() {
    return json{{"firstLoad", false},
                {"autopilot", true},
                {"script", json::array({{{"at", 1.2}, {"press", "buttonPlay"}}})},
                {"until", {{"seconds", 30}}}};
}

// CPU time of the whole process (the rasteriser's threads too), in milliseconds: the work a frame
// costs, which a loaded machine stretches less than the wall-clock time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// CPU time of the calling thread alone: the part of a frame the rasteriser's threads cannot share
// (the game, the walk, the vertex stage and the triangle binning all run on it).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void DrawView(benchmark::State& state, const json& scenarioJson, double at) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    engine::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.vSyncCount = 0;
    def.targetFrameRate = -1;
    auto window = engine::Window::Open(def);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    auto parsed = dd::ParseScenario(scenarioJson.dump());
    if (!std::holds_alternative<dd::Scenario>(parsed)) {
        state.SkipWithError("scenario refused");
        return;
    }
    engine::SceneRenderer walker;
    engine::RenderFrame frame;
    engine::UIRenderer ui;
    std::vector<double> ms, cpuMs, mainMs;
    size_t cameras = 0;
    uint32_t draws = 0;
    bool measured = false;
    auto hook = [&](dd::GameApp& app, const dd::ScenarioFrame& f) {
        if (measured || f.time + 1e-9 < at) return;
        measured = true;
        auto once = [&] {
            app.Frame(0);
            frame.Clear();
            walker.Collect(frame, &app.runtime().scene(), static_cast<float>(engine::Time::unscaledTime()));
            window->Draw(frame);
            const uint32_t draws3d = window->renderer().stats().drawCalls;
            const glm::ivec2 simScreen = engine::Input::screenSize();
            engine::Input::SetScreenSize(window->width(), window->height());
            ui.Draw(window->renderer(), window->width(), window->height());
            engine::Input::SetScreenSize(simScreen.x, simScreen.y);
            draws = draws3d + window->renderer().stats().drawCalls;
            cameras = frame.cameras.size();
            window->Present();
        };
        for (int i = 0; i < 5; ++i) once();  // uploads, glyphs, first frames
        for (auto _ : state) {
            const double cpu0 = ProcessCpuMs(), main0 = ThreadCpuMs();
            const auto t0 = std::chrono::steady_clock::now();
            once();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            cpuMs.push_back(ProcessCpuMs() - cpu0);
            mainMs.push_back(ThreadCpuMs() - main0);
        }
    };
    dd::Scenario scenario = std::get<dd::Scenario>(parsed);
    scenario.untilSeconds = at + 0.5;
    dd::RunScenario(scenario, hook);
    if (ms.empty()) {
        state.SkipWithError("the scenario ended before the view");
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    std::sort(mainMs.begin(), mainMs.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["cpu_ms"] = cpuMs[cpuMs.size() / 2];
    state.counters["main_ms"] = mainMs[mainMs.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["cameras"] = static_cast<double>(cameras);
    state.counters["draw_calls"] = draws;
}

void BM_GameView_InGame(benchmark::State& state) {
    DrawView(state, InGameScenario(), 10.0);
}
void BM_GameView_LevelEnd(benchmark::State& state) {
    DrawView(state, LevelEndScenario(), 5.5);
}
void BM_GameView_WinPopup(benchmark::State& state) {
    DrawView(state, LevelEndScenario(), 7.5);
}
void BM_GameView_ClaimScreen(benchmark::State& state) {
    DrawView(state, LevelEndScenario(), 11.0);
}
BENCHMARK(BM_GameView_InGame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_GameView_LevelEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_GameView_WinPopup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_GameView_ClaimScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
