// The small enemy number ("SmallEnemyNumber"): touched, it joins the player's number stack; a bullet
// raises it. Its component implements IShootableNumber.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_links.h"
#include "game/track/track_interfaces.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

void SmallTouched(PlayerController& player, const TrackContact& c) {
    if (RunLinks::joinStack) RunLinks::joinStack(player, c.object);
}

void SmallShot(ProjectileController& bullet, const TrackContact& c) {
    const int32_t damage = bullet.myDamage;
    bullet.Return();
    if (auto* small = OnOrAbove<IShootableNumber>(c.object)) small->IncreaseMyValue(damage);
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

}  // namespace

TrackKind SmallEnemyNumberKind() {
    return {.tag = Core::Tags::SmallEnemyNumber, .playerTouched = SmallTouched, .bulletHit = SmallShot};
}

}  // namespace Halvex::Scripts::Main
