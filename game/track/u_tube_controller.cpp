/*
 * Catches bullets at the tube's mouth and hands each one the path to follow. Start fixes the path
 * as world points, Update watches the number's distance, and ShutDownHole ends the tube's work for
 * good. The flag isClosed joins them: once it is set, Update stops checking and the bullet contact
 * lets bullets pass.
 */
#include "game/track/u_tube_controller.h"

#include "engine/debug/check.h"
#include "engine/physics/collider.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void UTubeController::Start() {
    // The shift has to come before the points are read below, because followPosses keeps world
    // positions and would not follow a later move of the path.
    if (transform()->localScale().x == -1.0f) {
        engine::Transform* path = tubePath.Get();
        DD_ASSERT(path, "a U-tube is built with its path");
        path->SetLocalPosition({0.0045f, 0, 0});
    }
    followPosses.clear();
    followPosses.reserve(tubeFollowPath.size());
    for (const auto& point : tubeFollowPath) {
        engine::Transform* t = point.Get();
        DD_ASSERT(t, "a U-tube's path points are its own children");
        followPosses.push_back(t->position());
    }
}

void UTubeController::Update() {
    if (isClosed) return;
    PlayerController* p = PlayerController::Instance.Get();
    // The difference is signed, so a number already past the mouth shuts it too. With the mouth at
    // z 50, a number at z 46 gives 4 and leaves it open, while 46.5 gives 3.5 and shuts it.
    if (p && transform()->position().z - p->transform()->position().z < kShutDistance) ShutDownHole();
}

engine::Routine UTubeController::ShootAnim(engine::Animator* outlet, float delay) {
    engine::Ref<engine::Animator> ref(outlet);
    co_await engine::WaitForSeconds{delay};
    if (engine::Animator* a = ref.Get()) a->SetTrigger("Shoot");
}

void UTubeController::ShutDownHole() {
    if (isClosed) return;
    engine::Animator* a = holeAnim.Get();
    DD_ASSERT(a, "a U-tube is built with its hole's animator");
    a->SetTrigger("ShutDown");
    engine::ParticleSystem* w = whirlwhind.Get();
    DD_ASSERT(w, "a U-tube is built with its whirlwind");
    std::vector<engine::ParticleSystem*> all;
    w->gameObject()->GetComponentsInChildren(all, true);
    for (engine::ParticleSystem* ps : all) ps->Stop();
    std::vector<engine::Collider*> volumes;
    gameObject()->GetComponentsInChildren(volumes, true);
    for (engine::Collider* c : volumes) {
        // Solid colliders are passed over and the search ends at the first trigger, so the tube's
        // other volumes stay on.
        if (!c->isTrigger()) continue;
        c->SetEnabled(false);
        break;
    }
    isClosed = true;
}

std::string UTubeController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    const engine::Transform* mouth = hole.Get();
    // A tube with no mouth set is not reported, since there is no position to check.
    if (!mouth) return {};
    const float x = mouth->position().x;
    if (LevelChecks::OnRoad(x)) return {};
    return "the U-tube's mouth lies at x " + LevelChecks::Num(x) + ", off the road (±" +
           LevelChecks::Num(LevelChecks::kRoadEdge) + "): no bullet ever goes in";
}

// ---- Contacts ----

namespace {

// A bullet shot into the mouth goes round the tube and comes back at the number; one already in
// the tube (or on its way back) passes the mouth by.
void BulletIntoTube(ProjectileController& bullet, const TrackContact& c) {
    if (bullet.isInsideTube) return;
    auto* tube = OnOrAbove<UTubeController>(c.object);
    DD_ASSERT(tube, "a U-tube mouth sits on or under its UTubeController");
    if (tube->isClosed) return;
    // The path is passed as a copy, so the bullet does not depend on the tube's own list during
    // its trip.
    bullet.EnterTube(tube->GetTubePath());
    bullet.StartRoutine(tube->ShootAnim(tube->mortarAnim.Get(), UTubeController::kTravelSeconds));
}

}  // namespace

// The number runs through the mouth (its volume switches off); bullets use the tube.
TrackKind UTubeKind() {
    return {.tag = Core::Tags::UTube,
            .playerTouched =
                [](PlayerController&, const TrackContact& c) {
                    if (c.collider) c.collider->SetEnabled(false);
                },
            .bulletHit = BulletIntoTube};
}

}  // namespace Halvex::Scripts::Main
