// BonusBarrier: the bonus level's barrier ("BonusBarrier") across the road. The first bullet to
// reach it is used up and stops the player's firing, so the number runs the rest of the bonus
// level on what it has.
#pragma once

#include "engine/object/component.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class BonusBarrier : public engine::Component, public Tools::LevelEditor::ILevelCheck {
public:
    // It must stand on the road, where the bullets fly, or the firing never stops.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
