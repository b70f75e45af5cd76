#include "engine/render/draw_queue.h"

#include <algorithm>
#include <cmath>

#include "engine/render/state_hash.h"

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
    tints_.clear();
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
    // The key orders meshes by address, so a repeated mesh may fall between meshes seen once and
    // split their merge: how many draws a frame takes would hang on where the heap put things.
    GroupSingles(frame, opaque_);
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
    tints_.reserve(opaque_.size() + transparent_.size());
    mergedUsed_ = 0;
    Emit(frame, opaque_);
    // No material is in both lists, so no batch spans them.
    Emit(frame, transparent_);
}

void DrawQueue::GroupSingles(const RenderFrame& frame, std::vector<Entry>& list) {
    size_t i = 0;
    while (i < list.size()) {
        const Material* material = frame.items[list[i].item].material;
        size_t end = i + 1;
        while (end < list.size() && frame.items[list[end].item].material == material) ++end;
        singles_.clear();
        size_t out = i;
        for (size_t k = i; k < end;) {
            size_t run = k + 1;
            while (run < end && list[run].mesh == list[k].mesh) ++run;
            if (run - k == 1) {
                singles_.push_back(list[k]);
            } else {
                for (size_t r = k; r < run; ++r) list[out++] = list[r];
            }
            k = run;
        }
        for (const Entry& e : singles_) list[out++] = e;
        i = end;
    }
}

uint64_t DrawQueue::Signature(const RenderFrame& frame) const {
    HashMix h;
    for (const std::vector<Entry>* list : {&opaque_, &transparent_}) {
        h.Add(list->size());
        for (const Entry& e : *list) {
            const DrawItem& it = frame.items[e.item];
            // A picture of another camera's picture changes without a version to tell it.
            if (it.material->mainTexture && it.material->mainTexture->renderTarget) return 0;
            h.Add(reinterpret_cast<uintptr_t>(e.mesh));
            h.Add(e.mesh->version());
            h.Add(reinterpret_cast<uintptr_t>(it.material));
            h.Add(it.material->StateHash());
            h.Add(it.model);
            h.Add(it.tint);
        }
    }
    return h.value;
}

bool DrawQueue::Mergeable(const Entry& e, const DrawItem& it) const {
    const ShaderKind kind = it.material->shader();
    // The tint goes into the vertex colours, which hold 0..1.
    const bool plainTint = glm::all(glm::lessThanEqual(it.tint, glm::vec4(1))) &&
                           glm::all(glm::greaterThanEqual(it.tint, glm::vec4(0)));
    return plainTint && e.mesh->vertices().size() <= kMergeMeshVertices && kind != ShaderKind::Particle &&
           kind != ShaderKind::Additive && !it.material->HasFloat("_FillRate");
}

void DrawQueue::Emit(const RenderFrame& frame, const std::vector<Entry>& list) {
    size_t i = 0;
    while (i < list.size()) {
        const DrawItem& first = frame.items[list[i].item];
        // The run of this material, and within it the run of this mesh.
        size_t sameMesh = i + 1;
        while (sameMesh < list.size() && list[sameMesh].mesh == list[i].mesh &&
               frame.items[list[sameMesh].item].material == first.material)
            ++sameMesh;
        // A mesh seen once among other small meshes of its material: merge the run of such.
        size_t end = i;
        size_t vertices = 0;
        auto single = [&](size_t k) {
            if (k >= list.size() || frame.items[list[k].item].material != first.material) return false;
            if (!Mergeable(list[k], frame.items[list[k].item])) return false;
            return k + 1 >= list.size() || list[k + 1].mesh != list[k].mesh ||
                   frame.items[list[k + 1].item].material != first.material;
        };
        while (single(end) && vertices + list[end].mesh->vertices().size() <= kMergedVertices) {
            vertices += list[end].mesh->vertices().size();
            ++end;
        }
        if (end - i >= 2) {
            if (mergedUsed_ == merged_.size()) {
                merged_.push_back(std::make_unique<Mesh>());
                merged_.back()->SetDynamic(true);
                merged_.back()->name = "merged";
            }
            Mesh& out = *merged_[mergedUsed_++];
            std::vector<Vertex>& v = out.EditVertices();
            std::vector<uint32_t>& idx = out.EditIndices();
            v.clear();
            idx.clear();
            for (size_t k = i; k < end; ++k) {
                const DrawItem& it = frame.items[list[k].item];
                const Mesh& m = *list[k].mesh;
                const glm::mat3 basis(it.model);
                // The normal matrix as the shaders make it: each axis divided by its squared scale.
                const glm::vec3 scale2 = glm::max(
                    glm::vec3(glm::dot(basis[0], basis[0]), glm::dot(basis[1], basis[1]), glm::dot(basis[2], basis[2])),
                    glm::vec3(1e-12f));
                const uint32_t count = static_cast<uint32_t>(m.vertices().size());
                bool valid = true;
                for (uint32_t index : m.indices()) valid &= index < count;
                if (!valid) continue;  // drawn alone it would be refused too
                const uint32_t base = static_cast<uint32_t>(v.size());
                for (Vertex x : m.vertices()) {
                    x.position = glm::vec3(it.model * glm::vec4(x.position, 1));
                    x.normal = basis * (x.normal / scale2);
                    x.color = glm::u8vec4(glm::round(glm::vec4(x.color) * it.tint));
                    v.push_back(x);
                }
                const size_t whole = m.indices().size() / 3 * 3;  // as a draw of it alone reads them
                for (size_t n = 0; n < whole; ++n) idx.push_back(base + m.indices()[n]);
            }
            out.Changed();
            batches_.push_back(DrawBatch{&out, first.material, static_cast<uint32_t>(instances_.size()), 1});
            instances_.push_back(glm::mat4(1));
            tints_.push_back(glm::vec4(1));
            i = end;
            continue;
        }
        batches_.push_back(DrawBatch{list[i].mesh, first.material, static_cast<uint32_t>(instances_.size()), 0});
        for (size_t k = i; k < sameMesh; ++k) {
            const DrawItem& it = frame.items[list[k].item];
            instances_.push_back(it.model);
            tints_.push_back(it.tint);
            ++batches_.back().instanceCount;
        }
        i = sameMesh;
    }
}

}  // namespace engine
