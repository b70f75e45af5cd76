#include "game/core/camera_manager.h"

#include "engine/tween/transform_tweens.h"

namespace Halvex::Core {

void CameraManager::Awake() {
    Instance = this;
}

void CameraManager::ChangeCameraView() {
    if (!gameCamera) return;
    engine::DoRotate(gameCamera->transform(), glm::vec3(30, 0, 0), 1.0f, engine::RotateMode::Fast);
}

}  // namespace Halvex::Core
