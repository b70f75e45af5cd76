// EnemyMuxController: the multiplier enemy — a number figure showing a factor ("x1.5", "/2") that
// multiplies or divides the player's value when the player runs into it. Its value is a
// percentage p: x(1 + p / 100) for p >= 0, /(1 - p / 100) below; bullets raise p by their damage,
// so shooting a divider makes it milder and then turns it into a multiplier. p is held within
// +-201 (the run rules, run_rules.h), a finish-line one vanishes once shot to 0 or more, and a
// runner comes at the player as a plain enemy does.
//
// Its object carries the tag "EnemyMux" and a trigger box; its parent (the template root) is what
// moves when it runs. The level parameters (PrefabData) travel as JSON keyed by the field names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/tween/tween.h"
#include "game/core/ilevel_object.h"
#include "game/track/track_interfaces.h"

namespace Halvex::Scripts::Main {

class EnemyMuxController : public engine::Component,
                           public Tools::LevelEditor::ILevelObject,
                           public IEnemyMux {
public:
    struct PrefabData {
        float myValue = 0;  // the percentage
        bool canMove = false;
        bool isMoving = false;
        bool isLastInLevel = false;
        bool isFinishlineNumber = false;
    };

    // ---- Set on the scene object ----
    engine::Ref<engine::Transform> digitsTransform;
    std::vector<engine::Ref<engine::Transform>> DigitTransforms;
    std::vector<engine::Ref<engine::MeshFilter>> Digits;
    std::vector<engine::Ref<engine::MeshRenderer>> DigitRenderers;
    // ---- Run time ----
    engine::Vec3 _initializedScale{1};
    engine::Tween punchTween;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    float meshTimer = 1;
    PrefabData Data;

    // ---- Properties over Data ----
    float Multiplier() const { return Data.myValue / 100.0f; }
    void SetMultiplier(float v) { Data.myValue = v * 100.0f; }
    float myValue() const { return Data.myValue; }
    void SetmyValue(float v) { Data.myValue = v; }
    bool canMove() const { return Data.canMove; }
    void SetcanMove(bool v) { Data.canMove = v; }
    bool isMoving() const { return Data.isMoving; }
    void SetisMoving(bool v) { Data.isMoving = v; }
    bool isLastInLevel() const { return Data.isLastInLevel; }
    void SetisLastInLevel(bool v) { Data.isLastInLevel = v; }
    bool isFinishlineNumber() const { return Data.isFinishlineNumber; }
    void SetisFinishlineNumber(bool v) { Data.isFinishlineNumber = v; }

    // ---- Engine calls ----
    void Start() override;
    void Update() override;

    // ---- Operations ----
    void IncreaseMyValue(int value) override;
    void Collect() override;
    void SetMeshNumber();
    void ShakeIt();
    // The percentage the player's value is multiplied by (within +-201 even before a redraw).
    float MuxPercent() const override;

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

    // The factor as the enemy shows it ("x1.5", "/2", "x3.01"), written into `out` (at least 16
    // characters); the used part is returned.
    static std::string_view FactorText(float percent, std::span<char> out);

private:
    engine::Transform* Parent() const;
};

}  // namespace Halvex::Scripts::Main
