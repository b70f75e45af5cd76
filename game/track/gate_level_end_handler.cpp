/*
 * Dresses one gate stage from its index and value. The index picks the door, the colour key and
 * the height of the money stacks. The value goes to the door's GateHandler, which the player's
 * number is compared with on contact, and onto both text faces.
 */
#include "game/track/gate_level_end_handler.h"

#include <string>

#include "engine/debug/check.h"
#include "engine/render/components.h"
#include "engine/render/text.h"
#include "engine/tween/transform_tweens.h"
#include "game/track/finish_detail.h"
#include "game/track/gate_handler.h"

namespace Halvex::Scripts::Main {

namespace {
constexpr float kMoneyPieceStep = 0.15f;

void Paint(engine::MeshRenderer* r, glm::vec4 color) {
    if (r) r->material()->color = color;
}
}  // namespace

void GateLevelEndHandler::SetBlockProperties(int32_t blockIndex, int32_t blockValue) {
    DD_ASSERT(myMultiplierText, "a gate stage is built with its multiplier strip");
    myMultiplierText->SetText("");

    engine::GameObject* door = (blockIndex % 2 != 0) ? gatePivotRight.Get() : gatePivotLeft.Get();
    DD_ASSERT(door, "a gate stage is built with both doors");
    // Shows the chosen door, right for odd indices and left for even, but hides neither; a second
    // call with the other parity would leave both showing.
    door->SetActive(true);
    if (auto* gate = door->GetComponentInChildren<GateHandler>(true)) gate->myValue = blockValue;

    const glm::vec4 c = groundColorGradient.StageColor(blockIndex);
    // The ground area replaces the key's alpha with 0.4, while the sides and gates keep it.
    Paint(myAreaSprite.Get(), glm::vec4(c.r, c.g, c.b, 0.4f));
    Paint(gateSide.Get(), c);
    Paint(gateSide2.Get(), c);
    Paint(gateRenderer.Get(), c);
    Paint(gateRenderer2.Get(), c);

    const std::string value = std::to_string(blockValue);
    DD_ASSERT(gateText && gateText2, "a gate stage is built with its value on both faces");
    gateText->SetText(value);
    gateText2->SetText(value);

    const int pieces = MoneyStackSize(blockIndex);
    for (auto* container : {myMoneyContainer1.Get(), myMoneyContainer2.Get(), myMoneyContainer3.Get()}) {
        auto stack = finish_detail::BuildMoneyStack(moneyPrefab, container, pieces, kMoneyPieceStep);
        // Turns every other piece by 10 degrees: index 12 gives 4 pieces, of which 0 and 2 turn.
        for (size_t i = 0; i < stack.size(); i += 2) {
            engine::DoLocalRotate(stack[i]->transform(), engine::Vec3(0, 10, 0), 0.1f);
        }
    }
}

}  // namespace Halvex::Scripts::Main
