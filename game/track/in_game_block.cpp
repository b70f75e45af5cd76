// The block on the track ("InGameBlock"): bullets count down its value (IValueBlock); touched, it
// bumps the number back and aside.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/track_interfaces.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

void BlockShot(ProjectileController& bullet, const TrackContact& c) {
    if (auto* block = OnOrAbove<IValueBlock>(c.object)) block->SetValue(bullet.myDamage);
    bullet.Return();
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

}  // namespace

TrackKind InGameBlockKind() {
    return {
        .tag = Core::Tags::InGameBlock,
        .playerTouched = [](PlayerController& player,
                            const TrackContact& c) { player.BumpAside(c.object->transform()->position().x); },
        .bulletHit = BlockShot};
}

}  // namespace Halvex::Scripts::Main
