/*
 * Plays vibrations only while the player's setting allows them and runs the camera shake as a
 * single timed routine, whose handle lets a new shake stop the old one.
 */
#include "game/core/haptic_manager.h"

#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

void HapticManager::Awake() {
    CORE::Haptics = this;
}

void HapticManager::Vibrate(engine::HapticPreset preset) {
    if (!GameData::Vibration()) return;
    engine::Haptics::Play(preset);
}

void HapticManager::CameraShake(engine::FollowCamera* playerCamera, float intensity, float duration) {
    // Without this stop, the older routine would wake during the new shake and set the noise to 0
    // too early.
    if (cameraShake) StopRoutine(cameraShake);
    cameraShake = StartRoutine(ShakeRoutine(playerCamera, intensity, duration));
}

engine::Routine HapticManager::ShakeRoutine(engine::Ref<engine::FollowCamera> camera, float intensity,
                                            float duration) {
    if (camera) camera->noiseAmplitude = intensity;
    co_await engine::WaitForSeconds{duration};
    // The camera is tested again because it may have gone during the wait.
    if (camera) camera->noiseAmplitude = 0;
    cameraShake = {};
}

}  // namespace Halvex::Core
