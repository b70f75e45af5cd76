// ProjectileMultiplier ("ProjectileMultiplier"): a track object that fans every bullet passing
// through it into one extra bullet per spawn point. It switches itself off once the player is
// within 3 units.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/ref/ref.h"

namespace Halvex::Scripts::Main {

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
