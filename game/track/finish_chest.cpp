// The finish chest ("Chest"): bullets hit it once the last level-end block is behind (before that
// they only play its hit animation); the player running into it ends the level there. Its component
// implements IChest.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/track_interfaces.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

void ChestTouched(PlayerController& player, const TrackContact& c) {
    player.ThrowBack();
    if (auto* chest = OnOrAbove<IChest>(c.object)) chest->StopHitAnim();
    player.isHittedToChest = true;
    player.LevelEndFeedback();
}

void ChestShot(ProjectileController& bullet, const TrackContact& c) {
    const int32_t damage = bullet.myDamage;
    PlayerController* p = PlayerController::Instance.Get();
    auto* chest = OnOrAbove<IChest>(c.object);
    if (p && p->isPassedLastBlock && !p->isHittedToChest) {
        if (chest) chest->TakeHit(damage);
        p->SetProjectileHaptic();
    } else if (chest) {
        chest->StartChestHitAnim(damage);
    }
    bullet.Return();
}

}  // namespace

TrackKind ChestKind() {
    return {.tag = Core::Tags::Chest, .playerTouched = ChestTouched, .bulletHit = ChestShot};
}

}  // namespace Halvex::Scripts::Main
