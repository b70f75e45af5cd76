// FPSDisplay: the frame-rate panel the player can switch on in the settings. Raises the frame-rate
// target to 300 when created and shows the smoothed frame time and rate, e.g. "17ms\n60.0 FPS".
#pragma once

#include "engine/object/component.h"
#include "game/core/screens.h"

namespace Halvex::Core {

class FPSDisplay : public engine::Component {
public:
    // The panel's text; set on the scene object.
    Scripts::Main::UIText fpsText;
    // Smoothed frame time in seconds (real time).
    float deltaTime = 0;

    void Awake() override;
    void Update() override;
};

}  // namespace Halvex::Core
