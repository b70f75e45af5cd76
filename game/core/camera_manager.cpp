#include "game/core/camera_manager.h"

#include "engine/debug/check.h"
#include "engine/render/follow_camera.h"
#include "engine/tween/transform_tweens.h"

namespace Halvex::Core {

void CameraManager::Awake() {
    Instance = this;
}

void CameraManager::ChangeCameraView() {
    DD_ASSERT(gameCamera, "the game scene gives the camera manager its camera");
    // The tilt is the camera's own from now on: the follow camera keeps following the player but
    // no longer aims at it, so it does not turn the view back every late update.
    if (auto* follow = gameCamera->GetComponent<engine::FollowCamera>()) follow->lookAtTarget = false;
    engine::DoRotate(gameCamera->transform(), glm::vec3(30, 0, 0), 1.0f, engine::RotateMode::Fast);
}

}  // namespace Halvex::Core
