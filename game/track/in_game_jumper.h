// InGameJumper: the in-place jumper ("InGameJumper"). Touched, the player reads its jumpPower and
// calls SetAnimation, and the number's digit row goes straight up by jumpPower and back down while
// the number runs on (PlayerController::JumpInPlace).
//
// Its level record: {"jumpPower": the height the digit row rises to}.
#pragma once

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class InGameJumper : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    // ---- Set on the scene object ----
    float jumpPower = 3.0f;
    engine::Ref<engine::Animator> anim;

    // As the trampoline's: 1.75 times faster on every call, and "isJump".
    void SetAnimation();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
