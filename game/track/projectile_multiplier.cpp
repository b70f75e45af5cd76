/*
 * Each bullet contact makes SpawnProjectiles send one pooled bullet from every spawn point,
 * carrying the incoming bullet's damage and placed on the MutatedProjectile layer. The incoming
 * bullet itself is not returned. Update watches the player's distance to shut the fan down for
 * good, and ends the shooting animation that SpawnProjectiles starts, through the timer they
 * share.
 */
#include "game/track/projectile_multiplier.h"

#include <glm/glm.hpp>

#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "engine/pool/pool.h"
#include "engine/time/time.h"
#include "game/core/tags.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_layers.h"
#include "game/rules/run_rules.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void ProjectileMultiplier::SpawnProjectiles(float range, int myBulletValue) {
    (void)range;
    if (!isShootAnimStarted) {
        auto* a = anim.Get();
        DD_ASSERT(a, "a bullet multiplier is built with its animator");
        a->SetBool("isShooting", true);
        isShootAnimStarted = true;
    }
    const engine::Vec3 origin = transform()->position();
    for (auto& pointRef : spawnPoints) {
        engine::Transform* point = pointRef.Get();
        DD_ASSERT(point, "a bullet multiplier's spawn points are its own children");
        const engine::Vec3 at = point->position();
        engine::GameObject* bullet = engine::Pool::Spawn(projectilePrefab, at, engine::Quat(1, 0, 0, 0));
        // A spawn that yields no bullet costs only its own point; the others still fire.
        if (!bullet) continue;
        // Level along the track, away from the multiplier's centre: the fan stays at the height
        // of the bullets that feed it, where the enemies behind it are hit.
        engine::Vec3 d(at.x - origin.x, 0, at.z - origin.z);
        // With the centre at x 0, z 10 and a point at x 3, z 14, the offset is (3, 0, 4), its
        // length 5 and the direction (0.6, 0, 0.8). A point straight above or on the centre has
        // length 0 and fires along +z, which avoids a division by zero.
        const float len = glm::length(d);
        d = len > 0 ? d / len : engine::Vec3(0, 0, 1);
        if (auto* p = bullet->GetComponent<ProjectileController>())
            p->SetMyDigits(Rules::kFanBulletLife, myBulletValue, d, false);
        bullet->SetLayer(RunLayers::MutatedProjectile);
    }
    shotAnimStopTimer = 0.25f;
}

void ProjectileMultiplier::Update() {
    if (!isTooClose) {
        if (PlayerController* p = PlayerController::Instance.Get()) {
            if (transform()->position().z - p->transform()->position().z < Rules::kFanShutDistance) {
                // The flag makes the shutdown run once. The collider goes off at once so no more
                // bullets are fanned, while the object stays another second for its closing
                // animation.
                isTooClose = true;
                physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
                auto* a = anim.Get();
                DD_ASSERT(a, "a bullet multiplier is built with its animator");
                a->SetTrigger("isDone");
                engine::Destroy(gameObject(), 1.0f);
            }
        }
    }
    if (isShootAnimStarted) {
        // Every fanned bullet resets this timer to 0.25, so the animation stops only after a
        // quarter second without one.
        shotAnimStopTimer -= engine::Time::deltaTime();
        if (shotAnimStopTimer <= 0) {
            auto* a = anim.Get();
            DD_ASSERT(a, "a bullet multiplier is built with its animator");
            a->SetBool("isShooting", false);
            isShootAnimStarted = false;
        }
    }
}

// A bullet keeps flying through it; the fan's bullets live 0.35 s with the incoming value.
TrackKind ProjectileMultiplierKind() {
    return {.tag = Core::Tags::ProjectileMultiplier,
            .bulletHit = [](ProjectileController& bullet, const TrackContact& c) {
                if (auto* m = OnOrAbove<ProjectileMultiplier>(c.object))
                    m->SpawnProjectiles(bullet.myLifetime, bullet.myDamage);
            }};
}

}  // namespace Halvex::Scripts::Main
