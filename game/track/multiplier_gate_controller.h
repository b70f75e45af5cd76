// MultiplierGateController: a gate — a panel across part of the track that the player's number
// runs through. One component serves every kind (PowerType): fire-rate and range gates change the
// player's shooting and are raised by shooting at them, a stair gate builds a staircase out of the
// bullets shot into it, a jumper gate opens its trampoline for a high enough value, a roll gate
// and a merge gate change the player's form, a finish gate checks the value in the level-end row.
//
// Gates stand in pairs: passing one disables every gate trigger within 1 unit (the pair) and leaves
// those gates inert. The number's body is wide enough to enter both gates of a pair in one physics
// step; of the gates it is in, the one whose centre is nearest the number's centre acts. The level parameters (PrefabData) travel as JSON keyed by field
// names. StairwayGround is the stair gate's platform on top of its staircase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "game/core/ilevel_object.h"

namespace engine {
class TextMesh;
}

namespace Halvex::Scripts::Main {

class PlayerController;
class StairwayGround;

class MultiplierGateController : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    enum class PowerType : int32_t {
        FIRERATE = 0,
        RANGE = 1,
        FINISHGATE = 2,
        JUMPERGATE = 3,
        STAIRGATE = 4,
        ROLLGATE = 5,
        MERGEGATE = 6,
    };
    static std::string_view PowerTypeName(PowerType type);

    struct PrefabData {
        PowerType myPowerType = PowerType::FIRERATE;
        float fireRateGateValue = 0;
        float rangeGateValue = 0;
        float finishGateValue = 0;
        float jumperGateValue = 0;
        int32_t stairGateValue = 0;
        float moveClamp = 0;
        bool IsMoveable = false;
        bool isUpperGate = false;
    };

    // ---- Set on the scene object ----
    engine::Ref<engine::TextMesh> myValue;
    engine::Ref<engine::TextMesh> myType;
    engine::Ref<engine::GameObject> gate;
    std::string incTextPrefab = "IncText";
    // Floating "+N" texts a few gates in view show at once (one a gate every shake interval, each
    // about half a second): the pool is filled to this with the level.
    static constexpr int kIncTextsAtOnce = 12;
    // Of them, the most on one gate at once.
    static constexpr int kIncTextsOnAGate = 8;
    engine::Ref<engine::GameObject> jumperSideObject;
    std::string stairPrefab = "Stair";
    engine::Ref<engine::GameObject> stairGround;
    engine::Ref<engine::GameObject> eraser;
    engine::Ref<engine::Transform> lowerTarget;
    engine::Ref<engine::GameObject> rollImage;
    engine::Ref<engine::GameObject> rollFinisher;
    engine::Ref<engine::GameObject> mergeImage;
    uint32_t layerMask = 0;
    // ---- Run time ----
    engine::Ref<engine::Collider> jumperCollider;
    int32_t checkPointIndex = 0;
    int32_t gateValueIndex = 0;
    bool canPass = false;
    int32_t bumpCount = 0;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    float slideDownTime = 0.2f;
    std::vector<engine::Ref<engine::Collider>> _myNeighborGates;
    engine::Vec3 firstStairPos{0, -0.5f, 0.0751f};
    int32_t currentStairCount = 0;
    int32_t totalStairCount = 0;
    std::vector<engine::Ref<engine::GameObject>> stairs;
    PrefabData Data;

    // ---- Properties over Data ----
    PowerType myPowerType() const { return Data.myPowerType; }
    void SetmyPowerType(PowerType v) { Data.myPowerType = v; }
    float fireRateGateValue() const { return Data.fireRateGateValue; }
    void SetfireRateGateValue(float v) { Data.fireRateGateValue = v; }
    float rangeGateValue() const { return Data.rangeGateValue; }
    void SetrangeGateValue(float v) { Data.rangeGateValue = v; }
    float finishGateValue() const { return Data.finishGateValue; }
    void SetfinishGateValue(float v) { Data.finishGateValue = v; }
    float jumperGateValue() const { return Data.jumperGateValue; }
    void SetjumperGateValue(float v) { Data.jumperGateValue = v; }
    int32_t stairGateValue() const { return Data.stairGateValue; }
    void SetstairGateValue(int32_t v) { Data.stairGateValue = v; }
    float moveClamp() const { return Data.moveClamp; }
    void SetmoveClamp(float v) { Data.moveClamp = v; }
    bool IsMoveable() const { return Data.IsMoveable; }
    void SetIsMoveable(bool v) { Data.IsMoveable = v; }
    bool isUpperGate() const { return Data.isUpperGate; }
    void SetisUpperGate(bool v) { Data.isUpperGate = v; }

    // ---- Engine calls ----
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // ---- Operations ----
    void SetValueText();
    void SetValueTextPreview();
    void Move();
    void SlideDown();
    void IncreaseGateValue(int32_t amount);
    void ShakeIt();
    void RemoveStairs();
    void RemoveStairgateSystem();
    void FinishGatePassed();
    void CloseStairway();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;

    // The text `myValue` shows for the gate's kind and values (empty for roll and merge gates).
    std::string ValueText() const;
    // Whether the gate currently carries the given material path's asset.
    bool HasMaterial(std::string_view path) const;

private:
    void SetGateMaterial(std::string_view path);
    // Green or red by the gate's values: a finish gate against the player's value, a fire-rate or
    // range gate by its sign.
    void SetValueMaterial();
    void SetText(engine::TextMesh* text, std::string_view value);
    void PlayerEntered(engine::GameObject* body, engine::Collider* hitbox);
    // Of this gate and the live gates of its pair that `hitbox` is inside, the one whose centre is
    // nearest the hitbox's (at equal distance the one further left).
    MultiplierGateController* NearestEnteredGate(engine::Collider* hitbox);
    // This gate acts for the player: its pair is switched off and made inert, then its effect.
    void PassedBy(engine::GameObject* body);
    void ApplyJumperLayout();

    struct StairUse {
        uint32_t spawnCount = 0;
    };
    std::vector<StairUse> stairUses_;
    // Passed, or switched off by a gate of its pair: a contact already reported for this step
    // (both gates of a pair enter in the same step) does nothing.
    bool inert_ = false;
    engine::MaterialPtr green_, red_, orange_;
};

class StairwayGround : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> myChilds;

    void OnTriggerEnter(engine::Collider* other) override;
    void Update() override;
    // Lets go of the numbers standing on the platform: they stay where they are, at the scene root.
    void ReleaseNumbers();
    // The player climbed the completed staircase: it runs on along the top and steps down to the
    // road past the platform's far end.
    void Carry(PlayerController* player);
    // The platform is taken away: a player still on it steps down.
    void LetGo();

private:
    engine::Ref<PlayerController> carried_;
};

}  // namespace Halvex::Scripts::Main
