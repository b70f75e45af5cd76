// The finish and the ends of a level: the finish trigger ("Finish") opens the finish area, the
// finish line ("FinishLine") marks the last level-end block passed, and the bonus and fight levels
// end at their own triggers ("FinishBonus", "FightFinish").
#include "engine/object/scene.h"
#include "engine/debug/check.h"
#include "engine/render/components.h"
#include "engine/resources/resources.h"
#include "game/core/camera_manager.h"
#include "game/core/game_data.h"
#include "game/core/tags.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/finish_system_controller.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

// Every finish gate turns green when the value (before the stack merges) passes it, red otherwise.
void ColourFinishGates(const PlayerController& player) {
    engine::Scene* scene = engine::Scene::active();
    DD_ASSERT(scene, "the finish line is crossed in the active scene");
    auto green = engine::Resources::Load<engine::Material>("GateMaterials/Green");
    auto red = engine::Resources::Load<engine::Material>("GateMaterials/Red");
    scene->ForEachOfType<MultiplierGateController>([&](MultiplierGateController* g) {
        if (g->myPowerType() != MultiplierGateController::PowerType::FINISHGATE) return;
        engine::Transform* first = g->transform()->GetChild(0);
        auto* r = first ? first->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        const auto& m = Rules::CanPass(player.myValue, g->finishGateValue()) ? green : red;
        if (r && m) r->SetSharedMaterial(m);
    });
}

void EnterFinish(PlayerController& player) {
    player.EnterFinishArea();
    ColourFinishGates(player);
    player.CollectStackedNumbers();
    if (Core::GameData::Finish_Chest_System()) {
        FinishSystemController::OnFinishLinePassed.Invoke();
        if (auto* cm = Core::CameraManager::Instance.Get()) cm->ChangeCameraView();
    }
}

}  // namespace

TrackKind FinishKind() {
    return {.tag = Core::Tags::Finish,
            .playerTouched = [](PlayerController& player, const TrackContact&) { EnterFinish(player); }};
}

TrackKind FinishLineKind() {
    return {.tag = Core::Tags::FinishLine,
            .playerTouched = [](PlayerController& player, const TrackContact&) { player.PassLastBlock(); }};
}

// The bonus level's end is its money shower alone: no finish area, no best value, no win. The
// number runs on for 1.5 s while its value turns into money.
TrackKind FinishBonusKind() {
    return {.tag = Core::Tags::FinishBonus,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                player._passedLevelEnd = true;  // the road may end past the shower
                player.StopFiringForTheEnd();
                player.StopCharAfter(1.5f);
                physics::SetColliderEnabled(c.collider, false);
                player.BonusLevelConvertMoney();
            }};
}

TrackKind FightFinishKind() {
    return {.tag = Core::Tags::FightFinish,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                physics::SetColliderEnabled(c.collider, false);
                player.FightFinish(c.object);
            }};
}

}  // namespace Halvex::Scripts::Main
