// The in-place jumper ("InGameJumper"): touched, it plays its animation and throws the number's
// digit row up by its power.
#include "game/track/in_game_jumper.h"

#include "engine/debug/check.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/jumper_platform.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void InGameJumper::SetAnimation() {
    PlayJumpAnimation(anim.Get());
}

std::string InGameJumper::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter().Write("jumpPower", jumpPower).ToJson();
}

bool InGameJumper::LoadParameters(std::string_view json) {
    Tools::LevelEditor::ParameterReader r(json);
    float power = jumpPower;
    r.Read("jumpPower", power);
    if (!r.ok()) return false;
    jumpPower = power;
    return true;
}

TrackKind InGameJumperKind() {
    return {.tag = Core::Tags::InGameJumper,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                auto* jumper = OnOrAbove<InGameJumper>(c.object);
                DD_ASSERT(jumper, "an in-place jumper's volume sits on its InGameJumper");
                // One jump at a time: a second jumper met mid-air would restart the rise from the
                // air and leave the row above the road.
                if (player.isJumpState) return;
                const float power = jumper->jumpPower;
                jumper->SetAnimation();
                player.JumpInPlace(power);
            }};
}

}  // namespace Halvex::Scripts::Main
