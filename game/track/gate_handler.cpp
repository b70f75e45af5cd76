#include "game/track/gate_handler.h"

#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"
#include "game/track/finish_detail.h"

namespace Halvex::Scripts::Main {

void GateHandler::OpenGate() {
    finish_detail::SetTriggerVolumes(gameObject(), false);
    engine::DoLocalRotate(transform(), engine::Vec3(0, targetYRot, 0), 0.2f);
    if (auto* haptics = Core::CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::MediumImpact);
}

}  // namespace Halvex::Scripts::Main
