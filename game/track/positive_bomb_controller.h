// PositiveBombController: the positive bomb — a rocket on a launcher that bullets charge. After
// `hitRequiredToBlast` bullets the rocket flies off down the road and, 1.25 seconds later,
// explodes: every negative enemy number within 5 units of it turns positive. The launcher shakes
// while bullets keep coming (and for a quarter second after the last); the player coming within 2
// units before the launch sinks it into the road.
//
// Its object carries the tag "PositiveBomb" and a box trigger. The level parameter
// (hitRequiredToBlast) travels as JSON.
#pragma once

#include <cstdint>
#include <string>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/particles.h"
#include "engine/routine/routine.h"
#include "game/core/ilevel_object.h"
#include "game/player/feedback_player.h"
#include "game/track/track_interfaces.h"

namespace Halvex::Scripts::Main {

class PositiveBombController : public engine::Component,
                               public Tools::LevelEditor::ILevelObject,
                               public IPositiveBomb {
public:
    struct PrefabData {
        int32_t hitRequiredToBlast = 0;
    };
    // The explosion's reach, in units round the rocket.
    static constexpr float kBlastRadius = 5.0f;

    // ---- Set on the scene object ----
    engine::Ref<engine::ParticleSystem> smokeParticle, crackParticle;
    engine::Ref<FeedbackPlayer> explodeFeedback;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Transform> rocket, rocketParent;
    // ---- Run time ----
    bool isShootAnimStarted = false;
    bool isLaunched = false;
    bool isTooClose = false;
    float shotAnimStopTimer = 0.25f;
    PrefabData Data;

    int32_t hitRequiredToBlast() const { return Data.hitRequiredToBlast; }
    void SethitRequiredToBlast(int32_t v) { Data.hitRequiredToBlast = v; }

    void Update() override;

    // A bullet entered the bomb.
    void TakeHit() override;
    engine::Routine ExplodeRoutine();
    void ExplodeTheBomb();
    void CheckAnim();
    void CheckDistance();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
