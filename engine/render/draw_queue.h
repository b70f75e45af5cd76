// render/draw_queue: turns a frame's items into the draws one camera makes.
//
// Both backends share it, so what gets batched and in which order is the same with or without a
// GPU (headless tests check it on the null backend). For one camera it keeps the items in the
// camera's culling mask whose bounds touch its view, then:
//   - opaque items (queue below 2500) are ordered by queue, shader, material and mesh, and every
//     run with one mesh and one material becomes a single instanced draw;
//   - transparent items are ordered by queue, then sorting order, then back to front by view
//     depth; neighbours with the same mesh and material still share a draw.
// A mesh with levels of detail is swapped for the coarser version its apparent size calls for.
// The queue keeps its vectors between frames, so building it each frame allocates nothing once
// warm.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/frame.h"

namespace engine {

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t firstInstance = 0;  // into DrawQueue::instances()
    uint32_t instanceCount = 0;
};

class DrawQueue {
public:
    // Rebuilds the draws of `camera` from `frame`.
    void Build(const RenderFrame& frame, const CameraView& camera);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    // Model matrices, batch after batch.
    const std::vector<glm::mat4>& instances() const { return instances_; }
    // Items left out because they lay outside the view.
    uint32_t culled() const { return culled_; }

private:
    struct Entry {
        uint64_t key;
        float depth;
        uint32_t item;
        const Mesh* mesh;  // the item's mesh, or the level of detail chosen for this camera
    };
    std::vector<Entry> opaque_;
    std::vector<Entry> transparent_;
    std::vector<DrawBatch> batches_;
    std::vector<glm::mat4> instances_;
    uint32_t culled_ = 0;
};

// True when the box (in world space, after `model`) may be seen through `viewProjection`.
bool BoundsVisible(const Bounds& local, const glm::mat4& model, const glm::mat4& viewProjection);

}  // namespace engine
