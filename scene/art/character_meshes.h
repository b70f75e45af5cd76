// art/character_meshes: the solid characters every number on the track is built from.
//
// Digits 0-9 and the minus sign, one currency sign per money style sold in the shop, and the
// decimal point and the multiplication and division signs, each extruded with a bevel from a
// bold font (a style the font lacks is built from a letter and bars, or from plain shapes when
// no font is readable at all).
//
// Sizes and pivots: a digit is `height` (0.8) tall, centred on x, its baseline at y = 0, its
// front face towards -z, `depth` (0.25) deep. The digit row puts characters at fixed heights in
// their slots (digits and the decimal point at -0.5, the minus and the x and / signs at +0.3,
// currency signs at +0.1); every other mesh carries the vertical offset that lines it up with the
// digits at those heights (kRowHeight*), so all of them share one baseline on screen.
// The row steps 0.4 units per slot for small values while a digit is about 0.63 wide at this
// height: templates scale the slot holders (0.55 keeps a clear gap) rather than the meshes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace dd::art {

// Where the digit row places each kind of character inside its slot.
inline constexpr float kRowHeightDigit = -0.5f;
inline constexpr float kRowHeightMinus = 0.3f;
inline constexpr float kRowHeightMath = 0.3f;  // the x and / signs
inline constexpr float kRowHeightCurrency = 0.1f;
inline constexpr float kRowHeightPoint = -0.5f;

// The money styles of the shop, in shop order.
struct MoneyStyle {
    const char* name;
    char32_t symbol;
};
inline constexpr std::array<MoneyStyle, 8> kMoneyStyles{{
    {"Dollar", U'$'},
    {"Euro", U'\u20AC'},
    {"Pound", U'\u00A3'},
    {"Yen", U'\u00A5'},
    {"Won", U'\u20A9'},
    {"Rupee", U'\u20B9'},
    {"Ruble", U'\u20BD'},
    {"Bitcoin", U'\u20BF'},
}};

inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct CharacterMeshesDef {
    std::string fontPath = kBoldFontPath;
    float height = 0.8f;  // of a digit
    float depth = 0.25f;
    float bevel = 0.025f;
    float maxSegment = 0.07f;  // curve flattening: shorter is rounder and heavier
    float maxWidth = 0.72f;    // wider symbols (the won sign) shrink to fit
};

struct CharacterMeshes {
    // 0-9 are the digits, 10 the minus sign.
    std::array<engine::MeshPtr, 11> digitMeshes;
    // One per kMoneyStyles entry, same order.
    std::vector<engine::MeshPtr> moneyMeshes;
    // 0 the decimal point, 1 the multiplication sign, 2 the division sign.
    std::array<engine::MeshPtr, 3> mathMeshes;
};

// Builds the whole set (tens of milliseconds). A missing or unreadable font is logged once and
// answered with plain segment-built characters, so the game still shows its numbers.
CharacterMeshes BuildCharacterMeshes(const CharacterMeshesDef& def = {});

}  // namespace dd::art
