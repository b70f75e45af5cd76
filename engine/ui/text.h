// ui/text: UTF-8 text in a UI rectangle, and rich text with colour and weight tags.
//
// A Text lays its string out in its rectangle: lines break at "\n" and, when `wrap` is on (the
// default), where a line would run past the rectangle's width: between words of Latin text (a
// word wider than the rectangle is split where it must be) and between any two CJK characters. The block is
// aligned by `alignment` (upper/middle/lower x left/centre/right); lines that do not fit run over the
// rectangle rather than vanish.
//
// Layout is kept: the glyph quads are rebuilt only when something that moves them changes (the
// string, font, size, style, alignment, wrapping, the rectangle's width when wrapping, the raster
// size that the canvas scale asks for, or the atlas being cleared). Colour and alpha are applied when
// drawing, so fades and tints never re-lay a text. SetText with the string it already shows is free, which is
// what lets counters be written every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    int fontSize() const { return fontSize_; }
    // Canvas units of the em; clamped to 1..1000.
    void SetFontSize(int size);

    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    bool wrap = true;
    // Baseline-to-baseline distance as a multiple of the font's line height.
    float lineSpacing = 1;
    // Reads colour and weight tags (see rich_text.h) instead of showing them.
    bool richText = false;
    // The font (default: Font::Default()).
    FontPtr font;

    // Lays out now if anything changed (drawing does this itself). `scaleFactor` is the screen
    // pixels per canvas unit the glyphs are rasterised for.
    void UpdateLayout(float scaleFactor);
    // The laid-out text's extent in canvas units (after the last layout).
    glm::vec2 preferredSize() const { return extent_; }
    // Number of lines after the last layout.
    int lineCount() const { return lines_; }
    // How many times this text has been laid out.
    uint64_t layoutCount() const { return layoutCount_; }

    void Populate(UIGeometry& out, const UIDrawContext& ctx) override;

private:
    struct Quad {
        glm::vec2 min, max;  // relative to the alignment point of the rectangle (e.g. its centre)
        glm::vec2 uvMin, uvMax;
        uint16_t page;
        bool hasColor;
        glm::vec4 color;
    };
    struct Key {
        const Font* font = nullptr;
        int fontSize = 0;
        int pixels = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        FontStyle style = FontStyle::Normal;
        bool wrap = true;
        bool richText = false;
        float lineSpacing = 1;
        float wrapWidth = 0;  // 0: no wrapping, so the rectangle's size does not matter
        uint32_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    void UpdateLayout(float scaleFactor, float rectWidth);
    void Layout(const Key& key);

    std::string text_;
    int fontSize_ = 40;
    bool textChanged_ = true;
    Key laidOut_;
    std::vector<Quad> quads_;
    glm::vec2 extent_{0};
    int lines_ = 0;
    uint64_t layoutCount_ = 0;
};

// A text that reads colour and weight tags.
class RichText : public Text {
public:
    RichText() { richText = true; }
};

}  // namespace engine
