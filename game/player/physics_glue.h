// physics_glue: the few physics calls the run's components make, in one place, so the components
// read as the game's rules and the physics module's spelling lives here only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/overlap.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace Halvex::Scripts::Main::physics {

inline engine::GameObject* ObjectOf(engine::Collider* c) {
    return c ? c->gameObject() : nullptr;
}

inline void SetVelocity(engine::Rigidbody* rb, const engine::Vec3& v) {
    if (rb) rb->SetVelocity(v);
}
inline engine::Vec3 Velocity(const engine::Rigidbody* rb) {
    return rb ? rb->velocity() : engine::Vec3(0);
}
inline void SetKinematic(engine::Rigidbody* rb, bool on) {
    if (rb) rb->SetIsKinematic(on);
}
inline void SetColliderEnabled(engine::Collider* c, bool on) {
    if (c) c->SetEnabled(on);
}
// The first collider on an object (its trigger volume).
inline engine::Collider* ColliderOf(engine::GameObject* o) {
    return o ? o->GetComponent<engine::Collider>() : nullptr;
}

// The world position of a collider's shape centre.
inline engine::Vec3 WorldCentre(engine::Collider* c) {
    const engine::Transform* t = c->transform();
    return t->position() + t->rotation() * c->WorldShape().center;
}

// The distance between two points seen from above (height left out).
inline float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Whether two colliders' shapes touch where they stand now.
inline bool Touching(engine::Collider* a, engine::Collider* b) {
    const auto place = [](engine::Collider* c) {
        const engine::Transform* t = c->transform();
        return engine::overlap::Place(c->WorldShape(), t->position(), glm::mat3_cast(t->rotation()));
    };
    return engine::overlap::Overlaps(place(a), engine::Vec3(0), place(b));
}

// Trigger volumes (and solid colliders) on `layerMask` touching the sphere, into `out`.
inline void OverlapSphere(const engine::Vec3& center, float radius, uint32_t layerMask,
                          std::vector<engine::Collider*>& out) {
    engine::Physics::OverlapSphere(center, radius, out, layerMask, true);
}

}  // namespace Halvex::Scripts::Main::physics
