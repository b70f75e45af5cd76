// The trigger workload: 300 static box triggers along the track, one kinematic player box moving
// +z at 10 units/s, and 60 small bullet triggers flying +z at 30 units/s that go back to the player
// after 1 s of age, as a pool hands bullets out again. One frame is one 1/60 s physics step plus the
// frame's own work (ages, recycling, counting enters); one run is 2,400 frames.
//
// Counters: microseconds per frame (the median over the repetitions is the figure to read); trigger
// enters per run, all of them and by kind — into a static trigger (about 36,000: 15 per bullet
// life, plus the player's 200) and bullet into bullet: the sweep sees a fresh bullet, which stands
// still for its first frame, being overtaken by the one handed out the frame before (about 2,300);
// and heap allocations per frame in steady state, through the global operator new (counted by
// alloc_counter.h) and through Bullet's own allocator, which must be 0.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::BodyDef;
using engine::BodyHandle;
using engine::BodyType;
using engine::PhysicsWorld;
using engine::ShapeDef;

constexpr int kFrames = 2400;
constexpr int kWarmUpFrames = 120;  // pools and pair tables have reached their size by then
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kStaticTriggers = 300;
constexpr int kBullets = 60;
constexpr float kPlayerSpeed = 10.0f;
constexpr float kBulletSpeed = 30.0f;
// User ids telling the kinds of body apart in events.
constexpr uint64_t kStaticId = 1, kPlayerId = 2, kBulletId = 3;

struct TriggerWorkload {
    PhysicsWorld world;
    BodyHandle player;
    std::vector<BodyHandle> bullets;
    std::vector<float> ages;
    long long enters = 0;
    long long entersIntoStatic = 0;
    long long entersBulletBullet = 0;

    TriggerWorkload() {
        for (int i = 0; i < kStaticTriggers; ++i) {
            BodyDef def;
            def.type = BodyType::Static;
            def.isTrigger = true;
            def.shape = ShapeDef::Box({1.5f, 1.0f, 0.25f});
            def.position = {0.0f, 0.5f, 2.0f + 2.0f * i};
            def.userId = kStaticId;
            world.CreateBody(def);
        }
        BodyDef playerDef;
        playerDef.type = BodyType::Kinematic;
        playerDef.isTrigger = true;
        playerDef.shape = ShapeDef::Box({0.4f, 0.5f, 0.2f});
        playerDef.velocity = {0.0f, 0.0f, kPlayerSpeed};
        playerDef.userId = kPlayerId;
        player = world.CreateBody(playerDef);
        for (int i = 0; i < kBullets; ++i) {
            BodyDef def;
            def.type = BodyType::Kinematic;
            def.isTrigger = true;
            def.shape = ShapeDef::Box({0.1f, 0.1f, 0.025f});
            def.position = {0.0f, 0.5f, 0.5f + 0.5f * i};
            def.userId = kBulletId;
            bullets.push_back(world.CreateBody(def));
            ages.push_back(i / 60.0f);
        }
    }

    void Frame() {
        const glm::vec3 playerPosition = world.GetPosition(player);
        for (int i = 0; i < kBullets; ++i) {
            ages[i] += kFrameTime;
            if (ages[i] > 1.0f) {
                // Back to the player as a fresh bullet: a teleport, and no flight in this frame.
                world.SetPosition(bullets[i], playerPosition + glm::vec3(0.0f, 0.5f, 0.5f));
                world.SetVelocity(bullets[i], glm::vec3(0.0f));
                ages[i] = 0.0f;
            } else {
                world.SetVelocity(bullets[i], glm::vec3(0.0f, 0.0f, kBulletSpeed));
            }
        }
        world.Step(kFrameTime);
        for (const engine::TriggerEvent& e : world.TriggerEvents()) {
            if (e.phase != engine::TriggerPhase::Enter) continue;
            ++enters;
            if (e.idA == kStaticId || e.idB == kStaticId) ++entersIntoStatic;
            if (e.idA == kBulletId && e.idB == kBulletId) ++entersBulletBullet;
        }
    }
};

void BM_TriggerWorkload(benchmark::State& state) {
    double microsecondsPerFrame = 0;
    long long enters = 0, entersIntoStatic = 0, entersBulletBullet = 0;
    double allocationsPerFrame = 0;
    double backendAllocationsPerFrame = 0;
    for (auto _ : state) {
        TriggerWorkload workload;
        long long allocationsAtWarm = 0;
        uint64_t backendAtWarm = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == kWarmUpFrames) {
                allocationsAtWarm = dd_bench::HeapAllocations();
                backendAtWarm = PhysicsWorld::BackendAllocationCount();
            }
            workload.Frame();
        }
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        const double steadyFrames = kFrames - kWarmUpFrames;
        microsecondsPerFrame = seconds * 1e6 / kFrames;
        enters = workload.enters;
        entersIntoStatic = workload.entersIntoStatic;
        entersBulletBullet = workload.entersBulletBullet;
        allocationsPerFrame = (dd_bench::HeapAllocations() - allocationsAtWarm) / steadyFrames;
        backendAllocationsPerFrame = double(PhysicsWorld::BackendAllocationCount() - backendAtWarm) / steadyFrames;
        benchmark::DoNotOptimize(workload.enters);
    }
    state.counters["us_per_frame"] = microsecondsPerFrame;
    state.counters["enters"] = double(enters);
    state.counters["enters_static"] = double(entersIntoStatic);
    state.counters["enters_bullet_bullet"] = double(entersBulletBullet);
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    state.counters["bullet_allocs_per_frame"] = backendAllocationsPerFrame;
}

BENCHMARK(BM_TriggerWorkload)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
