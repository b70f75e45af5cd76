// One headless frame of a dense level while the player fires at the fastest rate (0.05 s) with the
// multishot offer on: 30 road pieces, 60 enemy numbers (a quarter of them shielded), 10 gate
// pairs, 40 money pick-ups and 5 walls ahead of the player, every bullet hitting an enemy column
// that never goes down. The player holds its place (speed 0) so every measured frame is the same
// steady state: bullets spawned from and returned to the pool, enemies punched and redrawn under
// their throttles, the number figures of every shown character posed. Goal: under 0.5 ms a frame
// and no heap allocation. The bullet-hit vibration is switched off (see below).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_counter.h"
#include "engine/physics/physics.h"
#include "engine/pool/pool.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/sfx_manager.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "scene/templates/run_templates.h"

namespace {

namespace M = Halvex::Scripts::Main;
namespace C = Halvex::Core;

struct DenseLevel {
    engine::Runtime rt;
    M::PlayerController* player = nullptr;

    DenseLevel() {
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
        // The bullet-hit vibration (every 0.25 s) is an outside service's event: the services log
        // writes it as a JSON line, which allocates. Vibration off keeps the measure to the run.
        engine::Store::Current().SetInt("Vibration", 0);
        auto& h = rt.hooks();
        h.physicsStep = [](float step) { engine::Physics::Simulate(step); };
        h.tweens = [](float dt, float udt) { engine::Tweens::Update(dt, udt); };
        rt.scene().RegisterScene(0, [](engine::Scene&) {});
        rt.scene().LoadSceneNow(0);
        dd::RegisterRunTemplates();

        engine::GameObject* core = rt.scene().CreateGameObject("Core");
        rt.scene().BeginBuild();
        auto* data = core->AddComponent<C::GameData>();
        data->allCharacterSets = dd::PlayerCharacterSets();
        data->CharacterData = data->allCharacterSets[0];
        data->EnemyData = dd::EnemyCharacterSet();
        data->isMultiShotEnabled = true;
        core->AddComponent<C::HapticManager>();
        core->AddComponent<C::SFXManager>();
        rt.scene().EndBuild();

        auto place = [](const char* name, engine::Vec3 at) {
            return engine::Resources::Instantiate(name, at, engine::Quat(1, 0, 0, 0));
        };
        for (int i = 0; i < 30; ++i) place("Road", {0, 0, dd::kRoadPieceLength * i});
        for (int i = 0; i < 60; ++i) {
            const float x = (i % 3 - 1) * 2.0f;
            const float z = 6.0f + 4.0f * static_cast<float>(i / 3);
            engine::GameObject* root = place("EnemyNumber", {x, 0, z});
            auto* e = root->GetComponentInChildren<M::EnemyNumberController>(true);
            // The column in front of the player never goes down: every bullet lands on it.
            const bool column = i % 3 == 1;
            e->LoadParameters(
                column
                    ? R"({"myValue": -900000})"
                    : (i % 4 == 0 ? R"({"myValue": -25, "isArmored": true, "hitRequiredToBreakShield": 10})"
                                  : R"({"myValue": -140})"));
        }
        for (int i = 0; i < 10; ++i) {
            const float z = 100.0f + 12.0f * static_cast<float>(i);
            place("Gate", {-0.75f, 0, z})
                ->GetComponentInChildren<M::MultiplierGateController>(true)
                ->LoadParameters(R"({"myPowerType": 0, "fireRateGateValue": -10})");
            place("Gate", {0.75f, 0, z})
                ->GetComponentInChildren<M::MultiplierGateController>(true)
                ->LoadParameters(R"({"myPowerType": 1, "rangeGateValue": 20})");
        }
        for (int i = 0; i < 40; ++i) place("Money", {(i % 2 == 0 ? -2.5f : 2.5f), 0, 30.0f + 2.0f * i});
        for (int i = 0; i < 5; ++i) place("Wall", {0, 0, 230.0f + 10.0f * i});

        player = place("Player", {0, 0, 0})->GetComponent<M::PlayerController>();
        engine::Pool::Warm("Bullet", 64);
        rt.Frame(1.0f / 60);
        data->gameState = C::GameStates::OnGame;
        player->player->speed = 0;
        player->range = 1.0f;
        player->StartFire();
        player->fireRate = 0.05f;  // the fastest interval (a revive sets it), multishot alternation on
        // Warm: bullets in flight, every enemy hit and drawn, texts and tweens at their steady size.
        for (int i = 0; i < 600; ++i) rt.Frame(1.0f / 60);
    }
};

void BM_RunFrame(benchmark::State& state) {
    DenseLevel level;
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = dd_bench::HeapAllocations();
        level.rt.Frame(1.0f / 60);
        allocs += dd_bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["bullets_live"] = engine::Pool::LiveCount("Bullet");
    state.counters["shots"] = level.player->shotCount();
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
