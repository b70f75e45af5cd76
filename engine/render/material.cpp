/*
 * Holds a material's look as plain fields plus two short lists of named floats and colours,
 * searched front to back on each access. The empty name and the main names lead to the fields, so
 * one value can be reached both ways and has a single home. Construction and copying draw a fresh
 * id, while assignment keeps the old one. StateHash() folds the fields and both lists into one
 * number, so a caller can spot a change without being told of it.
 */
#include "engine/render/material.h"

#include <atomic>

#include "engine/render/state_hash.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Ids start at 1, and the atomic counter lets materials be made on several threads without sharing
// an id until 32 bits wrap.
uint32_t NextMaterialId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}
// An empty name means the main slot, so SetColor("", c) and SetColor("_Color", c) both write
// `color`.
bool IsMain(std::string_view property, std::string_view mainName) {
    return property.empty() || property == mainName;
}
}  // namespace

const char* ShaderKindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "Lit";
        case ShaderKind::Unlit:
            return "Unlit";
        case ShaderKind::UnlitTransparent:
            return "UnlitTransparent";
        case ShaderKind::Sprite:
            return "Sprite";
        case ShaderKind::Trail:
            return "Trail";
        case ShaderKind::Particle:
            return "Particle";
        case ShaderKind::Additive:
            return "Additive";
    }
    // Reached only by a value outside the enum. With no default label above, compilers can warn
    // when a new kind has no case.
    return "?";
}

int DefaultRenderQueue(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
        case ShaderKind::Unlit:
            return RenderQueue::Geometry;
        // A kind not listed above lands in queue 3000 and so counts as transparent(); a new opaque
        // kind needs its own case.
        default:
            return RenderQueue::Transparent;
    }
}

Material::Material(ShaderKind shader, glm::vec4 c, std::string materialName)
    : color(c), name(std::move(materialName)), shader_(shader), id_(NextMaterialId()) {
    // Queue and sidedness follow from the kind here, so a caller who wants others sets them after
    // construction.
    renderQueue = DefaultRenderQueue(shader);
    doubleSided = shader == ShaderKind::Sprite || shader == ShaderKind::Trail ||
                  shader == ShaderKind::Particle || shader == ShaderKind::Additive;
}

// The texture pointer is copied, not the texture, so both materials go on using the same one. A
// member added to the class must be added here and in operator= too.
Material::Material(const Material& other)
    : color(other.color),
      mainTexture(other.mainTexture),
      mainTextureScale(other.mainTextureScale),
      mainTextureOffset(other.mainTextureOffset),
      renderQueue(other.renderQueue),
      doubleSided(other.doubleSided),
      name(other.name),
      shader_(other.shader_),
      floats_(other.floats_),
      colors_(other.colors_),
      id_(NextMaterialId()) {}

// The id belongs to the object, not to its look: after `a = b` the two draw alike but a.id() is
// still what it was.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    uint32_t keep = id_;
    color = other.color;
    mainTexture = other.mainTexture;
    mainTextureScale = other.mainTextureScale;
    mainTextureOffset = other.mainTextureOffset;
    renderQueue = other.renderQueue;
    doubleSided = other.doubleSided;
    name = other.name;
    shader_ = other.shader_;
    floats_ = other.floats_;
    colors_ = other.colors_;
    id_ = keep;
    return *this;
}

// A queue chosen by hand is lost here, so set renderQueue after the kind. doubleSided and the
// named properties stay as they are.
void Material::SetShader(ShaderKind kind) {
    shader_ = kind;
    renderQueue = DefaultRenderQueue(kind);
}

// Overwrites in place when the name is known, which keeps each name in the list at most once and
// in the order first set.
void Material::SetFloat(std::string_view property, float value) {
    for (FloatProp& p : floats_) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const FloatProp& p : floats_)
        if (p.name == property) return p.value;
    return fallback;
}

// Tells a stored value from a missing one where GetFloat() cannot, as when the stored value equals
// the fallback.
bool Material::HasFloat(std::string_view property) const {
    for (const FloatProp& p : floats_)
        if (p.name == property) return true;
    return false;
}

void Material::SetColor(std::string_view property, glm::vec4 value) {
    // The main colour never enters colors_, so the field and the named property cannot drift
    // apart.
    if (IsMain(property, "_Color")) {
        color = value;
        return;
    }
    for (ColorProp& p : colors_) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    colors_.push_back({std::string(property), value});
}

glm::vec4 Material::GetColor(std::string_view property, glm::vec4 fallback) const {
    if (IsMain(property, "_Color")) return color;
    for (const ColorProp& p : colors_)
        if (p.name == property) return p.value;
    return fallback;
}

bool Material::HasColor(std::string_view property) const {
    if (IsMain(property, "_Color")) return true;
    for (const ColorProp& p : colors_)
        if (p.name == property) return true;
    return false;
}

// Only the main texture exists; other names are accepted and ignored, as a material without that
// slot would.
void Material::SetTextureScale(std::string_view property, glm::vec2 scale) {
    if (IsMain(property, "_MainTex")) mainTextureScale = scale;
}
void Material::SetTextureOffset(std::string_view property, glm::vec2 offset) {
    if (IsMain(property, "_MainTex")) mainTextureOffset = offset;
}
glm::vec2 Material::GetTextureScale(std::string_view property) const {
    // Other names answer with the neutral tiling of 1 (and an offset of 0 below), whatever was
    // passed to the setters.
    return IsMain(property, "_MainTex") ? mainTextureScale : glm::vec2(1);
}
glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    return IsMain(property, "_MainTex") ? mainTextureOffset : glm::vec2(0);
}
void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (IsMain(property, "_MainTex")) mainTexture = std::move(texture);
}
TexturePtr Material::GetTexture(std::string_view property) const {
    return IsMain(property, "_MainTex") ? mainTexture : nullptr;
}

uint64_t Material::StateHash() const {
    HashMix h;
    h.Add(static_cast<uint32_t>(shader_));
    h.Add(color);
    // The texture counts by address and version, so repainting it in place changes the hash too.
    // An address means nothing in another run, so the hash must not be saved. The name and id are
    // left out because they do not affect the look.
    h.Add(reinterpret_cast<uintptr_t>(mainTexture.get()));
    h.Add(mainTexture ? mainTexture->version() : 0u);
    h.Add(glm::vec4(mainTextureScale, mainTextureOffset));
    h.Add(static_cast<uint32_t>(renderQueue));
    h.Add(static_cast<uint32_t>(doubleSided));
    for (const FloatProp& f : floats_) {
        h.Add(std::string_view(f.name));
        h.Add(f.value);
    }
    for (const ColorProp& c : colors_) {
        h.Add(std::string_view(c.name));
        h.Add(c.value);
    }
    return h.value;
}

}  // namespace engine
