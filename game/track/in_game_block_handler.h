// InGameBlockHandler: a block on the track (tag "InGameBlock") with a value that bullets shoot
// down and an enemy number locked inside. Every bullet takes its damage off the value, shakes the
// block and fills its cage ("_FillRate" from 0.5 at the start to 1.2 once the whole value is shot
// away); at 0 or below the block breaks: its volume goes, its cage and plate (children 0 and 1)
// hide, and the enemy inside drops out onto the road, where the player can run into it. The
// player running into a standing block bounces off it (the block's kind answers that).
//
// The level parameters (PrefabData: the block's value and the inner number's) travel as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "game/core/ilevel_object.h"
#include "game/track/track_interfaces.h"

namespace engine {
class TextMesh;
}

namespace Halvex::Scripts::Main {

class EnemyNumberController;

class InGameBlockHandler : public engine::Component,
                           public Tools::LevelEditor::ILevelObject,
                           public IValueBlock {
public:
    struct PrefabData {
        int32_t myValue = 0;
        int32_t myNumberValue = 0;
    };

    // The fill runs from kStartFill to kFullFill as the block's first value is shot away.
    static constexpr float kStartFill = 0.5f;
    static constexpr float kFullFill = 1.2f;

    // ---- Set on the scene object ----
    engine::Ref<engine::MeshRenderer> mr;  // its material's "_FillRate" is the fill
    engine::Ref<engine::TextMesh> myText;
    engine::Ref<EnemyNumberController> number;
    // ---- Run time ----
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    float fillRate = kStartFill;
    int32_t firstValue = 0;
    PrefabData Data;

    int32_t myValue() const { return Data.myValue; }
    void SetmyValue(int32_t v) { Data.myValue = v; }
    int32_t myNumberValue() const { return Data.myNumberValue; }
    void SetmyNumberValue(int32_t v) { Data.myNumberValue = v; }

    void Start() override;
    void Update() override;

    // A bullet of damage `amount` entered the block.
    void SetValue(int32_t amount) override;
    // Gives the inner enemy number its value (0.1 s after the first frame).
    void LoadNumber();
    void FillProgressMaterial(int32_t amount);
    // A punch of 0.1 on the scale over 0.1 s, at most once per shakeRate seconds.
    void ShakeIt();

    bool isBroken() const { return broken_; }

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    void Break();
    bool broken_ = false;
};

}  // namespace Halvex::Scripts::Main
