// PipeController: a pipe on the track (tag "Pipe" on its mouth) whose path the player and enemy
// numbers travel. The path is a list of point objects, collected as world positions on the first
// frame; whoever enters the mouth asks for it (GetPipePath) and sets the pipe moving
// (AnimatePipe). The player's ride lives with the player's other traversal moves; an enemy rides
// through EnterPipe below.
//
// The mouth is a trigger on a kinematic body, so enemy numbers (static volumes moved by their run)
// meet it too.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class EnemyNumberController;

class PipeController : public engine::Component, public Tools::LevelEditor::ILevelCheck {
public:
    // ---- Set on the scene object ----
    std::vector<engine::Ref<engine::Transform>> pipeFollowPath;
    engine::Ref<engine::Animator> pipeAnim;  // trigger "PipeMovement"
    // ---- Run time ----
    std::vector<engine::Vec3> followPosses;

    void Start() override;

    std::vector<engine::Vec3> GetPipePath() const { return followPosses; }
    void AnimatePipe();

    // Its mouth (the path's first point) must lie on the road, where the number can run into it.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

// An enemy number whose volume met the mouth `pipeObject`: it rides the pipe (lowered half a unit,
// as it stands on its feet), unless it already is inside one. False when `pipeObject` belongs to no
// pipe.
bool EnterPipe(EnemyNumberController& enemy, engine::GameObject* pipeObject);

}  // namespace Halvex::Scripts::Main
