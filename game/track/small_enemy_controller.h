// SmallEnemyController: a small enemy number — a little number the player picks up into the stack
// that trails behind it (NumberStackController) and that a merge gate or the finish line adds to
// the player's value. Bullets add their damage to it. Its digits keep the materials its template
// gives them; only the meshes change. In the stack it bobs (Bounce) and sways after the player:
// its world x follows the stack's follow target plus its own offset, at 2 units a second.
//
// Its object carries the tag "SmallEnemyNumber" and a trigger box; its parent (the template root)
// is what moves when it runs. The level parameter (myValue) travels as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/tween/tween.h"
#include "game/core/ilevel_object.h"
#include "game/track/track_interfaces.h"

namespace Halvex::Scripts::Main {

class CharacterData;

class SmallEnemyController : public engine::Component,
                             public Tools::LevelEditor::ILevelObject,
                             public IShootableNumber {
public:
    struct PrefabData {
        int32_t myValue = 0;
    };

    // ---- Set on the scene object ----
    engine::Ref<engine::Transform> digitsTransform;
    std::vector<engine::Ref<engine::Transform>> DigitTransforms;
    std::vector<engine::Ref<engine::MeshFilter>> Digits;
    std::vector<engine::Ref<engine::MeshRenderer>> DigitRenderers;
    bool canMove = false;
    // ---- Run time ----
    bool isInTheStack = false;
    float firstXValue = 0;  // its sideways offset in the stack, set by the player
    engine::Vec3 _initializedScale{1};
    engine::Tween punchTween;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    float meshTimer = 1;
    PrefabData Data;

    int32_t myValue() const { return Data.myValue; }
    void SetmyValue(int32_t v) { Data.myValue = v; }

    // ---- Engine calls ----
    void Start() override;
    void Update() override;

    // ---- Operations ----
    void IncreaseMyValue(int value) override;
    // Bobs up and down forever, from a quarter of a second on: it rides in the stack.
    void Bounce();
    void SetMeshNumber();
    void ShakeIt(engine::Transform* shakeObject, float shakePower);
    // Draws while a level is edited (the application not playing), materials included.
    void PreviewMeshNumber();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    void Draw(const CharacterData* set, bool setMaterials);
    engine::Transform* Parent() const;
};

}  // namespace Halvex::Scripts::Main
