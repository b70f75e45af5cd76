// The game scene (index 1) and everything it is built from: the scene layer registers its object
// templates and the scene builder with the engine.
#pragma once

#include "engine/object/scene.h"

namespace dd {

inline constexpr int kGameSceneIndex = 1;

// Registers every template and the game scene with `scene`. `firstLoad` says whether the first
// load of the game scene is the first of this application run (the loading screen shows).
void RegisterGame(engine::Scene& scene, bool firstLoad);

}  // namespace dd
