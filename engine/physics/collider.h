// collider: the physics shape of a scene object — a box, sphere or capsule — as a component.
//
// A collider puts its object into the physics world (Physics::world()). Without a Rigidbody on the
// object or a parent it is a static shape that follows its Transform (moving it teleports the shape:
// static and kinematic objects moved by the game's transforms every frame are the common case).
// With a Rigidbody on the same object it is that rigid body's shape; a collider on a child of a
// Rigidbody's object moves with the rigid body. The Transform's scale scales the shape (a mirrored
// axis by its size; an object scaled to nothing keeps the smallest shape, kMinShapeSize).
//
// Trigger colliders (isTrigger) give no contact response; they report OnTriggerEnter / Stay /
// Exit(other) after each physics step to every component of both objects — and of the rigid body's
// object, when that is a parent of the collider — once per overlap, for pairs whose layers meet and
// where at least one side has a Rigidbody or a static one is touched by a moving one (see
// physics_world.h for the rules). Disabling a collider or deactivating its object ends its
// overlaps with an Exit in the next step; a destroyed collider's overlaps end without one, as there
// is no collider left to hand over as `other`. Objects that are not active hear nothing.
#pragma once

#include <glm/vec3.hpp>

#include "engine/object/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    // The shape's centre in the object's local space.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    // The Rigidbody this collider belongs to (on its object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const { return rigidbody_; }

    // Engine side: the collider's body in the world (empty until the collider is first enabled).
    BodyHandle body() const { return body_; }
    // The shape in world units: sizes times the Transform's scale.
    ShapeDef WorldShape() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // The shape at scale 1, centre included.
    virtual ShapeDef LocalShape() const = 0;
    // Subclasses call this when their size changes.
    void ShapeChanged();

private:
    friend class Rigidbody;
    friend class PhysicsScene;

    void Release();

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    Rigidbody* rigidbody_ = nullptr;
    bool primary_ = false;  // the rigid body's own shape (same object), not a follower
    BodyHandle body_;
    int registryIndex_ = -1;
    int liveIndex_ = -1;  // in the scene's list of colliders switched on, -1 when off
    uint32_t syncedVersion_ = 0;
    glm::vec3 syncedScale_{1.0f};
    int syncedLayer_ = 0;
};

class BoxCollider : public Collider {
public:
    // Full extents in local space (1 x 1 x 1 by default).
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& size);

protected:
    ShapeDef LocalShape() const override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    ShapeDef LocalShape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    // End to end, caps included.
    float height() const { return height_; }
    void SetHeight(float height);
    // The local axis it lies along: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int direction);

protected:
    ShapeDef LocalShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
