// The dead zone ("Deadzone"): the player in it fails the level (or ends it in the finish area).
#include "game/track/deadzone.h"

#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void Deadzone::PlayerEntered() {
    // The pit's volume reaches down into it: the number falling through it meets it again, and it
    // must fail the level once, not once per contact.
    if (_isTriggered) return;
    PlayerController* player = PlayerController::Instance.Get();
    if (!player || player->_isFailed) return;
    _isTriggered = true;
    Rules::RunState run = player->RunNumbers();
    Rules::FallIntoDeadzone(run);
    if (Rules::IsLost(run)) player->LevelFailFeedback();
}

TrackKind DeadzoneKind() {
    return {.tag = Core::Tags::Deadzone,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                // The fight level's opponent runs the same player component: its falls are its own.
                if (player.isFakePlayer) return;
                if (auto* zone = OnOrAbove<Deadzone>(c.object)) zone->PlayerEntered();
            }};
}

}  // namespace Halvex::Scripts::Main
