// UTubeController: a U-shaped tube lying on the track (tag "UTube") that catches the bullets shot
// into its mouth and sends them back: a bullet follows the tube's path for 1.25 s, comes out of
// the outlet turned round and chases the number, adding its damage to the number's value. A
// whirlwind at the mouth draws the eye; once the number comes within 4 units the mouth shuts
// ("ShutDown") and takes no more bullets. The outlet kicks ("Shoot") as each bullet leaves.
//
// The path is a list of point objects, collected as world positions on the first frame. A tube
// mirrored by a local x scale of -1 shifts its path by 0.0045 so the points stay inside the mirrored
// mesh.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/particles.h"
#include "engine/routine/routine.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class UTubeController : public engine::Component, public Tools::LevelEditor::ILevelCheck {
public:
    // How near the number comes before the mouth shuts.
    static constexpr float kShutDistance = 4.0f;
    // How long a bullet takes through the tube.
    static constexpr float kTravelSeconds = 1.25f;

    // ---- Set on the scene object ----
    std::vector<engine::Ref<engine::Transform>> tubeFollowPath;
    engine::Ref<engine::Animator> holeAnim;    // the mouth's shutter, trigger "ShutDown"
    engine::Ref<engine::Animator> mortarAnim;  // the outlet, trigger "Shoot"
    engine::Ref<engine::ParticleSystem> whirlwhind;
    float HolePosX = 0;  // authoring: the mouth's local x
    engine::Ref<engine::Transform> hole;
    engine::Ref<engine::Transform> tubePath;
    // ---- Run time ----
    bool isClosed = false;
    std::vector<engine::Vec3> followPosses;

    void Start() override;
    void Update() override;

    std::vector<engine::Vec3> GetTubePath() const { return followPosses; }
    // Waits `delay` seconds, then kicks `outlet` (mortarAnim). Run by the bullet that entered (it
    // stops with the bullet); it holds the outlet by handle, so it is harmless once the tube is gone.
    engine::Routine ShootAnim(engine::Animator* outlet, float delay);
    // Once: the shutter closes, the whirlwind stops and the mouth's volume goes.
    void ShutDownHole();

    // Its mouth must lie on the road, where the number's bullets fly.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
