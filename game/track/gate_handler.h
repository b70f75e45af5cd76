// GateHandler: the swinging door of a gate stage of the level-end row (tag "FinishGate"). The
// player opens it by reaching it with a value of at least myValue; otherwise the door throws the
// player back and the level ends there.
#pragma once

#include <cstdint>

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class GateHandler : public engine::Component {
public:
    // The value the player needs; set by the stage (GateLevelEndHandler).
    int32_t myValue = 0;
    // Set on the scene object: the local rotation about the vertical axis, in degrees, that the
    // door swings to when it opens.
    float targetYRot = 90;

    // Disables the door's trigger volume, swings it to (0, targetYRot, 0) over 0.2 s and
    // vibrates with the medium-impact preset.
    void OpenGate();
};

}  // namespace Halvex::Scripts::Main
