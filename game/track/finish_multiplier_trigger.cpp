/*
 * Handles the player's first contact with a stage's strip. It notes the strip's object on the
 * player, has the row lay one more stage unless it ends at a chest, and stops the real player at
 * the last stage of a full row. The entry punch hands over to ScaleAnim, which restarts itself
 * until its Ref no longer yields the component.
 */
#include "game/track/finish_multiplier_trigger.h"
#include "engine/debug/check.h"
#include "game/core/tags.h"

#include "engine/tween/transform_tweens.h"
#include "game/player/player_controller.h"
#include "game/track/finish_detail.h"
#include "game/track/finish_system_controller.h"

namespace Halvex::Scripts::Main {

void FinishMultiplierTrigger::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* body = finish_detail::ObjectOf(other);
    // entered_ makes a strip count once, so a further contact cannot lay a second stage for the
    // same entry.
    if (entered_ || !body || !body->CompareTag(Core::Tags::Player)) return;
    entered_ = true;
    finish_detail::SetTriggerVolumes(gameObject(), false);
    engine::Transform* t = transform();
    engine::DoPunchScale(t, t->localScale() * 0.15f, 0.5f, 8, 1)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self = engine::Ref<FinishMultiplierTrigger>(this)] {
            if (auto* s = self.Get()) s->ScaleAnim();
        });
    if (!FinishSystemController::CurrentRowEndsAtChest()) {
        if (auto* row = FinishSystemController::Instance.Get()) row->CreateBlocks(1);
    }
    auto* player = body->GetComponentInParent<PlayerController>();
    DD_ASSERT(player, "a body tagged Player carries the PlayerController");
    player->lastMultiplier = gameObject();
    // The row is as long as it gets and this is its end: the number stops here, as at a block it
    // cannot beat.
    const FinishSystemController* row = FinishSystemController::Instance.Get();
    if (row && !row->isChestRow() && row->IsLastStageOfFullRow(gameObject()) && !player->isFakePlayer) {
        player->SetSpeed(0);
        player->LevelEndFeedback();
    }
}

void FinishMultiplierTrigger::ScaleAnim() {
    engine::Transform* t = transform();
    // Each round starts again from exactly 3, whatever scale the entry punch or the round before
    // left.
    t->SetLocalScale(engine::Vec3(3));
    engine::DoPunchScale(t, engine::Vec3(0.45f), 1.0f, 1, 1)
        .SetDelay(1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self = engine::Ref<FinishMultiplierTrigger>(this)] {
            if (auto* s = self.Get()) s->ScaleAnim();
        });
}

}  // namespace Halvex::Scripts::Main
