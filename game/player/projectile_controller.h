// ProjectileController: a bullet — a small pooled object that carries a value, shows it as "+N",
// flies straight for its lifetime and, on touching a track object, hands its value over and goes
// back to the pool. The player, the pet, the projectile multiplier and the offer animations all
// fire it (SetMyDigits arms it after Pool::Spawn).
//
// A bullet through a U-tube turns round and chases the player; the pool's despawn step makes it an
// ordinary bullet again (velocity 0, its template's box, layer, scale and rotation).
//
// ProjectileMultiplier: a track object that fans every bullet passing through it into one extra
// bullet per spawn point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/pool/pool.h"
#include "engine/ref/ref.h"

namespace engine {
class TextMesh;
}

namespace Halvex::Scripts::Main {

class ProjectileController : public engine::Component, public engine::Poolable {
public:
    static constexpr engine::Vec3 kBoxSize{0.2f, 0.2f, 0.05f};
    static constexpr engine::Vec3 kChaseBoxSize{0.6f, 0.4f, 0.05f};

    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::Rigidbody> _rb;
    float bulletSpeed = 1250;
    int32_t myDamage = 0;
    float myLifetime = 0;
    engine::Vec3 direction{0, 0, 1};
    bool isChasingPlayer = false;
    bool _isOfferBullet = false;
    float chaseTimer = 0;
    float maxChaseTime = 2;
    bool isInsideTube = false;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnSpawned() override;
    void OnDespawned() override;

    // Arms a bullet just taken from the pool. After the player's revive every bullet carries 3 less.
    void SetMyDigits(float range, int value, engine::Vec3 projectileDirection, bool isOfferProjectile);
    // Back to the pool.
    void Return();

private:
    void ShowDamage();
    void EnterTube(engine::GameObject* tube);
    void SetBox(const engine::Vec3& size);

    engine::Vec3 templateScale_{1};
    engine::Quat templateRotation_{1, 0, 0, 0};
    int projectileLayer_ = 0;
    int shownDamage_ = 0;
    bool shown_ = false;
};

class ProjectileMultiplier : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    std::string projectilePrefab = "Bullet";
    engine::Ref<engine::Animator> anim;
    bool isTooClose = false;
    bool isShootAnimStarted = false;
    float shotAnimStopTimer = 0.25f;

    void Update() override;
    // One bullet per spawn point, flying out from the multiplier for 0.35 s with `myBulletValue`.
    // The range argument has no effect.
    void SpawnProjectiles(float range, int myBulletValue);
};

}  // namespace Halvex::Scripts::Main
