// EventSystem: the scene's user-interface input dispatcher settings. A scene needs exactly one; the
// game scene gets it from GameData when the scene builder did not place one. The UI toolkit's
// hit testing reads these settings.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace Halvex::Core {

class EventSystem : public engine::Component {
public:
    bool sendNavigationEvents = true;
    // Pixels a finger moves before a press becomes a drag.
    int pixelDragThreshold = 10;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10;
    float repeatDelay = 0.5f;
};

}  // namespace Halvex::Core
