/*
 * Turns a number into text and spreads that text over a fixed set of slots. A holder makes its
 * text with ValueText and its spacing with DigitRowStep, then passes both to DrawDigitRow, which
 * places and hides the slots first and refills those the text needs afterwards. GlyphOf chooses
 * mesh, material and height for each character on the way. No row state is kept here between
 * calls, so a redraw runs the whole pass again.
 */
#include "game/player/digit_row.h"

#include <algorithm>
#include <charconv>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/game_object.h"

namespace Halvex::Scripts::Main {

namespace {

// `material` points into the CharacterData given to GlyphOf, so a Glyph must not outlive that set.
struct Glyph {
    engine::MeshPtr mesh;
    const engine::MaterialPtr* material = nullptr;
    float height = 0;
};

// Null past the end of the list, so a set with fewer meshes gives an empty glyph instead of a read
// out of bounds.
const engine::MeshPtr* At(const std::vector<engine::MeshPtr>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

// The mesh, material and height of one character; false for a character rows do not draw.
bool GlyphOf(char c, bool negative, const CharacterData& set, int currencyIndex, Glyph& g) {
    const engine::MaterialPtr& symbol = negative ? set.negativeMaterial : set.positiveMaterial;
    const engine::MeshPtr* mesh = nullptr;
    if (c >= '0' && c <= '9') {
        const int d = c - '0';
        mesh = At(set.digitMeshes, static_cast<size_t>(d));
        g.material = negative ? &set.negativeDigitMaterial[d] : &set.digitMaterial[d];
        g.height = -0.5f;
    } else if (c == '-') {
        // The minus mesh sits in the digit list behind the ten digits, hence index 10.
        mesh = At(set.digitMeshes, 10);
        g.material = &set.negativeMaterial;
        g.height = 0.3f;
    } else if (c == '$') {
        const int count = static_cast<int>(set.moneyMeshes.size());
        // std::clamp needs a low bound that is not above the high one, so an empty list (count - 1
        // is -1) skips it; index 0 then makes At return null. With three meshes, a currencyIndex
        // of 7 becomes 2.
        const int index = count == 0 ? 0 : std::clamp(currencyIndex, 0, count - 1);
        mesh = At(set.moneyMeshes, static_cast<size_t>(index));
        g.material = &symbol;
        g.height = 0.1f;
    } else if (c == 'x') {
        mesh = At(set.mathmeshes, 1);
        g.material = &symbol;
        g.height = 0.3f;
    } else if (c == '/') {
        mesh = At(set.mathmeshes, 2);
        g.material = &symbol;
        g.height = 0.3f;
    } else if (c == '.' || c == ',') {
        mesh = At(set.mathmeshes, 0);
        g.material = &symbol;
        g.height = -0.5f;
    } else {
        return false;
    }
    // A missing mesh does not make the character undrawable: its slot is still switched on, with a
    // null mesh.
    g.mesh = mesh ? *mesh : nullptr;
    return true;
}

// The figure a character stands on (the mesh holder's parent) animates only while it shows a
// character: most slots of a row are empty, and hundreds of idle figures would cost a frame.
void SetFigureAnimated(engine::MeshFilter* digit, bool on) {
    engine::Transform* figure = digit->transform()->parent();
    DD_ASSERT(figure, "a digit mesh stands on its figure");
    if (auto* a = figure->gameObject()->GetComponent<engine::Animator>(); a && a->enabled() != on)
        a->SetEnabled(on);
}

}  // namespace

float DigitRowStep(float from, float to, float t) {
    // Without the clamp a large t would run past `to`: from -0.4 to -0.2, a t of 1.5 would give
    // -0.1.
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

std::string_view ValueText(int32_t value, std::span<char> out) {
    if (out.empty()) return {};
    // One character is held back for the "$": the longest value, -2147483648, takes 11 characters
    // and the sign makes 12. Digits that do not fit give an error and an empty text.
    auto [end, ec] = std::to_chars(out.data(), out.data() + out.size() - 1, value);
    if (ec != std::errc()) return {};
    *end++ = '$';
    return std::string_view(out.data(), static_cast<size_t>(end - out.data()));
}

int DrawDigitRow(const DigitRowSlots& row, std::string_view text, bool negative, float step,
                 const DigitRowStyle& style, const CharacterData* set, int currencyIndex) {
    const int n = static_cast<int>(text.size());
    if (row.digitsTransform) {
        engine::Transform* parent = row.digitsTransform;
        if (style.placement == DigitRowStyle::RowPlacement::Offer) {
            parent->SetLocalPosition({(n - 2) * 0.2f, parent->localPosition().y, 0});
        } else {
            // Slots run leftward from 0, so the parent moves right by half the row. With step -0.3
            // and n 3 it stands at 0.3, and the slots at 0, -0.3 and -0.6 come out at 0.3, 0 and
            // -0.3.
            parent->SetLocalPosition({-step * (n - 1) / 2.0f, style.rowY, 0});
        }
    }

    const size_t slotCount = std::min({row.slots.size(), row.digits.size(), row.renderers.size()});
    for (size_t i = 0; i < slotCount; ++i) {
        engine::Transform* slot = row.slots[i].Get();
        DD_ASSERT(slot, "a digit row's slots are its own children");
        const float y = style.setSlotY ? 0.5f : slot->localPosition().y;
        slot->SetLocalPosition({step * static_cast<float>(i), y, 0});
        engine::MeshFilter* digit = row.digits[i].Get();
        DD_ASSERT(digit, "a digit row's slots are its own children");
        digit->gameObject()->SetActive(false);
        // Only slots beyond the text stop their figure here; those about to be filled are left
        // alone, so a redraw does not switch a running animator off and on.
        if (i >= static_cast<size_t>(n)) SetFigureAnimated(digit, false);
    }

    if (!set) {
        engine::Log::ErrorOnce("digit_row.no_set",
                               "digit row: no character set to draw with; the row stays empty");
        return n;
    }
    if (static_cast<size_t>(n) > slotCount) {
        engine::Log::WarnOnce("digit_row.too_long", "digit row: '{}' needs {} slots, the holder has {}", text,
                              n, slotCount);
    }

    for (int k = 0; k < n; ++k) {
        // The text is read left to right while slots count from the right: in "-12$" the "-" goes
        // to slot 3 and the "$" to slot 0. With three slots the "-" is skipped and "12$" remains.
        const size_t s = static_cast<size_t>(n - 1 - k);
        if (s >= slotCount) continue;
        Glyph g;
        if (!GlyphOf(text[static_cast<size_t>(k)], negative, *set, currencyIndex, g)) continue;
        engine::MeshFilter* digit = row.digits[s].Get();
        DD_ASSERT(digit, "a digit row's slots are its own children");
        digit->gameObject()->SetActive(true);
        SetFigureAnimated(digit, true);
        digit->mesh = g.mesh;
        if (style.setMaterials) {
            engine::MeshRenderer* r = row.renderers[s].Get();
            DD_ASSERT(r, "a digit row's slots are its own children");
            r->SetSharedMaterial(*g.material);
        }
        digit->transform()->SetLocalPosition({0, g.height, 0});
    }
    return n;
}

}  // namespace Halvex::Scripts::Main
