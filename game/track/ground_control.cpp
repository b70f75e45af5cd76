#include "game/track/ground_control.h"

#include <algorithm>
#include <vector>

#include "engine/debug/check.h"
#include "game/track/finish_system_controller.h"

namespace Halvex::Scripts::Main {

namespace {

// The surface's texture repeats this often along its mesh at a tiling of 1, and the mesh is this
// long at a scale of 1: both read from the mesh (its uv along the road and its extent).
struct RoadUv {
    float length = 0;
    float vSpan = 0;
};
RoadUv RoadUvOf(const engine::MeshRenderer* r) {
    RoadUv out;
    const engine::MeshPtr mesh = r ? r->mesh() : nullptr;
    if (!mesh || mesh->vertices().empty()) return out;
    float zMin = mesh->vertices().front().position.z, zMax = zMin;
    float vMin = mesh->vertices().front().uv.y, vMax = vMin;
    for (const auto& v : mesh->vertices()) {
        zMin = std::min(zMin, v.position.z);
        zMax = std::max(zMax, v.position.z);
        vMin = std::min(vMin, v.uv.y);
        vMax = std::max(vMax, v.uv.y);
    }
    out.length = zMax - zMin;
    out.vSpan = vMax - vMin;
    return out;
}

}  // namespace

void GroundControl::OnEnable() {
    if (finishLineToken_ != 0) return;
    engine::Ref<GroundControl> self(this);
    finishLineToken_ = FinishSystemController::OnFinishLinePassed.Subscribe([self] {
        if (GroundControl* g = self.Get()) g->ToggleRoad();
    });
}

void GroundControl::OnDisable() {
    FinishSystemController::OnFinishLinePassed.Unsubscribe(finishLineToken_);
    finishLineToken_ = 0;
}

void GroundControl::Start() {
    engine::MeshRenderer* r = mr.Get();
    DD_ASSERT(r, "a road piece has its surface renderer");
    // The road runs along the piece's z: its length in the world is the mesh's length times the
    // piece's z scale. Across the road the texture keeps the mesh's own mapping.
    const RoadUv uv = RoadUvOf(r);
    if (uv.length > 0 && uv.vSpan > 0) {
        const float worldLength = uv.length * transform()->localScale().z;
        const engine::MaterialPtr& own = r->material();
        if (own) own->SetTextureScale("_MainTex", {1, worldLength / kTextureRepeatLength / uv.vSpan});
    }
    // The finish ground waits hidden for the finish line.
    if (isInFinishLineGround) r->SetEnabled(false);
}

void GroundControl::ToggleRoad() {
    engine::MeshRenderer* r = mr.Get();
    if (isInFinishLineGround)
        StartRoutine(EnableRoadMesh(r));
    else
        StartRoutine(DisableRoadMesh(r));
}

engine::Routine GroundControl::EnableRoadMesh(engine::MeshRenderer* renderer) {
    engine::Ref<engine::MeshRenderer> ref(renderer);
    co_await engine::WaitForSeconds{kSwitchDelay};
    if (engine::MeshRenderer* r = ref.Get()) r->SetEnabled(true);
}

engine::Routine GroundControl::DisableRoadMesh(engine::MeshRenderer* renderer) {
    engine::Ref<engine::MeshRenderer> ref(renderer);
    co_await engine::WaitForSeconds{kSwitchDelay};
    if (engine::MeshRenderer* r = ref.Get()) r->SetEnabled(false);
    std::vector<engine::MeshRenderer*> below;
    gameObject()->GetComponentsInChildren(below, true);
    for (engine::MeshRenderer* r : below) r->SetEnabled(false);
}

std::string GroundControl::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter().Write("isInFinishLineGround", isInFinishLineGround).ToJson();
}

bool GroundControl::LoadParameters(std::string_view json) {
    Tools::LevelEditor::ParameterReader r(json);
    bool finishGround = isInFinishLineGround;
    r.Read("isInFinishLineGround", finishGround);
    if (!r.ok()) return false;
    isInFinishLineGround = finishGround;
    return true;
}

}  // namespace Halvex::Scripts::Main
