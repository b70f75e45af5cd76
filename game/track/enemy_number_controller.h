// EnemyNumberController: an enemy number — a number figure standing on the track (or running at
// the player) whose value bullets raise and which the player, running into it, adds to its own
// value. It may wear a shield of pieces that bullets must shoot away first, ride through a pipe,
// and vanish as a finish-line number once shot to zero. Other parts reuse it purely as a number
// display (set the value, SetMeshNumber).
//
// Its object carries the tag "EnemyNumber" and a trigger box; its parent (the template root) is
// what moves when it runs and what shrinks a small number; the shield ("Shield") is a sibling.
// The level parameters (PrefabData) travel as JSON keyed by the field names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/tween/tween.h"
#include "game/core/ilevel_object.h"
#include "game/player/feedback_player.h"

namespace Halvex::Scripts::Main {

class CharacterData;

class EnemyNumberController : public engine::Component, public Tools::LevelEditor::ILevelObject {
public:
    struct PrefabData {
        int32_t myValue = 0;
        bool canMove = false;
        bool isMoving = false;
        bool isLastInLevel = false;
        bool isFinishlineNumber = false;
        bool isArmored = false;
        bool isSmallNumber = false;
        int32_t hitRequiredToBreakShield = 0;
    };

    // ---- Set on the scene object ----
    engine::Ref<engine::Transform> digitsTransform;
    std::vector<engine::Ref<engine::Transform>> DigitTransforms;
    std::vector<engine::Ref<engine::MeshFilter>> Digits;
    std::vector<engine::Ref<engine::MeshRenderer>> DigitRenderers;
    engine::Ref<engine::GameObject> shield;
    std::vector<engine::Ref<engine::GameObject>> shieldPieces;
    engine::Ref<FeedbackPlayer> shieldEfects;
    // ---- Run time ----
    bool isPassable = false;
    int32_t bumpCount = 0;
    engine::Vec3 _initializedScale{1};
    engine::Tween punchTween;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    float meshTimer = 1;
    float hitCount = 0;
    bool cracksEnabled = false;
    float hitPoint = 0;
    bool isInsidePipe = false;
    PrefabData Data;

    // ---- Properties over Data ----
    int32_t myValue() const { return Data.myValue; }
    void SetmyValue(int32_t v) { Data.myValue = v; }
    bool canMove() const { return Data.canMove; }
    void SetcanMove(bool v) { Data.canMove = v; }
    bool isMoving() const { return Data.isMoving; }
    void SetisMoving(bool v) { Data.isMoving = v; }
    bool isLastInLevel() const { return Data.isLastInLevel; }
    void SetisLastInLevel(bool v) { Data.isLastInLevel = v; }
    bool isFinishlineNumber() const { return Data.isFinishlineNumber; }
    void SetisFinishlineNumber(bool v) { Data.isFinishlineNumber = v; }
    bool isArmored() const { return Data.isArmored; }
    void SetisArmored(bool v) { Data.isArmored = v; }
    bool isSmallNumber() const { return Data.isSmallNumber; }
    void SetisSmallNumber(bool v) { Data.isSmallNumber = v; }
    int32_t hitRequiredToBreakShield() const { return Data.hitRequiredToBreakShield; }
    void SethitRequiredToBreakShield(int32_t v) { Data.hitRequiredToBreakShield = v; }

    // ---- Engine calls ----
    void Start() override;
    void Update() override;
    // A pipe's mouth ("Pipe") met: the enemy rides through it.
    void OnTriggerEnter(engine::Collider* other) override;

    // ---- Operations ----
    void IncreaseMyValue(int32_t value);
    void BreakTheShield();
    void Collect();
    void TurnNegativesToPositive();
    void SetMeshNumber();
    void ShakeIt(engine::Transform* shakeObject, float shakePower);
    // Rides along `path` (world points) through a pipe, then runs on.
    void PipeMovement(std::vector<engine::Vec3> path, engine::GameObject* pipe);
    void RotateDigits(engine::Transform* digit);
    void RevertDigitsToNormal(const std::vector<float>& previousPosX);
    // Draws while a level is edited (the application not playing), from the edited scene's data.
    void PreviewMeshNumber();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;

private:
    void Draw(const CharacterData* set, int currencyIndex);
    engine::Transform* Parent() const;
    void CrossFadeAll(std::string_view state);
};

}  // namespace Halvex::Scripts::Main
