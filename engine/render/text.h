// render/text: text drawn in the world (floating numbers, labels on blocks and gates).
//
// A TextMeshFont (the world-space text font; the UI has its own) rasterises glyphs with FreeType into one shared atlas texture on first use (so Chinese
// labels cost only the characters actually shown). TextMesh is the component: it rebuilds its quads
// only when its text or layout changes, and draws them with its own sprite material (its colour is
// its own). The default font is WenQuanYi Micro Hei (Latin and CJK), falling back to DejaVu Sans
// Bold; with neither, text simply draws nothing after one log line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/components.h"
#include "engine/render/texture.h"

namespace engine {

class TextMeshFont {
public:
    struct Glyph {
        glm::vec4 uv{0};       // u0, v0 (bottom), u1, v1 (top) in the atlas
        glm::vec2 size{0};     // bitmap pixels
        glm::vec2 bearing{0};  // left, top from the pen on the baseline, pixels
        float advance = 0;     // pixels
    };

    // Null (one log line) when the file cannot be read.
    static std::shared_ptr<TextMeshFont> Load(const std::string& path, int faceIndex = 0, int pixelHeight = 48);
    // The game's world-text font, loaded once.
    static std::shared_ptr<TextMeshFont> Default();
    ~TextMeshFont();

    // The glyph of a code point (rasterised on first use); null when the font lacks it or the atlas
    // is full (logged once).
    const Glyph* GetGlyph(char32_t code);
    const TexturePtr& atlas() const { return atlas_; }
    int pixelHeight() const { return pixelHeight_; }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }

private:
    TextMeshFont() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TexturePtr atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int pixelHeight_ = 48;
    float ascender_ = 0, lineHeight_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

enum class TextAlignment { Left, Center, Right };
// Where a world text's block sits on its origin (named apart from the UI's TextAnchor, so world
// and screen text can be used together).
enum class TextMeshAnchor { Top, Middle, Bottom, Baseline };

// Decodes one UTF-8 code point at text[i], advancing i. Malformed bytes (overlong forms,
// surrogates, values past Unicode included) read as U+FFFD, one byte at a time, so bad text still
// lays out.
uint32_t DecodeUtf8(std::string_view text, size_t& i);
// Decodes UTF-8 whole; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Quads for `text` in the XY plane facing -z: one line is `lineHeight` world units tall, lines
// break at '\n'. Rebuilds `mesh` in place. Returns the size of the text block.
glm::vec2 BuildTextMesh(TextMeshFont& font, std::string_view text, float lineHeight, TextAlignment alignment,
                        TextMeshAnchor anchor, glm::vec4 color, Mesh& mesh);

class TextMesh : public Drawable {
public:
    TextMesh();
    void SetText(std::string_view text);
    const std::string& text() const { return text_; }
    void SetColor(glm::vec4 c) { material_->color = c; }
    glm::vec4 color() const { return material_->color; }
    void SetLineHeight(float worldUnits);
    void SetAlignment(TextAlignment a, TextMeshAnchor anchor = TextMeshAnchor::Middle);
    void SetFont(std::shared_ptr<TextMeshFont> font);
    const MaterialPtr& material() const { return material_; }
    // World size of the current text (after the next draw or Refresh()).
    glm::vec2 size() const { return size_; }
    // Rebuilds now if anything changed (done by the draw otherwise).
    void Refresh();

    void Submit(RenderFrame& frame) override;

private:
    std::string text_;
    std::shared_ptr<TextMeshFont> font_;
    MaterialPtr material_;
    std::shared_ptr<Mesh> mesh_;
    float lineHeight_ = 0.5f;
    TextAlignment alignment_ = TextAlignment::Center;
    TextMeshAnchor anchor_ = TextMeshAnchor::Middle;
    glm::vec2 size_{0};
    bool dirty_ = true;
};

}  // namespace engine
