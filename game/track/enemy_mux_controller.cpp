#include "game/track/enemy_mux_controller.h"

#include <array>
#include <charconv>
#include <span>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/game_states.h"
#include "game/player/digit_row.h"
#include "game/player/physics_glue.h"
#include "game/rules/run_rules.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

engine::Transform* EnemyMuxController::Parent() const {
    engine::Transform* p = transform()->parent();
    return p ? p : transform();
}

void EnemyMuxController::Start() {
    // The row reads from behind the player: the view holding it faces the track's forward.
    engine::Transform* row = digitsTransform.Get();
    DD_ASSERT(row, "a multiplier enemy is built with its digit row");
    if (engine::Transform* view = row->parent(); view && view != transform())
        view->SetRotation(engine::Quat(1, 0, 0, 0));
    Data.isMoving = Data.canMove;
    _initializedScale = transform()->localScale();
    shakeRate = Core::GameData::ShakeRateForPlatform();
    SetMeshNumber();
}

void EnemyMuxController::Update() {
    if (Data.canMove && CORE::Data && Core::IsPlaying(CORE::Data->gameState)) {
        Data.canMove = false;
        std::vector<engine::Animator*> figures;
        gameObject()->GetComponentsInChildren(figures, true);
        for (auto* a : figures) a->CrossFade("run2", 0);
        const engine::Vec3 goal = transform()->position() + transform()->forward() * 30.0f;
        engine::Ref<EnemyMuxController> self(this);
        engine::DoMove(Parent(), goal, 20.0f).OnComplete([self] {
            if (EnemyMuxController* e = self.Get()) e->gameObject()->SetActive(false);
        });
    }
    const float dt = engine::Time::deltaTime();
    shakingTimer += dt;
    meshTimer += dt;
}

std::string_view EnemyMuxController::FactorText(float percent, std::span<char> out) {
    const Rules::MuxFactor f = Rules::MuxFactorOf(percent);
    out[0] = f.divides ? '/' : 'x';
    // Two decimals at most, trailing zeros dropped: 1.5, 2, 1.95. (The shortest float text would
    // show a shot enemy's 1 + 84 / 100 as 1.8399999.)
    auto [end, ec] = std::to_chars(out.data() + 1, out.data() + out.size(), f.factor, std::chars_format::fixed, 2);
    if (ec != std::errc()) return std::string_view(out.data(), 1);
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    return std::string_view(out.data(), static_cast<size_t>(end - out.data()));
}

void EnemyMuxController::SetMeshNumber() {
    if (meshTimer < 0.015f) return;
    meshTimer = 0;
    Data.myValue = Rules::ClampMuxPercent(Data.myValue);
    std::array<char, 24> buffer;
    const std::string_view text = FactorText(Data.myValue, buffer);
    const float slots = static_cast<float>(std::max<size_t>(1, DigitTransforms.size()));
    const float step = DigitRowStep(-0.4f, -0.3f, static_cast<float>(text.size()) / slots);
    DigitRowSlots row{digitsTransform.Get(), DigitTransforms, Digits, DigitRenderers};
    DrawDigitRow(row, text, Data.myValue < 0, step, DigitRowStyle::Enemy(),
                 CORE::Data ? CORE::Data->EnemyData.get() : nullptr, MoneyStyleLink::SelectedMoney());
}

std::string EnemyMuxController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    if (Data.myValue == Rules::ClampMuxPercent(Data.myValue)) return {};
    return fmt::format("\"myValue\" is {}: a multiplier enemy's percentage is held within ±{}, so it would "
                       "play as {} ({})",
                       Data.myValue, Rules::kMaxMultiplierPercent, Rules::ClampMuxPercent(Data.myValue),
                       Data.myValue > 0 ? "x3.01" : "/3.01");
}

float EnemyMuxController::MuxPercent() const {
    return Rules::ClampMuxPercent(Data.myValue);
}

void EnemyMuxController::IncreaseMyValue(int value) {
    Data.myValue += static_cast<float>(value);
    if (Data.isFinishlineNumber && Data.myValue >= 0) engine::Destroy(gameObject());
    ShakeIt();
    SetMeshNumber();
}

void EnemyMuxController::ShakeIt() {
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    punchTween.Kill();
    transform()->SetLocalScale(_initializedScale);
    punchTween = engine::DoPunchScale(transform(), engine::Vec3(0.1f), 0.2f, 10, 1);
}

void EnemyMuxController::Collect() {
    physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
    engine::Transform* t = transform();
    engine::DoLocalMove(t, {0, 0.25f, -0.2f}, 0.2f).OnComplete([t] { engine::DoLocalMoveY(t, 0.45f, 0.2f); });
    engine::Ref<EnemyMuxController> self(this);
    engine::DoScale(t, 0.0f, 0.2f).OnComplete([self] {
        if (EnemyMuxController* e = self.Get()) e->gameObject()->SetActive(false);
    });
}

std::string EnemyMuxController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("myValue", Data.myValue)
        .Write("canMove", Data.canMove)
        .Write("isMoving", Data.isMoving)
        .Write("isLastInLevel", Data.isLastInLevel)
        .Write("isFinishlineNumber", Data.isFinishlineNumber)
        .ToJson();
}

bool EnemyMuxController::LoadParameters(std::string_view json) {
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("myValue", d.myValue)
        .Read("canMove", d.canMove)
        .Read("isMoving", d.isMoving)
        .Read("isLastInLevel", d.isLastInLevel)
        .Read("isFinishlineNumber", d.isFinishlineNumber);
    if (!r.ok()) return false;
    Data = d;
    return true;
}

}  // namespace Halvex::Scripts::Main
