// A headless scene of the run for the game's tests: the game fixture's frame loop plus physics and
// input, the run's templates, the core services a run talks to (game data with the character sets,
// haptics, sounds, the level manager) and helpers to place track objects and step the game.
#pragma once

#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/pool/pool.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/level_manager.h"
#include "game/core/sfx_manager.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_layers.h"
#include "game/player/run_links.h"
#include "game/player/player_movement_controller.h"
#include "game/player/touch_input.h"
#include "scene/templates/run_templates.h"
#include "tests/game/game_fixture.h"

namespace dd_test {

namespace M = Halvex::Scripts::Main;
namespace C = Halvex::Core;

class RunFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Tweens::Reset();
        engine::Input::Reset();
        engine::Physics::ResetLayerSettings();
        engine::Physics::ResetWorld();
        M::RunLinks::Reset();
        rt->hooks().physicsStep = [](float step) { engine::Physics::Simulate(step); };
        rt->hooks().input = [] { engine::Input::Dispatch(); };
        dd::RegisterRunTemplates();
        ClearScene();

        engine::GameObject* core = scene().CreateGameObject("Core");
        scene().BeginBuild();
        data = core->AddComponent<C::GameData>();
        data->allCharacterSets = dd::PlayerCharacterSets();
        data->CharacterData = data->allCharacterSets[0];
        data->EnemyData = dd::EnemyCharacterSet();
        core->AddComponent<C::HapticManager>();
        core->AddComponent<C::SFXManager>();
        levels = core->AddComponent<C::LevelManager>();
        levels->LevelListType = C::LevelListTypes::PrefabList;
        scene().EndBuild();
    }

    void TearDown() override {
        M::RunLinks::Reset();
        engine::Tweens::Reset();
        engine::Input::Reset();
        GameFixture::TearDown();
        engine::Physics::ResetWorld();
        engine::Physics::ResetLayerSettings();
    }

    // The player at the start of the track, its first frame run.
    M::PlayerController* MakePlayer(int value = -1) {
        engine::GameObject* o =
            engine::Resources::Instantiate("Player", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        player = o->GetComponent<M::PlayerController>();
        Step();
        if (value >= 0) {
            player->myValue = value;
            player->SetMeshNumber();
        }
        return player;
    }
    Halvex::Tools::Player::PlayerMovementController* movement() const { return player->player.Get(); }
    // The object of the player's trigger volume (it rides on the body).
    engine::GameObject* PlayerHitbox() const { return player->body()->Find("Hitbox")->gameObject(); }

    // The play button: OnGame and the firing loop.
    void StartLevel() { levels->StartGame(); }
    void SetState(C::GameStates s) { data->gameState = s; }

    // A template placed with its root at `at`; returns the root.
    engine::GameObject* Place(std::string_view name, engine::Vec3 at) {
        return engine::Resources::Instantiate(name, at, engine::Quat(1, 0, 0, 0));
    }
    M::EnemyNumberController* PlaceEnemy(engine::Vec3 at, std::string_view params) {
        engine::GameObject* root = Place("EnemyNumber", at);
        auto* e = root->GetComponentInChildren<M::EnemyNumberController>(true);
        EXPECT_TRUE(e->LoadParameters(params));
        return e;
    }
    M::MultiplierGateController* PlaceGate(engine::Vec3 at, std::string_view params) {
        engine::GameObject* root = Place("Gate", at);
        auto* g = root->GetComponentInChildren<M::MultiplierGateController>(true);
        EXPECT_TRUE(g->LoadParameters(params));
        return g;
    }

    // A bullet from the pool, armed and flying along +z from `at`.
    M::ProjectileController* Shoot(engine::Vec3 at, int value, float range = 2.0f) {
        engine::GameObject* b = engine::Pool::Spawn("Bullet", at, engine::Quat(1, 0, 0, 0));
        auto* p = b->GetComponent<M::ProjectileController>();
        p->SetMyDigits(range, value, engine::Vec3(0, 0, 1), false);
        return p;
    }

    // Delivers a trigger contact of `other`'s first collider to `to`, as the physics step does.
    static void Touch(engine::Component* to, engine::GameObject* other) {
        to->OnTriggerEnter(other->GetComponent<engine::Collider>());
    }

    // How many events of an analytics type were recorded ("level_failed", "level_completed").
    static int CountEvents(std::string_view type) {
        int n = 0;
        for (const engine::ServiceEvent& e : engine::ServiceLog::Events()) {
            if (e.service == "analytics" && e.type == type) ++n;
        }
        return n;
    }

    C::GameData* data = nullptr;
    C::LevelManager* levels = nullptr;
    M::PlayerController* player = nullptr;
};

}  // namespace dd_test
