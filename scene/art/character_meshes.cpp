#include "scene/art/character_meshes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/debug/log.h"
#include "engine/render/glyph_mesh.h"

namespace dd::art {

using engine::ExtrudeDef;
using engine::ExtrudeOutline;
using engine::GlyphFont;
using engine::GlyphOutline;

namespace {

// Seven-segment characters: what the game shows when no font can be read.
GlyphOutline Segments(const char* lit, float h) {
    GlyphOutline o;
    const float w = h * 0.55f, t = h * 0.16f;
    const float x0 = -w * 0.5f, x1 = w * 0.5f, ym = h * 0.5f;
    for (const char* s = lit; *s; ++s) {
        switch (*s) {
            case 'a':
                o.AddRectangle({x0, h - t}, {x1, h});
                break;
            case 'b':
                o.AddRectangle({x1 - t, ym}, {x1, h});
                break;
            case 'c':
                o.AddRectangle({x1 - t, 0}, {x1, ym});
                break;
            case 'd':
                o.AddRectangle({x0, 0}, {x1, t});
                break;
            case 'e':
                o.AddRectangle({x0, 0}, {x0 + t, ym});
                break;
            case 'f':
                o.AddRectangle({x0, ym}, {x0 + t, h});
                break;
            case 'g':
                o.AddRectangle({x0, ym - t * 0.5f}, {x1, ym + t * 0.5f});
                break;
            default:
                break;
        }
    }
    o.Normalize();
    return o;
}
const char* kSegments[11] = {"abcdef", "bc",  "abged",   "abgcd",  "fgbc", "afgcd",
                             "afgedc", "abc", "abcdefg", "abcdfg", "g"};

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
    if (!haveFont)
        engine::Log::ErrorOnce("art.font", "art: no readable font at {}; numbers use plain segments",
                               def.fontPath);

    // Vertical pivots, so each character lines up with the digits at the row's slot heights:
    // a character placed at h shows its bottom (or middle) at h + offset, which should equal the
    // digits' bottom (-0.5) or middle (-0.5 + height / 2).
    const float digitBottom = kRowHeightDigit;
    const float digitMiddle = kRowHeightDigit + def.height * 0.5f;

    ExtrudeDef exMid = ex;
    exMid.bevel = 0;
    ExtrudeDef exFar = ex;
    exFar.frontOnly = true;

    // One character in three levels of detail. `source` gives the raw outline flattened to a
    // segment length; the placement (fit, centre, pivot) is worked out on the finest outline and
    // applied unchanged to the coarser ones, so switching level never shifts the character.
    enum class Pivot { Baseline, Bottom, Middle };
    auto build = [&](const std::function<GlyphOutline(float)>& source, Pivot pivot, float at, bool fit,
                     const std::string& name) {
        GlyphOutline fine = source(def.maxSegment);
        float scale = 1;
        if (fit) {
            glm::vec4 e = fine.Extent();
            if (e.z - e.x > def.maxWidth) scale = def.maxWidth / (e.z - e.x);
        }
        fine.Scale(scale);
        glm::vec4 e = fine.Extent();
        glm::vec2 shift(-0.5f * (e.x + e.z), 0);
        if (pivot == Pivot::Middle) shift.y = at - 0.5f * (e.y + e.w);
        if (pivot == Pivot::Bottom) shift.y = at - e.y;
        // Baseline: the font's own (round digits dip a hair below it), unless the outline sits
        // well off it (segment digits start at 0 anyway).
        if (pivot == Pivot::Baseline && (e.y < -0.05f * def.height || e.y > 0.05f * def.height))
            shift.y = -e.y;
        auto placed = [&](GlyphOutline o) {
            o.Scale(scale);
            o.Translate(shift);
            return o;
        };
        fine.Translate(shift);
        auto mesh = ExtrudeOutline(fine, ex, name);
        auto mid = ExtrudeOutline(placed(source(def.maxSegment * 2.5f)), exMid, name + "Mid");
        auto far = ExtrudeOutline(placed(source(def.maxSegment * 6.0f)), exFar, name + "Far");
        // Thresholds: apparent size of the bounding sphere as a fraction of the view's height
        // (0.03 is a digit about 22 pixels tall on a 960-pixel screen, 0.012 about 9).
        mesh->lods = {{mid, 0.03f}, {far, 0.012f}};
        return engine::MeshPtr(mesh);
    };
    auto glyphOr = [&](char32_t c, char32_t alt, const char* segments) {
        return [&, c, alt, segments](float seg) {
            GlyphOutline o = haveFont ? font.Outline(c, seg) : GlyphOutline{};
            if (o.empty() && alt && haveFont) o = font.Outline(alt, seg);
            if (o.empty()) o = Segments(segments, def.height);
            return o;
        };
    };

    for (int d = 0; d < 10; ++d)
        out.digitMeshes[d] =
            build(glyphOr(U'0' + d, 0, kSegments[d]), Pivot::Baseline, 0, false, "Digit" + std::to_string(d));
    out.digitMeshes[10] = build(glyphOr(U'\u2212', U'-', kSegments[10]), Pivot::Middle,
                                digitMiddle - kRowHeightMinus, false, "DigitMinus");

    for (const MoneyStyle& style : kMoneyStyles) {
        auto source = [&, symbol = style.symbol](float seg) {
            GlyphOutline o;
            if (haveFont)
                o = font.HasGlyph(symbol) ? font.Outline(symbol, seg)
                    : symbol == U'\u20BF' ? BitcoinSign(font, seg)
                                          : GlyphOutline{};
            if (o.empty()) o = Coin(def.height);
            return o;
        };
        // Signs with strokes through them ($) reach below the baseline; line up their bodies by
        // the middle of the box instead of the bottom.
        out.moneyMeshes.push_back(build(source, Pivot::Middle, digitMiddle - kRowHeightCurrency, true,
                                        std::string("Money") + style.name));
    }

    out.mathMeshes[0] =
        build(glyphOr(U'.', 0, "d"), Pivot::Bottom, digitBottom - kRowHeightPoint, false, "MathPoint");
    out.mathMeshes[1] =
        build(glyphOr(U'\u00D7', 0, "g"), Pivot::Middle, digitMiddle - kRowHeightMath, false, "MathTimes");
    out.mathMeshes[2] =
        build(glyphOr(U'/', 0, "g"), Pivot::Middle, digitMiddle - kRowHeightMath, false, "MathDivide");
    return out;
}

}  // namespace dd::art
