// render/mesh: geometry as the CPU sees it, shared between every object that draws it.
//
// A Mesh holds vertices (position, normal, uv, colour) and triangle indices plus its bounds. The
// GPU copy is made lazily by whichever backend draws it first and refreshed when the version
// changes, so building meshes never needs a window. Meshes are shared assets: hand out
// std::shared_ptr<const Mesh> and never copy one per object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/state_hash.h"

namespace engine {

// Backend data attached to an asset (buffers, texture objects). Made and read only by the backend
// that draws the asset; the asset frees it when it goes.
class GpuSlot {
public:
    virtual ~GpuSlot() = default;
};

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 0, -1};
    glm::vec2 uv{0};
    glm::u8vec4 color{255, 255, 255, 255};
};

// Axis-aligned box. An empty box has min > max.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool empty() const { return min.x > max.x; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return empty() ? glm::vec3(0) : max - min; }
    void Encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        if (b.empty()) return;
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    // The bounds of this box after a transform (the box around the eight moved corners).
    Bounds Transformed(const glm::mat4& m) const;
};

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

// A coarser stand-in for a mesh, drawn once the mesh looks smaller than `belowScreenHeight`
// (its bounding sphere's diameter as a fraction of the viewport's height).
struct MeshLod {
    MeshPtr mesh;
    float belowScreenHeight = 0.05f;
};

class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string name = {});
    // A copy shares no GPU data: it uploads its own when first drawn.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // Replaces the geometry; bounds are recomputed and the GPU copy refreshed on the next draw.
    void SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    // Geometry edited in place (trails, particles, text): call Changed() once done.
    std::vector<Vertex>& EditVertices() { return vertices_; }
    std::vector<uint32_t>& EditIndices() { return indices_; }
    void Changed(bool recomputeBounds = true);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    const Bounds& bounds() const { return bounds_; }
    // For geometry whose drawn extent is larger than its vertices (particles spread in the shader).
    void SetBounds(const Bounds& b) { bounds_ = b; }
    // Meshes rebuilt often ask the backend for buffers meant for streaming.
    bool dynamic() const { return dynamic_; }
    void SetDynamic(bool on) { dynamic_ = on; }
    // Rises on every change; the backend compares it with what it uploaded.
    uint32_t version() const { return version_; }
    // True when the three vertices of every triangle share one normal (boxes, planes, faceted
    // shapes): light worked out per vertex is then exact. Found once per version.
    bool flatShaded() const;

    std::string name;
    // Coarser versions, finest first (each with a smaller threshold than the one before). The
    // draw queue picks one per item and camera; nothing else needs to know.
    std::vector<MeshLod> lods;
    // The version to draw at a given apparent size (this mesh, or one of its lods).
    const Mesh* ForScreenHeight(float fraction) const {
        const Mesh* pick = this;
        for (const MeshLod& l : lods)
            if (l.mesh && fraction < l.belowScreenHeight) pick = l.mesh.get();
        return pick;
    }

    // Backend side only.
    GpuSlot* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuSlot> slot) const { gpu_ = std::move(slot); }

private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint32_t version_ = NextAssetVersion();
    bool dynamic_ = false;
    mutable uint32_t flatVersion_ = 0;  // the version flat_ was found for
    mutable bool flat_ = false;
    mutable std::unique_ptr<GpuSlot> gpu_;
};

// Helpers for mesh builders.
namespace meshutil {
// The normal of the side of triangle (a, b, c) that is its front face: the world is left-handed
// and front faces wind counter-clockwise on screen.
inline glm::vec3 FrontNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::cross(c - a, b - a);
}
// Appends triangle (i, j, k), flipped if needed so its front faces along `outward`.
void AddTriangleFacing(const std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, uint32_t i,
                       uint32_t j, uint32_t k, const glm::vec3& outward);
// Sets each vertex normal to the area-weighted mean of its triangles' normals.
void ComputeSmoothNormals(std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
// Appends b to a (indices re-based).
void Append(std::vector<Vertex>& va, std::vector<uint32_t>& ia, const std::vector<Vertex>& vb,
            const std::vector<uint32_t>& ib);
// Merges vertices that are identical in every attribute, remapping the indices.
void Weld(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices);
// Applies a transform to positions and normals in place.
void Transform(std::vector<Vertex>& vertices, const glm::mat4& m);
}  // namespace meshutil

}  // namespace engine
