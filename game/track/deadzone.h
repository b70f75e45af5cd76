// Deadzone: a pit ("Deadzone") the number must not run into. The player falling in fails the level
// once, or, inside the finish area, ends it (PlayerController::LevelFailFeedback).
#pragma once

#include "engine/object/component.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class Deadzone : public engine::Component, public Tools::LevelEditor::ILevelCheck {
public:
    // The player came in.
    void PlayerEntered();

    // The pit must leave the number a way past it and not lie where it starts.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    bool _isTriggered = false;
};

}  // namespace Halvex::Scripts::Main
