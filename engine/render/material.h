// render/material: how a mesh is shaded.
//
// A material names one of the built-in shader kinds and carries its inputs: a colour (alpha
// too), named float properties ("_FillRate"), named colour properties ("_Color" is the main
// colour), and a main texture ("_MainTex") with tiling and offset. Materials are shared assets:
// every renderer holding the same std::shared_ptr draws with the same look, and objects that
// need their own look take a copy once (std::make_shared<Material>(*shared)).
//
// Properties the built-in shaders read:
//   "_Color"                 main colour, multiplied with the texture and vertex colour
//   "_FillRate", "_FillColor" lit shader: above the fill height (object-space y, 0 at the mesh's
//                            bottom, 1 at its top) the surface takes _FillColor instead
//   "_Emission"              lit shader: 0..1, how much of the colour ignores the light
//   "_Rim"                   lit shader: strength of the bright edge that reads well on phones
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

enum class ShaderKind {
    Lit,               // directional light + ambient, opaque
    Unlit,             // flat colour x texture, opaque
    UnlitTransparent,  // flat colour x texture, alpha blended
    Sprite,            // textured quad, alpha blended, no lighting, both sides
    Trail,             // ribbon, alpha blended, vertex alpha fades it out
    Particle,          // camera-facing quads built in the vertex shader, alpha blended
    Additive,          // like Particle but adds light (sparkles)
};
constexpr int kShaderKindCount = 7;
const char* ShaderKindName(ShaderKind kind);

// Render queues: opaque geometry first, then transparent back to front, then overlays.
namespace RenderQueue {
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, glm::vec4 color = {1, 1, 1, 1},
                      std::string name = {});
    // A copy is a material of its own (its own id): changing it leaves the original alone.
    Material(const Material& other);
    Material& operator=(const Material& other);

    ShaderKind shader() const { return shader_; }
    // Changing the kind also resets the render queue to that kind's default.
    void SetShader(ShaderKind kind);

    glm::vec4 color{1, 1, 1, 1};
    TexturePtr mainTexture;
    glm::vec2 mainTextureScale{1, 1};
    glm::vec2 mainTextureOffset{0, 0};
    // Drawn in ascending queue order; at or above RenderQueue::Transparent blended and sorted.
    int renderQueue = RenderQueue::Geometry;
    bool doubleSided = false;
    std::string name;

    bool transparent() const { return renderQueue >= 2500; }

    // Named float properties; reading one never set gives `fallback`.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0) const;
    bool HasFloat(std::string_view property) const;
    // Named colours; "_Color" is `color` itself.
    void SetColor(std::string_view property, glm::vec4 value);
    glm::vec4 GetColor(std::string_view property, glm::vec4 fallback = {1, 1, 1, 1}) const;
    bool HasColor(std::string_view property) const;
    // Texture tiling and offset by property name; "_MainTex" is the main texture.
    void SetTextureScale(std::string_view property, glm::vec2 scale);
    void SetTextureOffset(std::string_view property, glm::vec2 offset);
    glm::vec2 GetTextureScale(std::string_view property) const;
    glm::vec2 GetTextureOffset(std::string_view property) const;
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;

    // A process-wide number told apart from every other material's, for grouping draws.
    uint32_t id() const { return id_; }
    // A hash of everything that changes how the material draws (kind, colours, properties, the
    // texture and its version, tiling, queue, sides): equal while nothing about it changed.
    uint64_t StateHash() const;

private:
    ShaderKind shader_;
    struct FloatProp {
        std::string name;
        float value;
    };
    struct ColorProp {
        std::string name;
        glm::vec4 value;
    };
    // A handful of properties per material: a flat list beats a map here.
    std::vector<FloatProp> floats_;
    std::vector<ColorProp> colors_;
    uint32_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

// The default queue of a shader kind.
int DefaultRenderQueue(ShaderKind kind);

}  // namespace engine
