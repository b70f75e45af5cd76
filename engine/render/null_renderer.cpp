/*
 * Runs each camera through the real draw queue but draws nothing, only adding up what would have
 * been drawn, so culling and batching can be exercised without a window.
 */
#include "engine/render/renderer.h"

namespace engine {

namespace {

class NullRenderer final : public Renderer {
public:
    void Render(const RenderFrame& frame, int screenWidth, int screenHeight) override {
        // Cleared once per frame, not per camera, so the totals cover all cameras.
        stats_ = {};
        for (const CameraDef& def : frame.cameras) {
            int w = def.targetTexture ? def.targetTexture->width() : screenWidth;
            int h = def.targetTexture ? def.targetTexture->height() : screenHeight;
            glm::ivec4 vp = ViewportPixels(def.viewport, w, h);
            // An empty viewport has nothing to show, and its height is the divisor of the aspect
            // ratio below.
            if (vp.z <= 0 || vp.w <= 0) continue;
            queue_.Build(frame, MakeCameraView(def, static_cast<float>(vp.z) / vp.w));
            ++stats_.passes;
            stats_.culled += queue_.culled();
            for (const DrawBatch& b : queue_.batches()) {
                ++stats_.drawCalls;
                stats_.instances += b.instanceCount;
                // A 12-triangle mesh drawn 10 times adds 120 triangles but one draw call.
                stats_.triangles += static_cast<uint32_t>(b.mesh->triangleCount()) * b.instanceCount;
            }
        }
    }
    const char* name() const override { return "null"; }
    bool headless() const override { return true; }

private:
    DrawQueue queue_;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
