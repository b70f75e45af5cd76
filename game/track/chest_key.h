// ChestKey: the chest room's key lying on the track ("ChestKey"). The player running into it
// gathers it once: the key counter of the screens fills a slot, the level's key is stored as
// collected ("KeyStatus" + the level number, so the level manager never places it again), the
// collect effect plays for 2 seconds, the KeyCollect sound and the rigid haptic, and the key goes.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "game/core/ilevel_object.h"
#include "game/core/links.h"

namespace Halvex::Scripts::Main {

class ChestKey : public engine::Component, public Core::IChestKey, public Tools::LevelEditor::ILevelCheck {
public:
    // How long the collect effect lives.
    static constexpr float kParticleLife = 2.0f;

    // ---- Set on the scene object ----
    std::string particle = "KeyCollectEffect";  // template of the collect effect
    // ---- Run time ----
    bool isKeyGathered = false;

    void GatherKey();

    // A level places its key inactive: the level manager shows it while the level's key is not
    // yet collected.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
