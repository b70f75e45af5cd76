// The dead zone ("Deadzone"): the player in it fails the level (or ends it in the finish area).
#include "game/track/deadzone.h"

#include "engine/physics/collider.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/level_checks.h"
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

std::string Deadzone::ParameterProblem(const Tools::LevelEditor::LevelPlacement& placement) const {
    if (!placement.activeSelf) return {};
    const auto* box = gameObject()->GetComponent<engine::BoxCollider>();
    if (!box) return {};
    // The pit's footprint on the road, as its volume covers it.
    const engine::Vec3 scale = glm::abs(transform()->lossyScale());
    const engine::Vec3 at = transform()->position() + box->center() * transform()->lossyScale();
    const engine::Vec3 half = box->size() * scale * 0.5f;
    const float left = at.x - half.x, right = at.x + half.x;
    using LevelChecks::Num;
    if (left <= -LevelChecks::kLanes && right >= LevelChecks::kLanes)
        return "the dead zone spans every lane (x " + Num(left) + " to " + Num(right) +
               "): no number gets past it, and the level can never be won";
    if (left <= 0 && right >= 0 && at.z - half.z <= 0 && at.z + half.z >= 0)
        return "the dead zone lies over the number's start (x 0, z 0): the level fails as it begins";
    return {};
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
