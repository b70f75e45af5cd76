// NumberStackController: the stack of small enemy numbers the player has picked up. Each joins
// the line behind the player (0.3 units apart, a random sideways offset, shrunk to 0.6, bobbing)
// and rides along as a child of the stack; a merge gate or the finish line merges them into the
// player's value one by one, the last to join first, 0.15 seconds apart. Numbers still stacked
// when the run ends are never added.
//
// Its object sits under the player (so the stacked numbers travel with it); `followTarget` is the
// point merged numbers jump to and whose x the stacked ones sway toward (the player's body). It
// answers the player's "SmallEnemyNumber" contact and CollectStackedNumbers through the run links.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/routine/routine.h"

namespace Halvex::Scripts::Main {

class PlayerController;
class SmallEnemyController;

class NumberStackController : public engine::Component {
public:
    engine::Ref<engine::Transform> followTarget;
    std::vector<engine::Ref<SmallEnemyController>> stackedNumbers;

    void Awake() override;

    // A small number touched the player: it joins the end of the line.
    void Join(SmallEnemyController* number);
    // Merges the stack into `player`'s value (run on the player: it outlives the jumps).
    engine::Routine MergeWithMainCourutine(engine::Ref<PlayerController> player);

    // The stack under the player's object, if it has one.
    static NumberStackController* Of(PlayerController& player);
};

}  // namespace Halvex::Scripts::Main
