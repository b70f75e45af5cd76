// chest_room_screen: the chest room (chestRoomPanel), shown by the level-end sequence when three
// keys were collected: the best reward at the top in its turning rays, the three keys, nine closed
// chests ("chestRoomButtons[0]" .. "chestRoomButtons[8]", three rows of three, enough for nine
// presses), the offer of three more keys for an ad ("getThreeMoreButton") and the decline button
// ("chestRoomNoThanks").
#pragma once

#include "engine/object/transform.h"

namespace Halvex::Scripts::Main {
class UIManager;
}

namespace dd {

void BuildChestRoom(Halvex::Scripts::Main::UIManager* ui, engine::Transform* canvas);

}  // namespace dd
