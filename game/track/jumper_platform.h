// JumperPlatform: the trampoline ("JumperPlatform") that throws the number onto its target
// platform. Touched, the player reads its jumpPower and targetPlatform and calls SetAnimation; the
// flight itself is the player's (PlayerController::JumpToPlatform).
//
// Its level record: {"jumpPower": height of the arc, "targetPlatform": {x, y, z} where the number
// lands, in the trampoline's own space}.
#pragma once

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

// What both trampolines do when they throw the number: their state machine runs 1.75 times faster
// with every throw (a pad used twice bounces quicker still) and its "isJump" trigger is set.
void PlayJumpAnimation(engine::Animator* anim);

class JumperPlatform : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    struct PrefabData {
        float jumpPower = 3.0f;
        glm::vec3 targetPlatform{0, 0, 12};
    };

    // ---- Set on the scene object ----
    float jumpPower = 3.0f;
    engine::Ref<engine::Transform> targetPlatform;
    engine::Ref<engine::Animator> anim;

    void SetAnimation();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
