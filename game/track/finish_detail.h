// finish_detail: helpers the level-end stages share (building money stacks, switching an
// object's trigger volumes). Not part of the game's interface.
#pragma once

#include <string_view>
#include <vector>

#include "engine/object/game_object.h"

namespace Halvex::Scripts::Main::finish_detail {

// Builds `pieces` copies of the money template under `container`, piece i at (0, step * i, 0).
// Returns the pieces built (none when the container is gone or the template is unknown).
std::vector<engine::GameObject*> BuildMoneyStack(std::string_view moneyTemplate, engine::Transform* container,
                                                 int pieces, float step);

// Enables or disables every collider on `object` (its trigger volume).
void SetTriggerVolumes(engine::GameObject* object, bool enabled);

// The game object of a collider that reported a contact.
engine::GameObject* ObjectOf(engine::Collider* collider);

}  // namespace Halvex::Scripts::Main::finish_detail
