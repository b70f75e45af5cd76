// rigidbody2d: a scene object that shows a body of a 2D world (physics2d_world.h).
//
// The component does not own its world: whoever owns the world (a screen, a mini-game) creates
// the body, binds it here, and steps the world. After every frame (LateUpdate) the object's
// Transform takes the body's angle as its local rotation about z and, when syncPosition is on,
// the body's position times unitsToLocal as its local x and y. A component whose world or body is
// gone reads as a still static body and ignores setters.
#pragma once

#include "engine/object/component.h"
#include "engine/physics2d/physics2d_world.h"

namespace engine {

class Rigidbody2D : public Component {
public:
    bool syncPosition = false;
    float unitsToLocal = 1.0f;

    void Bind(Physics2DWorld* world, Body2DId body);
    Physics2DWorld* world() const { return world_; }
    Body2DId body() const { return body_; }
    bool bound() const { return world_ && world_->IsValid(body_); }

    Body2DType bodyType() const;
    void SetBodyType(Body2DType type);
    float angularVelocity() const;  // radians per second
    void SetAngularVelocity(float radiansPerSecond);
    float angularDrag() const;
    void SetAngularDrag(float drag);
    float rotation() const;  // radians
    // One step's torque (see physics2d_world.h).
    void AddTorque(float torque);
    bool IsSleeping() const;

    // Writes the body's pose to the Transform now (LateUpdate does it every frame).
    void SyncTransform();
    void LateUpdate() override;

private:
    Physics2DWorld* world_ = nullptr;
    Body2DId body_;
};

}  // namespace engine
