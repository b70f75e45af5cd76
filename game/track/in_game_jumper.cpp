// The in-place jumper ("InGameJumper"): touched, it plays its animation and throws the number's
// digit row up by its power. Its component implements IInGameJumper.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_interfaces.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

TrackKind InGameJumperKind() {
    return {.tag = Core::Tags::InGameJumper,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                auto* jumper = OnOrAbove<IInGameJumper>(c.object);
                if (!jumper) return;
                const float power = jumper->JumpPower();
                jumper->SetAnimation();
                player.JumpInPlace(power);
            }};
}

}  // namespace Halvex::Scripts::Main
