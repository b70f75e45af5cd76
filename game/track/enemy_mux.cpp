// The multiplier enemy ("EnemyMux"): touched, it multiplies or divides the player's value by its
// percentage; a bullet raises the percentage. Its component implements IEnemyMux.
#include "game/core/tags.h"
#include "engine/debug/check.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/track_interfaces.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

void MuxTouched(PlayerController& player, const TrackContact& c) {
    auto* mux = OnOrAbove<IEnemyMux>(c.object);
    DD_ASSERT(mux, "a multiplier enemy's volume sits on or under its controller");
    const float v = mux->MuxPercent();
    Rules::RunState run = player.RunNumbers();
    Rules::TouchMultiplier(run, v);
    PlayerController::TakeStyle style;
    style.gain = v >= 0;
    style.spinWhileRollingOrJumping = true;
    style.pop = false;
    style.resetRollScale = false;
    player.TakeNumber(c.object->transform(), run, style, [mux] { mux->Collect(); });
}

void MuxShot(ProjectileController& bullet, const TrackContact& c) {
    const int32_t damage = bullet.myDamage;
    bullet.Return();
    if (auto* mux = OnOrAbove<IEnemyMux>(c.object)) mux->IncreaseMyValue(damage);
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

}  // namespace

TrackKind EnemyMuxKind() {
    return {.tag = Core::Tags::EnemyMux, .playerTouched = MuxTouched, .bulletHit = MuxShot};
}

}  // namespace Halvex::Scripts::Main
