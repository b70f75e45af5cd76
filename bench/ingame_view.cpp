// The in-game view, drawn as the game draws it: 540 x 960 through the GL backend (Mesa llvmpipe
// under Xvfb in CI), from the game camera behind and above the player. On screen: the player's
// row "1234$" and 40 enemy numbers of 3 to 4 digits (some negative), every character on its
// animated legs with a blob shadow; 10 gates (5 pairs) with their value and kind texts; the road
// with its curbs over 90 units; 40 bullets with their "+N" texts; the sky dome; the in-game UI
// (level pill, money counter, hint). One frame is: the animators' step, the scene walk, the 3D
// pass, the UI pass and the swap (no vsync, no pacing). Goal: median under 16.7 ms.
// Counters: median and 95th percentile frame times, draw calls per frame (3D and UI), items.
// BM_IngameViewWalk is the same frame without a GPU: the walk and the batching on the null
// backend, with heap allocations counted (the goal is none).
// The GL benchmark needs an X display and skips without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"
#include "scene/art/art.h"
#include "scene/art/number_character_rig.h"
#include "scene/art/skins.h"
#include "scene/art/track_art.h"

namespace {

using namespace engine;
using namespace dd::art;

constexpr int kWidth = 540, kHeight = 960;

GameObject* Obj(Scene& s, const char* name, Transform* parent, glm::vec3 at = glm::vec3(0)) {
    GameObject* o = s.CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(at);
    return o;
}

MeshRenderer* Draw(GameObject* o, const MeshPtr& mesh, const MaterialPtr& mat) {
    o->AddComponent<MeshFilter>(mesh);
    return o->AddComponent<MeshRenderer>(mat);
}

TextMesh* WorldText(Scene& s, Transform* parent, glm::vec3 at, float height, glm::vec4 color,
                    const std::string& text) {
    auto* t = Obj(s, "Text", parent, at)->AddComponent<TextMesh>();
    t->SetLineHeight(height);
    t->SetColor(color);
    t->SetText(text);
    return t;
}

// A number as the digit row lays it out: slots 0.4 apart, right to left from slot 0, centred;
// each slot a figure (scaled 0.6) on legs carrying its character.
void Number(Scene& s, glm::vec3 at, int value, float scale, const SkinArt& skin) {
    const CharacterMeshes& chars = Art().characters;
    std::string text = std::to_string(value) + "$";
    const int n = static_cast<int>(text.size());
    const float step = -0.4f;
    GameObject* root = Obj(s, "Number", nullptr, at);
    root->transform()->SetLocalScale(glm::vec3(scale));
    GameObject* row = Obj(s, "Digits", root->transform(), {-step * (n - 1) / 2, 0, 0});
    const bool negative = value < 0;
    for (int k = 0; k < n; ++k) {
        const int slotIndex = n - 1 - k;
        const char c = text[k];
        GameObject* slot = Obj(s, "Slot", row->transform(), {step * slotIndex, 0.5f, 0});
        GameObject* figure = Obj(s, "Figure", slot->transform());
        figure->transform()->SetLocalScale(glm::vec3(0.6f));
        MeshPtr mesh;
        MaterialPtr mat;
        float h = kRowHeightDigit;
        if (c == '$') {
            mesh = chars.moneyMeshes[0];
            mat = negative ? skin.materials.negativeMaterial : skin.materials.positiveMaterial;
            h = kRowHeightCurrency;
        } else if (c == '-') {
            mesh = chars.digitMeshes[10];
            mat = skin.materials.negativeMaterial;
            h = kRowHeightMinus;
        } else {
            const int d = c - '0';
            mesh = chars.digitMeshes[d];
            mat = negative ? skin.materials.negativeDigitMaterial[d] : skin.materials.digitMaterial[d];
        }
        GameObject* glyph = Obj(s, "Glyph", figure->transform(), {0, h, 0});
        Draw(glyph, mesh, mat);
        NumberFigureDef def;
        def.cycleOffset = slotIndex * 0.31f;
        NumberFigure f = NumberCharacterRig::Build(s, figure->transform(), glyph, def);
        f.animator->Play(at.z < 1 ? "sprint" : (value % 3 == 0 ? "idle3_dance1" : "run2"));
    }
}

struct IngameView {
    Scene scene;
    Canvas* canvas = nullptr;

    IngameView() {
        Input::SetScreenSize(kWidth, kHeight);
        const TrackArt& track = Track();
        // The camera the game plays with: 7.5 up and 8.5 behind the player, pitched 32 degrees.
        GameObject* cam = Obj(scene, "Main Camera", nullptr, {0, 7.5f, -8.5f});
        cam->SetTag("MainCamera");
        cam->transform()->SetEulerAngles({32, 0, 0});
        auto* camera = cam->AddComponent<Camera>();
        camera->settings.fieldOfView = 60;
        camera->settings.farClip = 500;
        camera->settings.backgroundColor = kSkyClear;
        GameObject* sun = Obj(scene, "Sun", nullptr);
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();

        GameObject* sky = Obj(scene, "Sky", nullptr);
        sky->transform()->SetLocalScale(glm::vec3(400));
        Draw(sky, track.sky.dome, track.sky.material);
        sky->AddComponent<SkyDome>();

        for (int i = 0; i < 9; ++i) {
            GameObject* road = Obj(scene, "Road", nullptr, {0, 0, -5.0f + 10.0f * i});
            Draw(Obj(scene, "Surface", road->transform()), track.road.surface, track.road.surfaceMaterial);
            Draw(Obj(scene, "Curbs", road->transform()), track.road.curbs, track.road.curbMaterial);
        }

        const SkinArt& player = PlayerSkins()[0];
        const SkinArt& enemy = EnemySkin();
        Number(scene, {0, 0, 0}, 1234, 1.3f, player);
        // 40 enemies, three lanes, every 2.2 units from z = 6; 3 or 4 digits, one in four negative.
        uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int i = 0; i < 40; ++i) {
            const float x = (i % 3 - 1) * 2.0f;
            const float z = 6 + (i / 3) * 2.2f + (i % 3) * 0.7f;
            int value = static_cast<int>(100 + next() % 9900);
            if (i % 4 == 3) value = -value / 10;
            Number(scene, {x, 0, z}, value, 1.0f, enemy);
        }
        // 5 gate pairs; their value texts and kinds ("射速" fire rate, "射程" range).
        const GateMaterialSet& gm = GateMaterials();
        for (int g = 0; g < 10; ++g) {
            const float x = g % 2 == 0 ? -0.75f : 0.75f;
            GameObject* gate = Obj(scene, "Gate", nullptr, {x, 1.1f, 12.0f + 12.0f * (g / 2)});
            const bool good = (g + g / 2) % 2 == 0;
            Draw(Obj(scene, "Panel", gate->transform()), track.gate.panel, good ? gm.green : gm.red);
            Draw(Obj(scene, "Frame", gate->transform()), track.gate.frame, track.gate.frameMaterial);
            WorldText(scene, gate->transform(), {0, 0.25f, -0.05f}, 0.6f, glm::vec4(1), good ? "+5" : "-3");
            WorldText(scene, gate->transform(), {0, -0.45f, -0.05f}, 0.22f, glm::vec4(1, 1, 1, 0.9f),
                      g % 4 < 2 ? "射速" : "射程");
        }
        // 40 bullets in flight ahead of the player, each with its "+N".
        auto glow =
            std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1.0f, 0.9f, 0.3f, 1), "BulletGlow");
        for (int b = 0; b < 40; ++b) {
            GameObject* bullet =
                Obj(scene, "Bullet", nullptr, {(b % 4 - 1.5f) * 0.25f, 0.75f, 1.0f + b * 0.35f});
            GameObject* ball = Obj(scene, "Ball", bullet->transform());
            ball->transform()->SetLocalScale(glm::vec3(0.18f));
            Draw(ball, Art().primitives.sphere, glow);
            WorldText(scene, bullet->transform(), {0, 0.28f, 0}, 0.3f, {1.0f, 0.95f, 0.4f, 1},
                      "+" + std::to_string(1 + b % 5));
        }

        // The in-game UI: the level pill at the top, money at the top right, the hint below.
        UI::Reset();
        canvas = UI::CreateCanvas("Canvas");
        auto* pill = UI::Create<Image>("levelPill", canvas->transform(), {0, 0}, {420, 120});
        pill->rectTransform()->Place({0.5f, 1}, {0, -90}, {420, 120});
        pill->color = {0.16f, 0.22f, 0.4f, 0.75f};
        auto* level = UI::Create<engine::Text>("levelText", pill->transform());
        level->rectTransform()->Stretch();
        level->SetFontSize(64);
        level->SetText("关卡 1");
        auto* money = UI::Create<Image>("moneyPanel", canvas->transform(), {0, 0}, {300, 100});
        money->rectTransform()->Place({1, 1}, {-170, -90}, {300, 100});
        money->color = {0.16f, 0.22f, 0.4f, 0.75f};
        auto* moneyText = UI::Create<engine::Text>("moneyText", money->transform());
        moneyText->rectTransform()->Stretch();
        moneyText->SetFontSize(56);
        moneyText->SetText("1280");
        auto* hint = UI::Create<engine::Text>("hint", canvas->transform(), {0, 0}, {900, 120});
        hint->rectTransform()->Place({0.5f, 0}, {0, 300}, {900, 120});
        hint->SetFontSize(60);
        hint->SetText("按住并左右滑动");
    }
    ~IngameView() { UI::Reset(); }

    void Step() {
        Time::BeginFrame(1.0f / 60);
        scene.RunStarts();
        scene.RunLateUpdates();
    }
};

void BM_IngameViewGL(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.vSyncCount = 0;
    def.targetFrameRate = -1;
    auto window = Window::Open(def);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    Time::Reset();
    auto view = std::make_unique<IngameView>();
    SceneRenderer walker;
    RenderFrame frame;
    UIRenderer ui;
    uint32_t draws3d = 0, drawsUi = 0, triangles = 0;
    size_t items = 0;
    auto once = [&] {
        view->Step();
        frame.Clear();
        walker.Collect(frame, &view->scene, static_cast<float>(Time::time()));
        window->Draw(frame);
        draws3d = window->renderer().stats().drawCalls;
        triangles = window->renderer().stats().triangles;
        ui.Draw(window->renderer(), window->width(), window->height());
        drawsUi = window->renderer().stats().drawCalls;
        window->Present();
        items = frame.items.size();
    };
    for (int i = 0; i < 5; ++i) once();  // uploads, glyphs, first frames
    std::vector<double> ms;
    ms.reserve(100000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        once();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["draw_calls_3d"] = draws3d;
    state.counters["draw_calls_ui"] = drawsUi;
    state.counters["draw_calls"] = draws3d + drawsUi;
    state.counters["items"] = static_cast<double>(items);
    state.counters["triangles_3d"] = triangles;
    view.reset();
}
BENCHMARK(BM_IngameViewGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_IngameViewWalk(benchmark::State& state) {
    Time::Reset();
    auto renderer = CreateNullRenderer();
    auto view = std::make_unique<IngameView>();
    SceneRenderer walker;
    RenderFrame frame;
    UIRenderer ui;
    auto once = [&] {
        view->Step();
        frame.Clear();
        walker.Collect(frame, &view->scene, static_cast<float>(Time::time()));
        renderer->Render(frame, kWidth, kHeight);
        ui.Build(kWidth, kHeight);
    };
    for (int i = 0; i < 5; ++i) once();
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = dd_bench::HeapAllocations();
        once();
        allocs += dd_bench::HeapAllocations() - before;
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["draw_calls_3d"] = renderer->stats().drawCalls;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / std::max<int64_t>(state.iterations(), 1);
    view.reset();
}
BENCHMARK(BM_IngameViewWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
