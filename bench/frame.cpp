// One headless frame of a busy scene: 2,000 objects, 300 components that tick every frame and 200
// running tweens, through the same frame loop the game uses. Also counts heap allocations per
// frame in steady state (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// A typical small per-frame job: spin and bob its object.
class Spinner : public Component {
public:
    void Update() override {
        angle += 90.0f * 0.016f;
        transform()->SetLocalEulerAngles({0, angle, 0});
        Vec3 p = transform()->localPosition();
        p.y = 0.5f + 0.1f * static_cast<float>((static_cast<int>(angle) % 7));
        transform()->SetLocalPosition(p);
    }
    float angle = 0;
};

struct BusyScene {
    Runtime rt;
    BusyScene() {
        rt.hooks().tweens = [](float dt, float udt) { Tweens::Update(dt, udt); };
        int made = 0, ticking = 0, tweens = 0;
        for (int r = 0; r < 200; ++r) {
            GameObject* root = CreateGameObject("row");
            root->transform()->SetLocalPosition({0, 0, r * 2.0f});
            ++made;
            for (int c = 0; c < 9; ++c) {
                GameObject* child = CreateGameObject("digit", root->transform());
                child->transform()->SetLocalPosition({c * 0.4f, 0, 0});
                ++made;
                if ((r * 9 + c) % 6 == 0) {
                    child->AddComponent<Spinner>();
                    ++ticking;
                }
                if (tweens < 200 && c == 4) {
                    DoLocalMoveX(child->transform(), 3.0f, 1.5f).SetLoops(-1, LoopType::Yoyo);
                    ++tweens;
                }
            }
        }
        (void)made;
        for (int i = 0; i < 120; ++i) rt.Frame(1.0f / 60);  // warm: starts done, pools filled
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    BusyScene scene;
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = dd_bench::HeapAllocations();
        scene.rt.Frame(1.0f / 60);
        allocs += dd_bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["objects"] = static_cast<double>(scene.rt.scene().objectCount());
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
