#include "game/track/in_game_block_handler.h"

#include <string>

#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "engine/render/text.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/finish_detail.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

// How far the number inside falls when the block breaks: from its seat in the cage to the road.
constexpr float kDropHeight = 1.25f;

void ShowValue(engine::TextMesh* text, int32_t value) {
    if (text) text->SetText(std::to_string(value));
}

}  // namespace

void InGameBlockHandler::Start() {
    shakeRate = Core::GameData::ShakeRateForPlatform();
    // Locked in the cage, the number cannot be run into: only the block can.
    if (EnemyNumberController* n = number.Get()) finish_detail::SetTriggerVolumes(n->gameObject(), false);
    ShowValue(myText.Get(), Data.myValue);
    engine::MeshRenderer* r = mr.Get();
    DD_ASSERT(r, "a track block is built with its cage");
    r->material()->SetFloat("_FillRate", fillRate);
    engine::Ref<InGameBlockHandler> self(this);
    // The number inside has had its own first frame by then (it draws its template value first).
    Invoke(
        [self] {
            if (self) self->LoadNumber();
        },
        0.1f);
    firstValue = Data.myValue;
}

void InGameBlockHandler::Update() {
    shakingTimer += engine::Time::deltaTime();
}

void InGameBlockHandler::LoadNumber() {
    // A block built where no enemy-number template is registered holds no number.
    EnemyNumberController* n = number.Get();
    if (!n) return;
    n->SetmyValue(Data.myNumberValue);
    n->SetMeshNumber();
}

void InGameBlockHandler::SetValue(int32_t amount) {
    // Two bullets can enter in the step that breaks it: the block breaks once.
    if (broken_) return;
    Data.myValue = Rules::BlockValueAfterShot(Data.myValue, amount);
    ShowValue(myText.Get(), Data.myValue);
    ShakeIt();
    FillProgressMaterial(amount);
    if (Rules::BlockBreaks(Data.myValue)) Break();
}

void InGameBlockHandler::Break() {
    broken_ = true;
    finish_detail::SetTriggerVolumes(gameObject(), false);
    for (size_t i = 0; i < 2; ++i) {
        if (engine::Transform* part = transform()->GetChild(i)) part->gameObject()->SetActive(false);
    }
    EnemyNumberController* n = number.Get();
    // A number the player already took in through the cage is the player's now: it stays there.
    if (!n || !n->transform()->IsChildOf(transform())) return;
    // The number's own object holds its figure and shield: that whole holder drops out.
    engine::Transform* holder = n->transform()->parent() && n->transform()->parent() != transform()
                                    ? n->transform()->parent()
                                    : n->transform();
    holder->SetParent(nullptr, true);
    finish_detail::SetTriggerVolumes(n->gameObject(), true);
    const engine::Vec3 at = holder->position();
    engine::DoJump(holder, at - engine::Vec3(0, kDropHeight, 0), 0.75f, 2, 0.5f);
}

void InGameBlockHandler::FillProgressMaterial(int32_t amount) {
    if (fillRate >= kFullFill) return;
    // A block that started empty has nothing to fill by: the first bullet fills it.
    if (firstValue <= 0) {
        fillRate = kFullFill;
    } else {
        fillRate += (kFullFill - kStartFill) / static_cast<float>(firstValue) * static_cast<float>(amount);
    }
    engine::MeshRenderer* r = mr.Get();
    DD_ASSERT(r, "a track block is built with its cage");
    r->material()->SetFloat("_FillRate", fillRate);
}

void InGameBlockHandler::ShakeIt() {
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(engine::Vec3(1));
    engine::DoPunchScale(transform(), engine::Vec3(0.1f), 0.1f, 10, 1);
}

std::string InGameBlockHandler::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("myValue", Data.myValue)
        .Write("myNumberValue", Data.myNumberValue)
        .ToJson();
}

bool InGameBlockHandler::LoadParameters(std::string_view json) {
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("myValue", d.myValue).Read("myNumberValue", d.myNumberValue);
    if (!r.ok()) return false;
    Data = d;
    return true;
}

std::string InGameBlockHandler::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    if (Data.myValue >= 1) return {};
    return "\"myValue\" is " + std::to_string(Data.myValue) +
           ": a block needs a value of at least 1 for bullets to shoot away";
}

// ---- Contacts ----

namespace {

void BlockShot(ProjectileController& bullet, const TrackContact& c) {
    if (auto* block = OnOrAbove<IValueBlock>(c.object)) block->SetValue(bullet.myDamage);
    bullet.Return();
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

}  // namespace

// A standing block throws the number back and aside; bullets count its value down.
TrackKind InGameBlockKind() {
    return {
        .tag = Core::Tags::InGameBlock,
        .playerTouched = [](PlayerController& player,
                            const TrackContact& c) { player.BumpAside(c.object->transform()->position().x); },
        .bulletHit = BlockShot};
}

}  // namespace Halvex::Scripts::Main
