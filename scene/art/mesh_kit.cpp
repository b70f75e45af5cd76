/*
 * Gathers painted copies of primitive shapes in one vertex and index buffer, then turns them into
 * a single mesh. Both Add forms end in the matrix one; Build welds the result and moves the
 * buffers out. WithLod works on meshes already built.
 */
#include "scene/art/mesh_kit.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/transform.h"
#include "engine/render/material.h"

namespace dd::art {

glm::vec4 Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

MeshKit& MeshKit::Add(const engine::Mesh& part, const glm::mat4& transform, glm::vec4 color) {
    std::vector<engine::Vertex> v = part.vertices();
    engine::meshutil::Transform(v, transform);
    // Clamping first keeps the byte casts in range, and the added 0.5 makes their truncation
    // round: 0.5 gives 128, 1.0 gives 255.5 and so 255.
    const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    const glm::u8vec4 byte{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                           static_cast<uint8_t>(c.a)};
    for (auto& x : v) x.color = byte;
    engine::meshutil::Append(vertices_, indices_, v, part.indices());
    return *this;
}

MeshKit& MeshKit::Add(const engine::Mesh& part, glm::vec3 position, glm::vec3 scale, glm::vec4 color,
                      glm::vec3 eulerDegrees) {
    // Scale acts first, along the part's own axes: the coin's disc is thinned in y, then turned
    // upright.
    glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(engine::EulerToQuat(eulerDegrees)) *
                  glm::scale(glm::mat4(1), scale);
    return Add(part, m, color);
}

std::shared_ptr<engine::Mesh> MeshKit::Build(std::string name) {
    engine::meshutil::Weld(vertices_, indices_);
    auto m = std::make_shared<engine::Mesh>(std::move(vertices_), std::move(indices_), std::move(name));
    // Moved-from vectors have unspecified contents; clearing them lets one kit build again, as the
    // cash meshes do.
    vertices_.clear();
    indices_.clear();
    return m;
}

engine::MeshPtr WithLod(std::shared_ptr<engine::Mesh> fine, engine::MeshPtr coarse, float belowScreenHeight) {
    if (coarse) fine->lods.push_back(engine::MeshLod{std::move(coarse), belowScreenHeight});
    return fine;
}

std::shared_ptr<engine::Material> VertexColorMaterial(const char* name, float rim) {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::Lit, glm::vec4(1), name);
    m->SetFloat("_Rim", rim);
    return m;
}

}  // namespace dd::art
