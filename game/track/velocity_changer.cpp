/*
 * Moves its object by a small step each frame while changeTime lasts, and reads and writes its
 * three numbers as JSON for the level editor.
 */
#include "game/track/velocity_changer.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/time/time.h"
#include "game/track/level_checks.h"

namespace Halvex::Scripts::Main {

void VelocityChanger::Update() {
    const float dt = engine::Time::deltaTime();
    // The time is taken off before the test, so the frame in which it runs out adds no step: with
    // 0.01 s left and a frame of 0.016 s the object stays put.
    changeTime -= dt;
    if (changeTime > 0) transform()->SetLocalPosition(transform()->localPosition() + targetDir * speed * dt);
}

std::string VelocityChanger::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("targetDir", targetDir)
        .Write("speed", speed)
        .Write("changeTime", changeTime)
        .ToJson();
}

bool VelocityChanger::LoadParameters(std::string_view json) {
    // Values are read into copies and stored together only if the reader reports no error, so a
    // bad JSON leaves all three fields as they were.
    engine::Vec3 dir = targetDir;
    float s = speed, t = changeTime;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("targetDir", dir).Read("speed", s).Read("changeTime", t);
    if (!r.ok()) return false;
    targetDir = dir;
    speed = s;
    changeTime = t;
    return true;
}

std::string VelocityChanger::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    if (changeTime > 0 && speed != 0 && (targetDir.x != 0 || targetDir.y != 0 || targetDir.z != 0)) return {};
    using LevelChecks::Num;
    return "a velocity changer with \"speed\" " + Num(speed) + ", \"changeTime\" " + Num(changeTime) +
           " and \"targetDir\" (" + Num(targetDir.x) + ", " + Num(targetDir.y) + ", " + Num(targetDir.z) +
           ") never moves";
}

}  // namespace Halvex::Scripts::Main
