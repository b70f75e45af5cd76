// render/renderer: the backend seam. Everything above it hands over a RenderFrame; below it sits
// either OpenGL (desktop GL 3.3 core, and GLES 3.0 on phones, from the same shader text) or the
// null backend of headless runs, which batches and counts exactly as the GL one but draws nothing.
//
// The GL backend needs a current context (engine/window makes one) and is the only code that
// touches GL: meshes and textures get their GPU copies on first use. Only one GL renderer lives
// at a time; assets outlive it and upload again into the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_queue.h"
#include "engine/render/frame.h"

namespace engine {

struct RenderStats {
    uint32_t passes = 0;     // camera passes drawn
    uint32_t drawCalls = 0;  // instanced draws issued
    uint32_t instances = 0;  // items drawn
    uint32_t triangles = 0;  // triangles drawn (instances counted)
    uint32_t culled = 0;     // items outside every view they were offered to
    uint32_t uploads = 0;    // meshes and textures sent to the GPU this frame
    uint32_t targetsKept = 0;  // render-target passes left out: the picture held was the same
};

enum class ShaderDialect { Desktop33, ES30 };

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws every camera of the frame. The screen is `screenWidth` x `screenHeight` pixels.
    virtual void Render(const RenderFrame& frame, int screenWidth, int screenHeight) = 0;
    const RenderStats& stats() const { return stats_; }
    virtual const char* name() const = 0;
    virtual bool headless() const = 0;
    // Reads what the last Render left on the screen, RGBA8, top row first. False when headless.
    virtual bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) { return false; }
    // Copies a render target's GPU image into its CPU pixels (top row first). False when headless
    // or when the texture is not a render target that has been drawn into.
    virtual bool ReadBack(Texture& target) { return false; }

protected:
    RenderStats stats_;
};

// A renderer that draws nothing but keeps the batching and counts (headless runs and tests).
std::unique_ptr<Renderer> CreateNullRenderer();

struct GLRendererDef {
    ShaderDialect dialect = ShaderDialect::Desktop33;
};
// The OpenGL backend; a GL 3.3 core (or GLES 3.0) context must be current. Returns null after one
// log line when a shader fails to build.
std::unique_ptr<Renderer> CreateGLRenderer(const GLRendererDef& def = {});

// What a shader variant computes; a draw gets the variant with only the features it uses.
namespace ShaderFeature {
constexpr uint32_t Texture = 1;   // samples the main texture (without: the texture is white)
constexpr uint32_t Fill = 2;      // lit: the fill height and colour (_FillRate, _FillColor)
constexpr uint32_t Fog = 4;       // lit: the camera's distance fog
constexpr uint32_t AlphaCut = 8;  // unlit kinds: discards pixels below the alpha cut-off
// Lit, for a mesh whose every triangle has one normal and a material seen from the front only:
// the light is worked out per vertex, and the rim and fog from what is linear across the face
// (the offset to the eye, the normal's part of it), so the result is the per-pixel one.
constexpr uint32_t Flat = 16;
constexpr uint32_t All = 31;
}  // namespace ShaderFeature

// The shader text for a kind in a dialect: one body, the version line and precision swapped;
// `features` picks the variant (every feature by default).
std::string ShaderSource(ShaderKind kind, bool fragment, ShaderDialect dialect,
                         uint32_t features = ShaderFeature::All);

}  // namespace engine
