#include "scene/art/character_meshes.h"

#include <algorithm>
#include <cmath>

#include "engine/debug/log.h"
#include "engine/render/glyph_mesh.h"

namespace dd::art {

using engine::ExtrudeDef;
using engine::ExtrudeOutline;
using engine::GlyphFont;
using engine::GlyphOutline;

namespace {

// Moves an outline so its box is centred on x and its bottom (or its middle) sits at `y`.
void Place(GlyphOutline& o, float y, bool byMiddle) {
    glm::vec4 e = o.Extent();
    float cx = 0.5f * (e.x + e.z);
    float from = byMiddle ? 0.5f * (e.y + e.w) : 0.0f;
    o.Translate({-cx, y - from});
}

void FitWidth(GlyphOutline& o, float maxWidth) {
    glm::vec4 e = o.Extent();
    float w = e.z - e.x;
    if (w > maxWidth && w > 0) o.Scale(maxWidth / w);
}

// Seven-segment characters: what the game shows when no font can be read.
GlyphOutline Segments(const char* lit, float h) {
    GlyphOutline o;
    const float w = h * 0.55f, t = h * 0.16f;
    const float x0 = -w * 0.5f, x1 = w * 0.5f, ym = h * 0.5f;
    for (const char* s = lit; *s; ++s) {
        switch (*s) {
            case 'a': o.AddRectangle({x0, h - t}, {x1, h}); break;
            case 'b': o.AddRectangle({x1 - t, ym}, {x1, h}); break;
            case 'c': o.AddRectangle({x1 - t, 0}, {x1, ym}); break;
            case 'd': o.AddRectangle({x0, 0}, {x1, t}); break;
            case 'e': o.AddRectangle({x0, 0}, {x0 + t, ym}); break;
            case 'f': o.AddRectangle({x0, ym}, {x0 + t, h}); break;
            case 'g': o.AddRectangle({x0, ym - t * 0.5f}, {x1, ym + t * 0.5f}); break;
            default: break;
        }
    }
    o.Normalize();
    return o;
}
const char* kSegments[11] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg", "g"};

// The bitcoin sign: a bold B with two short bars through its top and bottom.
GlyphOutline BitcoinSign(const GlyphFont& font, float maxSegment) {
    GlyphOutline o = font.Outline(U'B', maxSegment);
    if (o.empty()) return o;
    glm::vec4 e = o.Extent();
    const float w = e.z - e.x, h = e.w - e.y;
    const float bar = w * 0.13f, reach = h * 0.13f, overlap = h * 0.08f;
    for (float at : {0.28f, 0.58f}) {
        float x = e.x + w * at;
        o.AddRectangle({x, e.w - overlap}, {x + bar, e.w + reach});
        o.AddRectangle({x, e.y - reach}, {x + bar, e.y + overlap});
    }
    o.Normalize();
    return o;
}

// A coin (a ring with a bar across): still reads as money when no sign can be drawn.
GlyphOutline Coin(float h) {
    GlyphOutline o = Segments("g", h);
    const int n = 24;
    std::vector<glm::vec2> outer, inner;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * i / n;
        outer.push_back(glm::vec2(std::cos(a), std::sin(a)) * (h * 0.45f) + glm::vec2(0, h * 0.5f));
        inner.push_back(glm::vec2(std::cos(-a), std::sin(-a)) * (h * 0.3f) + glm::vec2(0, h * 0.5f));
    }
    o.contours.push_back(outer);
    o.contours.push_back(inner);
    o.Normalize();
    return o;
}

}  // namespace

CharacterMeshes BuildCharacterMeshes(const CharacterMeshesDef& def) {
    CharacterMeshes out;
    ExtrudeDef ex;
    ex.depth = def.depth;
    ex.bevel = def.bevel;
    GlyphFont font;
    const bool haveFont = font.Open(def.fontPath) && font.SetScaleFromGlyph(U'0', def.height);
    if (!haveFont) engine::Log::ErrorOnce("art.font", "art: no readable font at {}; numbers use plain segments", def.fontPath);

    // Vertical pivots, so each character lines up with the digits at the row's slot heights:
    // a character placed at h shows its bottom (or middle) at h + offset, which should equal the
    // digits' bottom (-0.5) or middle (-0.5 + height / 2).
    const float digitBottom = kRowHeightDigit;
    const float digitMiddle = kRowHeightDigit + def.height * 0.5f;

    auto glyph = [&](char32_t c) {
        return haveFont ? font.Outline(c, def.maxSegment) : GlyphOutline{};
    };

    for (int d = 0; d <= 10; ++d) {
        GlyphOutline o;
        if (d < 10) {
            o = glyph(U'0' + d);
            if (o.empty()) o = Segments(kSegments[d], def.height);
            Place(o, 0, false);
            // Baseline stays at 0 (the font's own baseline): round digits dip a hair below it.
            glm::vec4 e = o.Extent();
            if (e.y < -0.05f * def.height || e.y > 0.05f * def.height) o.Translate({0, -e.y});
        } else {
            o = glyph(U'\u2212');
            if (o.empty()) o = glyph(U'-');
            if (o.empty()) o = Segments(kSegments[10], def.height);
            Place(o, digitMiddle - kRowHeightMinus, true);
        }
        out.digitMeshes[d] = ExtrudeOutline(o, ex, d < 10 ? "Digit" + std::to_string(d) : "DigitMinus");
    }

    for (const MoneyStyle& style : kMoneyStyles) {
        GlyphOutline o;
        if (haveFont) o = font.HasGlyph(style.symbol) ? glyph(style.symbol)
                          : style.symbol == U'\u20BF' ? BitcoinSign(font, def.maxSegment)
                                                       : GlyphOutline{};
        if (o.empty()) o = Coin(def.height);
        FitWidth(o, def.maxWidth);
        // Signs with strokes through them ($) reach below the baseline; line up their bodies by
        // the middle of the box instead of the bottom.
        Place(o, digitMiddle - kRowHeightCurrency, true);
        out.moneyMeshes.push_back(ExtrudeOutline(o, ex, std::string("Money") + style.name));
    }

    struct MathGlyph {
        char32_t c;
        const char* segments;
        float rowHeight;
        bool byMiddle;
        const char* name;
    } math[3] = {
        {U'.', "d", kRowHeightPoint, false, "MathPoint"},
        {U'\u00D7', "g", kRowHeightMath, true, "MathTimes"},
        {U'\u00F7', "g", kRowHeightMath, true, "MathDivide"},
    };
    for (int i = 0; i < 3; ++i) {
        GlyphOutline o = glyph(math[i].c);
        if (o.empty()) o = Segments(math[i].segments, def.height);
        if (math[i].byMiddle)
            Place(o, digitMiddle - math[i].rowHeight, true);
        else
            Place(o, digitBottom - math[i].rowHeight, false);
        out.mathMeshes[i] = ExtrudeOutline(o, ex, math[i].name);
    }
    return out;
}

}  // namespace dd::art
