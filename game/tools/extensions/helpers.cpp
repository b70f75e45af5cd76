/*
 * Measures the meshes under an object as one box in that object's own space. Visit walks the
 * hierarchy, asks a replaceable provider for each object's mesh box and feeds the transformed
 * corners to Encapsulate. The provider is one process-wide setting, so replacing it changes every
 * later measurement.
 */
#include "game/tools/extensions/helpers.h"

#include "engine/object/transform.h"
#include "engine/render/components.h"

namespace Halvex::Tools::Extensions {

namespace {

Helpers::MeshBoundsProvider& Provider() {
    static Helpers::MeshBoundsProvider provider = &Helpers::MeshFilterBounds;
    return provider;
}

void Visit(const engine::GameObject& object, const engine::Transform& root, AABB& box) {
    if (std::optional<AABB> mesh = Provider()(object)) {
        const engine::Transform& t = *object.transform();
        for (const glm::vec3& corner : {mesh->min(), mesh->max()}) {
            box.Encapsulate(root.InverseTransformPoint(t.TransformPoint(corner)));
        }
    }
    for (const engine::Transform* child : object.transform()->children())
        Visit(*child->gameObject(), root, box);
}

}  // namespace

// Both corners are taken before center is written, because min() and max() are computed from
// center and extents. A zero box at the origin given (4, 0, 0) gets centre 2 and half-size 2 on x.
void AABB::Encapsulate(const glm::vec3& p) {
    const glm::vec3 lo = glm::min(min(), p);
    const glm::vec3 hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

glm::vec3 Helpers::With(const glm::vec3& v, std::optional<float> x, std::optional<float> y,
                        std::optional<float> z) {
    return glm::vec3(x.value_or(v.x), y.value_or(v.y), z.value_or(v.z));
}

AABB Helpers::GetLocalBoundsForObject(engine::GameObject* root) {
    AABB box;
    if (!root) return box;
    Visit(*root, *root->transform(), box);
    return box;
}

void Helpers::SetMeshBoundsProvider(MeshBoundsProvider provider) {
    // An empty provider restores the default, so Visit never calls an empty function.
    Provider() = provider ? std::move(provider) : MeshBoundsProvider(&Helpers::MeshFilterBounds);
}

std::optional<AABB> Helpers::MeshFilterBounds(const engine::GameObject& object) {
    const auto* filter = object.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->bounds().empty()) return std::nullopt;
    const engine::Bounds& b = filter->mesh->bounds();
    return AABB{b.center(), (b.max - b.min) * 0.5f};
}

}  // namespace Halvex::Tools::Extensions
