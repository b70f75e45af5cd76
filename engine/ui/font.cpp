/*
 * Rasterises glyphs on demand into shared atlas textures and remembers the result for each
 * codepoint, size and style. GetGlyph is the main path: a cache miss selects the size and style,
 * renders the glyph, trims it to its inked box, finds room through Pack and copies the alpha in.
 * The one TTF handle holds a single size and style at a time, so Select must run before the
 * library is asked for anything that depends on them. When no room is found, ClearAtlas empties
 * the glyph cache, which makes earlier Glyph pointers and uvs invalid.
 */
#include "engine/ui/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/debug/log.h"

namespace engine {

namespace {

TTF_Font* Ttf(void* p) {
    return static_cast<TTF_Font*>(p);
}

bool InitTtf() {
    // The static runs its initialiser once, so a failed start is remembered and not tried again.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error("ui: the font library did not start: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

int StyleBits(FontStyle style) {
    int bits = TTF_STYLE_NORMAL;
    if (static_cast<int>(style) & static_cast<int>(FontStyle::Bold)) bits |= TTF_STYLE_BOLD;
    if (static_cast<int>(style) & static_cast<int>(FontStyle::Italic)) bits |= TTF_STYLE_ITALIC;
    return bits;
}

int ClampPixels(int pixels) {
    return std::clamp(pixels, Font::kMinPixels, Font::kMaxPixels);
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = Load(kDefaultPath, 0);
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::shared_ptr<Font> f(new Font());
    f->path_ = path;
    // Callers get a Font object even on failure, not a null pointer; valid_ is set only at the
    // end, once a face is open.
    if (!InitTtf()) return f;
    f->font_ = TTF_OpenFontIndex(path.c_str(), 32, faceIndex);
    if (!f->font_) {
        Log::ErrorOnce("ui.font." + path, "ui: font \"{}\" face {} did not open ({}); its texts draw nothing",
                       path, faceIndex, TTF_GetError());
        return f;
    }
    f->valid_ = true;
    f->currentPixels_ = 32;
    f->currentStyle_ = TTF_STYLE_NORMAL;
    return f;
}

Font::~Font() {
    // The library may already be shut down at process exit; closing then would touch freed state.
    if (font_ && TTF_WasInit()) TTF_CloseFont(Ttf(font_));
}

bool Font::Select(int pixels, FontStyle style) {
    if (!valid_) return false;
    if (pixels != currentPixels_) {
        if (TTF_SetFontSize(Ttf(font_), pixels) != 0) return false;
        currentPixels_ = pixels;
    }
    const int bits = StyleBits(style);
    if (bits != currentStyle_) {
        TTF_SetFontStyle(Ttf(font_), bits);
        currentStyle_ = bits;
    }
    return true;
}

FontMetrics Font::Metrics(int pixels, FontStyle style) {
    pixels = ClampPixels(pixels);
    const uint32_t key = static_cast<uint32_t>(pixels) << 2 | static_cast<uint32_t>(style);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (Select(pixels, style)) {
        m.ascent = TTF_FontAscent(Ttf(font_));
        // SDL_ttf reports the descent as a negative number; the sign is turned so that m.descent
        // is a positive distance below the baseline.
        m.descent = -TTF_FontDescent(Ttf(font_));
        m.lineSkip = TTF_FontLineSkip(Ttf(font_));
    }
    metrics_.emplace(key, m);
    return m;
}

void Font::AddPage() {
    auto tex = std::make_shared<Texture>(kPageSize, kPageSize, glm::u8vec4(255, 255, 255, 0),
                                         "glyph atlas " + std::to_string(pages_.size()));
    tex->wrap = WrapMode::Clamp;
    tex->filter = FilterMode::Bilinear;
    pages_.push_back(std::move(tex));
    packing_.emplace_back();
    ResetPage(pages_.size() - 1);
}

void Font::ResetPage(size_t index) {
    Texture& tex = *pages_[index];
    // Clear texels are white with zero alpha, so filtering at a glyph's edge fades the alpha
    // without darkening the colour.
    std::fill(tex.EditPixels().begin(), tex.EditPixels().end(), glm::u8vec4(255, 255, 255, 0));
    packing_[index] = Page{};
    if (index == 0) {
        // The white block: 4 x 4 pixels in the corner, sampled at its centre so filtering never
        // reaches past it. Glyph shelves start below it.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) tex.SetPixel(x, y, glm::u8vec4(255));
        packing_[index].nextY = 4;
    }
    tex.Changed();
}

const TexturePtr& Font::whitePage() {
    if (pages_.empty()) AddPage();
    return pages_[0];
}

void Font::ClearAtlas() {
    glyphs_.clear();
    // The same textures are wiped rather than replaced: materials and batches hold on to them.
    for (size_t i = 0; i < pages_.size(); ++i) ResetPage(i);
    ++generation_;
    Log::WarnOnce("ui.font.atlas_full",
                  "ui: the glyph atlas of \"{}\" filled up and was cleared; texts lay out again", path_);
}

bool Font::Pack(int w, int h, int& x, int& y, int& page) {
    if (w > kPageSize || h > kPageSize) return false;
    // The loop runs one step past the last page: that extra step adds a page, unless kMaxPages is
    // reached, and then packs into it.
    for (size_t p = 0; p <= pages_.size(); ++p) {
        if (p == pages_.size()) {
            if (pages_.size() >= static_cast<size_t>(kMaxPages)) return false;
            AddPage();
        }
        Page& pg = packing_[p];
        // A shelf of about the glyph's height keeps the waste of mixed sizes small.
        for (Shelf& s : pg.shelves) {
            // A shelf takes glyphs from three quarters of its height up to its full height: one of
            // 20 accepts 15 to 20, while 14 fails because 56 is less than 60.
            if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= kPageSize) {
                x = s.x, y = s.y, page = static_cast<int>(p);
                s.x += w;
                return true;
            }
        }
        if (pg.nextY + h <= kPageSize) {
            pg.shelves.push_back(Shelf{pg.nextY, h, w});
            x = 0, y = pg.nextY, page = static_cast<int>(p);
            pg.nextY += h;
            return true;
        }
    }
    return false;
}

const Glyph* Font::GetGlyph(uint32_t codepoint, int pixels, FontStyle style) {
    if (!valid_) return nullptr;
    pixels = ClampPixels(pixels);
    // The size sits in bits 2 to 15 under the codepoint, so kMaxPixels has to stay below 16384 or
    // keys could collide.
    const uint64_t key = static_cast<uint64_t>(codepoint) << 16 | static_cast<uint64_t>(pixels) << 2 |
                         static_cast<uint64_t>(style);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    Glyph g;
    if (Select(pixels, style)) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(Ttf(font_), codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0)
            g.advance = advance;
        const int ascent = TTF_FontAscent(Ttf(font_));
        SDL_Surface* s = TTF_RenderGlyph32_Blended(Ttf(font_), codepoint, SDL_Color{255, 255, 255, 255});
        // The alpha reader below takes the top byte of a 32-bit pixel, which is right for
        // ARGB8888. A failed conversion leaves s null and the glyph without an image.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
        }
        if (s) {
            SDL_LockSurface(s);
            auto alpha = [s](int px, int py) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + py * s->pitch);
                return static_cast<uint8_t>(row[px] >> 24);
            };
            // The box starts inside out, so a glyph with no ink, such as a space, leaves x1 at -1,
            // skips packing and keeps just its advance.
            int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
            for (int py = 0; py < s->h; ++py)
                for (int px = 0; px < s->w; ++px)
                    if (alpha(px, py)) {
                        x0 = std::min(x0, px), x1 = std::max(x1, px);
                        y0 = std::min(y0, py), y1 = std::max(y1, py);
                    }
            if (x1 >= x0) {
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                int ax = 0, ay = 0, page = 0;
                // One pixel of clear space around each glyph keeps bilinear sampling off its neighbours.
                bool packed = Pack(w + 2, h + 2, ax, ay, page);
                // Clearing comes before this glyph is stored, so its own entry survives; its page
                // and position come from the second Pack.
                if (!packed) {
                    ClearAtlas();
                    packed = Pack(w + 2, h + 2, ax, ay, page);
                }
                if (packed) {
                    Texture& tex = *pages_[page];
                    auto& pixelsOut = tex.EditPixels();
                    for (int py = 0; py < h; ++py)
                        for (int px = 0; px < w; ++px)
                            pixelsOut[static_cast<size_t>(ay + 1 + py) * kPageSize + (ax + 1 + px)] =
                                glm::u8vec4(255, 255, 255, alpha(x0 + px, y0 + py));
                    tex.Changed();
                    const float inv = 1.0f / kPageSize;
                    g.page = static_cast<uint16_t>(page);
                    g.empty = false;
                    g.size = {w, h};
                    // The surface's left edge is the pen, or the glyph's left bearing when it reaches
                    // back past the pen; its top row is the font's ascent above the baseline.
                    g.bearing = {std::min(0, minx) + x0, ascent - y0};
                    // Atlas rows count down from the top while v counts up, hence the 1 minus. The
                    // box leaves out the clear border: with ax 10 and w 8, u runs from 11 to 19
                    // pixels, times inv.
                    g.uv = {(ax + 1) * inv, 1.0f - (ay + 1 + h) * inv, (ax + 1 + w) * inv,
                            1.0f - (ay + 1) * inv};
                }
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    ++rasterised_;
    // Stored even when nothing was drawn, so a codepoint the font cannot render is not rasterised
    // again until the atlas is cleared.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
