/*
 * Keeps a mesh's vertices, indices and bounds in step with a version number, and offers helpers
 * that work on bare vertex and index lists before they become a mesh. Each change of geometry goes
 * through Changed(), which takes a new version; the flat-shading answer is cached against that
 * version, as the GPU copy is. Code that edits the lists in place must therefore call Changed()
 * before anything reads the bounds or draws.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace engine {

Bounds Bounds::Transformed(const glm::mat4& m) const {
    Bounds out;
    // Without this the sentinel corners at 1e30 would be transformed into a huge box that looks
    // filled.
    if (empty()) return out;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the corner: i = 5 (binary 101) takes max.x, min.y, max.z.
        glm::vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        out.Encapsulate(glm::vec3(m * glm::vec4(c, 1)));
    }
    return out;
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string meshName)
    : name(std::move(meshName)) {
    SetData(std::move(vertices), std::move(indices));
}

// The version, the flat-shading cache and the GPU slot are left out on purpose of the list, so
// they take their defaults: a new version and no GPU data.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      lods(other.lods),
      vertices_(other.vertices_),
      indices_(other.indices_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    lods = other.lods;
    vertices_ = other.vertices_;
    indices_ = other.indices_;
    bounds_ = other.bounds_;
    dynamic_ = other.dynamic_;
    // This mesh keeps its own GPU slot, so only a new version shows that the slot's contents are
    // stale.
    version_ = NextAssetVersion();
    return *this;
}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    Changed(true);
}

void Mesh::Changed(bool recomputeBounds) {
    // The version moves even when the bounds are kept, since the vertices may still have changed.
    // Passing false preserves a box given to SetBounds(); passing true replaces it.
    version_ = NextAssetVersion();
    if (!recomputeBounds) return;
    bounds_ = Bounds{};
    for (const Vertex& v : vertices_) bounds_.Encapsulate(v.position);
}

bool Mesh::flatShaded() const {
    if (flatVersion_ == version_) return flat_;
    // Normals of one face built once are equal to the bit; the tolerance only forgives rounding.
    constexpr float kSameDirection = 0.99999f;
    // A mesh without triangles is not flat, and neither is one with an index past the end of the
    // vertices.
    bool flat = !indices_.empty();
    const size_t count = vertices_.size();
    for (size_t i = 0; flat && i + 2 < indices_.size(); i += 3) {
        const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= count || b >= count || c >= count) {
            flat = false;
            break;
        }
        const glm::vec3 &na = vertices_[a].normal, &nb = vertices_[b].normal, &nc = vertices_[c].normal;
        const float la = glm::dot(na, na);
        // Compares cosines without needing unit normals: dot(a, b) against 0.99999 |a||b| allows
        // about a quarter of a degree. A first normal near zero has no direction and fails.
        flat = la > 1e-12f && glm::dot(na, nb) >= kSameDirection * std::sqrt(la * glm::dot(nb, nb)) &&
               glm::dot(na, nc) >= kSameDirection * std::sqrt(la * glm::dot(nc, nc));
    }
    flat_ = flat;
    flatVersion_ = version_;
    return flat_;
}

namespace meshutil {

void ComputeSmoothNormals(std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    for (Vertex& v : vertices) v.normal = glm::vec3(0);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // Left unnormalized: the cross product is twice the triangle's area long, so a triangle of
        // area 2 pulls four times as hard as one of area 0.5. Only vertices shared by index are
        // blended; duplicates at one position keep a hard edge.
        glm::vec3 n = FrontNormal(a.position, b.position, c.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        // A vertex used by no triangle, or whose normals cancel out, gets straight up instead of a
        // division by zero.
        v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
    }
}

void AddTriangleFacing(const std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, uint32_t i,
                       uint32_t j, uint32_t k, const glm::vec3& outward) {
    glm::vec3 n = FrontNormal(vertices[i].position, vertices[j].position, vertices[k].position);
    // Swapping two corners reverses the winding. A triangle edge-on to `outward` (dot of 0) keeps
    // the order given.
    if (glm::dot(n, outward) < 0) std::swap(j, k);
    indices.push_back(i);
    indices.push_back(j);
    indices.push_back(k);
}

void Append(std::vector<Vertex>& va, std::vector<uint32_t>& ia, const std::vector<Vertex>& vb,
            const std::vector<uint32_t>& ib) {
    // Taken before the insert: with 4 vertices already there, incoming indices 0, 1, 2 become 4,
    // 5, 6. The two vertex lists must be different vectors, as insert() cannot take a range from
    // its own.
    uint32_t base = static_cast<uint32_t>(va.size());
    va.insert(va.end(), vb.begin(), vb.end());
    ia.reserve(ia.size() + ib.size());
    for (uint32_t i : ib) ia.push_back(base + i);
}

// Keeps the first of each set of equal vertices, in order. For A B A C the output is A B C and
// remap is 0 1 0 2, so indices 2 3 1 become 0 2 1. Equality is bitwise: 0.0 and -0.0 stay apart.
void Weld(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
    static_assert(sizeof(Vertex) == 36, "Vertex must have no padding to be compared as bytes");
    struct Hash {
        size_t operator()(const Vertex& v) const {
            const auto* b = reinterpret_cast<const unsigned char*>(&v);
            size_t h = 1469598103934665603ull;
            for (size_t i = 0; i < sizeof(Vertex); ++i) h = (h ^ b[i]) * 1099511628211ull;
            return h;
        }
    };
    struct Eq {
        bool operator()(const Vertex& a, const Vertex& b) const {
            return std::memcmp(&a, &b, sizeof(Vertex)) == 0;
        }
    };
    std::unordered_map<Vertex, uint32_t, Hash, Eq> seen;
    seen.reserve(vertices.size());
    std::vector<Vertex> out;
    out.reserve(vertices.size());
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        auto [it, fresh] = seen.emplace(vertices[i], static_cast<uint32_t>(out.size()));
        if (fresh) out.push_back(vertices[i]);
        remap[i] = it->second;
    }
    for (uint32_t& i : indices) i = remap[i];
    vertices = std::move(out);
}

void Transform(std::vector<Vertex>& vertices, const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1,
    // 0) turns into (0.5, 1, 0) before normalizing. The matrix must be invertible, so no axis may
    // be scaled to zero.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Vertex& v : vertices) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1));
        v.normal = glm::normalize(nm * v.normal);
    }
}

}  // namespace meshutil
}  // namespace engine
