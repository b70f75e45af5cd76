// The rail ("RailTrigger"): the number gets on when it enters and off when it leaves.
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

TrackKind RailTriggerKind() {
    return {.tag = Core::Tags::RailTrigger,
            .playerTouched = [](PlayerController& player,
                                const TrackContact& c) { player.RailEnter(c.collider); },
            .playerLeft =
                [](PlayerController& player, const TrackContact& c) {
                    if (player.isRailState) player.RailExit(c.object);
                }};
}

}  // namespace Halvex::Scripts::Main
