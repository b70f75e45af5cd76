// screen_kit: the few builders the meta screens (the chest room, the reward wheel) lay their
// elements out with, in the look of the game's other screens: tinted sprites, bold white labels,
// pill buttons whose label is their first child.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"
#include "scene/ui/ui_art.h"

namespace dd::kit {

inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
inline constexpr glm::vec4 kInk{0.16f, 0.18f, 0.30f, 1};
inline constexpr glm::vec4 kGreen{0.30f, 0.80f, 0.38f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.60f, 0.18f, 1};
inline constexpr glm::vec4 kGold{1.0f, 0.82f, 0.22f, 1};
inline constexpr glm::vec4 kPillDark{0.10f, 0.14f, 0.28f, 0.55f};
inline constexpr glm::vec4 kClear{1, 1, 1, 0};

// An image element; `raycast` makes it take taps (and so block what lies behind it).
engine::Image* Img(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, const engine::SpritePtr& sprite, bool sliced = false,
                   bool raycast = false);
// A text element that never takes taps.
engine::Text* Label(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                    std::string_view text, int fontSize, glm::vec4 color = kWhite, bool bold = true);
// A pill button; a non-empty `text` becomes its first child, a label over the whole button.
engine::Button* Btn(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                    glm::vec4 color, std::string_view text, int fontSize);
// A full-screen element that draws nothing and lets taps through.
engine::Panel* Container(std::string_view name, engine::Transform* parent);

}  // namespace dd::kit
