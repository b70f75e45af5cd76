/*
 * Joins the track objects to the player's side of the game. Each kind goes into the TrackKinds
 * registry, and two RunLinks slots are filled so that the run can ask about level-end blocks
 * without knowing their component. Both slots share one lookup that climbs from a multiplier strip
 * to its combo stage and down to the block.
 */
#include "game/track/track_kinds.h"

#include "game/player/run_links.h"
#include "game/track/block_handler.h"
#include "game/track/combo_block_handler.h"

namespace Halvex::Scripts::Main {

namespace {

// The level-end block the player's last multiplier strip lies under: the first child of the strip's
// combo stage.
BlockHandler* LevelEndBlockUnder(engine::GameObject* multiplier) {
    // Each step may find nothing: no strip, no combo stage above it, a stage without children, or
    // a first child that is no block. All four end as null, which the two slots below treat as "no
    // block".
    auto* combo = multiplier ? multiplier->GetComponentInParent<ComboBlockHandler>() : nullptr;
    engine::Transform* first = combo ? combo->transform()->GetChild(0) : nullptr;
    return first ? first->gameObject()->GetComponent<BlockHandler>() : nullptr;
}

}  // namespace

void RegisterTrackKinds() {
    // In the order the player's contacts were once tested tag by tag; with one kind per tag the
    // order decides nothing, it only reads as the rules do.
    for (const TrackKind& kind : {EnemyNumberKind(),
                                  EnemyMuxKind(),
                                  FinishBlockKind(),
                                  FinishLineKind(),
                                  ChestKind(),
                                  FinishGateKind(),
                                  FinishKind(),
                                  FinishBonusKind(),
                                  MoneyKind(),
                                  WallKind(),
                                  InGameJumperKind(),
                                  JumperPlatformKind(),
                                  DeadzoneKind(),
                                  ChestKeyKind(),
                                  CollectableShopItemKind(),
                                  RailTriggerKind(),
                                  JumperGateKind(),
                                  FightFinishKind(),
                                  ShieldKind(),
                                  EraserKind(),
                                  RollFinisherKind(),
                                  SmallEnemyNumberKind(),
                                  InGameBlockKind(),
                                  BonusBarrierKind(),
                                  PositiveBombKind(),
                                  MortarKind(),
                                  ProjectileMultiplierKind(),
                                  PipeKind(),
                                  UTubeKind()}) {
        TrackKinds::Add(kind);
    }
    // The optional keeps "no block under the strip" apart from a block whose index is 0, so a
    // caller must test for a value before using the number.
    RunLinks::levelEndBlock = [](engine::GameObject* multiplier) -> std::optional<int> {
        BlockHandler* block = LevelEndBlockUnder(multiplier);
        if (!block) return std::nullopt;
        return block->blockIndex;
    };
    // Does nothing when the strip has no block under it.
    RunLinks::showHighScoreTable = [](engine::GameObject* multiplier) {
        if (BlockHandler* block = LevelEndBlockUnder(multiplier)) block->SetTAble();
    };
}

}  // namespace Halvex::Scripts::Main
