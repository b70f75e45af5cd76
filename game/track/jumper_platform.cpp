// The trampoline ("JumperPlatform"): touched, it bounces and throws the number onto its target.
#include "game/track/jumper_platform.h"

#include "engine/debug/check.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void PlayJumpAnimation(engine::Animator* anim) {
    DD_ASSERT(anim, "a jumper has its animator");
    // The factor compounds, as nothing here sets the speed back: from 1, the first throw plays at
    // 1.75 and the second at about 3.06.
    anim->speed *= 1.75f;
    anim->SetTrigger("isJump");
}

void JumperPlatform::SetAnimation() {
    PlayJumpAnimation(anim.Get());
}

std::string JumperPlatform::SaveParameters() const {
    // A pad without a target still writes a full record, with the default landing point (0, 0,
    // 12).
    const engine::Transform* target = targetPlatform.Get();
    return Tools::LevelEditor::ParameterWriter()
        .Write("jumpPower", jumpPower)
        .Write("targetPlatform", target ? target->localPosition() : PrefabData{}.targetPlatform)
        .ToJson();
}

// Values go into locals first and are stored once the reader reports ok, so a bad record leaves
// the pad and its target as they were. Without a target the position read is dropped and the load
// still succeeds.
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

TrackKind JumperPlatformKind() {
    return {.tag = Core::Tags::JumperPlatform,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                auto* pad = OnOrAbove<JumperPlatform>(c.object);
                DD_ASSERT(pad, "a jump pad's volume sits on or under its JumperPlatform");
                // A touch during a jump stops here, before SetAnimation, so it neither quickens
                // the animator nor starts a second flight.
                if (player.isJumpState) return;
                const float power = pad->jumpPower;
                engine::Transform* target = pad->targetPlatform.Get();
                pad->SetAnimation();
                player.JumpToPlatform(power, target);
            }};
}

}  // namespace Halvex::Scripts::Main
