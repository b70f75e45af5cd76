// The bonus level's barrier ("BonusBarrier"): the first bullet to reach it stops the player's firing.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

TrackKind BonusBarrierKind() {
    return {.tag = Core::Tags::BonusBarrier,
            .bulletHit = [](ProjectileController& bullet, const TrackContact&) {
                bullet.Return();
                if (PlayerController* p = PlayerController::Instance.Get()) p->StopFire();
            }};
}

}  // namespace Halvex::Scripts::Main
