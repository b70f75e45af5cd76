// The bonus level's barrier ("BonusBarrier"): the first bullet to reach it stops the player's firing.
#include "game/track/bonus_barrier.h"

#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

// An empty string means there is no problem. The test uses x alone, so height and distance along
// the road do not matter here.
std::string BonusBarrier::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    const float x = transform()->position().x;
    if (LevelChecks::OnRoad(x)) return {};
    return "the bonus barrier stands at x " + LevelChecks::Num(x) + ", off the road (±" +
           LevelChecks::Num(LevelChecks::kRoadEdge) + "): no bullet reaches it and the firing never stops";
}

TrackKind BonusBarrierKind() {
    return {.tag = Core::Tags::BonusBarrier,
            .bulletHit = [](ProjectileController& bullet, const TrackContact&) {
                // No flag marks the first hit: a bullet already in flight when the firing stops
                // runs these same steps and calls StopFire again.
                bullet.Return();
                if (PlayerController* p = PlayerController::Instance.Get()) p->StopFire();
            }};
}

}  // namespace Halvex::Scripts::Main
