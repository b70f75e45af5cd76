/*
 * Turns UTF-8 strings into textured quads. A font rasterises each glyph with FreeType into the
 * alpha channel of one atlas and caches its metrics by code point; the mesh builder decodes the
 * text, asks the font for each glyph and emits four vertices and six indices for one with a
 * bitmap. The component's layout setters only raise a dirty flag, and the rebuild happens in
 * Refresh, which Submit calls before it looks at the mesh. New glyphs move the font's packing pen,
 * so measuring or laying out text can change the atlas.
 */
#include "engine/render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "engine/debug/log.h"
#include "engine/object/transform.h"

namespace engine {

namespace {
// Side of the square atlas in pixels. Packing limits, row stride and UV divisions all use it, so
// the texture has to be created at exactly this size.
constexpr int kAtlasSize = 1024;
// Tried in order; the first that loads becomes the default font.
const char* kDefaultFonts[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}  // namespace

struct TextMeshFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        // The face goes first: closing the library also destroys its faces, which would leave this
        // pointer dangling.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextMeshFont::~TextMeshFont() = default;

std::shared_ptr<TextMeshFont> TextMeshFont::Load(const std::string& path, int faceIndex, int pixelHeight) {
    std::shared_ptr<TextMeshFont> f(new TextMeshFont());
    f->impl_ = std::make_unique<Impl>();
    // The face is opened only once the library exists. On failure the local font is dropped, and
    // Impl's destructor releases what was opened.
    if (FT_Init_FreeType(&f->impl_->library) != 0 ||
        FT_New_Face(f->impl_->library, path.c_str(), faceIndex, &f->impl_->face) != 0) {
        f->impl_->face = nullptr;
        Log::Warn("text: cannot read font {}", path);
        return nullptr;
    }
    f->pixelHeight_ = std::clamp(pixelHeight, 8, 256);
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(f->impl_->face, 0, static_cast<FT_UInt>(f->pixelHeight_));
    // FreeType gives these metrics in 1/64 pixel, so an ascender of 2880 is 45 pixels.
    const FT_Size_Metrics& m = f->impl_->face->size->metrics;
    f->ascender_ = static_cast<float>(m.ascender) / 64.0f;
    f->lineHeight_ = static_cast<float>(m.height) / 64.0f;
    // White with zero alpha: glyphs write only alpha, so filtered edges fade out without picking
    // up a dark fringe.
    f->atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, glm::u8vec4(255, 255, 255, 0), "FontAtlas");
    f->atlas_->wrap = WrapMode::Clamp;
    f->material_ = std::make_shared<Material>(ShaderKind::Sprite, glm::vec4(1), "WorldText");
    f->material_->mainTexture = f->atlas_;
    // Printable ASCII (every digit and sign a number shows) is rasterised now: a glyph first met
    // while playing would allocate in the middle of a frame.
    f->glyphs_.reserve(512);
    for (char32_t c = 0x20; c < 0x7f; ++c) f->GetGlyph(c);
    return f;
}

std::shared_ptr<TextMeshFont> TextMeshFont::Default() {
    // Initialised once, and a failure is kept too: if no font loads, later calls return null
    // without trying again.
    static std::shared_ptr<TextMeshFont> font = [] {
        for (const char* path : kDefaultFonts) {
            Log::Capture quiet;  // a missing first choice is not worth a line if the second loads
            if (auto f = Load(path)) return f;
        }
        Log::Error("text: no world-text font found; world texts will be empty");
        return std::shared_ptr<TextMeshFont>();
    }();
    return font;
}

// Looks in the cache first, then rasterises and packs the glyph left to right in rows. The
// returned pointer stays valid as more glyphs are added, since unordered_map does not move its
// elements when it rehashes.
const TextMeshFont::Glyph* TextMeshFont::GetGlyph(char32_t code) {
    auto it = glyphs_.find(code);
    if (it != glyphs_.end()) return &it->second;
    FT_Face face = impl_->face;
    // FreeType uses index 0 for a missing character. The miss is not cached, so the same character
    // is looked up again next time.
    if (!face || FT_Get_Char_Index(face, code) == 0) return nullptr;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // Starts a new row when the glyph and its one-pixel gap do not fit: at penX_ 1000 a glyph 30
    // wide needs 1031, past 1024. The next row begins below the tallest glyph of this one, and the
    // gaps keep filtering from picking up neighbours.
    if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kAtlasSize) {
        Log::ErrorOnce("text.atlas", "text: glyph atlas full; further new characters are not drawn");
        return nullptr;
    }
    auto& px = atlas_->EditPixels();
    // Source rows are `pitch` bytes apart, which can be more than the glyph's width. Both images
    // have their top row first, so no flip is needed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(penY_ + y) * kAtlasSize + penX_ + x].a = bm.buffer[y * bm.pitch + x];
    atlas_->Changed();
    Glyph g;
    // Rows count down from the top but v counts up, hence the subtraction. A glyph 32 high at
    // penY_ 1 runs from v = 1 - 33/1024 at its bottom to 1 - 1/1024 at its top.
    g.uv = {static_cast<float>(penX_) / kAtlasSize, 1.0f - static_cast<float>(penY_ + h) / kAtlasSize,
            static_cast<float>(penX_ + w) / kAtlasSize, 1.0f - static_cast<float>(penY_) / kAtlasSize};
    g.size = {w, h};
    g.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
    g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return &glyphs_.emplace(code, g).first->second;
}

// Needs i < s.size(). Success moves i past the whole sequence and failure by one byte, so a
// caller's loop always advances. E4 B8 AD gives 4, then 0x138, then 0x4E2D, and i grows by 3.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        // `min` is the smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence is cut off by the end of the text; testing here keeps the loop below inside the
    // view.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is skipped, so the byte that broke the sequence is read on its own:
        // E4 41 42 gives U+FFFD, 'A', 'B'.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each decode consumes at least one byte, so the byte count is an upper bound on the
    // characters.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(DecodeUtf8(s, i));
    return out;
}

glm::vec2 BuildTextMesh(TextMeshFont& font, std::string_view text, float lineHeight, TextAlignment alignment,
                        TextMeshAnchor anchor, glm::vec4 color, Mesh& mesh) {
    auto& verts = mesh.EditVertices();
    auto& idx = mesh.EditIndices();
    verts.clear();
    idx.clear();
    // World units per font pixel: 0.5 over a 50-pixel line is 0.01. The floor of 1 prevents a
    // division by zero.
    const float scale = lineHeight / std::max(font.lineHeight(), 1.0f);
    const glm::u8vec4 c8(glm::clamp(color, 0.0f, 1.0f) * 255.0f);
    // The width of the line that starts at byte `from`. Worked out as each line begins, so a
    // text is laid out with no buffer of its own (labels change while playing).
    auto lineWidth = [&](size_t from) {
        float w = 0;
        for (size_t i = from; i < text.size();) {
            const char32_t ch = DecodeUtf8(text, i);
            if (ch == U'\n') break;
            // Characters without a glyph add no width, matching the layout loop below, so
            // alignment agrees with what is drawn.
            if (const TextMeshFont::Glyph* g = font.GetGlyph(ch)) w += g->advance * scale;
        }
        return w;
    };
    float blockW = 0;
    // Starts at 1, so empty text still measures one line high and "a\n" measures two.
    size_t lines = 1;
    for (size_t from = 0;;) {
        blockW = std::max(blockW, lineWidth(from));
        // Searching bytes is enough: every byte of a multi-byte UTF-8 sequence is 0x80 or above,
        // so none can look like a newline.
        const size_t end = text.find('\n', from);
        if (end == std::string_view::npos) break;
        from = end + 1;
        ++lines;
    }
    const float blockH = lineHeight * static_cast<float>(lines);
    const float ascent = font.ascender() * scale;
    float top = 0;  // y of the first line's top
    // y grows upwards and the block hangs down from `top`. A block 1 unit high anchored at Middle
    // runs from 0.5 to -0.5; Baseline puts the first line's baseline at 0.
    switch (anchor) {
        case TextMeshAnchor::Top:
            top = 0;
            break;
        case TextMeshAnchor::Middle:
            top = blockH * 0.5f;
            break;
        case TextMeshAnchor::Bottom:
            top = blockH;
            break;
        case TextMeshAnchor::Baseline:
            top = ascent;
            break;
    }
    auto lineStart = [&](size_t from) {
        const float w = lineWidth(from);
        return alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? -w * 0.5f : -w;
    };
    float penX = lineStart(0);
    float baseline = top - ascent;
    for (size_t i = 0; i < text.size();) {
        const char32_t ch = DecodeUtf8(text, i);
        if (ch == U'\n') {
            // The decoder has already moved i past the newline, so this measures the line about to
            // start.
            penX = lineStart(i);
            baseline -= lineHeight;
            continue;
        }
        const TextMeshFont::Glyph* g = font.GetGlyph(ch);
        if (!g) continue;
        // A space has an advance but no bitmap, so it moves the pen without adding a quad.
        if (g->size.x > 0 && g->size.y > 0) {
            float x0 = penX + g->bearing.x * scale, x1 = x0 + g->size.x * scale;
            // The vertical bearing is the height of the bitmap's top above the baseline, so the
            // quad is measured down from y1.
            float y1 = baseline + g->bearing.y * scale, y0 = y1 - g->size.y * scale;
            uint32_t b = static_cast<uint32_t>(verts.size());
            const glm::vec3 p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
            const glm::vec2 uv[4] = {
                {g->uv.x, g->uv.y}, {g->uv.z, g->uv.y}, {g->uv.z, g->uv.w}, {g->uv.x, g->uv.w}};
            for (int k = 0; k < 4; ++k) {
                Vertex v;
                v.position = p[k];
                v.normal = {0, 0, -1};
                v.uv = uv[k];
                v.color = c8;
                verts.push_back(v);
            }
            // Counter-clockwise seen from -z.
            idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
        penX += g->advance * scale;
    }
    mesh.Changed();
    return {blockW, blockH};
}

TextMesh::TextMesh() : mesh_(std::make_shared<Mesh>()) {
    mesh_->SetDynamic(true);
    mesh_->name = "Text";
}

void TextMesh::SetText(std::string_view text) {
    // Setting the same text every frame costs only this comparison.
    if (text == text_) return;
    text_.assign(text);
    dirty_ = true;
}

void TextMesh::SetLineHeight(float worldUnits) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative heights.
    if (worldUnits == lineHeight_ || !(worldUnits > 0)) return;
    lineHeight_ = worldUnits;
    dirty_ = true;
}

void TextMesh::SetAlignment(TextAlignment a, TextMeshAnchor anchor) {
    if (a == alignment_ && anchor == anchor_) return;
    alignment_ = a;
    anchor_ = anchor;
    dirty_ = true;
}

void TextMesh::SetFont(std::shared_ptr<TextMeshFont> font) {
    // A null font is allowed and makes the next Refresh fall back to the default one.
    font_ = std::move(font);
    dirty_ = true;
}

void TextMesh::Refresh() {
    if (!dirty_) return;
    // Cleared before the font check, so without a font the text stays empty until a setter marks
    // it dirty again.
    dirty_ = false;
    if (!font_) font_ = TextMeshFont::Default();
    if (!font_) {
        mesh_->SetData({}, {});
        size_ = {0, 0};
        material_ = nullptr;
        return;
    }
    material_ = font_->material();
    // Vertices are built white, so a change of tint needs no new mesh.
    size_ = BuildTextMesh(*font_, text_, lineHeight_, alignment_, anchor_, glm::vec4(1), *mesh_);
}

void TextMesh::Submit(RenderFrame& frame) {
    // Has to come first, since it can replace both the indices and the material tested next.
    Refresh();
    if (mesh_->indices().empty() || !material_) return;
    frame.Add(mesh_.get(), material_.get(), transform()->localToWorldMatrix(), DrawLayer(),
              static_cast<int16_t>(sortingOrder), color_);
}

}  // namespace engine
