// render/primitives: the built-in shapes every scene is assembled from.
//
// Each function builds a fresh mesh centred on the origin (planes lie in XZ facing +y; quads lie in
// XY facing -z, towards a camera that looks along +z). Build them once and share the result.
// Vertex colours are white, so a material's colour shows as is.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine::primitives {

std::shared_ptr<Mesh> Box(glm::vec3 size = {1, 1, 1});
// A box whose edges are rounded with `radius` (clamped to half the smallest side).
std::shared_ptr<Mesh> RoundedBox(glm::vec3 size = {1, 1, 1}, float radius = 0.1f, int segments = 3);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
// Along y, `height` tall.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
// Along y, `height` tall including both half-spheres.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 6);
// Base at y = -height / 2, tip at +height / 2.
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 24);
// Around y: the ring's radius, the tube's radius.
std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.15f, int segments = 32, int sides = 12);
// In XZ facing +y; uv spans 0..1 over the plane.
std::shared_ptr<Mesh> Plane(float width = 1, float depth = 1, int subdivisions = 1);
// In XY facing -z; uv (0,0) bottom-left.
std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);

}  // namespace engine::primitives
