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
// Neighbours with one material but meshes of their own (world labels: each text is its own small
// mesh) are merged into one mesh in world space, drawn once: a run of small meshes each seen
// once, none of them particles or fill-rate surfaces (those read their own mesh in the shader).
// The queue keeps its vectors between frames, so building it each frame allocates nothing once
// warm.
#pragma once

#include <cstdint>
#include <memory>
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
    // Model matrices, batch after batch, and each instance's tint beside them.
    const std::vector<glm::mat4>& instances() const { return instances_; }
    const std::vector<glm::vec4>& tints() const { return tints_; }

    // Limits of the merging of small meshes: vertices of one mesh, and of one merged mesh.
    static constexpr size_t kMergeMeshVertices = 256;
    static constexpr size_t kMergedVertices = 8192;
    // Items left out because they lay outside the view.
    uint32_t culled() const { return culled_; }
    // A hash of what the last Build drew, item by item in drawing order: each one's mesh (the
    // level of detail chosen) and its version, its material's state, model matrix and tint. Equal
    // while the picture would come out the same (the camera and light are the caller's to add).
    // 0 when an item shows a render target, whose pictures carry no version.
    uint64_t Signature(const RenderFrame& frame) const;

private:
    struct Entry {
        uint64_t key;
        float depth;
        uint32_t item;
        const Mesh* mesh;  // the item's mesh, or the level of detail chosen for this camera
    };
    std::vector<Entry> opaque_;
    std::vector<Entry> transparent_;
    void Emit(const RenderFrame& frame, const std::vector<Entry>& list);
    // Within each material, the meshes drawn once after the repeated ones, in key order.
    void GroupSingles(const RenderFrame& frame, std::vector<Entry>& list);
    std::vector<Entry> singles_;  // scratch of GroupSingles, kept so a frame allocates nothing
    bool Mergeable(const Entry& e, const DrawItem& it) const;

    std::vector<DrawBatch> batches_;
    std::vector<glm::mat4> instances_;
    std::vector<glm::vec4> tints_;
    // The merged meshes of the last Build (kept, so their buffers are reused frame after frame).
    std::vector<std::unique_ptr<Mesh>> merged_;
    size_t mergedUsed_ = 0;
    uint32_t culled_ = 0;
};

// True when the box (in world space, after `model`) may be seen through `viewProjection`.
bool BoundsVisible(const Bounds& local, const glm::mat4& model, const glm::mat4& viewProjection);

}  // namespace engine
