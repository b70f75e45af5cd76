/*
 * Breaks a string into lines, places its glyphs as quads and draws them in a rectangle. Populate
 * first calls UpdateLayout, which packs the inputs that shape the text into a Key and runs Layout
 * only if the Key or the string changed. Layout measures in raster pixels and stores quads in
 * canvas units relative to an alignment point; Populate adds that point and the colours at each
 * draw. This split lets the rectangle move or the tint change without a new layout.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text.h"
#include "engine/ui/rich_text.h"

namespace engine {

namespace {

// The ranges also take in kana, Hangul syllables and full-width forms, so lines may break between
// those as well.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line (it belongs to the character before it).
bool IsClosingPunctuation(uint32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case '.':
        case ',':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
            return true;
        default:
            return false;
    }
}

// Newline is left out because Layout treats it as a forced break. 0x3000 is the ideographic space.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// run is the index of the text run the character came from, so its colour can be looked up when
// the quads are made.
struct Item {
    uint32_t cp;
    uint16_t run;
    Glyph glyph;
};

// A half-open range of items, without the newline that ended it; width is in raster pixels with
// trailing spaces left out.
struct Line {
    size_t begin, end;
    int width;
};

}  // namespace

Text::Text() {
    raycastTarget = true;
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    // The string is not part of the Key, so this flag is what tells UpdateLayout about a new one.
    textChanged_ = true;
}

void Text::SetFontSize(int size) {
    // Needs no changed flag: the size is in the Key, so the next UpdateLayout notices it.
    fontSize_ = std::clamp(size, 1, 1000);
}

void Text::UpdateLayout(float scaleFactor) {
    UpdateLayout(scaleFactor, rectTransform()->rect().width);
}

void Text::UpdateLayout(float scaleFactor, float rectWidth) {
    if (!font) font = Font::Default();
    Key key;
    key.font = font.get();
    key.fontSize = fontSize_;
    // A zero, negative or non-finite scale counts as 1.
    const float scale = scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
    key.pixels =
        std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), Font::kMinPixels, Font::kMaxPixels);
    key.alignment = alignment;
    key.style = fontStyle;
    key.wrap = wrap;
    key.richText = richText;
    key.lineSpacing = lineSpacing;
    // With wrap off this stays 0, so resizing the rectangle leaves the Key equal. A rectangle
    // width of zero or less also gives 0, which Layout takes as no wrapping.
    key.wrapWidth = wrap ? std::max(rectWidth, 0.0f) : 0;
    key.generation = font->generation();
    if (!textChanged_ && key == laidOut_) return;
    Layout(key);
    // A glyph that filled the atlas cleared it half way through: the earlier glyphs are gone, so
    // lay out once more into the fresh atlas.
    if (font->generation() != key.generation) {
        key.generation = font->generation();
        Layout(key);
    }
    laidOut_ = key;
    textChanged_ = false;
}

void Text::Layout(const Key& key) {
    ++layoutCount_;
    quads_.clear();
    extent_ = glm::vec2(0);
    lines_ = 0;
    Font& f = *font;
    if (!f.valid() || text_.empty()) return;

    // Scratch kept between layouts (main thread only), so a counter that changes every frame lays
    // out without touching the heap; only rich text allocates, for its runs.
    static std::vector<TextRun> runs;
    static std::vector<Item> items;
    static std::vector<Line> lines;
    runs.clear();
    items.clear();
    lines.clear();
    static const TextRun kPlain{};
    if (key.richText) runs = ParseRichText(text_);
    const size_t runCount = key.richText ? runs.size() : 1;
    auto runAt = [&](size_t r) -> const TextRun& { return key.richText ? runs[r] : kPlain; };
    // Font size 40 at scale 1.5 asks for 60 pixels, so k is 2/3 and 60 pixels cover 40 canvas
    // units. Dividing by the rounded and clamped size keeps the text's canvas size right when the
    // raster size differs from the exact one.
    const float k =
        static_cast<float>(key.fontSize) / static_cast<float>(key.pixels);  // canvas units per pixel
    for (size_t r = 0; r < runCount; ++r) {
        const TextRun& run = runAt(r);
        int style = static_cast<int>(key.style);
        // Tags add to the component's own style and cannot take from it: an untagged run in a bold
        // Text is still bold.
        if (run.bold) style |= static_cast<int>(FontStyle::Bold);
        if (run.italic) style |= static_cast<int>(FontStyle::Italic);
        const std::string_view s = key.richText ? std::string_view(run.text) : std::string_view(text_);
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = DecodeUtf8(s, i);
            // Dropped, so a CR LF pair makes one line break.
            if (cp == '\r') continue;
            Item item{cp, static_cast<uint16_t>(r), Glyph{}};
            if (cp != '\n') {
                if (const Glyph* g = f.GetGlyph(cp, key.pixels, static_cast<FontStyle>(style)))
                    item.glyph = *g;
            }
            items.push_back(item);
        }
    }

    // Lines as item ranges, broken greedily at the last opportunity before the wrap width.
    const float wrapPixels = key.wrapWidth > 0 ? key.wrapWidth / k : 0;
    auto widthOf = [&](size_t b, size_t e) {
        int w = 0;
        while (e > b && IsSpace(items[e - 1].cp)) --e;  // trailing spaces take no room
        for (size_t i = b; i < e; ++i) w += items[i].glyph.advance;
        return w;
    };
    // Latin text breaks only after a space, CJK on either side of a character, and never before
    // closing punctuation.
    auto canBreakBefore = [&](size_t i) {
        if (i == 0) return false;
        const uint32_t prev = items[i - 1].cp, cur = items[i].cp;
        if (IsClosingPunctuation(cur)) return false;
        return IsSpace(prev) || IsCjk(cur) || IsCjk(prev);
    };
    size_t lineStart = 0;
    int pen = 0;
    size_t lastBreak = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].cp == '\n') {
            lines.push_back(Line{lineStart, i, widthOf(lineStart, i)});
            lineStart = i + 1;
            lastBreak = lineStart;
            pen = 0;
            continue;
        }
        if (i > lineStart && canBreakBefore(i)) lastBreak = i;
        const int advance = items[i].glyph.advance;
        // Spaces never trigger a wrap. They may run past the edge, since widthOf trims them at the
        // end of a line.
        if (wrapPixels > 0 && i > lineStart && !IsSpace(items[i].cp) && pen + advance > wrapPixels) {
            // With every advance 1 and a wrap width of 8, "hello world" overflows at the 'r'
            // (index 8). The last break is 6, so the line is items 0 to 5 with width 5, and "wo"
            // moves down with a pen of 2. Without a break inside the line, it is cut right before
            // the current item.
            const size_t cut = lastBreak > lineStart ? lastBreak : i;
            lines.push_back(Line{lineStart, cut, widthOf(lineStart, cut)});
            lineStart = cut;
            while (lineStart < items.size() && IsSpace(items[lineStart].cp)) ++lineStart;
            lastBreak = lineStart;
            pen = 0;
            for (size_t j = lineStart; j < i; ++j) pen += items[j].glyph.advance;
        }
        pen += advance;
    }
    // Added even when empty, so a text ending in a newline counts one more line.
    lines.push_back(Line{lineStart, items.size(), widthOf(lineStart, items.size())});

    const FontMetrics m = f.Metrics(key.pixels, key.style);
    const float lineHeight = static_cast<float>(m.lineSkip) * key.lineSpacing;
    const int n = static_cast<int>(lines.size());
    // Three lines with line height 50, ascent 40 and descent 10 make 2 * 50 + 50 = 150. Centred,
    // the baselines are 35, -15 and -65, so the block spans 75 to -75.
    const float blockHeight = (n - 1) * lineHeight + static_cast<float>(m.ascent + m.descent);
    // Relies on the order of TextAnchor, three columns per row: LowerCenter is 7, giving column 1
    // and row 2.
    const int a = static_cast<int>(key.alignment);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    float baseline = row == 0   ? -static_cast<float>(m.ascent)
                     : row == 1 ? blockHeight * 0.5f - static_cast<float>(m.ascent)
                                : blockHeight - static_cast<float>(m.ascent);
    int widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
        float x = column == 0 ? 0.0f : column == 1 ? -line.width * 0.5f : -static_cast<float>(line.width);
        x = std::round(x);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            const Glyph& g = it.glyph;
            if (!g.empty) {
                const glm::vec2 min(x + g.bearing.x, baseline + g.bearing.y - g.size.y);
                const glm::vec2 max = min + glm::vec2(g.size);
                const TextRun& run = runAt(it.run);
                quads_.push_back(Quad{
                    min * k, max * k, {g.uv.x, g.uv.y}, {g.uv.z, g.uv.w}, g.page, run.hasColor, run.color});
            }
            x += static_cast<float>(g.advance);
        }
        baseline -= lineHeight;
    }
    lines_ = n;
    extent_ = glm::vec2(widest, blockHeight) * k;
}

void Text::Populate(UIGeometry& out, const UIDrawContext& ctx) {
    UpdateLayout(ctx.scaleFactor, ctx.rect.width);
    const glm::vec4 base = color * ctx.tint;
    // Written as a negation so that a NaN alpha also draws nothing.
    if (quads_.empty() || !(base.a > 0)) return;
    const Rect& r = ctx.rect;
    const int a = static_cast<int>(laidOut_.alignment);
    const int column = a % 3, row = a / 3;
    // Must pick the same point of the rectangle that Layout aligned to: for LowerRight the quads
    // reach left and up from the lower-right corner.
    const glm::vec2 anchor(column == 0   ? r.x
                           : column == 1 ? r.x + r.width * 0.5f
                                         : r.x + r.width,
                           row == 0   ? r.y + r.height
                           : row == 1 ? r.y + r.height * 0.5f
                                      : r.y);
    const glm::u8vec4 plain = ToVertexColor(base);
    const auto& pages = font->pages();
    for (const Quad& q : quads_) {
        if (q.page >= pages.size()) continue;
        out.SetTexture(pages[q.page]);
        // A tag's colour replaces the text's own RGB but still takes the tint, and its alpha is
        // multiplied by both, so fades reach tagged words too: tag alpha 0.5 with a base alpha of
        // 0.5 draws at 0.25.
        const glm::u8vec4 c =
            q.hasColor
                ? ToVertexColor(glm::vec4(glm::vec3(q.color) * glm::vec3(ctx.tint), q.color.a * base.a))
                : plain;
        out.AddRect(anchor + q.min, anchor + q.max, q.uvMin, q.uvMax, c);
    }
}

}  // namespace engine
