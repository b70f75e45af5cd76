// Helpers: small vector and scene-object operations the game's components share.
#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "engine/object/game_object.h"

namespace Halvex::Tools::Extensions {

// An axis-aligned box as a centre and half-sizes.
struct AABB {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // Grows the box to contain p.
    void Encapsulate(const glm::vec3& p);
};

class Helpers {
public:
    // v with each given component replaced: With(v, std::nullopt, 5.0f) sets only y.
    static glm::vec3 With(const glm::vec3& v, std::optional<float> x = std::nullopt,
                          std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);

    // The box, in root's local space, around the meshes of root and all its descendants. It starts
    // as a zero-size box at root's origin (so the origin is always inside), and for every object
    // with a mesh (depth first, in child order) grows to contain the two corners centre - extents
    // and centre + extents of the mesh's own box, carried through the object's transform into
    // world space and then into root's space. Only those two corners count, not all eight.
    static AABB GetLocalBoundsForObject(engine::GameObject* root);

    // What GetLocalBoundsForObject takes as an object's mesh box (in the object's own space). The
    // default reads the mesh of the object's MeshFilter; an empty result means "no mesh".
    using MeshBoundsProvider = std::function<std::optional<AABB>(const engine::GameObject&)>;
    static void SetMeshBoundsProvider(MeshBoundsProvider provider);
    // The mesh box of a MeshFilter with a non-empty mesh.
    static std::optional<AABB> MeshFilterBounds(const engine::GameObject& object);
};

}  // namespace Halvex::Tools::Extensions
