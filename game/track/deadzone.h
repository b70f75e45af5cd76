// Deadzone: a pit ("Deadzone") the number must not run into. The player falling in fails the level
// once, or, inside the finish area, ends it (PlayerController::LevelFailFeedback).
#pragma once

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class Deadzone : public engine::Component {
public:
    // The player came in.
    void PlayerEntered();

private:
    bool _isTriggered = false;
};

}  // namespace Halvex::Scripts::Main
