// ui_art: the sprites the screens are drawn with, painted by code: rounded panels and buttons
// (nine-sliced, white so any colour tints them), discs, the coin, the key, the ad badge, the
// settings gear, the sunburst behind a win and a soft vertical gradient for full-screen
// backgrounds. Built once on first use and shared.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/ui/image.h"

namespace dd::ui_art {

struct UISprites {
    engine::SpritePtr rounded;       // white rounded rectangle, sliced
    engine::SpritePtr roundedSmall;  // tighter corners, sliced
    engine::SpritePtr pill;          // fully round ends, sliced
    engine::SpritePtr disc;
    engine::SpritePtr ring;
    engine::SpritePtr coin;
    engine::SpritePtr key;
    engine::SpritePtr ad;  // a play triangle on a disc
    engine::SpritePtr gear;
    engine::SpritePtr sunburst;
    engine::SpritePtr gradient;  // white at the top to clear at the bottom
    engine::SpritePtr needle;
    engine::SpritePtr lock;  // a padlock: shackle over a body with a keyhole
};

const UISprites& Sprites();

// Paints a size x size texture from a function of the pixel centre in [-1, 1] (y up) that gives
// RGBA in 0..1. Edges are smoothed by 2 x 2 supersampling.
engine::TexturePtr Paint(int size, const char* name, const std::function<glm::vec4(glm::vec2)>& f);

}  // namespace dd::ui_art
