/*
 * Runs a level-end block from its first display to its opening. A bullet's contact goes through
 * FinishBlockShot to SetValue, which lowers the value, refreshes the text, punches the scale and,
 * once the value is used up, opens the block and releases its money. A player's contact goes
 * through FinishBlockTouched, which ends the run. FinishBlockKind hands both handlers out under
 * the block's tag.
 */
#include "game/track/block_handler.h"

#include <string>
#include <vector>

#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "engine/render/text.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/combo_block_handler.h"
#include "game/track/finish_detail.h"
#include "game/track/finish_rules.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {
constexpr float kMoneyPieceStep = 0.12f;
}

void BlockHandler::Start() {
    shakeRate = Core::GameData::ShakeRateForPlatform();
}

// Only counts time; ShakeIt compares it with shakeRate and resets it.
void BlockHandler::Update() {
    shakingTimer += engine::Time::deltaTime();
}

void BlockHandler::SetProps() {
    auto* text = myText.Get();
    DD_ASSERT(text, "a level-end block is built with its value text");
    text->SetText(std::to_string(myValue));
    finish_detail::BuildMoneyStack(moneyPrefab, myMoneyContainer.Get(), MoneyStackSize(blockIndex),
                                   kMoneyPieceStep);
}

void BlockHandler::SetValue(int32_t amount) {
    // A block far past the shipped values still must not wrap around to a huge positive value.
    const int64_t next = static_cast<int64_t>(myValue) - amount;
    // The subtraction is done in 64 bits, so the result can be clamped before it is narrowed.
    // Ordinary overkill is kept: 2 left and 5 damage gives -3.
    myValue = next < INT32_MIN ? INT32_MIN : (next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next));
    auto* text = myText.Get();
    DD_ASSERT(text, "a level-end block is built with its value text");
    text->SetText(std::to_string(myValue));
    ShakeIt();
    // With value 5 and bullets of 3, the first leaves 2 and returns here, the second leaves -1 and
    // opens the block. Later hits still change the value and text, but open_ keeps the opening
    // from running again.
    if (myValue > 0 || open_) return;
    open_ = true;
    finish_detail::SetTriggerVolumes(gameObject(), false);
    for (size_t i = 0; i < 2; ++i) {
        if (engine::Transform* part = transform()->GetChild(i)) {
            // The money container must stay visible even if it is one of the first two children.
            if (part != myMoneyContainer.Get()) part->gameObject()->SetActive(false);
        }
    }
    auto* container = myMoneyContainer.Get();
    DD_ASSERT(container, "a level-end block is built with its money");
    engine::DoLocalJump(container, engine::Vec3(0), 0.1f, 2, 0.3f);
}

void BlockHandler::ShakeIt() {
    // The timer starts at 0, so a hit in the first shakeRate seconds does not punch.
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    // A punch cut short would leave the scale off its rest size, so it is killed and the scale set
    // back to 1 before the next one starts.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(engine::Vec3(1));
    engine::DoPunchScale(transform(), engine::Vec3(0.1f), 0.1f, 10, 1);
}

void BlockHandler::SetTAble() {
    static std::vector<engine::GameObject*> tables;  // one list for every call
    tables.clear();
    engine::GameObject::FindGameObjectsWithTag(Core::Tags::HighScoreTable, tables);
    // Hiding comes first, as the marker shown below may be among the objects found. If the parent
    // has no ComboBlockHandler, they all stay hidden.
    for (engine::GameObject* t : tables) t->SetActive(false);
    engine::Transform* parent = transform()->parent();
    DD_ASSERT(parent, "a level-end block stands in its stage");
    if (auto* stage = parent->gameObject()->GetComponent<ComboBlockHandler>()) {
        auto* table = stage->highScoreTable.Get();
        DD_ASSERT(table, "a block stage is built with its best-stage marker");
        table->SetActive(true);
    }
}

// ---- Contacts ----

namespace {

// The player stops at a level-end block it has not shot open: the level end begins. With the
// finish chest on, the chest stops its hit animation, and once the last block is behind nothing
// more happens.
void FinishBlockTouched(PlayerController& player, const TrackContact&) {
    if (Core::GameData::Finish_Chest_System()) {
        if (auto* chest = engine::Scene::active()->FindObjectOfType<IChest>()) chest->StopHitAnim();
        if (player.isPassedLastBlock) return;
    }
    player.ThrowBack();
    player.LevelEndFeedback();
}

void FinishBlockShot(ProjectileController& bullet, const TrackContact& c) {
    // The damage is read before the bullet is returned. The bullet is used up even when no value
    // block is found.
    if (auto* block = OnOrAbove<IValueBlock>(c.object)) block->SetValue(bullet.myDamage);
    bullet.Return();
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

}  // namespace

TrackKind FinishBlockKind() {
    return {
        .tag = Core::Tags::FinishBlock, .playerTouched = FinishBlockTouched, .bulletHit = FinishBlockShot};
}

}  // namespace Halvex::Scripts::Main
