// reward_art: the pictures of the meta screens, painted by code like the rest of the UI art: the
// reward wheel's face and pointer, the closed chest of the chest room, and one icon per prize look
// (skins from their swatch colours, trails from their textures). Built once on first use.
#pragma once

#include <vector>

#include "engine/ui/image.h"

namespace dd::reward_art {

// The wheel's face of `segments` coloured wedges in a gold rim; segment 0 is centred at the top and
// the others follow clockwise.
engine::SpritePtr WheelFace(int segments);
// A red pointer hanging down from its round hinge at the top of the picture.
engine::SpritePtr Pointer();
// A closed treasure chest.
engine::SpritePtr ClosedChest();
// The icon of skin i at i - 1 and trail i at i - 1, for items 1 to 7.
const std::vector<engine::SpritePtr>& SkinIcons();
const std::vector<engine::SpritePtr>& TrailIcons();

}  // namespace dd::reward_art
