// Drawing the game's busiest view: ~2,000 digit meshes (200 numbers of 10 digits along the track)
// at 540 x 960, seen from the game camera, through the GL backend (Mesa llvmpipe under Xvfb in CI).
// Counters: draw calls and triangles per frame. Also the headless side of a frame (the scene walk
// plus batching, with heap allocations counted: the goal is none in steady state) and the art's
// build time (start-up to the first frame should stay under a second).
// The GL benchmarks need an X display and skip without one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/alloc_counter.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/render/draw_queue.h"
#include "engine/runtime/runtime.h"
#include "engine/window/window.h"
#include "scene/art/art.h"

namespace {

using namespace engine;
using namespace dd::art;

constexpr int kRows = 200, kDigitsPerRow = 10;

// The camera the game plays with: behind and above the player, looking down the track.
CameraDef GameCamera() {
    CameraDef cam;
    cam.position = {0, 6, -8};
    cam.rotation = LookRotation(glm::vec3(0, 0, 6) - cam.position);
    cam.fieldOfView = 60;
    cam.farClip = 500;
    cam.backgroundColor = kSkyClear;
    return cam;
}

glm::mat4 DigitMatrix(int row, int slot) {
    // Rows every 1.5 units along the track, shifted side to side, digit slots 0.4 apart, scaled 0.55
    // (the slot holders' scale that keeps a gap between digits).
    glm::vec3 at((row % 3 - 1) * 0.6f + (slot - 4.5f) * 0.4f, 0.3f, 2.0f + row * 1.5f);
    return glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(0.55f));
}

// The frame as the scene walk would hand it over, built directly.
void FillDigitFrame(RenderFrame& frame, const ArtLibrary& art, const CharacterMaterials& mats) {
    frame.Clear();
    frame.cameras.push_back(GameCamera());
    for (int r = 0; r < kRows; ++r)
        for (int s = 0; s < kDigitsPerRow; ++s) {
            int d = (r * 7 + s * 3) % 10;
            frame.Add(art.characters.digitMeshes[d].get(), mats.digitMaterial[d].get(), DigitMatrix(r, s));
        }
}

struct GLFixture {
    std::unique_ptr<Window> window;
    GLFixture() {
        if (!std::getenv("DISPLAY")) return;
        WindowDef def;
        def.vSyncCount = 0;
        def.targetFrameRate = -1;
        window = Window::Open(def);
    }
};

GLFixture& GL() {
    static GLFixture f;
    return f;
}

void BM_DigitRowsGL(benchmark::State& state) {
    Window* w = GL().window.get();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    const ArtLibrary& art = Art();
    CharacterMaterials mats = MakeCharacterMaterials();
    RenderFrame frame;
    FillDigitFrame(frame, art, mats);
    frame.lodBias = state.range(0) / 10.0f;  // 10: the plain thresholds; 20: the Ultra preset's bias
    w->Draw(frame);                          // first frame uploads the meshes
    w->Present();
    for (auto _ : state) {
        w->Draw(frame);
        w->Present();  // no vsync, no pacing: swap only, which waits for llvmpipe to finish
    }
    const RenderStats& s = w->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    state.counters["culled"] = s.culled;
}
BENCHMARK(BM_DigitRowsGL)
    ->Arg(10)
    ->Arg(20)
    ->ArgName("lodBiasX10")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same count of small lit boxes, the figure llvmpipe is known for (7-9 ms for 2,000).
void BM_BoxesGL(benchmark::State& state) {
    Window* w = GL().window.get();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    const ArtLibrary& art = Art();
    auto mat = MakeLitMaterial({1, 0.5f, 0.2f, 1});
    RenderFrame frame;
    frame.cameras.push_back(GameCamera());
    for (int r = 0; r < kRows; ++r)
        for (int s = 0; s < kDigitsPerRow; ++s)
            frame.Add(art.primitives.box.get(), mat.get(), glm::scale(DigitMatrix(r, s), glm::vec3(0.6f)));
    w->Draw(frame);
    w->Present();
    for (auto _ : state) {
        w->Draw(frame);
        w->Present();
    }
    state.counters["draw_calls"] = w->renderer().stats().drawCalls;
}
BENCHMARK(BM_BoxesGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The headless side: walking 2,000 renderers and batching them, per frame.
void BM_SceneWalkAndBatch(benchmark::State& state) {
    const ArtLibrary& art = Art();
    CharacterMaterials mats = MakeCharacterMaterials();
    Runtime rt;
    GameObject* camObj = rt.scene().CreateGameObject("camera");
    auto* cam = camObj->AddComponent<Camera>();
    CameraDef def = GameCamera();
    cam->settings = def;
    camObj->transform()->SetPositionAndRotation(def.position, def.rotation);
    for (int r = 0; r < kRows; ++r) {
        GameObject* row = rt.scene().CreateGameObject("row");
        row->transform()->SetPosition({(r % 3 - 1) * 0.6f, 0.3f, 2.0f + r * 1.5f});
        for (int s = 0; s < kDigitsPerRow; ++s) {
            GameObject* slot = rt.scene().CreateGameObject("slot", row->transform());
            slot->transform()->SetLocalPosition({(s - 4.5f) * 0.4f, 0, 0});
            slot->transform()->SetLocalScale(glm::vec3(0.55f));
            int d = (r * 7 + s * 3) % 10;
            slot->AddComponent<MeshFilter>(art.characters.digitMeshes[d]);
            slot->AddComponent<MeshRenderer>(mats.digitMaterial[d]);
        }
    }
    SceneRenderer walker;
    RenderFrame frame;
    DrawQueue queue;
    auto frameOnce = [&] {
        walker.Collect(frame, &rt.scene());
        queue.Build(frame, MakeCameraView(frame.cameras[0], 540.0f / 960.0f));
    };
    frameOnce();
    frameOnce();
    long long allocs = 0;
    for (auto _ : state) {
        long long before = dd_bench::HeapAllocations();
        frameOnce();
        allocs += dd_bench::HeapAllocations() - before;
        benchmark::DoNotOptimize(queue.batches().data());
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["batches"] = static_cast<double>(queue.batches().size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / std::max<int64_t>(state.iterations(), 1);
}
BENCHMARK(BM_SceneWalkAndBatch)->Unit(benchmark::kMicrosecond);

// Building every piece of generated art, as start-up does once.
void BM_BuildArt(benchmark::State& state) {
    for (auto _ : state) {
        ArtLibrary a = BuildArt();
        benchmark::DoNotOptimize(a.characters.digitMeshes[0].get());
    }
}
BENCHMARK(BM_BuildArt)->Unit(benchmark::kMillisecond)->Iterations(5);

// Start-up to the first frame on screen: a window, the art, one drawn and presented frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        WindowDef def;
        def.vSyncCount = 0;
        def.targetFrameRate = -1;
        auto w = Window::Open(def);
        ArtLibrary art = BuildArt();
        CharacterMaterials mats = MakeCharacterMaterials();
        RenderFrame frame;
        FillDigitFrame(frame, art, mats);
        w->Draw(frame);
        w->Present();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
