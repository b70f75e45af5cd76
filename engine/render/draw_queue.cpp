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
uint64_t OpaqueKey(const Material* mat, const Mesh* m) {
    uint64_t queue = static_cast<uint64_t>(std::clamp(mat->renderQueue, 0, 5000)) & 0x1fff;
    uint64_t shader = static_cast<uint64_t>(mat->shader()) & 0x7;
    uint64_t material = mat->id() & 0xfffff;
    uint64_t mesh = (reinterpret_cast<uintptr_t>(m) >> 4) & 0x3ffffff;
    return (queue << 50) | (shader << 47) | (material << 27) | (mesh << 1);
}
uint64_t TransparentKey(const Material* mat, const Mesh*, int16_t sortingOrder) {
    uint64_t queue = static_cast<uint64_t>(std::clamp(mat->renderQueue, 0, 5000)) & 0x1fff;
    uint64_t order = static_cast<uint64_t>(static_cast<int32_t>(sortingOrder) + 32768) & 0xffff;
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
    const bool ortho = camera.def.projection == ProjectionKind::Orthographic;
    // Apparent size = radius / (depth * tanHalf) for perspective, radius / size for orthographic.
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.def.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    for (uint32_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.mesh || !it.material || it.mesh->indices().empty()) continue;
        if (it.layer >= 32 || !(mask & (1u << it.layer))) continue;
        if (!BoundsVisible(it.mesh->bounds(), it.model, camera.viewProjection)) {
            ++culled_;
            continue;
        }
        const glm::vec3 centre = glm::vec3(it.model * glm::vec4(it.mesh->bounds().center(), 1));
        const float depth = glm::dot(centre - camPos, camFwd);
        const Mesh* mesh = it.mesh;
        if (!mesh->lods.empty()) {
            const glm::mat3 m(it.model);
            const float scale =
                std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
            const float radius = 0.5f * glm::length(mesh->bounds().size()) * scale;
            const float apparent = ortho ? radius / std::max(camera.def.orthographicSize, 1e-4f)
                                         : radius / (std::max(depth, 1e-3f) * tanHalf);
            mesh = mesh->ForScreenHeight(apparent * frame.lodBias);
        }
        if (it.material->transparent()) {
            transparent_.push_back({TransparentKey(it.material, mesh, it.sortingOrder), depth, i, mesh});
        } else {
            opaque_.push_back({OpaqueKey(it.material, mesh), 0, i, mesh});
        }
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.item < b.item;
    });
    // Submission order for equal keys and depths: overlays drawn by an orthographic camera keep the
    // order they were added in. (A plain sort with the item as the last key: stable_sort would
    // take a scratch buffer from the heap every frame.)
    // A depth that is not a number (a broken matrix) sorts as farthest, so the order stays strict.
    auto depthOf = [](const Entry& e) { return e.depth == e.depth ? e.depth : 3.0e38f; };
    std::sort(transparent_.begin(), transparent_.end(), [&](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        const float da = depthOf(a), db = depthOf(b);
        if (da != db) return da > db;
        return a.item < b.item;
    });
    instances_.reserve(opaque_.size() + transparent_.size());
    auto emit = [&](const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            const DrawItem& it = frame.items[e.item];
            if (batches_.empty() || batches_.back().mesh != e.mesh ||
                batches_.back().material != it.material) {
                batches_.push_back(
                    DrawBatch{e.mesh, it.material, static_cast<uint32_t>(instances_.size()), 0});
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
