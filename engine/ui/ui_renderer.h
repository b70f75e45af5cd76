// ui/ui_renderer: the UI pass, drawn after the 3D scene through the render backend.
//
// Each frame the canvases are walked (ui.h) and their elements' triangles gathered, in drawing
// order, into a few meshes: one per run of elements sharing a texture (a glyph page, a sprite
// sheet, none for flat colours). The pass is an orthographic camera over the screen in pixels that
// draws as an overlay (no depth cleared or tested) and sees layer kUILayer alone; its items are
// sprite-shaded, alpha blended, double sided and ordered by sortingOrder, so they draw exactly in
// walk order on any backend.
// Meshes, materials and vectors are kept between frames: a steady UI allocates nothing.
//
// Either hand the pass to the renderer alone after the 3D frame (Draw), or append it to the 3D
// frame (Append); the latter needs every 3D camera's culling mask to leave kUILayer out.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace engine {

class UIRenderer {
public:
    static constexpr uint8_t kUILayer = 5;
    static constexpr int kCameraDepth = 1000;

    UIRenderer();
    ~UIRenderer();

    // Walks the UI and rebuilds this frame's geometry for a screen of the given size in pixels.
    void Build(int screenWidth, int screenHeight);
    // Build, then append the UI camera and items to `frame`.
    void Append(RenderFrame& frame, int screenWidth, int screenHeight);
    // Build, then render the UI pass alone (after the 3D frame has been drawn).
    void Draw(Renderer& renderer, int screenWidth, int screenHeight);

    // The last build: the geometry, and the number of meshes (draw batches) it made.
    const UIGeometry& geometry() const { return geometry_; }
    size_t batchCount() const { return batchesUsed_; }

private:
    void AddTo(RenderFrame& frame) const;
    const Material* MaterialFor(const Texture* texture, const TexturePtr& keep);

    UIGeometry geometry_;
    std::vector<std::shared_ptr<Mesh>> meshes_;
    size_t batchesUsed_ = 0;
    struct MaterialEntry {
        TexturePtr texture;
        std::shared_ptr<Material> material;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, MaterialEntry> materials_;
    std::shared_ptr<Material> flat_;
    RenderFrame frame_;
    uint64_t builds_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
