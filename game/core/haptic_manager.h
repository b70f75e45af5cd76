// HapticManager: vibration presets for the player's feedback, off when the player switched
// "Vibration" off in the settings, and a timed shake of the follow camera. Registers as
// CORE::Haptics when created.
#pragma once

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/follow_camera.h"
#include "engine/routine/routine.h"
#include "engine/services/haptics.h"

namespace Halvex::Core {

class HapticManager : public engine::Component {
public:
    // The running camera-shake routine, or empty.
    engine::RoutineHandle cameraShake;

    void Awake() override;

    // Plays one preset when GameData::Vibration() is on. No rate limit: callers that vibrate often
    // limit themselves.
    void Vibrate(engine::HapticPreset preset);
    // Sets the camera's noise to `intensity` for `duration` seconds of game time, then to 0. A new
    // shake replaces a running one (the noise stays where it is until the new one sets it).
    void CameraShake(engine::FollowCamera* playerCamera, float intensity, float duration);

private:
    engine::Routine ShakeRoutine(engine::Ref<engine::FollowCamera> camera, float intensity, float duration);
};

}  // namespace Halvex::Core
