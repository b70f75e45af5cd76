// physics_scene: inside the physics module — the one world of the scene's colliders and rigid bodies,
// the registry of those components, and the step that ties them to their Transforms.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsScene {
public:
    static PhysicsScene& Get();

    PhysicsWorld& world() { return *world_; }

    void Add(Collider* c);
    void Remove(Collider* c);
    // A collider switched on or off: a step looks at the ones switched on only.
    void SetLive(Collider* c, bool live);
    void Add(Rigidbody* r);
    void Remove(Rigidbody* r);
    // Makes `c` move along with the rigid body `r` of a parent object.
    void Follow(Collider* c, Rigidbody* r);
    // Colliders attached to `r` move on with the nearest other rigid body above them, or go back to
    // being static shapes.
    void Detach(Rigidbody* r);

    void Simulate(float seconds);
    void Reset();

    // The collider a body's user id names, if it is still alive.
    static Collider* ColliderOf(uint64_t userId);
    static uint64_t UserIdOf(const Collider* c);

    // Brings moved transforms into the world: a step does it first, and so does every query, so a
    // query made after a level was built (or an object moved) in the same frame sees it where it is.
    void PushTransforms();

private:
    PhysicsScene();
    void PullTransforms();
    void DeliverTriggers();

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> live_;  // of colliders_, the ones switched on
    std::vector<Rigidbody*> rigidbodies_;
};

}  // namespace engine
