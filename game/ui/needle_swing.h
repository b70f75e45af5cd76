// NeedleSwing: the claim bar's needle animation, a swing about the local z axis from -amplitude to
// +amplitude and back, forever, easing in and out at the ends as a pendulum does. The level-end
// screen switches it off (SetEnabled(false)) when the ad claim is pressed, so the needle freezes
// where it stands and the multiplier under it is the one claimed.
#pragma once

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class NeedleSwing : public engine::Component {
public:
    // Degrees either side of the bar's centre; past 32° the bar reads its lowest multiplier.
    float amplitude = 45;
    // Seconds for one way across.
    float halfPeriod = 0.9f;

    void OnEnable() override;
    void Update() override;

    // The needle's angle at `seconds` into the swing (what Update writes).
    float AngleAt(float seconds) const;

private:
    float elapsed_ = 0;
};

}  // namespace Halvex::Scripts::Main
