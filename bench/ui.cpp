// The UI pass of a busy start screen: about 60 elements (panels, a dozen buttons with Chinese
// labels, toggles, a filled bar, a rich text, a faded popup) walked, laid out and batched once per
// iteration, steady and with a money counter changing every frame; and a tap's hit test. The
// global operator new is replaced to count heap allocations per frame (the goal is none).
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_renderer.h"

namespace {

using namespace engine;

// The screen the three benchmarks below share as a fixture; each builds its own. The scene is
// declared before the renderer, so it exists before the constructor body creates any element and
// is destroyed after the renderer.
struct StartScreen {
    Scene scene;
    // Plain pointers to elements the constructor makes, kept for the benchmarks that change or
    // probe them. Nothing here deletes them, and they are used only while the screen lives.
    Text* money = nullptr;
    Button* play = nullptr;
    UIRenderer renderer;

    // The input size and every Build call use the same 1080 by 1920, so touch positions and layout
    // refer to one screen.
    StartScreen() {
        Input::SetScreenSize(1080, 1920);
        Canvas* canvas = UI::CreateCanvas("Canvas");
        Panel* main = UI::Create<Panel>("panelMain", canvas->transform());
        main->color = {0.1f, 0.3f, 0.6f, 1};
        // Every label first stretches over its parent. The text is returned so that the caller can
        // change its alignment or, as levelText does, replace the stretch with a box of its own.
        auto label = [](Transform* parent, const char* name, const std::string& s, int size) {
            Text* t = UI::Create<Text>(name, parent);
            t->rectTransform()->Stretch();
            t->SetFontSize(size);
            t->SetText(s);
            return t;
        };
        Image* bar = UI::Create<Image>("moneyBar", main->transform(), {0, 850}, {1000, 140});
        UI::Create<Image>("moneyIcon", bar->transform(), {-420, 0}, {100, 100})->color = {1, 0.8f, 0.1f, 1};
        money = label(bar->transform(), "moneyText", "12345", 80);
        label(main->transform(), "levelText", "关卡 12", 90)
            ->rectTransform()
            ->Place({0.5f, 1}, {0, -300}, {800, 120});
        const char* names[] = {"子弹", "收入", "开局", "射速", "射程"};
        for (int i = 0; i < 5; ++i) {
            // Centres run from -400 to 400 in steps of 200, so buttons 180 wide leave gaps of 20.
            // The costs below run from 100 to 500.
            Button* up = UI::Create<Button>("upgrade" + std::to_string(i) + "_levelbutton", main->transform(),
                                            {-400.0f + 200 * i, -350}, {180, 260});
            // Both labels cover the whole button; only the upper and lower alignment keeps name
            // and cost apart.
            label(up->transform(), "name", names[i], 44)->alignment = TextAnchor::UpperCenter;
            label(up->transform(), "cost", std::to_string(100 * (i + 1)), 40)->alignment =
                TextAnchor::LowerCenter;
        }
        play = UI::Create<Button>("buttonPlay", main->transform(), {0, -650}, {600, 180});
        label(play->transform(), "label", "开始游戏", 80);
        const char* toggles[] = {"soundToggle", "vibrationToggle", "fpsToggle"};
        for (int i = 0; i < 3; ++i) {
            Toggle* t =
                UI::Create<Toggle>(toggles[i], main->transform(), {-300.0f + 300 * i, 500}, {220, 100});
            label(t->transform(), "Label", "开", 50);
        }
        Image* loading = UI::Create<Image>("loadingProgressImage", main->transform(), {0, 300}, {900, 40});
        loading->type = ImageType::Filled;
        loading->SetFillAmount(0.6f);
        RichText* rich = UI::Create<RichText>("clubText", main->transform(), {0, 150}, {900, 100});
        rich->SetText("得分 <color=#FFD700>x2</color> <b>加油</b>");
        rich->SetFontSize(60);
        // A bare element with no graphic of its own: it carries the CanvasGroup, so the fade is
        // set once for the background and both buttons beneath it.
        RectTransform* popup = UI::CreateElement("panelOffer", canvas->transform());
        popup->Stretch();
        popup->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.8f;
        UI::Create<Image>("bg", popup->transform(), {0, 0}, {900, 700})->color = {0, 0, 0, 0.6f};
        for (int i = 0; i < 2; ++i) {
            // Pass 0 makes offerNoThanks at x -200, pass 1 makes offerGet at x 200.
            Button* b = UI::Create<Button>(i ? "offerGet" : "offerNoThanks", popup->transform(),
                                           {i ? 200.0f : -200.0f, -200}, {300, 120});
            label(b->transform(), "label", i ? "领取" : "不了，谢谢", 48);
        }
        renderer.Build(1080, 1920);  // warm: glyphs rasterised, buffers grown
    }
};

// Nothing changes between iterations, so this is the cost of rebuilding an unchanged screen. It
// has no warm-up of its own and relies on the Build that ends the StartScreen constructor.
void BM_UIPassSteady(benchmark::State& state) {
    StartScreen screen;
    long long before = 0, allocations = 0;
    for (auto _ : state) {
        before = dd_bench::HeapAllocations();
        screen.renderer.Build(1080, 1920);
        // The counter is read right before and after Build, so allocations made elsewhere in the
        // loop stay out of the sum.
        allocations += dd_bench::HeapAllocations() - before;
        benchmark::DoNotOptimize(screen.renderer.geometry().vertices().data());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    // Batches and vertices describe the last Build only; they are not sums over the run.
    state.counters["batches"] = static_cast<double>(screen.renderer.batchCount());
    state.counters["vertices"] = static_cast<double>(screen.renderer.geometry().vertices().size());
}
BENCHMARK(BM_UIPassSteady);

void BM_UIPassCounting(benchmark::State& state) {
    StartScreen screen;
    // The money counter runs through numbers whose glyphs are all known after the first lap.
    for (int v = 0; v < 10; ++v) {
        // Shows 12340 to 12349, the same ten values the timed loop cycles through, so each has
        // been laid out and built once before measuring.
        screen.money->SetText(std::to_string(12340 + v));
        screen.renderer.Build(1080, 1920);
    }
    int value = 12340;
    long long before = 0, allocations = 0;
    for (auto _ : state) {
        before = dd_bench::HeapAllocations();
        // The text change lies inside the counted span, so allocations by to_string and SetText
        // count towards the frame as well as those of Build.
        screen.money->SetText(std::to_string(value));
        // Wraps from 12349 back to 12340, which keeps to the warmed values and always changes the
        // text from one frame to the next.
        value = value == 12349 ? 12340 : value + 1;
        screen.renderer.Build(1080, 1920);
        allocations += dd_bench::HeapAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    // Read once after the loop, neither divided by the iterations nor reduced by what the warm-up
    // laps contributed.
    state.counters["layouts"] = static_cast<double>(screen.money->layoutCount());
}
BENCHMARK(BM_UIPassCounting);

void BM_UIHitTest(benchmark::State& state) {
    StartScreen screen;
    // Looked up once before the loop, so the timing covers the hit test alone and not the
    // component search.
    const glm::vec2 p = screen.play->gameObject()->GetComponent<RectTransform>()->screenPosition();
    long long before = 0, allocations = 0;
    for (auto _ : state) {
        before = dd_bench::HeapAllocations();
        benchmark::DoNotOptimize(UI::HitTest(p));
        allocations += dd_bench::HeapAllocations() - before;
    }
    state.counters["allocs/test"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_UIHitTest);

}  // namespace

BENCHMARK_MAIN();
