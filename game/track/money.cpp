// The money pick-up ("Money"): touched, it adds to the level's money (PlayerController::MoneyPickUp).
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

TrackKind MoneyKind() {
    return {.tag = Core::Tags::Money, .playerTouched = [](PlayerController& player, const TrackContact& c) {
                player.MoneyPickUp(c.object);
            }};
}

}  // namespace Halvex::Scripts::Main
