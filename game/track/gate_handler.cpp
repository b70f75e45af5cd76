#include "game/track/gate_handler.h"

#include "engine/debug/check.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/finish_detail.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void GateHandler::OpenGate() {
    finish_detail::SetTriggerVolumes(gameObject(), false);
    engine::DoLocalRotate(transform(), engine::Vec3(0, targetYRot, 0), 0.2f);
    if (auto* haptics = Core::CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::MediumImpact);
}

// A level-end door: opened by a value of at least its own, otherwise the player turns back and the
// level is won where it stands.
TrackKind FinishGateKind() {
    return {.tag = Core::Tags::FinishGate,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                auto* gate = OnOrAbove<GateHandler>(c.object);
                DD_ASSERT(gate, "a finish gate's volume sits on or under its GateHandler");
                if (Rules::CanPass(player.myValue, gate->myValue)) {
                    gate->OpenGate();
                    return;
                }
                player.TurnBackAndWin();
            }};
}

}  // namespace Halvex::Scripts::Main
