// physics_world: one 3D physics world of bodies addressed by handle, stepped by the fixed step.
//
// Bullet runs the world (broadphase, rigid-body dynamics, contacts between solid bodies). On top
// of it this module gives what the game relies on: trigger volumes with enter / stay / exit events
// exactly once per overlap, layers with a collision matrix (see physics.h), kinematic bodies that
// move by the velocity the game gives them, and sweeping, so a small fast body never skips a thin
// trigger whatever the step length.
//
// Bodies. A body is static (placed by the game, never simulated), kinematic (moved by the game:
// by SetPosition/SetRotation, by MovePosition, or by the velocity it was given) or dynamic
// (simulated: mass, gravity, forces, drag, frozen axes, sleeping). Any body can be a trigger (no
// contact response, only events) or solid. Its shape is a box, sphere or capsule with a local
// centre offset; the offset point is also a dynamic body's centre of mass.
//
// Trigger events. Two enabled bodies whose layers meet produce events when at least one is a
// trigger and at least one is not static. A step tests the volume each body sweeps over the step
// by its velocity (or MovePosition), relative to the other body; SetPosition is a teleport and is
// never swept. After the step: Enter the first step a pair overlaps, Stay every later step it
// still does, Exit once in the step it stops — or in the next step after either body is disabled
// or destroyed. Events are never delivered during the step: TriggerEvents() is the step's list
// (valid until the next Step), in a fixed order; a listener, if set, gets the same events after
// the step with the world locked: bodies created or destroyed from the listener join or leave the
// world once the last event is delivered. Stepping from a listener is refused.
//
// Joints. A joint holds one body to another (or to the world) at a shared point. Each of its six
// axes — three of movement, three of turning, in the joint's own frame — is locked, limited, free
// or sprung back toward the pose the two bodies had when the joint was made (Bullet's six-axis
// spring constraint). A joint goes with either of its bodies.
//
// A handle that is stale (destroyed body or joint) reads as defaults and ignores setters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct BodyHandle {
    uint32_t index = 0;  // 0 is never a live body
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const BodyHandle&) const = default;
};

struct JointHandle {
    uint32_t index = 0;  // 0 is never a live joint
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const JointHandle&) const = default;
};

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };
enum class ShapeType : uint8_t { Box, Sphere, Capsule };
// How AddForce's vector acts: Force and Acceleration over the step (Acceleration ignores mass),
// Impulse and VelocityChange at once (VelocityChange ignores mass).
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };
enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

// Frozen axes of a dynamic body, in world axes; combine with |.
struct RigidbodyConstraints {
    enum : uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

struct ShapeDef {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule, end to end with its caps
    int direction = 1;            // capsule axis in the body's frame: 0 x, 1 y, 2 z
    glm::vec3 center{0.0f};       // the shape's centre in the body's frame

    static ShapeDef Box(glm::vec3 halfExtents, glm::vec3 center = glm::vec3(0.0f));
    static ShapeDef Sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
    static ShapeDef Capsule(float radius, float height, int direction = 1,
                            glm::vec3 center = glm::vec3(0.0f));
    bool operator==(const ShapeDef&) const = default;
};

// The smallest size a shape has on any axis. A shape given a size below it (zero, negative, not a
// number) is corrected with a warning; a collider whose object is scaled down to nothing (a pop-in
// from scale 0) is that small by right and asks for no more.
inline constexpr float kMinShapeSize = 1e-4f;

struct BodyDef {
    BodyType type = BodyType::Static;
    ShapeDef shape;
    bool isTrigger = false;
    bool enabled = true;
    // Off: the body moves (and falls) but meets nothing and no query finds it.
    bool detectCollisions = true;
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // radians per second
    // Dynamic bodies only.
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    uint32_t constraints = RigidbodyConstraints::None;
    // Handed back in events and query results.
    void* userPointer = nullptr;
    uint64_t userId = 0;
};

// Per axis (x, y, z of the joint frame): lower == upper locks it, lower < upper limits it to that
// range, lower > upper leaves it free. Turning limits are radians; y must stay within ±pi/2.
// A stiffness above 0 springs the axis back to the pose at creation (force per unit of distance,
// or torque per radian); damping slows that motion (force per unit of speed).
struct JointDef {
    BodyHandle bodyA;
    BodyHandle bodyB;  // empty: bodyA is held to the world, and frameB is in world space
    // The joint's point and axes in each body's own frame (its origin, as SetPose places it).
    glm::vec3 anchorA{0.0f};
    glm::quat axesA{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 anchorB{0.0f};
    glm::quat axesB{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linearLower{0.0f}, linearUpper{0.0f};
    glm::vec3 angularLower{0.0f}, angularUpper{0.0f};
    glm::vec3 linearStiffness{0.0f}, linearDamping{0.0f};
    glm::vec3 angularStiffness{0.0f}, angularDamping{0.0f};
    // Off (the default): the two bodies never touch each other.
    bool collideConnected = false;
};

struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    BodyHandle a, b;  // a.index < b.index
    void* userA = nullptr;
    void* userB = nullptr;
    uint64_t idA = 0, idB = 0;
};

struct RayHit {
    BodyHandle body;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    void* userPointer = nullptr;
    uint64_t userId = 0;
};

class PhysicsWorld {
public:
    using TriggerListener = std::function<void(const TriggerEvent&)>;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a body; bad sizes or masses are clamped with a log line.
    BodyHandle CreateBody(const BodyDef& def);
    // Removes a body; its overlaps end with Exit events in the next step.
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    size_t bodyCount() const;

    // Pose of the body's origin. Setting it teleports (no sweep) and wakes a dynamic body.
    void SetPosition(BodyHandle body, glm::vec3 position);
    void SetRotation(BodyHandle body, glm::quat rotation);
    void SetPose(BodyHandle body, glm::vec3 position, glm::quat rotation);
    glm::vec3 GetPosition(BodyHandle body) const;
    glm::quat GetRotation(BodyHandle body) const;
    // Kinematic: moves to the target during the next step (swept, pushes dynamic bodies).
    // Other types: a teleport.
    void MovePosition(BodyHandle body, glm::vec3 position);
    void MoveRotation(BodyHandle body, glm::quat rotation);

    // Kinematic and dynamic bodies move by their velocity; static bodies keep it but stay put.
    void SetVelocity(BodyHandle body, glm::vec3 velocity);
    glm::vec3 GetVelocity(BodyHandle body) const;
    void SetAngularVelocity(BodyHandle body, glm::vec3 radiansPerSecond);
    glm::vec3 GetAngularVelocity(BodyHandle body) const;

    // Switching to kinematic stops the body (velocity 0); to dynamic, it keeps its velocity.
    void SetBodyType(BodyHandle body, BodyType type);
    BodyType GetBodyType(BodyHandle body) const;
    void SetTrigger(BodyHandle body, bool isTrigger);
    bool IsTrigger(BodyHandle body) const;
    // A disabled body takes part in nothing (no contacts, events, queries, motion).
    void SetEnabled(BodyHandle body, bool enabled);
    bool IsEnabled(BodyHandle body) const;
    void SetDetectCollisions(BodyHandle body, bool detect);
    bool GetDetectCollisions(BodyHandle body) const;
    void SetLayer(BodyHandle body, int layer);
    int GetLayer(BodyHandle body) const;
    void SetShape(BodyHandle body, const ShapeDef& shape);
    ShapeDef GetShape(BodyHandle body) const;
    void SetUserData(BodyHandle body, void* userPointer, uint64_t userId);
    void* GetUserPointer(BodyHandle body) const;
    uint64_t GetUserId(BodyHandle body) const;

    // Dynamic-body settings (kept for the other types, used once a body becomes dynamic).
    void SetMass(BodyHandle body, float mass);
    float GetMass(BodyHandle body) const;
    void SetUseGravity(BodyHandle body, bool useGravity);
    bool GetUseGravity(BodyHandle body) const;
    void SetDrag(BodyHandle body, float drag);
    float GetDrag(BodyHandle body) const;
    void SetAngularDrag(BodyHandle body, float angularDrag);
    float GetAngularDrag(BodyHandle body) const;
    void SetConstraints(BodyHandle body, uint32_t constraints);
    uint32_t GetConstraints(BodyHandle body) const;

    // Forces act on enabled dynamic bodies only and wake them.
    void AddForce(BodyHandle body, glm::vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `center`, full at the centre and falling linearly to nothing at `radius`
    // (radius 0: full force at any distance). Distance is measured to the body's centre of mass;
    // the direction is taken from a point `upwardsModifier` below the centre, which lifts bodies.
    void AddExplosionForce(BodyHandle body, float force, glm::vec3 center, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    bool IsSleeping(BodyHandle body) const;
    void Sleep(BodyHandle body);
    void WakeUp(BodyHandle body);

    void SetGravity(glm::vec3 gravity);
    glm::vec3 gravity() const;

    // Adds a joint; an empty or stale body gives an empty handle and a log line, numbers that are
    // not finite are taken as 0 (with a log line).
    JointHandle CreateJoint(const JointDef& def);
    void DestroyJoint(JointHandle joint);
    bool IsValid(JointHandle joint) const;
    size_t jointCount() const;
    // A disabled joint holds nothing until enabled again.
    void SetJointEnabled(JointHandle joint, bool enabled);
    bool IsJointEnabled(JointHandle joint) const;

    // Advances the world by `seconds` and collects the step's trigger events.
    void Step(float seconds);
    const std::vector<TriggerEvent>& TriggerEvents() const;
    void SetTriggerListener(TriggerListener listener);
    bool locked() const;

    // Enabled bodies on `layerMask` that touch the sphere, sorted by handle index, into `out`
    // (cleared first). Returns the count.
    size_t OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                         std::vector<BodyHandle>& out) const;
    // The nearest enabled body on `layerMask` along the ray within maxDistance.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                 bool includeTriggers, RayHit* hit) const;

    // Pairs overlapping after the last step (trigger pairs only).
    size_t triggerOverlapCount() const;
    // Allocations Bullet has made in this process so far: a steady-state step makes none.
    static uint64_t BackendAllocationCount();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
