// physics2d_world: a 2D physics world of bodies, shapes and hinges, addressed by handle.
//
// Box2D runs it; nothing of Box2D shows here. A world is stepped by its own fixed step:
// Update(seconds) adds frame time to an accumulator and takes as many fixed steps as it holds
// (at most maxStepsPerUpdate, the rest is dropped so a stall never snowballs). The same frame
// times give the same steps, so a world is deterministic for a given input.
//
// Bodies are static, kinematic or dynamic; each carries circle and polygon shapes (solid or
// sensor). Revolute joints hinge two bodies at a world point, with an optional motor (a speed
// and the most torque it may use) and angle limits.
//
// Forces. ApplyTorque and ApplyForce act in the next step only: a torque applied once is one
// step's push (its angular impulse is torque x fixedStep), not a lasting spin. Angular damping
// ("angular drag") slows a spin by w *= 1 / (1 + step x damping) every step.
//
// Rest. A dynamic body whose island stays below the sleep tolerances for half a second falls
// asleep: its velocities become exactly 0 and it is not simulated until touched or woken. With
// sleeping off (World2DDef or Body2DDef) a body never reads exactly 0 once it has moved.
//
// Events. Contacts between solid shapes (Begin when they start touching, End when they stop)
// and sensor overlaps (Begin/End between a sensor and a solid or sensor shape of another body)
// are collected during a step and delivered after it, with the world locked: each step's events
// go to the listeners (if set) in the order they arose; ContactEvents() / SensorEvents() hold
// every event of the last Update (or Step), until the next. Shapes whose contacts end because a
// body or shape was destroyed (or a body turned static) report End with the next step. A listener
// may destroy bodies; later events of that step then name stale handles. Stepping from a listener
// is refused.
//
// A stale handle (destroyed body, shape or joint) reads as defaults and ignores setters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// A handle: slot index (0 is never live) and the slot's generation when it was made.
struct Body2DId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Body2DId&) const = default;
};
struct Shape2DId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Shape2DId&) const = default;
};
struct Joint2DId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Joint2DId&) const = default;
};

enum class Body2DType : uint8_t { Static, Kinematic, Dynamic };

struct World2DDef {
    glm::vec2 gravity{0.0f, -10.0f};
    float fixedStep = 0.02f;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool allowSleep = true;
    // Fixed steps one Update may take; frame time beyond them is dropped.
    int maxStepsPerUpdate = 8;
};

struct Body2DDef {
    Body2DType type = Body2DType::Static;
    glm::vec2 position{0.0f};
    float angle = 0.0f;  // radians, counter-clockwise
    glm::vec2 linearVelocity{0.0f};
    float angularVelocity = 0.0f;  // radians per second
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    bool allowSleep = true;
    bool awake = true;
    // Continuous collision against other dynamic bodies (fast small bodies).
    bool bullet = false;
    // Handed back in events.
    void* userPointer = nullptr;
    uint64_t userId = 0;
};

enum class Shape2DKind : uint8_t { Circle, Polygon };

struct Shape2DDef {
    static constexpr int kMaxVertices = 8;

    Shape2DKind kind = Shape2DKind::Circle;
    float radius = 0.5f;                             // circle
    glm::vec2 center{0.0f};                          // circle centre in the body's frame
    std::array<glm::vec2, kMaxVertices> vertices{};  // polygon, body frame, convex
    int vertexCount = 0;
    float density = 1.0f;
    float friction = 0.2f;
    float restitution = 0.0f;
    bool isSensor = false;
    // A shape meets another when each one's category is in the other's mask.
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    void* userPointer = nullptr;
    uint64_t userId = 0;

    static Shape2DDef Circle(float radius, glm::vec2 center = glm::vec2(0.0f));
    // A box of half extents (hx, hy) around `center`, turned by `angle` radians.
    static Shape2DDef Box(float hx, float hy, glm::vec2 center = glm::vec2(0.0f), float angle = 0.0f);
    // A convex polygon of 3 to 8 points (more are cut off, with a log line).
    static Shape2DDef Polygon(std::initializer_list<glm::vec2> points);
    static Shape2DDef Polygon(const glm::vec2* points, int count);
};

struct RevoluteJoint2DDef {
    Body2DId bodyA;
    Body2DId bodyB;
    glm::vec2 anchor{0.0f};  // world point the two bodies turn about
    bool collideConnected = false;
    bool enableLimit = false;
    float lowerAngle = 0.0f;  // radians, of body B relative to body A from the pose at creation
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;  // radians per second
    float maxMotorTorque = 0.0f;
};

enum class Contact2DPhase : uint8_t { Begin, End };

// Two solid shapes started or stopped touching.
struct Contact2DEvent {
    Contact2DPhase phase = Contact2DPhase::Begin;
    Shape2DId shapeA, shapeB;
    Body2DId bodyA, bodyB;
    uint64_t userIdA = 0, userIdB = 0;  // of the shapes
    void* userA = nullptr;
    void* userB = nullptr;
};

// A shape entered or left a sensor shape.
struct Sensor2DEvent {
    Contact2DPhase phase = Contact2DPhase::Begin;
    Shape2DId sensorShape, visitorShape;
    Body2DId sensorBody, visitorBody;
    uint64_t sensorUserId = 0, visitorUserId = 0;
    void* sensorUser = nullptr;
    void* visitorUser = nullptr;
};

class Physics2DWorld {
public:
    using ContactListener = std::function<void(const Contact2DEvent&)>;
    using SensorListener = std::function<void(const Sensor2DEvent&)>;

    explicit Physics2DWorld(const World2DDef& def = {});
    ~Physics2DWorld();
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    // ---- Bodies ----
    Body2DId CreateBody(const Body2DDef& def);
    // Removes the body with its shapes and joints.
    void DestroyBody(Body2DId body);
    bool IsValid(Body2DId body) const;
    size_t bodyCount() const;

    Body2DType GetType(Body2DId body) const;
    // Static stops the body; dynamic starts it from its current velocity.
    void SetType(Body2DId body, Body2DType type);
    glm::vec2 GetPosition(Body2DId body) const;
    float GetAngle(Body2DId body) const;
    void SetTransform(Body2DId body, glm::vec2 position, float angle);
    glm::vec2 GetLinearVelocity(Body2DId body) const;
    void SetLinearVelocity(Body2DId body, glm::vec2 velocity);
    float GetAngularVelocity(Body2DId body) const;
    void SetAngularVelocity(Body2DId body, float radiansPerSecond);
    float GetAngularDamping(Body2DId body) const;
    void SetAngularDamping(Body2DId body, float damping);
    float GetLinearDamping(Body2DId body) const;
    void SetLinearDamping(Body2DId body, float damping);
    float GetMass(Body2DId body) const;
    // Rotational inertia about the body's origin.
    float GetInertia(Body2DId body) const;
    // Acts for the next step only (see the top).
    void ApplyTorque(Body2DId body, float torque);
    void ApplyAngularImpulse(Body2DId body, float impulse);
    void ApplyForce(Body2DId body, glm::vec2 force, glm::vec2 worldPoint);
    void ApplyLinearImpulse(Body2DId body, glm::vec2 impulse, glm::vec2 worldPoint);
    bool IsAwake(Body2DId body) const;
    // Asleep: a dynamic or kinematic body that the world no longer simulates.
    bool IsSleeping(Body2DId body) const;
    void SetAwake(Body2DId body, bool awake);
    void SetSleepingAllowed(Body2DId body, bool allowed);
    uint64_t GetUserId(Body2DId body) const;
    void* GetUserPointer(Body2DId body) const;

    // ---- Shapes ----
    // Adds a shape to the body; the body's mass follows from the densities of its shapes.
    Shape2DId AddShape(Body2DId body, const Shape2DDef& def);
    void DestroyShape(Shape2DId shape);
    bool IsValid(Shape2DId shape) const;
    Body2DId GetBody(Shape2DId shape) const;
    bool IsSensor(Shape2DId shape) const;
    uint64_t GetUserId(Shape2DId shape) const;
    void* GetUserPointer(Shape2DId shape) const;

    // ---- Joints ----
    Joint2DId CreateRevoluteJoint(const RevoluteJoint2DDef& def);
    void DestroyJoint(Joint2DId joint);
    bool IsValid(Joint2DId joint) const;
    // Body B's angle relative to body A, from the pose at creation (radians), and its rate.
    float GetJointAngle(Joint2DId joint) const;
    float GetJointSpeed(Joint2DId joint) const;
    void EnableMotor(Joint2DId joint, bool on);
    void SetMotorSpeed(Joint2DId joint, float radiansPerSecond);
    void SetMaxMotorTorque(Joint2DId joint, float torque);
    void EnableLimit(Joint2DId joint, bool on);
    void SetLimits(Joint2DId joint, float lower, float upper);

    // ---- Stepping ----
    // Adds frame time and takes the fixed steps it allows; returns how many it took.
    int Update(float seconds);
    // Exactly one fixed step.
    void Step();
    float fixedStep() const;
    void SetGravity(glm::vec2 gravity);
    glm::vec2 gravity() const;

    // Events of the last Update or Step (every fixed step of it), in order.
    const std::vector<Contact2DEvent>& ContactEvents() const;
    const std::vector<Sensor2DEvent>& SensorEvents() const;
    void SetContactListener(ContactListener listener);
    void SetSensorListener(SensorListener listener);
    // True while listeners are being called.
    bool locked() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
