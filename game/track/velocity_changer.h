// VelocityChanger: moves its object along a fixed direction at a set speed for a set time, then
// leaves it where it got to (a sliding platform). Its numbers travel with the level as JSON, so
// each placement moves its own way.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Scripts::Main {

class VelocityChanger : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    engine::Vec3 targetDir{1, 0, 0};
    float speed = 1;       // units per second
    float changeTime = 2;  // seconds of movement left

    void Update() override;

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;
};

}  // namespace Halvex::Scripts::Main
