// CameraManager: tilts the game camera down to the finish view when the player crosses the finish
// line of a level that ends at the finish chest.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"

namespace Halvex::Core {

class CameraManager : public engine::Component {
public:
    static inline engine::Ref<CameraManager> Instance;
    // The game camera's scene object; set on the scene object.
    engine::Ref<engine::GameObject> gameCamera;

    void Awake() override;
    // Turns the game camera to 30 degrees about x (0 about y and z), the shortest way, over 1 s.
    void ChangeCameraView();
};

}  // namespace Halvex::Core
