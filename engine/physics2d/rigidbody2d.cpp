/*
 * Forwards each body property to the world through a stored pointer and body id, so no physics
 * state is kept here. Getters and setters test only the world pointer and pass the id on as it is,
 * while SyncTransform asks bound() first. Nothing has effect until Bind is called.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <glm/gtc/constants.hpp>

#include "engine/debug/check.h"
#include "engine/object/transform.h"

namespace engine {

void Rigidbody2D::Bind(Physics2DWorld* world, Body2DId body) {
    world_ = world;
    body_ = body;
    // Poses the object at once, so it does not keep its old pose until the next LateUpdate.
    SyncTransform();
}

Body2DType Rigidbody2D::bodyType() const {
    return world_ ? world_->GetType(body_) : Body2DType::Static;
}
void Rigidbody2D::SetBodyType(Body2DType type) {
    if (world_) world_->SetType(body_, type);
}
float Rigidbody2D::angularVelocity() const {
    return world_ ? world_->GetAngularVelocity(body_) : 0.0f;
}
void Rigidbody2D::SetAngularVelocity(float w) {
    if (world_) world_->SetAngularVelocity(body_, w);
}
float Rigidbody2D::angularDrag() const {
    return world_ ? world_->GetAngularDamping(body_) : 0.0f;
}
void Rigidbody2D::SetAngularDrag(float drag) {
    if (world_) world_->SetAngularDamping(body_, drag);
}
float Rigidbody2D::rotation() const {
    return world_ ? world_->GetAngle(body_) : 0.0f;
}
void Rigidbody2D::AddTorque(float torque) {
    if (world_) world_->ApplyTorque(body_, torque);
}
bool Rigidbody2D::IsSleeping() const {
    return world_ && world_->IsSleeping(body_);
}

void Rigidbody2D::SyncTransform() {
    if (!bound()) return;
    Transform* t = transform();
    DD_ASSERT(t, "a bound body sits on an object");
    // The world's angle is in radians: pi / 2 becomes 90 here, and local x and y rotation are set
    // to 0.
    t->SetLocalEulerAngles(Vec3(0, 0, glm::degrees(world_->GetAngle(body_))));
    if (syncPosition) {
        const glm::vec2 p = world_->GetPosition(body_) * unitsToLocal;
        // The body has no z, so the object's own is carried over.
        const Vec3 lp = t->localPosition();
        t->SetLocalPosition(Vec3(p.x, p.y, lp.z));
    }
}

void Rigidbody2D::LateUpdate() {
    SyncTransform();
}

}  // namespace engine
