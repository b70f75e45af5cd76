#include "game/track/combo_block_handler.h"

#include <string>

#include "engine/debug/check.h"
#include "engine/render/components.h"
#include "engine/render/text.h"
#include "engine/store/store.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/tuning.h"
#include "game/track/block_handler.h"
#include "game/track/finish_system_controller.h"
#include "game/track/multiplier_gate_controller.h"

namespace Halvex::Scripts::Main {

using Core::GameData;

void ComboBlockHandler::Start() {
    if (FinishSystemController::CurrentRowEndsAtChest()) {
        auto* table = highScoreTable.Get();
        DD_ASSERT(table, "a block stage is built with its best-stage marker");
        table->SetActive(false);
    }
}

bool ComboBlockHandler::IsGateStage(int32_t blockIndex) {
    return GameData::LevelEndBlock_Gate_Status() &&
           Core::MatchesEveryNth(blockIndex, GameData::LevelEnd_Gate_Rate());
}

void ComboBlockHandler::SetBlockProperties(int32_t blockIndex, int32_t blockValue, int32_t gateValueIndex) {
    if (blockIndex == engine::Store::Current().GetInt(Core::Keys::HighScoreTableBlock, 0)) {
        auto* table = highScoreTable.Get();
        DD_ASSERT(table, "a block stage is built with its best-stage marker");
        table->SetActive(true);
    }
    auto* text = myMultiplierText.Get();
    DD_ASSERT(text, "a block stage is built with its multiplier strip");
    text->SetText("X" + std::to_string(blockIndex + 1));

    const glm::vec4 edge = edgeColorGradient.StageColor(blockIndex);
    const float depth = GameData::LevelEndBlock_Rate();
    for (engine::MeshRenderer* r : {leftEdgeMR.Get(), rightEdgeMR.Get()}) {
        DD_ASSERT(r, "a block stage has both edge rails");
        r->tint = edge;  // the stages' rails share one material and one draw
        engine::DoScaleZ(r->transform(), depth, 0.1f);
    }

    if (IsGateStage(blockIndex)) {
        for (size_t i = 0; i < 3; ++i) {
            if (engine::Transform* c = transform()->GetChild(i)) c->gameObject()->SetActive(false);
        }
        if (engine::Transform* group = transform()->GetChild(3)) group->gameObject()->SetActive(true);
        auto* gate = multiplierGateController.Get();
        DD_ASSERT(gate, "a gate stage is built with its gate");
        gate->SetfinishGateValue(static_cast<float>(blockValue));
        gate->checkPointIndex = blockIndex;
        gate->gateValueIndex = gateValueIndex;
        gate->SetValueText();
        return;
    }
    for (BlockHandler* b : {leftBlock.Get(), middleBlock.Get(), rightBlock.Get()}) {
        DD_ASSERT(b, "a block stage has its three blocks");
        b->blockIndex = blockIndex;
        b->myValue = blockValue;
        b->SetProps();
    }
}

}  // namespace Halvex::Scripts::Main
