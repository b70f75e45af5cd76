#include "engine/render/draw_queue.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool BoundsVisible(const Bounds& local, const glm::mat4& model, const glm::mat4& vp) {
    if (local.empty()) return false;
    // Clip-space test of the eight corners: the box is out only when every corner is beyond the
    // same plane. Cheap enough for a few thousand items, and never culls a visible one.
    glm::mat4 m = vp * model;
    uint32_t outside = 0x3f;
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                    (i & 4) ? local.max.z : local.min.z, 1);
        glm::vec4 p = m * c;
        uint32_t bits = 0;
        if (p.x < -p.w) bits |= 1;
        if (p.x > p.w) bits |= 2;
        if (p.y < -p.w) bits |= 4;
        if (p.y > p.w) bits |= 8;
        if (p.z < -p.w) bits |= 16;
        if (p.z > p.w) bits |= 32;
        outside &= bits;
        if (!outside) return true;
    }
    return outside == 0;
}

namespace {
// Opaque order: queue, then shader kind (fewest program switches), then material, then mesh.
uint64_t OpaqueKey(const DrawItem& it) {
    uint64_t queue = static_cast<uint64_t>(std::clamp(it.material->renderQueue, 0, 5000)) & 0x1fff;
    uint64_t shader = static_cast<uint64_t>(it.material->shader()) & 0x7;
    uint64_t material = it.material->id() & 0xfffff;
    uint64_t mesh = (reinterpret_cast<uintptr_t>(it.mesh) >> 4) & 0x3ffffff;
    return (queue << 50) | (shader << 47) | (material << 27) | (mesh << 1);
}
uint64_t TransparentKey(const DrawItem& it) {
    uint64_t queue = static_cast<uint64_t>(std::clamp(it.material->renderQueue, 0, 5000)) & 0x1fff;
    uint64_t order = static_cast<uint64_t>(static_cast<int32_t>(it.sortingOrder) + 32768) & 0xffff;
    return (queue << 16) | order;
}
}  // namespace

void DrawQueue::Build(const RenderFrame& frame, const CameraView& camera) {
    opaque_.clear();
    transparent_.clear();
    batches_.clear();
    instances_.clear();
    culled_ = 0;
    const uint32_t mask = camera.def.cullingMask;
    const glm::vec3 camPos = camera.position();
    const glm::vec3 camFwd = camera.forward();
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.mesh || !it.material || it.mesh->indices().empty()) continue;
        if (it.layer >= 32 || !(mask & (1u << it.layer))) continue;
        if (!BoundsVisible(it.mesh->bounds(), it.model, camera.viewProjection)) {
            ++culled_;
            continue;
        }
        if (it.material->transparent()) {
            glm::vec3 centre = glm::vec3(it.model * glm::vec4(it.mesh->bounds().center(), 1));
            transparent_.push_back({TransparentKey(it), glm::dot(centre - camPos, camFwd), i});
        } else {
            opaque_.push_back({OpaqueKey(it), 0, i});
        }
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.item < b.item;
    });
    // Stable in submission order for equal keys and depths: overlays drawn by an orthographic
    // camera keep the order they were added in.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.depth > b.depth;
    });
    instances_.reserve(opaque_.size() + transparent_.size());
    auto emit = [&](const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            const DrawItem& it = frame.items[e.item];
            if (batches_.empty() || batches_.back().mesh != it.mesh || batches_.back().material != it.material) {
                batches_.push_back(DrawBatch{it.mesh, it.material, static_cast<uint32_t>(instances_.size()), 0});
            }
            instances_.push_back(it.model);
            ++batches_.back().instanceCount;
        }
    };
    emit(opaque_);
    // No material is in both lists, so no batch spans them.
    emit(transparent_);
}

}  // namespace engine
