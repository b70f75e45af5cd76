// overlap: exact tests on the world's convex volumes: the trigger test between two of them (one
// swept), and rays.
//
// Bullet's broadphase hands the world its candidate pairs; this decides whether a pair really
// touches during the step. A moving body is tested as the volume it sweeps over the step (its
// start volume extended along its motion relative to the other body), so a thin trigger cannot
// be skipped. Boxes against boxes — nearly every trigger pair in the game — use a separating-axis
// test; pairs with a sphere or capsule compare the distance between the cores (point, segment, or
// what they sweep) with the radii, by closest-point formulas or, where the distance has no simple
// closed form, by minimising it (it is convex in the sweep parameters). Touching counts.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_world.h"

namespace engine::overlap {

// A shape placed in the world.
struct Volume {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // columns: the shape's local x, y, z in world space (unit length)
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.0f;          // sphere, capsule
    float halfHeight = 0.0f;      // capsule: half the length of its core segment
    int direction = 1;            // capsule axis (column of `axes`)
};

// A volume for `shape` on a body at `position` / `rotation`. Sizes are taken as given (already valid).
Volume Place(const ShapeDef& shape, glm::vec3 position, const glm::mat3& rotation);
// World-space bounds of a volume.
void Bounds(const Volume& v, glm::vec3& min, glm::vec3& max);

// True when `a`, moving by `sweep` from where it is, touches `b` at some moment of the motion.
bool Overlaps(const Volume& a, glm::vec3 sweep, const Volume& b);

// The box-box case on its own.
bool BoxesOverlap(const Volume& a, glm::vec3 sweep, const Volume& b);

// Where a ray from `origin` along the unit vector `dir` first enters `v`, within maxDistance:
// distance and surface normal. A ray that starts inside a volume does not hit it.
bool Raycast(const Volume& v, glm::vec3 origin, glm::vec3 dir, float maxDistance, float& distance,
             glm::vec3& normal);

}  // namespace engine::overlap
