// art/palette: the game's colours and the materials made from them.
//
// Strong, bright colours on a pale sky: every digit has its own colour so a number reads at a
// glance, negative numbers are drawn in reds. The helpers make the material sets a character
// skin needs (ten digit materials, ten negative ones, the symbol materials).
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace dd::art {

// Digit d's colour for a zero-or-positive value, and for a negative one.
extern const std::array<glm::vec4, 10> kDigitColors;
extern const std::array<glm::vec4, 10> kNegativeDigitColors;
inline constexpr glm::vec4 kPositiveSymbolColor{1.0f, 0.84f, 0.16f, 1};  // gold currency signs
inline constexpr glm::vec4 kNegativeSymbolColor{0.93f, 0.16f, 0.22f, 1};
inline constexpr glm::vec4 kGateGreen{0.2f, 0.85f, 0.35f, 0.55f};
inline constexpr glm::vec4 kGateRed{0.95f, 0.22f, 0.25f, 0.55f};
inline constexpr glm::vec4 kGateOrange{1.0f, 0.6f, 0.15f, 0.55f};
inline constexpr glm::vec4 kSkyClear{0.55f, 0.82f, 1.0f, 1};

// The materials of one character skin. `tint` mixes every digit colour towards one hue (0: the
// plain palette), so skins differ while digits stay told apart.
struct CharacterMaterials {
    std::array<engine::MaterialPtr, 10> digitMaterial;
    std::array<engine::MaterialPtr, 10> negativeDigitMaterial;
    engine::MaterialPtr positiveMaterial;
    engine::MaterialPtr negativeMaterial;
};
CharacterMaterials MakeCharacterMaterials(glm::vec4 tint = {1, 1, 1, 1}, float tintAmount = 0);

// A lit material with the game's glossy look (a soft rim light).
engine::MaterialPtr MakeLitMaterial(glm::vec4 color, const char* name = "");

}  // namespace dd::art
