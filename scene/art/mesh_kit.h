// art/mesh_kit: composing one mesh out of primitive shapes, each placed and painted in vertex
// colour, so a prop of many parts (a chest, a pet, a gate frame) is one draw. Materials of such
// meshes are white: the vertex colours are the look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace dd::art {

// Colour from 0xRRGGBB.
glm::vec4 Hex(uint32_t rgb, float alpha = 1);

class MeshKit {
public:
    // Adds `part` moved by `transform`, every vertex painted `color`.
    MeshKit& Add(const engine::Mesh& part, const glm::mat4& transform, glm::vec4 color);
    // Shorthand: scaled, then turned by `eulerDegrees` (as the transform does), then placed.
    MeshKit& Add(const engine::Mesh& part, glm::vec3 position, glm::vec3 scale, glm::vec4 color,
                 glm::vec3 eulerDegrees = glm::vec3(0));
    bool empty() const { return vertices_.empty(); }
    // The mesh so far (welded); the kit is emptied.
    std::shared_ptr<engine::Mesh> Build(std::string name);

private:
    std::vector<engine::Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

// The detailed mesh with a coarse version attached as its level of detail for far away.
engine::MeshPtr WithLod(std::shared_ptr<engine::Mesh> fine, engine::MeshPtr coarse,
                        float belowScreenHeight = 0.04f);

// A white lit material: vertex colours carry the look (see MeshKit).
std::shared_ptr<engine::Material> VertexColorMaterial(const char* name, float rim = 0.22f);

}  // namespace dd::art
