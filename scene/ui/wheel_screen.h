// wheel_screen: the reward wheel's screen (rewardSpinObject, on a canvas of its own so the start
// screen can be hidden under it) and the start screen's button that opens it ("buttonSpinner").
//
// The wheel is 14 segments on a 2D world: the wheel's body turns about its centre on a hinge,
// with a peg at every boundary between two segments and a sensor wedge per segment (tag "Kol");
// the pointer hangs from a hinge above the top of the wheel, swings within its limits, and
// carries a small reader at its tip that the wedges feel. Buttons: "StartButton" (watch an ad to
// spin), "rewardSpinNoThanks" (decline) and "backButton" (shown with the result); the last two
// close the screen.
#pragma once

#include "engine/object/scene.h"

namespace Halvex::Scripts::Main {
class UIManager;
}

namespace dd {

// The geometry of the wheel in world units, and how many canvas units a unit is.
struct WheelGeometry {
    static constexpr float kUnitsToCanvas = 215.0f;
    static constexpr float kPegRadius = 1.78f;     // where the pegs stand
    static constexpr float kPegSize = 0.07f;       // a peg's radius
    static constexpr float kHingeHeight = 2.48f;   // the pointer's hinge above the centre
    static constexpr float kPointerLength = 0.7f;  // from the hinge to the tip
    static constexpr float kPointerLimit = 0.6f;   // radians either way
};

// Builds the wheel screen and the start screen's wheel button into the scene being built, wired
// to `ui`.
void BuildRewardWheel(engine::Scene& scene, Halvex::Scripts::Main::UIManager* ui);

}  // namespace dd
