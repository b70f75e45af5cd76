// GateLevelEndHandler: one gate stage of the level-end row: a floor area in the stage colour, a
// frame across the track with the value on both faces, and one swinging door (left on even
// stages, right on odd ones) that opens for a player whose value reaches it. Three money stacks
// stand behind the door.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/track/finish_rules.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace Halvex::Scripts::Main {

class GateLevelEndHandler : public engine::Component {
public:
    // Set on the scene object.
    ColorGradient groundColorGradient;
    std::string moneyPrefab = "FinishMoney";
    engine::Ref<engine::MeshRenderer> myAreaSprite;
    engine::Ref<engine::TextMesh> myMultiplierText;
    engine::Ref<engine::GameObject> gatePivotRight;
    engine::Ref<engine::GameObject> gatePivotLeft;
    engine::Ref<engine::MeshRenderer> gateSide;
    engine::Ref<engine::MeshRenderer> gateRenderer;
    engine::Ref<engine::MeshRenderer> gateSide2;
    engine::Ref<engine::MeshRenderer> gateRenderer2;
    engine::Ref<engine::TextMesh> gateText;
    engine::Ref<engine::TextMesh> gateText2;
    engine::Ref<engine::Transform> myMoneyContainer1;
    engine::Ref<engine::Transform> myMoneyContainer2;
    engine::Ref<engine::Transform> myMoneyContainer3;

    // Lays the stage out for stage index `blockIndex` with a door of value `blockValue`.
    void SetBlockProperties(int32_t blockIndex, int32_t blockValue);
};

}  // namespace Halvex::Scripts::Main
