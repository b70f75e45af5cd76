// GroundControl: a road piece that switches when the finish line is passed in a level that ends at
// a finish chest (FinishSystemController::OnFinishLinePassed). 1.5 seconds after the event the
// track's road pieces go (their renderers and every renderer below them are switched off), and the
// finish ground, the piece marked isInFinishLineGround, shows (it lies hidden until then). Its
// collider stays: what falls on the road still lands.
//
// On its first frame the road's surface takes a copy of its material whose texture repeats once
// every 9 units of road length, however far the piece is stretched along the road (pieces of one
// length share that copy).
//
// Its level record: {"isInFinishLineGround": bool}.
#pragma once

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/routine/routine.h"
#include "engine/signal/signal.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class GroundControl : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    // Road length over which the texture repeats once.
    static constexpr float kTextureRepeatLength = 9.0f;
    // Seconds from the finish line to the switch.
    static constexpr float kSwitchDelay = 1.5f;

    // ---- Set on the scene object ----
    bool isInFinishLineGround = false;
    engine::Ref<engine::MeshRenderer> mr;  // the road's surface

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ToggleRoad();
    engine::Routine EnableRoadMesh(engine::MeshRenderer* renderer);
    engine::Routine DisableRoadMesh(engine::MeshRenderer* renderer);

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    engine::SubscriptionToken finishLineToken_ = 0;
};

}  // namespace Halvex::Scripts::Main
