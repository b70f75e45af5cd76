// art/skins: the looks of the player's number sold as skins, and the enemies' look.
//
// Every skin is a full set of materials for the digit row: ten digit materials for a zero or
// positive value, ten for a negative one, and the two symbol materials (currency and math signs;
// the negative one also colours the minus sign). Meshes are shared by every skin (Art().characters),
// so a skin is filled into the game's CharacterData from those meshes and these materials.
// However a skin colours its digits, its negatives stay in reds and its positives stay clear of
// red, so a number's sign reads at a glance. Enemies: positive numbers in cool blues and white,
// negative ones in red.
#pragma once

#include <string>
#include <vector>

#include "scene/art/palette.h"

namespace dd::art {

struct SkinArt {
    std::string name;
    glm::vec4 swatch{1};  // the colour a shop tile can show for it
    CharacterMaterials materials;
};

// The player's skins in shop order (skin 0 is the game's plain palette); at least eight.
const std::vector<SkinArt>& PlayerSkins();
// The enemies' set.
const SkinArt& EnemySkin();

}  // namespace dd::art
