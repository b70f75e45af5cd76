// digit_row: the layout every number on the track shares — a row of slot objects, one character
// mesh per slot, laid out right to left from slot 0 and centred on the row's parent.
//
// The holders (the player, enemy numbers, small and multiplier enemies, offer cards) keep their
// own four parallel arrays (slot holders, mesh holders, renderers) and their own throttle; they
// build the text and the step and hand both to DrawDigitRow with a style that says how their
// member differs (row height, offer-card placement, whether materials are set).
//
// Characters: digits 0-9, "-", "$" (the currency sign of the selected money style) and, for the
// multiplier enemies, "x", "/" and "." or ",". The last character of the text sits in slot 0,
// rightmost; slot i lies at x = step * i (the step is negative). A redraw shows, hides, moves and
// re-skins the slots and allocates nothing. A slot's mesh holder stands on a figure (its parent);
// the figure's animation state machine runs only while the slot shows a character.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/object/transform.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "game/player/character_data.h"

namespace Halvex::Scripts::Main {

// How one holder lays out its row.
struct DigitRowStyle {
    enum class RowPlacement : uint8_t {
        Centred,  // row parent at (-step * (n - 1) / 2, rowY, 0)
        Offer,    // row parent at ((n - 2) * 0.2, its own y, 0): the offer card's layout
    };
    RowPlacement placement = RowPlacement::Centred;
    float rowY = 0;            // the row parent's local y (Centred)
    bool setSlotY = true;      // slot holders go to y 0.5; the offer card keeps each slot's own y
    bool setMaterials = true;  // small enemies keep the materials their renderers carry

    static DigitRowStyle Player() { return {RowPlacement::Centred, -0.55f, true, true}; }
    static DigitRowStyle Enemy() { return {RowPlacement::Centred, 0.0f, true, true}; }
    static DigitRowStyle SmallEnemy() { return {RowPlacement::Centred, 0.0f, true, false}; }
    static DigitRowStyle Offer() { return {RowPlacement::Offer, 0.0f, false, true}; }
};

// The slot step: a linear interpolation from `from` to `to` by t clamped to [0, 1].
float DigitRowStep(float from, float to, float t);

// The text of a value as the rows show it: decimal with a leading "-" when negative, then "$".
// Writes into `out` (at least 13 characters) and returns the used part.
std::string_view ValueText(int32_t value, std::span<char> out);

// The holder's arrays, as views (slot i of each belongs together).
struct DigitRowSlots {
    engine::Transform* digitsTransform = nullptr;
    std::span<const engine::Ref<engine::Transform>> slots;
    std::span<const engine::Ref<engine::MeshFilter>> digits;
    std::span<const engine::Ref<engine::MeshRenderer>> renderers;
};

// Redraws the row: places the row parent, resets every slot (position, mesh hidden), then fills
// the slots the text uses. `negative` picks the materials; `set` may be null (no meshes to show:
// the slots are placed and hidden, one log line). A text longer than the slots draws the
// characters that fit (the rightmost ones) and logs once. Returns the text's length n.
int DrawDigitRow(const DigitRowSlots& row, std::string_view text, bool negative, float step,
                 const DigitRowStyle& style, const CharacterData* set, int currencyIndex);

}  // namespace Halvex::Scripts::Main
