// FinishGateHandler: the finish-gate group of a block-combo stage. It holds the stage's finish
// gate (its child) and three tall money stacks behind it, and lets the confetti go when the
// player passes the gate.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/ref/ref.h"

namespace Halvex::Scripts::Main {

class FinishGateHandler : public engine::Component {
public:
    // Set on the scene object.
    std::string moneyPrefab = "FinishMoney";
    engine::Ref<engine::Transform> myMoneyContainer1;
    engine::Ref<engine::Transform> myMoneyContainer2;
    engine::Ref<engine::Transform> myMoneyContainer3;
    engine::Ref<engine::GameObject> confetti1;
    engine::Ref<engine::GameObject> confetti2;

    static constexpr int kPiecesPerStack = 6;

    // Builds the three stacks of six pieces, piece i at (0, 0.12 i, 0).
    void Start() override;
    // Shows both confetti objects (and starts their particles).
    void PlayParticle();
};

}  // namespace Halvex::Scripts::Main
