/*
 * A small enemy carries a value shown as a row of digits. It can run off down the track on its own
 * or, once Join has made it a child of the stack, sway after the player until the merge takes its
 * value. Update advances the two timers that ShakeIt and SetMeshNumber use to limit how often they
 * act, so both depend on it running. In the editor, PreviewMeshNumber draws the digits without
 * those timers.
 */
#include "game/track/small_enemy_controller.h"

#include <array>
#include <cmath>

#include "engine/debug/check.h"
#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/platform/application.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/game_states.h"
#include "game/player/digit_row.h"
#include "game/rules/run_rules.h"
#include "game/track/number_stack_controller.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

// Falls back to its own transform at the top of the scene, so the result can be moved without a
// null check.
engine::Transform* SmallEnemyController::Parent() const {
    engine::Transform* p = transform()->parent();
    return p ? p : transform();
}

void SmallEnemyController::Start() {
    engine::Transform* row = digitsTransform.Get();
    DD_ASSERT(row, "a small enemy is built with its digit row");
    // Resetting the world rotation keeps the digits facing one way however the enemy is turned. A
    // row directly under this object is left out, since that would turn the enemy itself and the
    // forward direction its run uses.
    if (engine::Transform* view = row->parent(); view && view != transform())
        view->SetRotation(engine::Quat(1, 0, 0, 0));
    // ShakeIt returns to this scale before each punch.
    _initializedScale = transform()->localScale();
    shakeRate = Core::GameData::ShakeRateForPlatform();
    SetMeshNumber();
}

void SmallEnemyController::Update() {
    if (canMove && CORE::Data && Core::IsPlaying(CORE::Data->gameState)) {
        // Cleared at once so that the run starts a single time, on the first frame of play.
        canMove = false;
        std::vector<engine::Animator*> figures;
        gameObject()->GetComponentsInChildren(figures, true);
        for (auto* a : figures) a->CrossFade("run2", 0);
        const engine::Vec3 goal = transform()->position() + transform()->forward() * 60.0f;
        engine::Ref<SmallEnemyController> self(this);
        engine::DoMove(Parent(), goal, 40.0f).OnComplete([self] {
            if (SmallEnemyController* e = self.Get()) e->gameObject()->SetActive(false);
        });
    }
    const float dt = engine::Time::deltaTime();
    shakingTimer += dt;
    meshTimer += dt;
    if (isInTheStack) {
        // Sway after the player: the world x runs toward the follow target's, offset by our own.
        auto* stack = gameObject()->GetComponentInParent<NumberStackController>();
        // Join parents the number under the stack, which is how the stack is found here. With no
        // stack or target the x stays as it is.
        engine::Transform* target = stack ? stack->followTarget.Get() : nullptr;
        if (target) {
            engine::Vec3 p = transform()->position();
            const float goal = target->position().x + firstXValue;
            const float stepX = 2.0f * dt;
            // Moves at most 2 units a second. With dt 0.02 the step is 0.04: from x 1.0 a goal of
            // 1.5 gives 1.04, while a goal of 1.03 is taken exactly, so the number never
            // overshoots and trembles around it.
            p.x = std::abs(goal - p.x) <= stepX ? goal : p.x + (goal > p.x ? stepX : -stepX);
            transform()->SetPosition(p);
        }
    }
}

void SmallEnemyController::IncreaseMyValue(int value) {
    Data.myValue = Rules::SaturatingAdd(Data.myValue, value);
    ShakeIt(transform(), 0.1f);
    SetMeshNumber();
}

void SmallEnemyController::Bounce() {
    engine::Transform* t = transform();
    const float y = t->localPosition().y;
    // A local y of 0.5 swings between 0.5 and 0.75 without end. The delay lets Join's
    // quarter-second slide finish first, and the merge kills this tween before its jump.
    engine::DoLocalMoveY(t, y + 0.25f, 0.25f).SetDelay(0.25f).SetLoops(-1, engine::LoopType::Yoyo);
}

void SmallEnemyController::ShakeIt(engine::Transform* shakeObject, float shakePower) {
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    // A punch cut short leaves the scale part way, so it is killed and the scale restored before
    // the next one; otherwise each shake would build on the last one's leftover.
    punchTween.Kill();
    transform()->SetLocalScale(_initializedScale);
    if (shakeObject) punchTween = engine::DoPunchScale(shakeObject, engine::Vec3(shakePower), 0.2f, 10, 1);
}

void SmallEnemyController::Draw(const CharacterData* set, bool setMaterials) {
    std::array<char, 16> buffer;
    const std::string_view text = ValueText(Data.myValue, buffer);
    // The spacing depends on size and not on sign: 250 and -250 both pass 0.25. Converting to
    // float before taking the absolute value avoids overflow on the lowest integer.
    const float step = DigitRowStep(-0.45f, -0.35f, std::abs(static_cast<float>(Data.myValue)) / 1000.0f);
    DigitRowSlots row{digitsTransform.Get(), DigitTransforms, Digits, DigitRenderers};
    DigitRowStyle style = DigitRowStyle::SmallEnemy();
    style.setMaterials = setMaterials;
    DrawDigitRow(row, text, Data.myValue < 0, step, style, set, MoneyStyleLink::SelectedMoney());
}

void SmallEnemyController::SetMeshNumber() {
    if (meshTimer < 0.015f) return;
    meshTimer = 0;
    Draw(CORE::Data ? CORE::Data->EnemyData.get() : nullptr, false);
}

void SmallEnemyController::PreviewMeshNumber() {
    if (engine::Application::isPlaying()) return;
    engine::Scene* scene = gameObject()->scene();
    // Outside play the game data is looked up in the scene instead of through CORE.
    auto* data = scene ? scene->FindObjectOfType<Core::GameData>(true) : nullptr;
    Draw(data ? data->EnemyData.get() : nullptr, true);
}

std::string SmallEnemyController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter().Write("myValue", Data.myValue).ToJson();
}

// A small number is a reward the stack carries to the merge.
std::string SmallEnemyController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    if (Data.myValue >= 1) return {};
    return "\"myValue\" is " + std::to_string(Data.myValue) +
           ": a small number needs a value of at least 1 to add to the stack";
}

bool SmallEnemyController::LoadParameters(std::string_view json) {
    // A copy takes the read, so bad input changes neither the value nor the digits.
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("myValue", d.myValue);
    if (!r.ok()) return false;
    Data = d;
    if (!engine::Application::isPlaying()) PreviewMeshNumber();
    return true;
}

}  // namespace Halvex::Scripts::Main
