// CharacterData: one visual set of the characters numbers are drawn with — the digit meshes, the
// currency signs of the shop's money styles, the math signs, and the materials that colour them.
//
// A set is an authored asset, shared by reference: every digit row that draws with it holds the
// same meshes and materials, never copies. GameData keeps the sets (allCharacterSets, the
// player's CharacterData, the enemies' EnemyData).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Halvex::Scripts::Main {

class CharacterData {
public:
    // 0-9 are the digits, 10 the minus sign.
    std::vector<engine::MeshPtr> digitMeshes;
    // One currency sign per money style sold in the shop, by the shop's money index.
    std::vector<engine::MeshPtr> moneyMeshes;
    // 0 decimal point, 1 multiplication sign, 2 division sign.
    std::vector<engine::MeshPtr> mathmeshes;
    // Material of digit d (index d) for a zero or positive value, and for a negative one.
    std::array<engine::MaterialPtr, 10> digitMaterial;
    std::array<engine::MaterialPtr, 10> negativeDigitMaterial;
    // Symbols of a non-negative value; symbols of a negative value and always the minus sign.
    engine::MaterialPtr positiveMaterial;
    engine::MaterialPtr negativeMaterial;
};

// The currency style every digit row draws: the shop's GetSelectedMoney (the previewed money item
// while a preview is on, else the selected one). The shop fills the slot when it is created,
// through its own static instance; with no shop in the scene the first style is drawn.
class MoneyStyleLink {
public:
    static inline std::function<int()> selectedMoney;
    static int SelectedMoney() { return selectedMoney ? selectedMoney() : 0; }
};

}  // namespace Halvex::Scripts::Main
