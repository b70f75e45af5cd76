// The trampoline ("JumperPlatform"): touched, it bounces and throws the number onto its target.
#include "game/track/jumper_platform.h"

#include "engine/debug/check.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void PlayJumpAnimation(engine::Animator* anim) {
    DD_ASSERT(anim, "a jumper has its animator");
    anim->speed *= 1.75f;
    anim->SetTrigger("isJump");
}

void JumperPlatform::SetAnimation() {
    PlayJumpAnimation(anim.Get());
}

std::string JumperPlatform::SaveParameters() const {
    const engine::Transform* target = targetPlatform.Get();
    return Tools::LevelEditor::ParameterWriter()
        .Write("jumpPower", jumpPower)
        .Write("targetPlatform", target ? target->localPosition() : PrefabData{}.targetPlatform)
        .ToJson();
}

bool JumperPlatform::LoadParameters(std::string_view json) {
    Tools::LevelEditor::ParameterReader r(json);
    float power = jumpPower;
    engine::Transform* target = targetPlatform.Get();
    glm::vec3 at = target ? target->localPosition() : PrefabData{}.targetPlatform;
    r.Read("jumpPower", power).Read("targetPlatform", at);
    if (!r.ok()) return false;
    jumpPower = power;
    if (target) target->SetLocalPosition(at);
    return true;
}

// The number flies to the target as placed: it must rise, land ahead of the pad (a target behind
// throws it back onto the pad again) and land on the road.
std::string JumperPlatform::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    using LevelChecks::Num;
    if (!(jumpPower > 0))
        return "\"jumpPower\" is " + Num(jumpPower) + ": the number needs an arc above 0 to fly to its target";
    const engine::Transform* target = targetPlatform.Get();
    if (!target) return {};
    const engine::Vec3 from = transform()->position(), to = target->position();
    if (!(to.z > from.z))
        return "\"targetPlatform\" lands at z " + Num(to.z) + ", not ahead of the trampoline at z " + Num(from.z) +
               ": the number would fly back onto it";
    if (!LevelChecks::OnRoad(to.x))
        return "\"targetPlatform\" lands at x " + Num(to.x) + ", off the road (±" + Num(LevelChecks::kRoadEdge) + ")";
    return {};
}

TrackKind JumperPlatformKind() {
    return {.tag = Core::Tags::JumperPlatform,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                auto* pad = OnOrAbove<JumperPlatform>(c.object);
                DD_ASSERT(pad, "a jump pad's volume sits on or under its JumperPlatform");
                if (player.isJumpState) return;
                const float power = pad->jumpPower;
                engine::Transform* target = pad->targetPlatform.Get();
                pad->SetAnimation();
                player.JumpToPlatform(power, target);
            }};
}

}  // namespace Halvex::Scripts::Main
