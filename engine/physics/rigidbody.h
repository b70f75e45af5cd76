// rigidbody: makes a scene object a moving body of the physics world.
//
// Dynamic (the default) the world moves it — gravity, forces, contacts — and writes its pose back
// to the Transform after each step. Kinematic (isKinematic) the game moves it: by its Transform,
// by MovePosition, or by the velocity it is given, which the world applies each step (swept, so a
// fast kinematic bullet never skips a trigger) and writes back to the Transform. The body's shape is
// the Collider on the same object (disabling that collider holds the body still); colliders on
// child objects move along with it. With no collider on its object it still moves but meets nothing.
//
// Settings made before the body exists (before the first OnEnable) are kept and applied then.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/object/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    bool isKinematic() const { return isKinematic_; }
    // Switching to kinematic stops the body; back to dynamic it starts from its current velocity.
    void SetIsKinematic(bool isKinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    // Acts at the next step; see PhysicsWorld::AddForce and AddExplosionForce.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step, sweeping. Dynamic: a teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    // The body's pose in the world (the Transform's once written back).
    glm::vec3 position() const;
    glm::quat rotation() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Engine side: the body that carries the motion.
    BodyHandle body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Collider;
    friend class PhysicsScene;

    void Bind();
    void Adopt(Collider* collider);
    void LosePrimary();
    void ApplySettings();
    void Release();

    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    uint32_t constraints_ = RigidbodyConstraints::None;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};

    bool bound_ = false;
    Collider* primary_ = nullptr;
    bool ownsBody_ = false;  // a body of its own, when no collider is on its object
    BodyHandle body_;
    int registryIndex_ = -1;
    uint32_t syncedVersion_ = 0;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
