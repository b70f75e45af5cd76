// ui/font: a TrueType font and the glyph atlas its UI texts draw from.
//
// The game's texts are Chinese and digits, so the default font is WenQuanYi Micro Hei (face 0 of
// its collection), which covers CJK and Latin. Glyphs are rasterised on first use at the pixel size
// a text needs (its font size times its canvas's scale, so text stays crisp in any window) and
// packed into atlas pages: RGBA textures, white with the glyph's coverage in alpha, tinted by the
// text's colour when drawn. A full atlas starts another page; when all pages are full the atlas
// is cleared and its generation rises, which makes every text lay itself out again.
//
// Rasterising needs no window: layout and metrics work headless, and a missing font file gives a
// font that lays out nothing (one log line), never a crash. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

struct Glyph {
    uint16_t page = 0;
    bool empty = true;      // nothing to draw (a space)
    glm::vec4 uv{0};        // u0, v0 (bottom), u1, v1 (top)
    glm::ivec2 size{0};     // bitmap pixels
    glm::ivec2 bearing{0};  // bitmap's left edge from the pen, top edge above the baseline
    int advance = 0;        // pixels to the next pen position
};

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below it (positive)
    int lineSkip = 0;  // baseline to baseline
};

enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 6;
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 256;

    // The game's font (loaded once, shared).
    static std::shared_ptr<Font> Default();
    // A font file and face. Always returns a font; one that failed to open lays out nothing.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return valid_; }
    const std::string& path() const { return path_; }

    // Sizes are clamped to kMinPixels..kMaxPixels.
    FontMetrics Metrics(int pixels, FontStyle style = FontStyle::Normal);
    // The glyph of a code point, rasterised into the atlas on first use; null when the font is
    // not valid.
    const Glyph* GetGlyph(uint32_t codepoint, int pixels, FontStyle style = FontStyle::Normal);

    const std::vector<TexturePtr>& pages() const { return pages_; }
    // The first page, which keeps a small white block: flat-coloured images sample it, so they
    // batch with the text around them instead of breaking the pass into a draw per element.
    const TexturePtr& whitePage();
    // The centre of the white block, in the first page's uv.
    static glm::vec2 whiteUV() { return glm::vec2(2.0f / kPageSize, 1.0f - 2.0f / kPageSize); }
    // Rises whenever the atlas is cleared: glyphs fetched before are gone.
    uint32_t generation() const { return generation_; }
    // Glyphs rasterised so far (over the font's life).
    uint64_t rasterised() const { return rasterised_; }

private:
    Font() = default;
    bool Select(int pixels, FontStyle style);
    bool Pack(int w, int h, int& x, int& y, int& page);
    void AddPage();
    void ResetPage(size_t index);
    void ClearAtlas();

    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    void* font_ = nullptr;  // TTF_Font
    bool valid_ = false;
    std::string path_;
    int currentPixels_ = -1;
    int currentStyle_ = -1;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, FontMetrics> metrics_;
    std::vector<TexturePtr> pages_;
    std::vector<Page> packing_;
    uint32_t generation_ = 1;
    uint64_t rasterised_ = 0;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
