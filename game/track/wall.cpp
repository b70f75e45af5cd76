// The side wall ("Wall", halves "Left" and "Right"): touched, steering stops and the number is
// pushed back to the middle; left, steering comes back.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

TrackKind WallKind() {
    return {.tag = Core::Tags::Wall,
            .playerTouched = [](PlayerController& player,
                                const TrackContact& c) { player.WallContact(c.object); },
            .playerLeft = [](PlayerController& player, const TrackContact&) { player.SetTouchInput(true); }};
}

}  // namespace Halvex::Scripts::Main
