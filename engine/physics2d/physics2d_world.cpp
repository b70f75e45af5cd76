/*
 * Wraps a Box2D world behind index-and-generation handles, so callers never hold a Box2D pointer.
 * Three slot tables map handles to bodies, fixtures and revolute joints; each Box2D object carries
 * its slot index as user data, which lets callbacks find the way back. Definitions are sanitised
 * on the way in, and most setters ignore non-finite input or a stale handle. Update turns frame
 * time into fixed steps, and each step runs Box2D first, then hands the contacts gathered by its
 * callbacks to the listeners. Creating and destroying is refused while Box2D is stepping but
 * allowed from listeners, which run after the step.
 */
#include "engine/physics2d/physics2d_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/debug/log.h"

namespace engine {

namespace {

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// A value outside the named types falls to static, the type that neither moves nor responds to
// forces.
b2BodyType ToB2(Body2DType t) {
    switch (t) {
        case Body2DType::Kinematic:
            return b2_kinematicBody;
        case Body2DType::Dynamic:
            return b2_dynamicBody;
        default:
            return b2_staticBody;
    }
}
Body2DType FromB2(b2BodyType t) {
    switch (t) {
        case b2_kinematicBody:
            return Body2DType::Kinematic;
        case b2_dynamicBody:
            return Body2DType::Dynamic;
        default:
            return Body2DType::Static;
    }
}

// Guards values before they reach Box2D, where one NaN or infinity would spread through the solver
// to touching bodies. Both components must pass. CreateBody replaces a bad vector with zero, while
// the setters drop the call.
bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// ---- Shape definitions --------------------------------------------------------------------------

Shape2DDef Shape2DDef::Circle(float radius, glm::vec2 center) {
    Shape2DDef d;
    d.kind = Shape2DKind::Circle;
    d.radius = radius;
    d.center = center;
    return d;
}

// Builds a rotated box as a plain four-point polygon, so AddShape needs no box case. Each corner
// is turned about the box's own centre and then shifted by `center`. With hx = 2, hy = 1 and a
// quarter turn (c = 0, s = 1), the corner (2, 1) lands at (-1, 2) from the centre. The corners run
// counter-clockwise for positive extents.
Shape2DDef Shape2DDef::Box(float hx, float hy, glm::vec2 center, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    auto at = [&](float x, float y) { return center + glm::vec2(c * x - s * y, s * x + c * y); };
    return Polygon({at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)});
}

Shape2DDef Shape2DDef::Polygon(std::initializer_list<glm::vec2> points) {
    return Polygon(points.begin(), static_cast<int>(points.size()));
}

// Copies the points, so the caller's array need not outlive the call. No shape check happens here:
// too few points or no area is dealt with in AddShape.
Shape2DDef Shape2DDef::Polygon(const glm::vec2* points, int count) {
    Shape2DDef d;
    d.kind = Shape2DKind::Polygon;
    if (count > kMaxVertices) {
        Log::Warn("physics2d: a polygon of {} points keeps its first {}", count, kMaxVertices);
        count = kMaxVertices;
    }
    // A negative count becomes an empty polygon, which AddShape later replaces with its small box.
    d.vertexCount = std::max(count, 0);
    for (int i = 0; i < d.vertexCount; ++i) d.vertices[static_cast<size_t>(i)] = points[i];
    return d;
}

// ---- The world ----------------------------------------------------------------------------------

struct Physics2DWorld::Impl final : b2ContactListener, b2DestructionListener {
    // One entry of the body table. The slot outlives the body: destroying it clears `body` and
    // raises `generation`, so a handle {3, 1} stops matching once slot 3 is at generation 2, even
    // after the slot is reused.
    struct BodySlot {
        b2Body* body = nullptr;
        uint32_t generation = 1;
        void* userPointer = nullptr;
        uint64_t userId = 0;
    };
    struct ShapeSlot {
        b2Fixture* fixture = nullptr;
        uint32_t generation = 1;
        // The owning body's handle as it was at creation, so events and GetBody can name the body
        // without asking Box2D.
        Body2DId body;
        void* userPointer = nullptr;
        uint64_t userId = 0;
    };
    struct JointSlot {
        b2RevoluteJoint* joint = nullptr;
        uint32_t generation = 1;
    };

    // Holds the corrected settings, not the caller's raw ones; stepping reads its values from
    // here.
    World2DDef def;
    b2World world;
    // Frame time not yet simulated, in seconds. Update carries it from one call to the next; Step
    // leaves it alone.
    float accumulator = 0;
    // Set while listeners run. It blocks Update and Step only, so a listener may still create and
    // destroy.
    bool locked = false;
    // Set just around the Box2D step, when Box2D's world is locked and its object lists must not
    // change. The create and destroy methods check it.
    bool stepping = false;

    // Slot 0 of each table is never live, so a zero handle is always empty.
    std::vector<BodySlot> bodies{1};
    std::vector<ShapeSlot> shapes{1};
    std::vector<JointSlot> joints{1};
    // Indices of emptied slots, reused last in, first out.
    std::vector<uint32_t> freeBodies, freeShapes, freeJoints;
    // Counted separately because `bodies` also holds slot 0 and the emptied slots.
    size_t liveBodies = 0;

    // Raised by Box2D during a step (or by a destroy between steps), delivered after the step.
    std::vector<Contact2DEvent> pendingContacts;
    std::vector<Sensor2DEvent> pendingSensors;
    // One step's events while they are delivered, and every event of the last Update.
    std::vector<Contact2DEvent> stepContacts;
    std::vector<Sensor2DEvent> stepSensors;
    std::vector<Contact2DEvent> updateContacts;
    std::vector<Sensor2DEvent> updateSensors;
    ContactListener contactListener;
    SensorListener sensorListener;

    explicit Impl(const World2DDef& d) : def(d), world(ToB2(d.gravity)) {
        // Written as a negated comparison so that NaN is caught too: it fails every ordering test.
        // A zero step would keep the loop in Update from using up any time.
        if (!(def.fixedStep > 0) || !std::isfinite(def.fixedStep)) {
            Log::Warn("physics2d: fixed step {} is not a positive time; 0.02 s it is", def.fixedStep);
            def.fixedStep = 0.02f;
        }
        // With a limit of 0, Update would never step and would throw away its time whenever a full
        // step had built up.
        def.maxStepsPerUpdate = std::max(def.maxStepsPerUpdate, 1);
        def.velocityIterations = std::max(def.velocityIterations, 1);
        def.positionIterations = std::max(def.positionIterations, 1);
        world.SetAllowSleeping(def.allowSleep);
        world.SetContactListener(this);
        world.SetDestructionListener(this);
        // Room up front, so steps with few events need no allocation. The swap and clear in
        // OneStep keep the capacity in use.
        pendingContacts.reserve(64);
        pendingSensors.reserve(64);
        stepContacts.reserve(64);
        stepSensors.reserve(64);
        updateContacts.reserve(64);
        updateSensors.reserve(64);
    }

    // Members are destroyed in reverse order, so the slot tables and event lists go before
    // `world`. Detaching the listeners first ensures that no callback can reach them while the
    // world is torn down.
    ~Impl() override {
        world.SetContactListener(nullptr);
        world.SetDestructionListener(nullptr);
    }

    // Returns a slot index, reusing an emptied slot before growing the table. A reused slot keeps
    // its raised generation, which is what keeps old handles stale. Growing may move the whole
    // table, so take references to a slot only after this call. The caller must fill in the object
    // pointer; until then the slot reads as empty.
    template <class Slot>
    static uint32_t Take(std::vector<Slot>& table, std::vector<uint32_t>& freeList) {
        if (!freeList.empty()) {
            uint32_t i = freeList.back();
            freeList.pop_back();
            return i;
        }
        table.emplace_back();
        return static_cast<uint32_t>(table.size() - 1);
    }

    // The gate that body calls go through: index 0, an index past the table, an old generation or
    // an emptied slot each give null. The pointer is good only until the body is destroyed, so
    // look it up afresh for each call.
    b2Body* Body(Body2DId id) const {
        if (id.index == 0 || id.index >= bodies.size()) return nullptr;
        const BodySlot& s = bodies[id.index];
        return s.generation == id.generation ? s.body : nullptr;
    }
    b2Fixture* Fixture(Shape2DId id) const {
        if (id.index == 0 || id.index >= shapes.size()) return nullptr;
        const ShapeSlot& s = shapes[id.index];
        return s.generation == id.generation ? s.fixture : nullptr;
    }
    b2RevoluteJoint* Joint(Joint2DId id) const {
        if (id.index == 0 || id.index >= joints.size()) return nullptr;
        const JointSlot& s = joints[id.index];
        return s.generation == id.generation ? s.joint : nullptr;
    }

    // Goes from a Box2D fixture back to its handle. User data holds the index rather than a slot
    // address, since addresses change when the table grows. The generation is the slot's current
    // one, so this must run before the slot is freed.
    Shape2DId ShapeIdOf(b2Fixture* f) const {
        auto i = static_cast<uint32_t>(f->GetUserData().pointer);
        if (i == 0 || i >= shapes.size()) return {};
        return {i, shapes[i].generation};
    }
    Body2DId BodyIdOf(b2Body* b) const {
        auto i = static_cast<uint32_t>(b->GetUserData().pointer);
        if (i == 0 || i >= bodies.size()) return {};
        return {i, bodies[i].generation};
    }

    // Empties a shape slot and makes its handles stale. The null check keeps a second call from
    // putting the same index on the free list twice, which would give two shapes one slot. `body`
    // keeps its old value, but GetBody checks the fixture before reading it.
    void FreeShapeSlot(uint32_t i) {
        ShapeSlot& s = shapes[i];
        if (!s.fixture) return;
        s.fixture = nullptr;
        ++s.generation;
        s.userPointer = nullptr;
        s.userId = 0;
        freeShapes.push_back(i);
    }
    void FreeJointSlot(uint32_t i) {
        JointSlot& s = joints[i];
        if (!s.joint) return;
        s.joint = nullptr;
        ++s.generation;
        freeJoints.push_back(i);
    }

    // Box2D tells of the fixtures and joints it removes along with a body.
    void SayGoodbye(b2Joint* joint) override {
        auto i = static_cast<uint32_t>(joint->GetUserData().pointer);
        if (i != 0 && i < joints.size()) FreeJointSlot(i);
    }
    // The fixture counterpart: called when a whole body goes, not for a single DestroyFixture,
    // after which DestroyShape frees the slot.
    void SayGoodbye(b2Fixture* fixture) override {
        auto i = static_cast<uint32_t>(fixture->GetUserData().pointer);
        if (i != 0 && i < shapes.size()) FreeShapeSlot(i);
    }

    // Turns a Box2D contact into an event and queues it; no listener is called here, because Box2D
    // may be in the middle of a step. User ids and pointers are copied now, so an End event still
    // carries them if the shape is gone by delivery. A fixture without a valid index gives the
    // empty handle, and the blank slot 0 then supplies defaults.
    void Record(b2Contact* contact, Contact2DPhase phase) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        const Shape2DId a = ShapeIdOf(fa), b = ShapeIdOf(fb);
        if (fa->IsSensor() || fb->IsSensor()) {
            // The sensor is the first side; two sensors report once, with A as the sensor.
            const bool aSensor = fa->IsSensor();
            const Shape2DId s = aSensor ? a : b, v = aSensor ? b : a;
            Sensor2DEvent e;
            e.phase = phase;
            e.sensorShape = s;
            e.visitorShape = v;
            e.sensorBody = shapes[s.index].body;
            e.visitorBody = shapes[v.index].body;
            e.sensorUserId = shapes[s.index].userId;
            e.visitorUserId = shapes[v.index].userId;
            e.sensorUser = shapes[s.index].userPointer;
            e.visitorUser = shapes[v.index].userPointer;
            pendingSensors.push_back(e);
            return;
        }
        Contact2DEvent e;
        e.phase = phase;
        e.shapeA = a;
        e.shapeB = b;
        e.bodyA = shapes[a.index].body;
        e.bodyB = shapes[b.index].body;
        e.userIdA = shapes[a.index].userId;
        e.userIdB = shapes[b.index].userId;
        e.userA = shapes[a.index].userPointer;
        e.userB = shapes[b.index].userPointer;
        pendingContacts.push_back(e);
    }
    void BeginContact(b2Contact* contact) override { Record(contact, Contact2DPhase::Begin); }
    void EndContact(b2Contact* contact) override { Record(contact, Contact2DPhase::End); }

    // Takes one step and delivers its events. The order matters: events are moved out of the
    // pending lists before any listener runs, so that a destroy inside a listener queues its End
    // events for the next step instead of growing the list being looped over.
    void OneStep() {
        stepping = true;
        world.Step(def.fixedStep, def.velocityIterations, def.positionIterations);
        stepping = false;
        // The pending lists may already hold End events from destroys made since the last step;
        // these come out first. After the swap they contain the previous step's delivered events,
        // hence the clear.
        stepContacts.swap(pendingContacts);
        stepSensors.swap(pendingSensors);
        pendingContacts.clear();
        pendingSensors.clear();
        // Added before delivery, so a listener that reads ContactEvents or SensorEvents already
        // sees this step's events.
        updateContacts.insert(updateContacts.end(), stepContacts.begin(), stepContacts.end());
        updateSensors.insert(updateSensors.end(), stepSensors.begin(), stepSensors.end());
        locked = true;
        // All of the step's contact events go out before its sensor events; order is kept within
        // each kind, not between them.
        if (contactListener)
            for (const Contact2DEvent& e : stepContacts) contactListener(e);
        if (sensorListener)
            for (const Sensor2DEvent& e : stepSensors) sensorListener(e);
        locked = false;
    }
};

Physics2DWorld::Physics2DWorld(const World2DDef& def) : impl_(std::make_unique<Impl>(def)) {}
// Defaulted here rather than in the header, because unique_ptr needs the complete Impl to delete
// it.
Physics2DWorld::~Physics2DWorld() = default;

// ---- Bodies -------------------------------------------------------------------------------------

Body2DId Physics2DWorld::CreateBody(const Body2DDef& def) {
    Impl& m = *impl_;
    if (m.stepping) {
        Log::Error("physics2d: CreateBody during a step is refused");
        return {};
    }
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = Finite(def.position) ? ToB2(def.position) : b2Vec2(0, 0);
    bd.angle = std::isfinite(def.angle) ? def.angle : 0.0f;
    bd.linearVelocity = Finite(def.linearVelocity) ? ToB2(def.linearVelocity) : b2Vec2(0, 0);
    bd.angularVelocity = std::isfinite(def.angularVelocity) ? def.angularVelocity : 0.0f;
    bd.linearDamping = std::max(def.linearDamping, 0.0f);
    bd.angularDamping = std::max(def.angularDamping, 0.0f);
    bd.gravityScale = def.gravityScale;
    bd.fixedRotation = def.fixedRotation;
    bd.allowSleep = def.allowSleep;
    bd.awake = def.awake;
    bd.bullet = def.bullet;
    const uint32_t i = Impl::Take(m.bodies, m.freeBodies);
    bd.userData.pointer = i;
    Impl::BodySlot& slot = m.bodies[i];
    slot.body = m.world.CreateBody(&bd);
    slot.userPointer = def.userPointer;
    slot.userId = def.userId;
    ++m.liveBodies;
    return {i, slot.generation};
}

// A stale handle is a quiet no-op, so destroying twice does no harm. Box2D ends the body's
// contacts before it reports the fixtures as gone, so the End events are recorded while the shape
// slots are still live. By the time they are delivered, their handles for this body and its shapes
// are stale.
void Physics2DWorld::DestroyBody(Body2DId id) {
    Impl& m = *impl_;
    b2Body* b = m.Body(id);
    if (!b) return;
    if (m.stepping) {
        Log::Error("physics2d: DestroyBody during a step is refused");
        return;
    }
    m.world.DestroyBody(b);  // its fixtures and joints leave through SayGoodbye
    // The slot is emptied only after the Box2D call, since Record reads handles during it. Raising
    // the generation before the index goes on the free list keeps old handles from matching the
    // next body here.
    Impl::BodySlot& slot = m.bodies[id.index];
    slot.body = nullptr;
    ++slot.generation;
    slot.userPointer = nullptr;
    slot.userId = 0;
    m.freeBodies.push_back(id.index);
    --m.liveBodies;
}

bool Physics2DWorld::IsValid(Body2DId body) const {
    return impl_->Body(body) != nullptr;
}
size_t Physics2DWorld::bodyCount() const {
    return impl_->liveBodies;
}

// A stale handle also reads as Static, so use IsValid to tell the two apart.
Body2DType Physics2DWorld::GetType(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? FromB2(b->GetType()) : Body2DType::Static;
}
void Physics2DWorld::SetType(Body2DId body, Body2DType type) {
    if (b2Body* b = impl_->Body(body)) b->SetType(ToB2(type));
}
glm::vec2 Physics2DWorld::GetPosition(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? FromB2(b->GetPosition()) : glm::vec2(0.0f);
}
float Physics2DWorld::GetAngle(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetAngle() : 0.0f;
}
// Position and angle are applied together or not at all: one bad value drops the whole call.
void Physics2DWorld::SetTransform(Body2DId body, glm::vec2 position, float angle) {
    if (!Finite(position) || !std::isfinite(angle)) return;
    if (b2Body* b = impl_->Body(body)) b->SetTransform(ToB2(position), angle);
}
glm::vec2 Physics2DWorld::GetLinearVelocity(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? FromB2(b->GetLinearVelocity()) : glm::vec2(0.0f);
}
void Physics2DWorld::SetLinearVelocity(Body2DId body, glm::vec2 velocity) {
    if (!Finite(velocity)) return;
    if (b2Body* b = impl_->Body(body)) b->SetLinearVelocity(ToB2(velocity));
}
float Physics2DWorld::GetAngularVelocity(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetAngularVelocity() : 0.0f;
}
void Physics2DWorld::SetAngularVelocity(Body2DId body, float w) {
    if (!std::isfinite(w)) return;
    if (b2Body* b = impl_->Body(body)) b->SetAngularVelocity(w);
}
float Physics2DWorld::GetAngularDamping(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetAngularDamping() : 0.0f;
}
// Negative, NaN and infinite values leave the current damping as it was, unlike CreateBody, which
// raises a negative one to 0.
void Physics2DWorld::SetAngularDamping(Body2DId body, float damping) {
    if (!(damping >= 0) || !std::isfinite(damping)) return;
    if (b2Body* b = impl_->Body(body)) b->SetAngularDamping(damping);
}
float Physics2DWorld::GetLinearDamping(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetLinearDamping() : 0.0f;
}
void Physics2DWorld::SetLinearDamping(Body2DId body, float damping) {
    if (!(damping >= 0) || !std::isfinite(damping)) return;
    if (b2Body* b = impl_->Body(body)) b->SetLinearDamping(damping);
}
float Physics2DWorld::GetMass(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetMass() : 0.0f;
}
float Physics2DWorld::GetInertia(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b ? b->GetInertia() : 0.0f;
}
// The `true` wakes a sleeping body, which would otherwise ignore the push. The force and impulse
// calls below do the same.
void Physics2DWorld::ApplyTorque(Body2DId body, float torque) {
    if (!std::isfinite(torque)) return;
    if (b2Body* b = impl_->Body(body)) b->ApplyTorque(torque, true);
}
void Physics2DWorld::ApplyAngularImpulse(Body2DId body, float impulse) {
    if (!std::isfinite(impulse)) return;
    if (b2Body* b = impl_->Body(body)) b->ApplyAngularImpulse(impulse, true);
}
// `point` is in world coordinates. A force whose line misses the centre of mass also turns the
// body.
void Physics2DWorld::ApplyForce(Body2DId body, glm::vec2 force, glm::vec2 point) {
    if (!Finite(force) || !Finite(point)) return;
    if (b2Body* b = impl_->Body(body)) b->ApplyForce(ToB2(force), ToB2(point), true);
}
void Physics2DWorld::ApplyLinearImpulse(Body2DId body, glm::vec2 impulse, glm::vec2 point) {
    if (!Finite(impulse) || !Finite(point)) return;
    if (b2Body* b = impl_->Body(body)) b->ApplyLinearImpulse(ToB2(impulse), ToB2(point), true);
}
bool Physics2DWorld::IsAwake(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b && b->IsAwake();
}
// Static bodies are left out because they are never simulated, so not being awake does not mean
// that they fell asleep.
bool Physics2DWorld::IsSleeping(Body2DId body) const {
    b2Body* b = impl_->Body(body);
    return b && b->GetType() != b2_staticBody && !b->IsAwake();
}
void Physics2DWorld::SetAwake(Body2DId body, bool awake) {
    if (b2Body* b = impl_->Body(body)) b->SetAwake(awake);
}
// Forbidding sleep also wakes the body in Box2D.
void Physics2DWorld::SetSleepingAllowed(Body2DId body, bool allowed) {
    if (b2Body* b = impl_->Body(body)) b->SetSleepingAllowed(allowed);
}
// The id given to the body itself; events carry the ids of the shapes instead. The slot is read
// only after the handle has been checked.
uint64_t Physics2DWorld::GetUserId(Body2DId body) const {
    return impl_->Body(body) ? impl_->bodies[body.index].userId : 0;
}
void* Physics2DWorld::GetUserPointer(Body2DId body) const {
    return impl_->Body(body) ? impl_->bodies[body.index].userPointer : nullptr;
}

// ---- Shapes -------------------------------------------------------------------------------------

Shape2DId Physics2DWorld::AddShape(Body2DId body, const Shape2DDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Body(body);
    if (!b) return {};
    if (m.stepping) {
        Log::Error("physics2d: AddShape during a step is refused");
        return {};
    }
    // Both shapes live at function scope because `fd.shape` points at one of them until
    // CreateFixture, which makes its own copy.
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2FixtureDef fd;
    if (def.kind == Shape2DKind::Circle) {
        float r = def.radius;
        // The negated test also catches NaN. Anything at or below Box2D's linear slop is replaced
        // by twice the slop.
        if (!(r > b2_linearSlop) || !std::isfinite(r)) {
            Log::Warn("physics2d: circle radius {} is too small; {} it is", r, 2 * b2_linearSlop);
            r = 2 * b2_linearSlop;
        }
        circle.m_radius = r;
        circle.m_p = Finite(def.center) ? ToB2(def.center) : b2Vec2(0, 0);
        fd.shape = &circle;
    } else {
        std::array<b2Vec2, Shape2DDef::kMaxVertices> pts{};
        int n = std::clamp(def.vertexCount, 0, Shape2DDef::kMaxVertices);
        for (int i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = ToB2(def.vertices[static_cast<size_t>(i)]);
        // Box2D takes the hull and asserts on a degenerate one; check the area first.
        float area2 = 0;
        // The shoelace sum gives twice the signed area. For the unit square (0,0), (1,0), (1,1),
        // (0,1) the terms are 0, 1, 1, 0, so the sum is 2. Listed clockwise it would be -2, hence
        // the absolute value below. With n = 0 the loop is skipped, so the modulo never divides by
        // zero.
        for (int i = 0; i < n; ++i) {
            const b2Vec2& p = pts[static_cast<size_t>(i)];
            const b2Vec2& q = pts[static_cast<size_t>((i + 1) % n)];
            area2 += p.x * q.y - q.x * p.y;
        }
        // A NaN sum fails the comparison and takes this branch too. The replacement box has half
        // extents of 0.05, so it is 0.1 on a side, centred on the body's origin.
        if (n < 3 || !(std::fabs(area2) > 1e-6f)) {
            Log::Warn("physics2d: a polygon of {} points with no area; a small box it is", n);
            polygon.SetAsBox(0.05f, 0.05f);
        } else {
            polygon.Set(pts.data(), n);
        }
        fd.shape = &polygon;
    }
    fd.density = std::max(def.density, 0.0f);
    fd.friction = std::max(def.friction, 0.0f);
    fd.restitution = std::max(def.restitution, 0.0f);
    fd.isSensor = def.isSensor;
    fd.filter.categoryBits = def.categoryBits;
    fd.filter.maskBits = def.maskBits;
    const uint32_t i = Impl::Take(m.shapes, m.freeShapes);
    // The index has to be in the definition before CreateFixture, because callbacks identify the
    // fixture by it.
    fd.userData.pointer = i;
    Impl::ShapeSlot& slot = m.shapes[i];
    slot.fixture = b->CreateFixture(&fd);
    slot.body = body;
    slot.userPointer = def.userPointer;
    slot.userId = def.userId;
    return {i, slot.generation};
}

void Physics2DWorld::DestroyShape(Shape2DId shape) {
    Impl& m = *impl_;
    b2Fixture* f = m.Fixture(shape);
    if (!f) return;
    if (m.stepping) {
        Log::Error("physics2d: DestroyShape during a step is refused");
        return;
    }
    f->GetBody()->DestroyFixture(f);  // ends its contacts first (End events with the next step)
    // Freed after DestroyFixture, so that the End events recorded during that call still find the
    // slot's handle, user id and pointer.
    m.FreeShapeSlot(shape.index);
}

bool Physics2DWorld::IsValid(Shape2DId shape) const {
    return impl_->Fixture(shape) != nullptr;
}
Body2DId Physics2DWorld::GetBody(Shape2DId shape) const {
    return impl_->Fixture(shape) ? impl_->shapes[shape.index].body : Body2DId{};
}
bool Physics2DWorld::IsSensor(Shape2DId shape) const {
    b2Fixture* f = impl_->Fixture(shape);
    return f && f->IsSensor();
}
uint64_t Physics2DWorld::GetUserId(Shape2DId shape) const {
    return impl_->Fixture(shape) ? impl_->shapes[shape.index].userId : 0;
}
void* Physics2DWorld::GetUserPointer(Shape2DId shape) const {
    return impl_->Fixture(shape) ? impl_->shapes[shape.index].userPointer : nullptr;
}

// ---- Joints -------------------------------------------------------------------------------------

Joint2DId Physics2DWorld::CreateRevoluteJoint(const RevoluteJoint2DDef& def) {
    Impl& m = *impl_;
    b2Body* a = m.Body(def.bodyA);
    b2Body* b = m.Body(def.bodyB);
    if (!a || !b || a == b) {
        Log::Error("physics2d: a hinge needs two live, different bodies");
        return {};
    }
    if (m.stepping) {
        Log::Error("physics2d: CreateRevoluteJoint during a step is refused");
        return {};
    }
    b2RevoluteJointDef jd;
    // Works out each body's local anchor and the reference angle from the current poses, so the
    // joint angle starts at 0. Place both bodies before making the hinge.
    jd.Initialize(a, b, ToB2(def.anchor));
    jd.collideConnected = def.collideConnected;
    jd.enableLimit = def.enableLimit;
    // Box2D expects lower <= upper, so 1 and -1 are stored as -1 and 1.
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle);
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle);
    jd.enableMotor = def.enableMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorTorque = std::max(def.maxMotorTorque, 0.0f);
    const uint32_t i = Impl::Take(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointSlot& slot = m.joints[i];
    // The cast holds because the definition passed in is a revolute one.
    slot.joint = static_cast<b2RevoluteJoint*>(m.world.CreateJoint(&jd));
    return {i, slot.generation};
}

void Physics2DWorld::DestroyJoint(Joint2DId joint) {
    Impl& m = *impl_;
    b2RevoluteJoint* j = m.Joint(joint);
    // Unlike the other destroy calls, a call during a step is ignored without a log line.
    if (!j || m.stepping) return;
    m.world.DestroyJoint(j);
    // Box2D does not say goodbye for a joint destroyed explicitly, so the slot is freed here.
    m.FreeJointSlot(joint.index);
}

bool Physics2DWorld::IsValid(Joint2DId joint) const {
    return impl_->Joint(joint) != nullptr;
}
float Physics2DWorld::GetJointAngle(Joint2DId joint) const {
    b2RevoluteJoint* j = impl_->Joint(joint);
    return j ? j->GetJointAngle() : 0.0f;
}
float Physics2DWorld::GetJointSpeed(Joint2DId joint) const {
    b2RevoluteJoint* j = impl_->Joint(joint);
    return j ? j->GetJointSpeed() : 0.0f;
}
void Physics2DWorld::EnableMotor(Joint2DId joint, bool on) {
    if (b2RevoluteJoint* j = impl_->Joint(joint)) j->EnableMotor(on);
}
void Physics2DWorld::SetMotorSpeed(Joint2DId joint, float w) {
    if (!std::isfinite(w)) return;
    if (b2RevoluteJoint* j = impl_->Joint(joint)) j->SetMotorSpeed(w);
}
void Physics2DWorld::SetMaxMotorTorque(Joint2DId joint, float torque) {
    if (!(torque >= 0) || !std::isfinite(torque)) return;
    if (b2RevoluteJoint* j = impl_->Joint(joint)) j->SetMaxMotorTorque(torque);
}
void Physics2DWorld::EnableLimit(Joint2DId joint, bool on) {
    if (b2RevoluteJoint* j = impl_->Joint(joint)) j->EnableLimit(on);
}
void Physics2DWorld::SetLimits(Joint2DId joint, float lower, float upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return;
    if (b2RevoluteJoint* j = impl_->Joint(joint))
        j->SetLimits(std::min(lower, upper), std::max(lower, upper));
}

// ---- Stepping -----------------------------------------------------------------------------------

int Physics2DWorld::Update(float seconds) {
    Impl& m = *impl_;
    if (m.locked || m.stepping) {
        Log::Error("physics2d: stepping from a listener is refused");
        return 0;
    }
    // Cleared even when no step follows, so after a short frame the event lists are empty. End
    // events still pending are kept for the next step.
    m.updateContacts.clear();
    m.updateSensors.clear();
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    m.accumulator += seconds;
    int steps = 0;
    // A little slack, so frame times that are whole multiples of the step never lose one to
    // rounding.
    const float eps = m.def.fixedStep * 1e-4f;
    while (m.accumulator + eps >= m.def.fixedStep && steps < m.def.maxStepsPerUpdate) {
        m.accumulator -= m.def.fixedStep;
        m.OneStep();
        ++steps;
    }
    // Reached with a full step left only when the step limit stopped the loop. With a step of 0.02
    // and a limit of 8, Update(0.2) takes 8 steps and drops the remaining 0.04 or so. A remainder
    // shorter than a step is kept.
    if (m.accumulator + eps >= m.def.fixedStep) m.accumulator = 0;  // dropped: the world fell behind
    // The slack lets a step start slightly early, which can leave a tiny negative remainder.
    m.accumulator = std::max(m.accumulator, 0.0f);
    return steps;
}

// Leaves the accumulator untouched, so time held by Update is still there for its next call.
void Physics2DWorld::Step() {
    Impl& m = *impl_;
    if (m.locked || m.stepping) {
        Log::Error("physics2d: stepping from a listener is refused");
        return;
    }
    m.updateContacts.clear();
    m.updateSensors.clear();
    m.OneStep();
}

// The step in use, which is 0.02 if the one asked for was not a positive, finite time.
float Physics2DWorld::fixedStep() const {
    return impl_->def.fixedStep;
}
void Physics2DWorld::SetGravity(glm::vec2 gravity) {
    if (Finite(gravity)) impl_->world.SetGravity(ToB2(gravity));
}
// Read from the Box2D world, since SetGravity does not update the stored definition.
glm::vec2 Physics2DWorld::gravity() const {
    return FromB2(impl_->world.GetGravity());
}

// Refers to the live list, which the next Update or Step clears; copy the events to keep them
// longer.
const std::vector<Contact2DEvent>& Physics2DWorld::ContactEvents() const {
    return impl_->updateContacts;
}
const std::vector<Sensor2DEvent>& Physics2DWorld::SensorEvents() const {
    return impl_->updateSensors;
}
// An empty function turns delivery off; events are still collected for ContactEvents.
void Physics2DWorld::SetContactListener(ContactListener listener) {
    impl_->contactListener = std::move(listener);
}
void Physics2DWorld::SetSensorListener(SensorListener listener) {
    impl_->sensorListener = std::move(listener);
}
bool Physics2DWorld::locked() const {
    return impl_->locked;
}

}  // namespace engine
