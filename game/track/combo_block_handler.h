// ComboBlockHandler: one block-combo stage of the level-end row. Either three blocks (left,
// middle, right) of one value with their money stacks, or, on every few stages when finish gates
// are on, a finish gate that the player passes only with a value at least the gate's. The stage
// number reads "X" + (index + 1), and the best-stage marker stands on the stage where the
// farthest level so far ended.
//
// Children, in order: 0, 1 and 2 are the left, middle and right blocks, 3 is the finish-gate
// group (a FinishGateHandler whose child is the gate). The stage's FinishMultiplierTrigger sits
// on a later child, so the player finds the stage through it (its parent).
#pragma once

#include <cstdint>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/track/finish_rules.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace Halvex::Scripts::Main {

class BlockHandler;
class MultiplierGateController;

class ComboBlockHandler : public engine::Component {
public:
    // Set on the scene object.
    ColorGradient edgeColorGradient;
    engine::Ref<BlockHandler> leftBlock;
    engine::Ref<BlockHandler> middleBlock;
    engine::Ref<BlockHandler> rightBlock;
    engine::Ref<MultiplierGateController> multiplierGateController;
    engine::Ref<engine::MeshRenderer> leftEdgeMR;
    engine::Ref<engine::MeshRenderer> rightEdgeMR;
    engine::Ref<engine::GameObject> highScoreTable;
    engine::Ref<engine::TextMesh> myMultiplierText;

    // With the chest ending on, the best-stage marker is hidden.
    void Start() override;

    // Lays the stage out for stage index `blockIndex`: blocks of `blockValue`, or a finish gate of
    // that value with `gateValueIndex` when the index is a gate stage.
    void SetBlockProperties(int32_t blockIndex, int32_t blockValue, int32_t gateValueIndex);

    // Whether stage `blockIndex` holds a finish gate: finish gates on and the every-Nth rule on
    // "LevelEnd_Gate_Rate".
    static bool IsGateStage(int32_t blockIndex);
};

}  // namespace Halvex::Scripts::Main
