#include "game/track/number_stack_controller.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/run_links.h"
#include "game/track/small_enemy_controller.h"

namespace Halvex::Scripts::Main {

NumberStackController* NumberStackController::Of(PlayerController& player) {
    return player.gameObject()->GetComponentInChildren<NumberStackController>(true);
}

void NumberStackController::Awake() {
    stackedNumbers.reserve(32);
    // The links find the stack of the player they are called for (a fight level has two).
    RunLinks::joinStack = [](PlayerController& player, engine::GameObject* o) {
        NumberStackController* stack = Of(player);
        auto* number = o ? o->GetComponent<SmallEnemyController>() : nullptr;
        if (!number && o) number = o->GetComponentInParent<SmallEnemyController>();
        if (stack && number && !number->isInTheStack) stack->Join(number);
    };
    RunLinks::mergeStack = [](PlayerController& player) {
        // Nothing stacked: no merge to run (and no routine made for it).
        NumberStackController* stack = Of(player);
        if (stack && !stack->stackedNumbers.empty())
            player.StartRoutine(stack->MergeWithMainCourutine(engine::Ref<PlayerController>(&player)));
    };
}

void NumberStackController::Join(SmallEnemyController* number) {
    engine::Transform* t = number->transform();
    t->SetParent(transform(), true);
    physics::SetColliderEnabled(physics::ColliderOf(number->gameObject()), false);
    stackedNumbers.emplace_back(number);
    const float count = static_cast<float>(stackedNumbers.size());
    engine::DoLocalMoveZ(t, count * -0.3f, 0.25f);
    const float x = engine::Random::Range(-0.45f, 0.45f);
    engine::DoLocalMoveX(t, x, 0.25f);
    number->firstXValue = x;
    number->Bounce();
    engine::DoScale(t, engine::Vec3(0.6f), 0.1f).SetDelay(0.25f);
    number->isInTheStack = true;
}

engine::Routine NumberStackController::MergeWithMainCourutine(engine::Ref<PlayerController> player) {
    // The numbers stacked now merge; one that joins meanwhile waits for the next merge. Nothing of
    // the stack is touched after the first wait: the routine runs on the player.
    std::vector<engine::Ref<SmallEnemyController>> merging;
    merging.swap(stackedNumbers);
    stackedNumbers.reserve(32);
    const engine::Ref<engine::Transform> target = followTarget;
    std::reverse(merging.begin(), merging.end());
    for (const engine::Ref<SmallEnemyController>& ref : merging) {
        SmallEnemyController* number = ref.Get();
        engine::Transform* to = target.Get();
        if (number && to) {
            engine::Transform* t = number->transform();
            engine::Tweens::Kill(t);  // its bobbing
            const int value = number->myValue();
            engine::DoJump(t, to->position() + engine::Vec3(0, 0, 1), 1.0f, 1, 0.25f)
                .OnComplete([ref, player, value] {
                    if (SmallEnemyController* n = ref.Get())
                        engine::DoScale(n->transform(), engine::Vec3(0.01f), 0.1f);
                    if (PlayerController* p = player.Get()) p->IncreaseValue(value);
                });
        }
        co_await engine::WaitForSeconds{0.15f};
    }
}

}  // namespace Halvex::Scripts::Main
