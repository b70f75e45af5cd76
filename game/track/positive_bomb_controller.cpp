/*
 * Bullets count a charge down in TakeHit, and the one that brings it to 0 starts the rocket's
 * flight and ExplodeRoutine side by side. The two are tied only by their equal times of 1.25
 * seconds, so the blast happens where the flight ends; change one and the other must follow.
 * Update meanwhile ends the shake once bullets stop, sinks an unlaunched bomb the player has
 * reached, and keeps the smoke level with the flying rocket.
 */
#include "game/track/positive_bomb_controller.h"

#include <vector>

#include "engine/debug/check.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/tags.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_layers.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

// Sinks into the road and goes `after` seconds later.
void SinkAndGo(engine::GameObject* o, float seconds, float after) {
    // A reference is held because the object may be destroyed before the tween completes.
    engine::Ref<engine::GameObject> ref(o);
    engine::DoMoveY(o->transform(), -2.0f, seconds).OnComplete([ref, after] {
        if (engine::GameObject* g = ref.Get()) engine::Destroy(g, after);
    });
}

}  // namespace

void PositiveBombController::Update() {
    CheckAnim();
    CheckDistance();
    if (isLaunched) {
        engine::ParticleSystem* smoke = smokeParticle.Get();
        engine::Transform* r = rocket.Get();
        if (smoke && r) {
            const engine::Vec3 p = smoke->transform()->position();
            // The smoke keeps its own x and a height of 1 and takes only z from the rocket, so it
            // is already in place when ExplodeTheBomb plays it.
            smoke->transform()->SetPosition({p.x, 1.0f, r->position().z});
        }
    }
}

void PositiveBombController::CheckAnim() {
    if (!isShootAnimStarted) return;
    // Each hit puts the timer back to 0.25, so bullets 0.2 seconds apart keep the shake going and
    // a gap of 0.3 ends it.
    shotAnimStopTimer -= engine::Time::deltaTime();
    if (shotAnimStopTimer <= 0) {
        engine::Animator* a = anim.Get();
        DD_ASSERT(a, "a bomb is built with its animator");
        a->SetBool("isShooting", false);
        isShootAnimStarted = false;
    }
}

void PositiveBombController::CheckDistance() {
    if (isTooClose || isLaunched) return;
    PlayerController* p = PlayerController::Instance.Get();
    // The gap is signed and measured along z only: a bomb at 11.5 with the player at 10 gives 1.5
    // and sinks, and a player already past it gives a negative gap, which counts too.
    if (!p || transform()->position().z - p->transform()->position().z >= 2.0f) return;
    // Set before the tween starts, so later frames do not start it again.
    isTooClose = true;
    SinkAndGo(gameObject(), 0.5f, 0.5f);
}

void PositiveBombController::TakeHit() {
    if (Data.hitRequiredToBlast < 0) return;
    Data.hitRequiredToBlast -= 1;
    if (!isShootAnimStarted) {
        engine::Animator* a = anim.Get();
        DD_ASSERT(a, "a bomb is built with its animator");
        a->SetBool("isShooting", true);
        isShootAnimStarted = true;
    }
    // A charge of 3 runs 2, 1, 0 and launches on the third bullet. The test is for exactly 0, so a
    // further hit, which takes the count to -1, cannot launch the rocket twice.
    if (Data.hitRequiredToBlast == 0) {
        engine::Animator* a = anim.Get();
        DD_ASSERT(a, "a bomb is built with its animator");
        a->SetTrigger("Launch");
        physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
        StartRoutine(ExplodeRoutine());
        isLaunched = true;
        engine::Transform* flight = rocketParent.Get();
        DD_ASSERT(flight, "a bomb is built with its rocket's flight");
        engine::Ref<engine::GameObject> self(gameObject());
        engine::DoLocalMoveZ(flight, -100.0f, 1.25f).OnComplete([self] {
            // The object has to outlive the flight, because ExplodeRoutine still reads its rocket,
            // smoke and feedback at 1.25 seconds. It goes about 1.75 seconds after the launch.
            if (engine::GameObject* o = self.Get()) engine::Destroy(o, 0.5f);
        });
        engine::Transform* r = rocket.Get();
        DD_ASSERT(r, "a bomb is built with its rocket");
        engine::DoScale(r, engine::Vec3(2), 0.5f);
        engine::ParticleSystem* crack = crackParticle.Get();
        DD_ASSERT(crack, "a bomb is built with its crack burst");
        crack->Play();
    }
    shotAnimStopTimer = 0.25f;
}

engine::Routine PositiveBombController::ExplodeRoutine() {
    co_await engine::WaitForSeconds{1.25f};
    ExplodeTheBomb();
    FeedbackPlayer* f = explodeFeedback.Get();
    DD_ASSERT(f, "a bomb is built with its explosion feedback");
    f->PlayFeedbacks();
}

void PositiveBombController::ExplodeTheBomb() {
    engine::ParticleSystem* smoke = smokeParticle.Get();
    DD_ASSERT(smoke, "a bomb is built with its smoke");
    smoke->Play();
    DD_ASSERT(rocket, "a bomb is built with its rocket");
    // The blast is centred on the rocket's present position, far from the launcher by now.
    const engine::Vec3 at = rocket->position();
    static std::vector<engine::Collider*> found;  // keeps its room between blasts
    // The mask has only the Enemy layer's bit set, which keeps other colliders out of the result.
    engine::Physics::OverlapSphere(at, kBlastRadius, found, 1u << RunLayers::Enemy);
    for (engine::Collider* c : found) {
        if (auto* enemy = c->gameObject()->GetComponent<EnemyNumberController>())
            enemy->TurnNegativesToPositive();
    }
}

std::string PositiveBombController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("hitRequiredToBlast", Data.hitRequiredToBlast)
        .ToJson();
}

bool PositiveBombController::LoadParameters(std::string_view json) {
    // Reading goes into a copy, so a failed read leaves the current parameters as they were.
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("hitRequiredToBlast", d.hitRequiredToBlast);
    if (!r.ok()) return false;
    Data = d;
    return true;
}

// The rocket goes on the bullet that counts the charge down to exactly 0: a charge of 0 or less
// never gets there.
std::string PositiveBombController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    if (Data.hitRequiredToBlast >= 1) return {};
    return "\"hitRequiredToBlast\" is " + std::to_string(Data.hitRequiredToBlast) +
           ": a bomb needs at least 1 bullet to launch, or it never does";
}

// A bullet charges the bomb and is used up.
TrackKind PositiveBombKind() {
    return {.tag = Core::Tags::PositiveBomb,
            .bulletHit = [](ProjectileController& bullet, const TrackContact& c) {
                // The bullet is returned even when no bomb is found on the object or above it.
                if (auto* bomb = OnOrAbove<IPositiveBomb>(c.object)) bomb->TakeHit();
                bullet.Return();
            }};
}

}  // namespace Halvex::Scripts::Main
