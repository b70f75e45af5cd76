/*
 * Runs a rigid-body world on top of Bullet, with its own trigger tests, overlap queries and ray
 * tests. Public calls turn a handle into a body slot, check the input and update both the slot's
 * fields and its Bullet body; new bodies wait in a list until the next step, query or joint takes
 * them into Bullet. A step moves kinematic bodies, lets Bullet solve the dynamic ones, reads poses
 * back, compares the sorted trigger pairs with those of the step before and then calls the
 * listener. While the listener runs the world is locked: destruction and joining Bullet's world
 * are put off until it has heard every event.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include "engine/debug/log.h"
#include "engine/physics/overlap.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

// Every Bullet allocation passes through here, so the benchmark can prove a step allocates nothing.
std::atomic<uint64_t> gBackendAllocations{0};

// The counter goes up before the block is requested and is shared by all worlds. Relaxed order is
// enough because the number guards no other data.
void* CountedAlloc(size_t size) {
    gBackendAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountedFree(void* block) {
    std::free(block);
}

// Installs the counting allocator once per process, however many worlds are made, through the
// thread-safe initialisation of a function-local static.
struct CountingAllocatorInstaller {
    CountingAllocatorInstaller() {
        // Both the default and this allocator sit on malloc/free, so blocks Bullet took before the
        // switch are still freed correctly.
        static const bool installed = [] {
            btAlignedAllocSetCustom(CountedAlloc, CountedFree);
            return true;
        }();
        (void)installed;
    }
};

// Bullet keeps contacts of solid bodies alive a little beyond touching; their bounds need the room.
constexpr float kContactBreakingMargin = 0.02f;
// Ray lengths are cut to this value, so an infinite maximum distance still gives Bullet a finite
// end point.
constexpr float kMaxRayDistance = 1e6f;
// Broadphase bounds of a moving body reach this many steps of its motion ahead.
constexpr int kLookAheadSteps = 4;
// Slack added on every side of the broadphase bounds, so that even a body without known motion can
// shift a little before its tree entry has to be searched again.
constexpr float kFatMargin = 0.01f;

// These four overloads are the one place where glm and Bullet values meet. The quaternion pair
// matters most: Bullet's constructor takes w last, glm's takes it first, so copying the arguments
// straight across would scramble a rotation.
btVector3 Bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 Glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion Bt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat Glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// Setters test their input with this before storing it, since one NaN in a pose or velocity would
// spread through bounds, tree and solver.
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A unit quaternion, or nothing when `q` cannot be one.
bool NormalizedRotation(glm::quat q, glm::quat& out) {
    // `out` is written only on success, so callers choose their own fallback: a new body takes the
    // identity, while SetPose drops the call.
    if (!Finite(q)) return false;
    const float len = glm::length(q);
    // Written as a negated comparison so that a NaN length fails as well as one near zero.
    if (!(len > 1e-6f)) return false;
    out = q / len;
    return true;
}

// Makes any shape usable: a negative size loses its sign, one that is too small becomes
// kMinShapeSize and one that is not finite becomes 0.5. So -0.4 turns into 0.4 and NaN into 0.5.
// Fields the shape type does not use are corrected too, which keeps the shape comparisons in
// SetShape and RefreshBulletShape free of NaN, which never equals itself.
ShapeDef Sanitized(const ShapeDef& in) {
    ShapeDef s = in;
    bool fixed = false;
    auto size = [&](float& v) {
        const float good = std::isfinite(v) ? std::max(std::fabs(v), kMinShapeSize) : 0.5f;
        if (good != v) fixed = true;
        v = good;
    };
    size(s.halfExtents.x);
    size(s.halfExtents.y);
    size(s.halfExtents.z);
    size(s.radius);
    size(s.height);
    if (!Finite(s.center)) {
        s.center = glm::vec3(0.0f);
        fixed = true;
    }
    // Direction is the capsule's axis, 0 for X, 1 for Y and 2 for Z; anything else falls back to
    // Y.
    if (s.direction < 0 || s.direction > 2) {
        s.direction = 1;
        fixed = true;
    }
    if (fixed) Log::Warn("physics: a shape had sizes that were not positive numbers; they were corrected");
    return s;
}

// The caller owns the returned shape. It is built around its own centre; `center` is left out here
// and enters through CentreTransform.
btCollisionShape* MakeShape(const ShapeDef& s) {
    switch (s.type) {
        case ShapeType::Sphere:
            return new btSphereShape(s.radius);
        case ShapeType::Capsule: {
            // The height counts both round caps, while Bullet wants only the distance between the
            // cap centres. Height 2 with radius 0.5 gives 1; height 0.8 with radius 0.5 would give
            // -0.2 and is held at 0, which is a sphere.
            const float between = std::max(0.0f, s.height - 2.0f * s.radius);
            if (s.direction == 0) return new btCapsuleShapeX(s.radius, between);
            if (s.direction == 2) return new btCapsuleShapeZ(s.radius, between);
            return new btCapsuleShape(s.radius, between);
        }
        case ShapeType::Box:
        default:
            return new btBoxShape(Bt(s.halfExtents));  // Bullet picks a margin small enough for thin boxes
    }
}

// Turns `q` by a world-space angular velocity in radians per second: (0, 2, 0) over 0.5 s is one
// radian about Y. The new turn multiplies from the left because its axis is in world space, and
// normalising keeps rounding from building up over many steps.
glm::quat Integrate(glm::quat q, glm::vec3 angularVelocity, float dt) {
    const float speed = glm::length(angularVelocity);
    // Returns before the division by `speed` below, which would otherwise produce NaN for a body
    // that is not turning.
    if (!(speed * dt > 1e-9f)) return q;
    return glm::normalize(glm::angleAxis(speed * dt, angularVelocity / speed) * q);
}

// The first slot fills the high half, so sorting keys sorts by `a` and then by `b`. Slots 3 and 7
// give 3 * 2^32 + 7. Callers pass the smaller slot first, so one pair has one key.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

// Our pair filter replaces Bullet's group/mask test, so a proxy's filter group is free to carry the
// body's slot: one pointer fewer to follow per pair than through the collision object.
uint32_t IndexOf(const btBroadphaseProxy* proxy) {
    return uint32_t(proxy->m_collisionFilterGroup);
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        // Goes up each time the slot is freed, which makes handles to the earlier body fail in
        // Get. It is never 0.
        uint32_t generation = 1;
        bool alive = false;
        // True while Bullet's world holds `rb`; only then does the body have a broadphase proxy to
        // work with.
        bool inWorld = false;
        // Switched off and held out of Bullet's world, which walks every body it holds each step:
        // a level keeps thousands of hidden bodies (the level-end row) that would cost every frame.
        bool parked = false;
        // Destroyed from a trigger listener: handles stop working at once, but the slot and its
        // Bullet body stay until Deliver clears them up.
        bool pendingDestroy = false;
        BodyType type = BodyType::Static;
        bool trigger = false;
        bool enabled = true;
        // When off, the body still moves but forms no pairs and is skipped by queries.
        bool detect = true;
        bool useGravity = true;
        // Targets hold for one step: PrepareMotion uses them and clears the flags.
        bool hasTargetPosition = false;
        bool hasTargetRotation = false;
        bool moved = false;  // moved during the current step
        int layer = 0;
        int movingSlot = -1;  // index in `moving`, -1 when not there
        uint32_t constraints = 0;
        float mass = 1.0f;
        float drag = 0.0f;
        float angularDrag = 0.05f;
        ShapeDef shape;
        void* userPointer = nullptr;
        uint64_t userId = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};  // kinematic and static bodies; dynamic ones live in Bullet
        glm::vec3 angularVelocity{0.0f};
        glm::vec3 targetPosition{0.0f};
        glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // Trigger tests, sphere queries and rays read this volume, not Bullet's shape, so it has
        // to follow each change of pose or shape.
        overlap::Volume volume;  // where the shape is now
        glm::vec3 sweep{0.0f};   // how far its centre moved in the last step
        // Centre and bounds as the step began. The sweep is measured from them and the swept
        // bounds are joined with them.
        glm::vec3 preCenter{0.0f}, preMin{0.0f}, preMax{0.0f};
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // exact bounds of what it covered in the last step
        bool hasFatBounds = false;
        // Set when a shape change was not passed on to Bullet, so btShape must not be relied on
        // until RefreshBulletShape has made a new one.
        bool bulletShapeStale = false;
        ShapeDef bulletShapeMatches;           // the shape btShape was made for
        glm::vec3 fatMin{0.0f}, fatMax{0.0f};  // what the broadphase has
        // Declared before `rb` so that it is destroyed after it, as the Bullet body points at this
        // shape. Both live on the heap, so Bullet's pointers stay good when `bodies` grows and
        // moves its elements.
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btRigidBody> rb;
    };

    // Bullet's world with its bounds update replaced: ours cover what a body sweeps over the step
    // (kinematic bodies are bounded before the step, dynamic ones here, from Bullet's predicted
    // pose), and static bodies are bounded when they move rather than every step.
    class BulletWorld final : public btDiscreteDynamicsWorld {
    public:
        BulletWorld(Impl* owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                    btConstraintSolver* solver, btCollisionConfiguration* config)
            : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}
        void updateAabbs() override { owner_->UpdateDynamicBounds(); }

    private:
        Impl* owner_;
    };

    // Decides which pairs Bullet keeps at all: layers, enabled flags, and only pairs that can
    // produce a contact or a trigger event.
    struct PairFilter final : btOverlapFilterCallback {
        Impl* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            // Runs inside Bullet whenever it finds two proxies meeting, including while a body is
            // being added. The slot's type, trigger, layer and flags therefore have to be final
            // before addRigidBody is called.
            return owner->PairWanted(owner->bodies[IndexOf(a)], owner->bodies[IndexOf(b)]);
        }
    };

    // Trigger pairs get no Bullet narrowphase: the overlap test after the step decides them.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // The flag tested here is CF_NO_CONTACT_RESPONSE, which ApplyType and SetTrigger keep in
        // line with the body's `trigger` field.
        if (!a->hasContactResponse() || !b->hasContactResponse()) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    // The contact and algorithm pools are taken once, at construction. Pairs beyond 1024 still
    // work, but Bullet then allocates for them during a step.
    static btDefaultCollisionConstructionInfo ConfigInfo() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    // Has to stay ahead of the Bullet members: members are built in declaration order, and the
    // blocks these take should already go through the counter.
    CountingAllocatorInstaller allocatorInstaller;
    btDefaultCollisionConfiguration config{ConfigInfo()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BulletWorld world{this, &dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // A constraint in Bullet's world with the two body slots it ties. The slots are found by
    // linear scan when a body is destroyed or switched off.
    struct Joint {
        uint32_t generation = 1;
        bool alive = false;
        bool enabled = true;
        uint32_t a = 0, b = 0;  // body slots; b is 0 for a joint to the world
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    };

    // Growing this vector moves the bodies, so a Body reference or pointer must not be kept across
    // CreateNow.
    std::vector<Body> bodies;   // slot 0 stays empty so that a zero handle is never valid
    std::vector<Joint> joints;  // the same for joints
    std::vector<uint32_t> freeJointSlots;
    size_t liveJoints = 0;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> moving;  // enabled kinematic and dynamic bodies in the world
    size_t liveBodies = 0;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, Physics::kLayerCount> layerMasks{};
    uint32_t matrixVersion = 0;

    // `previous` holds the overlaps after the last step and `current` is scratch space for the
    // running one. They swap at the end, so both buffers are reused.
    std::vector<uint64_t> previous, current;  // sorted trigger-pair keys overlapping after a step
    // `pendingExits` gathers exits caused between steps, by destroying or switching off a body;
    // the next step puts them at the front of `events`.
    std::vector<TriggerEvent> events, pendingExits;
    TriggerListener listener;
    bool locked = false;
    // Slots noted while a listener runs. Deliver works through them after the last event.
    std::vector<uint32_t> deferredAdds, deferredDestroys;
    // Bodies made since the world last stepped or was asked: they join Bullet's world together,
    // where their objects have been placed by then. A level is built at the origin object by
    // object and only then moved into place, so bodies joining one by one as they are made would
    // all meet at the origin first: every one paired with every other, the build quadratic.
    std::vector<uint32_t> pendingAdds;

    void AddPending() {
        // An entry can be out of date or appear twice, since a slot may be freed and reused, or a
        // body switched off and on, before this runs. The test lets each live body join once and
        // skips the rest.
        for (uint32_t index : pendingAdds)
            if (bodies[index].alive && !bodies[index].inWorld) AddToWorld(index);
        pendingAdds.clear();
    }

    // Sets up the reserved slot 0 of both tables and hooks our pair filter and near callback into
    // Bullet before any body exists. The reservations keep a small world from growing its lists
    // during a step.
    Impl() {
        bodies.resize(1);
        joints.resize(1);
        bodies.reserve(256);
        moving.reserve(128);
        previous.reserve(256);
        current.reserve(256);
        events.reserve(256);
        pendingExits.reserve(64);
        filter.owner = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
        world.setGravity(Bt(gravity));
        world.setForceUpdateAllAabbs(false);
        ReadLayerMatrix();
    }

    // Constraints go before the bodies they refer to, and both leave Bullet's world here because
    // `joints` and `bodies` are declared after `world` and so are destroyed before it.
    ~Impl() {
        for (Joint& j : joints)
            if (j.alive) world.removeConstraint(j.constraint.get());
        for (Body& b : bodies)
            if (b.rb && b.inWorld) world.removeRigidBody(b.rb.get());
    }

    // ---- bookkeeping -------------------------------------------------------------------------

    Body* Get(BodyHandle h) {
        // Gives null for the zero handle, an index past the table, a freed slot, a body waiting to
        // be destroyed and a handle from an earlier use of the slot. The public methods rely on
        // this as their validity check.
        if (h.index == 0 || h.index >= bodies.size()) return nullptr;
        Body& b = bodies[h.index];
        return b.alive && !b.pendingDestroy && b.generation == h.generation ? &b : nullptr;
    }
    const Body* Get(BodyHandle h) const { return const_cast<Impl*>(this)->Get(h); }

    BodyHandle HandleOf(uint32_t index) const { return BodyHandle{index, bodies[index].generation}; }

    // Bit `b` of row `a` tells whether the layers meet: a row of binary 0101 meets layers 0 and 2
    // only. Both numbers must lie within the layer count, which CreateNow and SetLayer see to.
    bool LayersMeet(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // A pair with a trigger needs one side that is not static; a pair of solids needs one dynamic
    // side. So a kinematic trigger meets a static solid, but a kinematic solid and a static solid
    // form no pair, as neither could be pushed.
    bool PairWanted(const Body& a, const Body& b) const {
        if (!a.enabled || !b.enabled || !a.detect || !b.detect || !LayersMeet(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return a.type != BodyType::Static || b.type != BodyType::Static;
        return a.type == BodyType::Dynamic || b.type == BodyType::Dynamic;
    }

    bool TriggerPair(const Body& a, const Body& b) const {
        return (a.trigger || b.trigger) && PairWanted(a, b);
    }

    // Copies the matrix together with its version number. Pair tests use the copy, and Step
    // compares versions to see when it is out of date.
    void ReadLayerMatrix() {
        for (int i = 0; i < Physics::kLayerCount; ++i) layerMasks[i] = Physics::CollisionMask(i);
        matrixVersion = Physics::matrixVersion();
    }

    // Bullet's body origin is the centre of the shape, not the engine's position. At position (2,
    // 0, 0) with shape centre (0, 1, 0) and a quarter turn about Z, the offset turns into (-1, 0,
    // 0) and Bullet's origin is (1, 0, 0). FinishMotion undoes this.
    btTransform CentreTransform(const Body& b) const {
        return btTransform(Bt(b.rotation), Bt(b.position + b.rotation * b.shape.center));
    }

    // The broadphase keeps fat bounds: the exact ones stretched along the motion of the next few
    // steps. While a body's exact bounds stay inside them its pairs (a superset) stay valid and the
    // tree is not searched again, which is most of what a moving body would otherwise cost.
    void SetBroadphaseBounds(Body& b, glm::vec3 min, glm::vec3 max, glm::vec3 motion = glm::vec3(0.0f)) {
        // Triggers get no contact margin, since Bullet makes no contacts for them.
        if (!b.trigger) {
            min -= glm::vec3(kContactBreakingMargin);
            max += glm::vec3(kContactBreakingMargin);
        }
        btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
        if (!(b.hasFatBounds && glm::all(glm::greaterThanEqual(min, b.fatMin)) &&
              glm::all(glm::lessThanEqual(max, b.fatMax)))) {
            // A solid spanning 0 to 1 on X that moves 0.1 per step gets exact bounds of -0.02 to
            // 1.02 with the contact margin and fat bounds of -0.03 to 1.43: four steps ahead on
            // the leading side, and the small margin on both.
            const glm::vec3 ahead = motion * float(kLookAheadSteps);
            b.fatMin = min + glm::min(ahead, glm::vec3(0.0f)) - glm::vec3(kFatMargin);
            b.fatMax = max + glm::max(ahead, glm::vec3(0.0f)) + glm::vec3(kFatMargin);
            b.hasFatBounds = true;
        }
        // Also when nothing changed: see KeepInMovingTree.
        broadphase.setAabb(proxy, Bt(b.fatMin), Bt(b.fatMax), &dispatcher);
    }

    // A body that can move but did not this step tells the broadphase it is still there. Left alone
    // for two steps Bullet would move it to its tree of resting proxies, and moving it back when it
    // moves again allocates: kinematic and dynamic bodies stay in the moving tree.
    void KeepInMovingTree(Body& b) {
        if (b.hasFatBounds)
            broadphase.setAabb(b.rb->getBroadphaseHandle(), Bt(b.fatMin), Bt(b.fatMax), &dispatcher);
    }

    // After a pose or shape change: the overlap volume, Bullet's transform and the bounds.
    void Placed(Body& b) {
        b.volume = overlap::Place(b.shape, b.position, glm::mat3_cast(b.rotation));
        const btTransform t = CentreTransform(b);
        b.rb->setWorldTransform(t);
        b.rb->setInterpolationWorldTransform(t);
        overlap::Bounds(b.volume, b.boundsMin, b.boundsMax);
        if (b.inWorld) SetBroadphaseBounds(b, b.boundsMin, b.boundsMax);
    }

    // Brings `moving` in line with the body's present state; call it after changing type, enabled,
    // inWorld or alive. It does nothing when the list is already right.
    void UpdateMoving(uint32_t index) {
        Body& b = bodies[index];
        const bool wanted = b.alive && b.inWorld && b.enabled && b.type != BodyType::Static;
        if (wanted && b.movingSlot < 0) {
            b.movingSlot = int(moving.size());
            moving.push_back(index);
        } else if (!wanted && b.movingSlot >= 0) {
            // Removes by moving the last entry into the gap. When the body is itself the last
            // entry, its slot number is written back first and set to -1 afterwards, so that order
            // has to stay.
            const uint32_t last = moving.back();
            moving[b.movingSlot] = last;
            bodies[last].movingSlot = b.movingSlot;
            moving.pop_back();
            b.movingSlot = -1;
            // FinishMotion no longer visits this body, so a sweep left over from its last moving
            // step would keep stretching its trigger tests.
            b.sweep = glm::vec3(0.0f);
        }
    }

    // Pairs of a body are rebuilt after anything the pair filter looks at changed.
    void RepairPairs(Body& b) {
        if (!b.inWorld) return;
        btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        // Drops the pairs together with Bullet's cached algorithms for them, then searches the
        // tree with the proxy's present fat bounds. Each pair found goes through PairWanted again
        // as the cache adds it.
        cache->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        if (!b.enabled) return;
        struct Adder final : btBroadphaseAabbCallback {
            btOverlappingPairCache* cache;
            btBroadphaseProxy* self;
            bool process(const btBroadphaseProxy* other) override {
                if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
                // Returning true lets the tree search go on.
                return true;
            }
        } adder;
        adder.cache = cache;
        adder.self = proxy;
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, adder);
    }

    // Filters every pair again after the layer matrix changed. Overlaps that are no longer wanted
    // disappear from the cache, and the step's comparison then reports them as exits.
    void RefreshLayerMatrix() {
        ReadLayerMatrix();
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        for (Body& b : bodies)
            if (b.alive && b.inWorld)
                cache->removeOverlappingPairsContainingProxy(b.rb->getBroadphaseHandle(), &dispatcher);
        for (Body& b : bodies)
            if (b.alive && b.inWorld) RepairPairs(b);
    }

    // The overlaps a body was part of end now; their exits go out with the next step.
    void EndOverlaps(uint32_t index) {
        // A key belongs to the body when either half is its slot.
        auto ends = [&](uint64_t key) { return uint32_t(key >> 32) == index || uint32_t(key) == index; };
        for (uint64_t key : previous)
            if (ends(key)) pendingExits.push_back(MakeEvent(TriggerPhase::Exit, key));
        // Taken out of `previous` so that the next step does not report the same exit a second
        // time.
        previous.erase(std::remove_if(previous.begin(), previous.end(), ends), previous.end());
    }

    // Copies handles and user data at this moment, so an exit still names the old body after it is
    // destroyed. For the same reason it has to run before the slot's generation goes up. Side `a`
    // is the one with the smaller slot.
    TriggerEvent MakeEvent(TriggerPhase phase, uint64_t key) const {
        const uint32_t ia = uint32_t(key >> 32), ib = uint32_t(key);
        const Body& a = bodies[ia];
        const Body& b = bodies[ib];
        TriggerEvent e;
        e.phase = phase;
        e.a = HandleOf(ia);
        e.b = HandleOf(ib);
        e.userA = a.userPointer;
        e.userB = b.userPointer;
        e.idA = a.userId;
        e.idB = b.userId;
        return e;
    }

    // ---- Bullet body settings ----------------------------------------------------------------

    void ApplyGravity(Body& b) {
        btRigidBody& rb = *b.rb;
        if (b.type == BodyType::Dynamic && b.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(Bt(gravity));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyConstraints(Body& b) {
        // Each frozen axis becomes a factor of 0. With FreezePositionY the linear factor is (1, 0,
        // 1), and a velocity of (2, -3, 0) is cut to (2, 0, 0) at once, so motion from before the
        // freeze is not kept.
        const uint32_t c = b.constraints;
        const btVector3 linear(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                               c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                               c & RigidbodyConstraints::FreezePositionZ ? 0 : 1);
        const btVector3 angular(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1);
        btRigidBody& rb = *b.rb;
        rb.setLinearFactor(linear);
        rb.setAngularFactor(angular);
        rb.setLinearVelocity(rb.getLinearVelocity() * linear);
        rb.setAngularVelocity(rb.getAngularVelocity() * angular);
    }

    void ApplyMass(Body& b) {
        btRigidBody& rb = *b.rb;
        // Bullet reads mass 0 as immovable, which is what static and kinematic bodies need.
        // `b.mass` keeps the real figure, so a body that turns dynamic later gets it back.
        if (b.type == BodyType::Dynamic) {
            btVector3 inertia(0, 0, 0);
            b.btShape->calculateLocalInertia(b.mass, inertia);
            rb.setMassProps(b.mass, inertia);
        } else {
            rb.setMassProps(0, btVector3(0, 0, 0));
        }
        rb.updateInertiaTensor();
    }

    // Bullet needs a body's shape only for contacts between solids and for a dynamic body's
    // inertia; trigger tests, queries and rays are ours. A kinematic or static trigger's shape can
    // change every frame (a bullet's scale tween) without a new Bullet shape: it is made when
    // needed. True when a new one was made.
    bool RefreshBulletShape(Body& b) {
        // The Bullet shape is left as it was and only marked, so turning the body solid or dynamic
        // later forces a new one.
        if (b.trigger && b.type != BodyType::Dynamic) {
            b.bulletShapeStale = true;
            return false;
        }
        if (!b.bulletShapeStale && b.bulletShapeMatches == b.shape) return false;
        std::unique_ptr<btCollisionShape> fresh(MakeShape(b.shape));
        // The body is pointed at the new shape before the assignment below deletes the old one.
        b.rb->setCollisionShape(fresh.get());
        b.btShape = std::move(fresh);
        b.bulletShapeStale = false;
        b.bulletShapeMatches = b.shape;
        // Inertia depends on the shape, so the mass is worked out again, and gravity after it.
        ApplyMass(b);
        ApplyGravity(b);
        return true;
    }

    void ApplyType(Body& b) {
        ApplyMass(b);  // before the flags: Bullet's mass setter touches the static flag
        btRigidBody& rb = *b.rb;
        // The three flags are cleared together first, so nothing of the former type remains.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        ApplyGravity(b);
        ApplyConstraints(b);
    }

    // Uses forceActivationState because Bullet's plain setter ignores changes on a body marked
    // DISABLE_SIMULATION or DISABLE_DEACTIVATION, so a body could not get out of those states
    // again.
    void ApplyActivation(Body& b) {
        btRigidBody& rb = *b.rb;
        if (!b.enabled) {
            rb.forceActivationState(DISABLE_SIMULATION);
            return;
        }
        switch (b.type) {
            case BodyType::Static:
                rb.forceActivationState(ISLAND_SLEEPING);
                break;
            case BodyType::Kinematic:
                // A kinematic body never falls asleep, even when it stands still.
                rb.forceActivationState(DISABLE_DEACTIVATION);
                break;
            case BodyType::Dynamic:
                rb.forceActivationState(ACTIVE_TAG);
                rb.setDeactivationTime(0);
                break;
        }
    }

    bool InJoint(uint32_t index) const {
        for (uint32_t j = 1; j < joints.size(); ++j)
            if (joints[j].alive && (joints[j].a == index || joints[j].b == index)) return true;
        return false;
    }

    // Takes a body into Bullet's world, or parks it when it is switched off, not held by a joint
    // and `mayPark` allows it. Joints need both bodies present, so CreateJoint passes false.
    void AddToWorld(uint32_t index, bool mayPark = true) {
        Body& b = bodies[index];
        b.parked = mayPark && !b.enabled && !InJoint(index);
        if (b.parked) return;
        // Our pair filter replaces Bullet's group/mask test, whose defaults keep static and
        // kinematic bodies from meeting; the group carries the slot (see IndexOf).
        world.addRigidBody(b.rb.get(), int(index), -1);
        // Set before the calls below: Placed passes bounds on and UpdateMoving lists the body only
        // when this is true.
        b.inWorld = true;
        ApplyActivation(b);
        Placed(b);
        UpdateMoving(index);
    }

    Joint* GetJoint(JointHandle h) {
        if (h.index == 0 || h.index >= joints.size()) return nullptr;
        Joint& j = joints[h.index];
        return j.alive && j.generation == h.generation ? &j : nullptr;
    }

    void DestroyJointNow(uint32_t index) {
        Joint& j = joints[index];
        // Bullet's world lets go of the constraint before it is freed.
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.alive = false;
        // On wrap-around the generation skips 0 and starts again at 1.
        if (++j.generation == 0) j.generation = 1;
        freeJointSlots.push_back(index);
        --liveJoints;
        // The bodies it held move freely again from where they are.
        for (uint32_t body : {j.a, j.b})
            if (body != 0 && bodies[body].alive && bodies[body].enabled) bodies[body].rb->activate(true);
    }

    // Order matters here. Joints go first because their constraints refer to the Bullet body, and
    // overlaps end while the handle and user data can still be copied. The body then leaves the
    // moving list and Bullet's world before it is freed.
    void DestroyNow(uint32_t index) {
        Body& b = bodies[index];
        for (uint32_t j = 1; j < joints.size(); ++j)
            if (joints[j].alive && (joints[j].a == index || joints[j].b == index)) DestroyJointNow(j);
        EndOverlaps(index);
        // Clearing this makes UpdateMoving take the slot out of the list.
        b.enabled = false;
        UpdateMoving(index);
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        b.inWorld = false;
        // The Bullet body goes before its shape, which it points at.
        b.rb.reset();
        b.btShape.reset();
        b.alive = false;
        b.pendingDestroy = false;
        if (++b.generation == 0) b.generation = 1;
        freeSlots.push_back(index);
        --liveBodies;
    }

    // Fills a slot and builds its Bullet body but leaves it outside Bullet's world; the caller
    // puts the slot on a list to join later. Bad values in the definition are replaced instead of
    // refused, so a body always results.
    uint32_t CreateNow(const BodyDef& def) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = uint32_t(bodies.size());
            bodies.emplace_back();
        }
        Body& b = bodies[index];
        // A reused slot is reset in full except for its generation, which must survive so that
        // handles to the former body stay invalid.
        const uint32_t generation = b.generation;
        b = Body{};
        b.generation = generation;
        b.alive = true;
        b.type = def.type;
        b.trigger = def.isTrigger;
        b.enabled = def.enabled;
        b.detect = def.detectCollisions;
        b.shape = Sanitized(def.shape);
        b.userPointer = def.userPointer;
        b.userId = def.userId;
        b.layer = def.layer;
        if (def.layer < 0 || def.layer >= Physics::kLayerCount) {
            Log::Warn("physics: body layer {} is out of range 0..31; using 0", def.layer);
            // A layer outside the range would index past `layerMasks` and shift by too many bits.
            b.layer = 0;
        }
        b.position = Finite(def.position) ? def.position : glm::vec3(0.0f);
        if (!NormalizedRotation(def.rotation, b.rotation)) b.rotation = glm::quat(1, 0, 0, 0);
        if (!Finite(def.position) || !Finite(def.rotation))
            Log::Warn("physics: body pose was not finite; using the origin");
        b.mass = def.mass;
        if (!(def.mass > 0.0f) || !std::isfinite(def.mass)) {
            Log::Warn("physics: body mass {} is not a positive number; using 1", def.mass);
            b.mass = 1.0f;
        }
        b.useGravity = def.useGravity;
        b.drag = std::isfinite(def.drag) ? std::max(0.0f, def.drag) : 0.0f;
        b.angularDrag = std::isfinite(def.angularDrag) ? std::max(0.0f, def.angularDrag) : 0.05f;
        b.constraints = def.constraints & RigidbodyConstraints::FreezeAll;
        b.velocity = Finite(def.velocity) ? def.velocity : glm::vec3(0.0f);
        b.angularVelocity = Finite(def.angularVelocity) ? def.angularVelocity : glm::vec3(0.0f);

        b.btShape.reset(MakeShape(b.shape));
        b.bulletShapeMatches = b.shape;
        // Built with mass 0 and no inertia; ApplyType below sets the real mass, flags, gravity and
        // axis factors.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.btShape.get());
        info.m_startWorldTransform = CentreTransform(b);
        info.m_linearDamping = 0;  // drag is applied here, with the engine's own formula
        info.m_angularDamping = 0;
        b.rb.reset(new btRigidBody(info));
        b.rb->setSleepingThresholds(0.1f, 0.1f);
        ApplyType(b);
        if (b.type == BodyType::Dynamic) {
            // Multiplied by the factor so that frozen axes start at rest.
            b.rb->setLinearVelocity(Bt(b.velocity) * b.rb->getLinearFactor());
            b.rb->setAngularVelocity(Bt(b.angularVelocity) * b.rb->getAngularFactor());
        }
        // Only the volume is set here. Bounds and proxy come from Placed when the body joins.
        b.volume = overlap::Place(b.shape, b.position, glm::mat3_cast(b.rotation));
        ++liveBodies;
        return index;
    }

    // ---- the step ----------------------------------------------------------------------------

    void PrepareMotion(float dt) {
        // Runs before Bullet's step. Kinematic bodies are moved to their final pose for this step,
        // whereas dynamic ones only have their start recorded and drag applied.
        for (uint32_t index : moving) {
            Body& b = bodies[index];
            b.preCenter = b.volume.center;
            overlap::Bounds(b.volume, b.preMin, b.preMax);
            if (b.type == BodyType::Kinematic) {
                // A target wins over velocity for position and for rotation separately, so one can
                // follow a target while the other is integrated.
                const glm::vec3 p = b.hasTargetPosition ? b.targetPosition : b.position + b.velocity * dt;
                const glm::quat q =
                    b.hasTargetRotation ? b.targetRotation : Integrate(b.rotation, b.angularVelocity, dt);
                b.hasTargetPosition = b.hasTargetRotation = false;
                b.moved = p != b.position || q != b.rotation;
                // Bullet derives a kinematic body's velocity (what it pushes dynamic bodies with)
                // from its interpolation transform to its transform.
                b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
                if (!b.moved) {
                    KeepInMovingTree(b);
                    continue;
                }
                b.position = p;
                b.rotation = q;
                b.volume = overlap::Place(b.shape, p, glm::mat3_cast(q));
                b.rb->setWorldTransform(CentreTransform(b));
                glm::vec3 min, max;
                overlap::Bounds(b.volume, min, max);
                // The bounds cover the start and the end of the move, so a trigger passed on the
                // way still makes a pair.
                b.boundsMin = glm::min(min, b.preMin);
                b.boundsMax = glm::max(max, b.preMax);
                SetBroadphaseBounds(b, b.boundsMin, b.boundsMax, b.volume.center - b.preCenter);
            } else {
                btRigidBody& rb = *b.rb;
                // Remembers whether the body was awake when the step began; UpdateDynamicBounds
                // and FinishMotion both go by it.
                b.moved = rb.isActive();
                if (!b.moved) {
                    KeepInMovingTree(b);
                    continue;
                }
                // Drag as a fraction of velocity lost per second, stable for any step length.
                if (b.drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
                if (b.angularDrag > 0)
                    rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + b.angularDrag * dt)));
            }
        }
    }

    // Inside Bullet's step, after it predicted where dynamic bodies go and before it pairs them.
    void UpdateDynamicBounds() {
        for (uint32_t index : moving) {
            Body& b = bodies[index];
            if (b.type != BodyType::Dynamic || !b.moved) continue;
            const btTransform& predicted = b.rb->getInterpolationWorldTransform();
            // Works on a copy: the body's own volume keeps the pose from before the step until
            // FinishMotion, as the solver may still change the outcome.
            overlap::Volume v = b.volume;
            v.center = Glm(predicted.getOrigin());
            v.axes = glm::mat3_cast(Glm(predicted.getRotation()));
            glm::vec3 min, max;
            overlap::Bounds(v, min, max);
            SetBroadphaseBounds(b, glm::min(min, b.preMin), glm::max(max, b.preMax), v.center - b.preCenter);
        }
    }

    // Turns Bullet's results back into engine poses and leaves each moving body with its volume,
    // sweep and swept bounds, which CollectTriggerEvents needs next.
    void FinishMotion() {
        for (uint32_t index : moving) {
            Body& b = bodies[index];
            if (b.type == BodyType::Dynamic) {
                // Read back even bodies that were asleep before the step: a contact may have woken
                // and moved them.
                const btTransform& t = b.rb->getWorldTransform();
                const glm::vec3 centre = Glm(t.getOrigin());
                const glm::quat rotation = glm::normalize(Glm(t.getRotation()));
                if (centre != b.preCenter || (b.moved && rotation != b.rotation)) {
                    b.rotation = rotation;
                    const glm::mat3 r = glm::mat3_cast(rotation);
                    // The reverse of CentreTransform: an unrotated body with shape centre (0, 1,
                    // 0) and Bullet origin (4, 3, 0) has its position at (4, 2, 0).
                    b.position = centre - r * b.shape.center;
                    b.volume = overlap::Place(b.shape, b.position, r);
                    // The solver may have sent the body elsewhere than predicted: bound the real sweep.
                    glm::vec3 min, max;
                    overlap::Bounds(b.volume, min, max);
                    b.boundsMin = glm::min(min, b.preMin);
                    b.boundsMax = glm::max(max, b.preMax);
                    SetBroadphaseBounds(b, b.boundsMin, b.boundsMax, centre - b.preCenter);
                } else {
                    b.boundsMin = b.preMin;
                    b.boundsMax = b.preMax;
                }
                b.sweep = b.volume.center - b.preCenter;
                continue;
            }
            if (b.moved) {
                b.sweep = b.volume.center - b.preCenter;
            } else {
                // Clears the sweep and swept bounds of an earlier step, which would otherwise make
                // a resting body cover its old path.
                b.sweep = glm::vec3(0.0f);
                b.boundsMin = b.preMin;
                b.boundsMax = b.preMax;
            }
        }
    }

    // Finds the trigger pairs that touched at some time during the step, then compares them with
    // those of the step before. Bullet's pairs come from fat bounds and are only candidates, so
    // swept bounds and then an exact sweep decide.
    void CollectTriggerEvents() {
        current.clear();
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            uint32_t ia = IndexOf(pairs[i].m_pProxy0), ib = IndexOf(pairs[i].m_pProxy1);
            // The smaller slot comes first, so a pair gets the same key whichever way round Bullet
            // holds it.
            if (ia > ib) std::swap(ia, ib);
            const Body& a = bodies[ia];
            const Body& b = bodies[ib];
            if (!TriggerPair(a, b)) continue;
            // Bodies that touch during the step are both inside what they covered at that moment.
            if (glm::any(glm::lessThan(a.boundsMax, b.boundsMin)) ||
                glm::any(glm::lessThan(b.boundsMax, a.boundsMin)))
                continue;
            // a's motion relative to b, tested from where a started.
            const glm::vec3 relative = a.sweep - b.sweep;
            overlap::Volume start = a.volume;
            // Body b is held at its end pose and a's start is shifted by the difference of the two
            // motions. If a ends at x = 5 after moving 10 and b is still, a is tested from -5 to 5
            // and hits a trigger at 0 that it passed within one step.
            start.center -= relative;
            if (overlap::Overlaps(start, relative, b.volume)) current.push_back(PairKey(ia, ib));
        }
        // The merge below needs both lists sorted; Bullet's pair array has no such order.
        std::sort(current.begin(), current.end());
        size_t i = 0, j = 0;
        // Walks both lists side by side: a key only in `previous` is an exit, one only in
        // `current` an enter, one in both a stay. With previous 1, 3 and current 3, 4 the result
        // is Exit 1, Stay 3, Enter 4.
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                events.push_back(MakeEvent(TriggerPhase::Exit, previous[i++]));
            } else if (i == previous.size() || current[j] < previous[i]) {
                events.push_back(MakeEvent(TriggerPhase::Enter, current[j++]));
            } else {
                events.push_back(MakeEvent(TriggerPhase::Stay, current[j++]));
                ++i;
            }
        }
        previous.swap(current);
    }

    // Without a listener the events stay readable through TriggerEvents. With one, the listener
    // may create and destroy bodies, because changes that would free slots are put off until the
    // loop is over.
    void Deliver() {
        if (!listener) return;
        locked = true;
        for (size_t i = 0; i < events.size(); ++i) listener(events[i]);
        locked = false;
        // Destroys come before adds, so a body both made and destroyed by the listener is no
        // longer alive when the adds run and never enters Bullet's world.
        for (uint32_t index : deferredDestroys)
            if (bodies[index].alive) DestroyNow(index);
        deferredDestroys.clear();
        for (uint32_t index : deferredAdds)
            if (bodies[index].alive && !bodies[index].inWorld) AddToWorld(index);
        deferredAdds.clear();
    }

    // One step of exactly `dt`. A refused call returns before `events` is cleared, so the last
    // step's events stay readable.
    void Step(float dt) {
        if (locked) {
            Log::Warn("physics: Step was called from a trigger listener; ignored");
            return;
        }
        if (!(dt > 0.0f) || !std::isfinite(dt)) {
            Log::Warn("physics: step length {} is not a positive number; the world did not step", dt);
            return;
        }
        // Waiting bodies join first so they take part in this step, and the matrix is refreshed
        // before pairs are formed.
        AddPending();
        if (matrixVersion != Physics::matrixVersion()) RefreshLayerMatrix();
        events.clear();
        // Exits gathered since the last step come ahead of the ones this step finds.
        events.insert(events.end(), pendingExits.begin(), pendingExits.end());
        pendingExits.clear();
        PrepareMotion(dt);
        // Zero substeps makes Bullet take a single step of the given length instead of splitting
        // time into fixed slices.
        world.stepSimulation(dt, 0, dt);
        FinishMotion();
        CollectTriggerEvents();
        Deliver();
    }
};

// ---- PhysicsWorld ----------------------------------------------------------------------------

ShapeDef ShapeDef::Box(glm::vec3 halfExtents, glm::vec3 center) {
    ShapeDef s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
}

ShapeDef ShapeDef::Sphere(float radius, glm::vec3 center) {
    ShapeDef s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// The height includes both caps. None of the three makers checks its numbers; that happens when
// the shape is given to CreateBody or SetShape.
ShapeDef ShapeDef::Capsule(float radius, float height, int direction, glm::vec3 center) {
    ShapeDef s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    s.center = center;
    return s;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// The handle works at once, although the body enters Bullet's world only at the next step, query
// or joint, or after the listener has finished.
BodyHandle PhysicsWorld::CreateBody(const BodyDef& def) {
    const uint32_t index = impl_->CreateNow(def);
    if (impl_->locked)
        impl_->deferredAdds.push_back(index);
    else
        impl_->pendingAdds.push_back(index);
    return impl_->HandleOf(index);
}

void PhysicsWorld::DestroyBody(BodyHandle h) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (impl_->locked) {
        // From here on Get refuses the handle, so a second destroy in the same listener does
        // nothing and the slot is queued once.
        b->pendingDestroy = true;
        impl_->deferredDestroys.push_back(h.index);
        return;
    }
    impl_->DestroyNow(h.index);
}

bool PhysicsWorld::IsValid(BodyHandle h) const {
    return impl_->Get(h) != nullptr;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}

// Places the body at once, with no sweep between the old and the new pose, and wakes it when it is
// dynamic.
void PhysicsWorld::SetPose(BodyHandle h, glm::vec3 position, glm::quat rotation) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    glm::quat q;
    if (!Finite(position) || !NormalizedRotation(rotation, q)) {
        Log::Warn("physics: a body pose that is not finite was ignored");
        return;
    }
    // Setting the same pose again costs nothing and does not wake a resting body.
    if (position == b->position && q == b->rotation) return;
    b->position = position;
    b->rotation = q;
    // A target given earlier would pull the body away again at the next step.
    b->hasTargetPosition = b->hasTargetRotation = false;
    impl_->Placed(*b);
    if (b->type == BodyType::Dynamic && b->enabled) b->rb->activate(true);
}

void PhysicsWorld::SetPosition(BodyHandle h, glm::vec3 position) {
    if (const Impl::Body* b = impl_->Get(h)) SetPose(h, position, b->rotation);
}

void PhysicsWorld::SetRotation(BodyHandle h, glm::quat rotation) {
    if (const Impl::Body* b = impl_->Get(h)) SetPose(h, b->position, rotation);
}

glm::vec3 PhysicsWorld::GetPosition(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->rotation : glm::quat(1, 0, 0, 0);
}

// For a kinematic body this stores a target that the next step moves to with a full sweep, so
// triggers on the way are hit and dynamic bodies pushed; the last call before the step counts.
// Other types are placed at once.
void PhysicsWorld::MovePosition(BodyHandle h, glm::vec3 position) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (b->type != BodyType::Kinematic) return SetPosition(h, position);
    if (!Finite(position)) {
        Log::Warn("physics: a MovePosition target that is not finite was ignored");
        return;
    }
    b->targetPosition = position;
    b->hasTargetPosition = true;
}

void PhysicsWorld::MoveRotation(BodyHandle h, glm::quat rotation) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (b->type != BodyType::Kinematic) return SetRotation(h, rotation);
    glm::quat q;
    if (!NormalizedRotation(rotation, q)) {
        Log::Warn("physics: a MoveRotation target that is not a rotation was ignored");
        return;
    }
    b->targetRotation = q;
    b->hasTargetRotation = true;
}

void PhysicsWorld::SetVelocity(BodyHandle h, glm::vec3 velocity) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (!Finite(velocity)) {
        Log::Warn("physics: a velocity that is not finite was ignored");
        return;
    }
    // For kinematic bodies this is the working value, applied at every step without a target. For
    // dynamic ones Bullet holds the live value, and this copy is renewed when the type changes.
    b->velocity = velocity;
    if (b->type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(Bt(velocity) * b->rb->getLinearFactor());
        // A velocity of zero does not wake a sleeping body.
        if (b->enabled && velocity != glm::vec3(0.0f)) b->rb->activate(true);
    }
}

glm::vec3 PhysicsWorld::GetVelocity(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    if (!b) return glm::vec3(0.0f);
    // For a kinematic body this is the velocity that was set, not the speed that results from
    // MovePosition.
    return b->type == BodyType::Dynamic ? Glm(b->rb->getLinearVelocity()) : b->velocity;
}

void PhysicsWorld::SetAngularVelocity(BodyHandle h, glm::vec3 w) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (!Finite(w)) {
        Log::Warn("physics: an angular velocity that is not finite was ignored");
        return;
    }
    b->angularVelocity = w;
    if (b->type == BodyType::Dynamic) {
        b->rb->setAngularVelocity(Bt(w) * b->rb->getAngularFactor());
        if (b->enabled && w != glm::vec3(0.0f)) b->rb->activate(true);
    }
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    if (!b) return glm::vec3(0.0f);
    return b->type == BodyType::Dynamic ? Glm(b->rb->getAngularVelocity()) : b->angularVelocity;
}

// Changes the type in place, with the same handle and slot. Velocity is saved from Bullet first,
// and becomes zero when the body turns kinematic, so it does not drift on by itself.
void PhysicsWorld::SetBodyType(BodyHandle h, BodyType type) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->type == type) return;
    if (b->type == BodyType::Dynamic) {
        b->velocity = Glm(b->rb->getLinearVelocity());
        b->angularVelocity = Glm(b->rb->getAngularVelocity());
    }
    if (type == BodyType::Kinematic) {
        b->velocity = glm::vec3(0.0f);
        b->angularVelocity = glm::vec3(0.0f);
    }
    // Bullet sorts bodies into static and moving when they join its world: leave and rejoin.
    if (b->inWorld) impl_->world.removeRigidBody(b->rb.get());
    // Set while the body is out of Bullet's world, since the pair filter reads it as soon as the
    // body rejoins.
    b->type = type;
    // A trigger turning dynamic may still have an outdated Bullet shape; it is renewed before
    // ApplyType works out the inertia from it.
    impl_->RefreshBulletShape(*b);
    b->hasTargetPosition = b->hasTargetRotation = false;
    impl_->ApplyType(*b);
    const bool dynamic = type == BodyType::Dynamic;
    b->rb->setLinearVelocity(dynamic ? Bt(b->velocity) * b->rb->getLinearFactor() : btVector3(0, 0, 0));
    b->rb->setAngularVelocity(dynamic ? Bt(b->angularVelocity) * b->rb->getAngularFactor()
                                      : btVector3(0, 0, 0));
    if (b->inWorld) {
        impl_->world.addRigidBody(b->rb.get(), int(h.index), -1);
        impl_->ApplyActivation(*b);
        // Rejoining made a new proxy, which gets our bounds here.
        impl_->Placed(*b);
    }
    impl_->UpdateMoving(h.index);
}

BodyType PhysicsWorld::GetBodyType(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetTrigger(BodyHandle h, bool isTrigger) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->trigger == isTrigger) return;
    b->trigger = isTrigger;
    int flags = b->rb->getCollisionFlags();
    flags = isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                      : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b->rb->setCollisionFlags(flags);
    // A trigger that becomes solid needs its current shape in Bullet before pairs are formed again
    // and contacts are worked out.
    impl_->RefreshBulletShape(*b);
    impl_->RepairPairs(*b);
}

bool PhysicsWorld::IsTrigger(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b && b->trigger;
}

// Switching off ends overlaps and normally takes the body out of Bullet's world; with a joint it
// stays there, with simulation disabled. A body still waiting to join only changes its flag, which
// AddToWorld reads later.
void PhysicsWorld::SetEnabled(BodyHandle h, bool enabled) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (!enabled) impl_->EndOverlaps(h.index);
    if (!enabled && b->inWorld && !impl_->InJoint(h.index)) {
        impl_->world.removeRigidBody(b->rb.get());
        b->inWorld = false;
        b->parked = true;
    } else if (enabled && b->parked) {
        // It joins again with the bodies made since the last step, as a new body does.
        b->parked = false;
        if (impl_->locked)
            impl_->deferredAdds.push_back(h.index);
        else
            impl_->pendingAdds.push_back(h.index);
    } else if (b->inWorld) {
        impl_->ApplyActivation(*b);
        impl_->RepairPairs(*b);
    }
    impl_->UpdateMoving(h.index);
}

bool PhysicsWorld::IsEnabled(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b && b->enabled;
}

void PhysicsWorld::SetDetectCollisions(BodyHandle h, bool detect) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->detect == detect) return;
    b->detect = detect;
    // Overlaps end here, and their exits come with the next step. RepairPairs then removes the
    // pairs, and the filter lets none back in.
    if (!detect) impl_->EndOverlaps(h.index);
    impl_->RepairPairs(*b);
}

bool PhysicsWorld::GetDetectCollisions(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b && b->detect;
}

void PhysicsWorld::SetLayer(BodyHandle h, int layer) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (layer < 0 || layer >= Physics::kLayerCount) {
        Log::Warn("physics: layer {} is out of range 0..31; the body keeps layer {}", layer, b->layer);
        return;
    }
    if (b->layer == layer) return;
    b->layer = layer;
    // An overlap the new layer no longer allows loses its pair here, and the next step reports its
    // exit.
    impl_->RepairPairs(*b);
}

int PhysicsWorld::GetLayer(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->layer : 0;
}

void PhysicsWorld::SetShape(BodyHandle h, const ShapeDef& shape) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    const ShapeDef s = Sanitized(shape);
    if (s == b->shape) return;
    b->shape = s;
    // The volume, Bullet transform and bounds are renewed even for a trigger whose Bullet shape is
    // left alone, because our own tests work on the volume.
    impl_->Placed(*b);
    // Bullet's cached pair algorithms follow the shape kind: pairs of a new shape start afresh.
    if (impl_->RefreshBulletShape(*b)) impl_->RepairPairs(*b);
}

ShapeDef PhysicsWorld::GetShape(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->shape : ShapeDef{};
}

void PhysicsWorld::SetUserData(BodyHandle h, void* userPointer, uint64_t userId) {
    if (Impl::Body* b = impl_->Get(h)) {
        b->userPointer = userPointer;
        b->userId = userId;
    }
}

void* PhysicsWorld::GetUserPointer(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->userPointer : nullptr;
}

uint64_t PhysicsWorld::GetUserId(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->userId : 0;
}

void PhysicsWorld::SetMass(BodyHandle h, float mass) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Warn("physics: mass {} is not a positive number; ignored", mass);
        return;
    }
    b->mass = mass;
    impl_->ApplyMass(*b);
    // Gravity is set again because the force Bullet stores for it depends on the mass.
    impl_->ApplyGravity(*b);
}

float PhysicsWorld::GetMass(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyHandle h, bool useGravity) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    b->useGravity = useGravity;
    impl_->ApplyGravity(*b);
    if (b->type == BodyType::Dynamic && b->enabled) b->rb->activate(true);
}

bool PhysicsWorld::GetUseGravity(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b && b->useGravity;
}

void PhysicsWorld::SetDrag(BodyHandle h, float drag) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Warn("physics: drag {} is not a number of zero or more; ignored", drag);
        return;
    }
    b->drag = drag;
}

float PhysicsWorld::GetDrag(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->drag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyHandle h, float angularDrag) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    if (!(angularDrag >= 0.0f) || !std::isfinite(angularDrag)) {
        Log::Warn("physics: angular drag {} is not a number of zero or more; ignored", angularDrag);
        return;
    }
    b->angularDrag = angularDrag;
}

float PhysicsWorld::GetAngularDrag(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetConstraints(BodyHandle h, uint32_t constraints) {
    Impl::Body* b = impl_->Get(h);
    if (!b) return;
    b->constraints = constraints & RigidbodyConstraints::FreezeAll;
    impl_->ApplyConstraints(*b);
}

uint32_t PhysicsWorld::GetConstraints(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b ? b->constraints : 0u;
}

// Acts on enabled dynamic bodies only and wakes them. Force and Acceleration add up until the next
// step, while Impulse and VelocityChange alter the velocity at once.
void PhysicsWorld::AddForce(BodyHandle h, glm::vec3 force, ForceMode mode) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
    if (!Finite(force)) {
        Log::Warn("physics: a force that is not finite was ignored");
        return;
    }
    btRigidBody& rb = *b->rb;
    rb.activate(true);
    const btVector3 f = Bt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(f * b->mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Multiplying by the mass cancels Bullet's division by it: at mass 2 a change of 3
            // becomes an impulse of 6, which adds 3 to the velocity. Acceleration above works the
            // same way.
            rb.applyCentralImpulse(f * b->mass);
            break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyHandle h, float force, glm::vec3 center, float radius,
                                     float upwardsModifier, ForceMode mode) {
    const Impl::Body* b = impl_->Get(h);
    if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
    if (!std::isfinite(force) || !Finite(center) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier)) {
        Log::Warn("physics: an explosion with values that are not finite was ignored");
        return;
    }
    radius = std::max(0.0f, radius);
    const glm::vec3 com = b->volume.center;
    const float distance = glm::length(com - center);
    // Nothing happens at or beyond the radius. A radius of 0 means no limit and no falloff.
    if (radius > 0.0f && distance >= radius) return;
    // Falls off in a straight line from the centre: force 100, radius 10 and distance 4 give a
    // scale of 0.6 and so a force of 60.
    const float scale = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The modifier lowers the point the push comes from, tilting it upwards. The distance above is
    // still measured from the real centre. A body exactly on the lowered point is pushed straight
    // up.
    glm::vec3 dir = com - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(h, dir * (force * scale), mode);
}

bool PhysicsWorld::IsSleeping(BodyHandle h) const {
    const Impl::Body* b = impl_->Get(h);
    return b && b->type == BodyType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(BodyHandle h) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
    // Velocities are cleared so that the body does not carry on with its old motion when it wakes.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyHandle h) {
    Impl::Body* b = impl_->Get(h);
    if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
    b->rb->activate(true);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    if (!Finite(gravity)) {
        Log::Warn("physics: a gravity that is not finite was ignored");
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(Bt(gravity));
    // Goes over our own table because bodies that are parked or waiting to join are unknown to
    // Bullet's world, and resting ones would be passed over by it.
    for (Impl::Body& b : impl_->bodies)
        if (b.alive) impl_->ApplyGravity(b);
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

// ---- joints ----------------------------------------------------------------------------------

namespace {

// Sets `fixed` when it replaces a value and never clears it, so one flag can gather the result of
// many calls.
glm::vec3 FiniteOr0(glm::vec3 v, bool& fixed) {
    if (Finite(v)) return v;
    fixed = true;
    return glm::vec3(0.0f);
}

}  // namespace

// Ties body A to body B, or to the world when no body B is given. Bad handles give an empty
// result, while numbers that are not finite are replaced and the joint is still made.
JointHandle PhysicsWorld::CreateJoint(const JointDef& in) {
    Impl& m = *impl_;
    // A joint ties bodies that are in Bullet's world.
    if (!m.locked) m.AddPending();
    Impl::Body* a = m.Get(in.bodyA);
    Impl::Body* b = in.bodyB ? m.Get(in.bodyB) : nullptr;
    if (!a || (in.bodyB && !b) || in.bodyA == in.bodyB) {
        Log::Warn(
            "physics: a joint needs a live body A and, if given, a live body B other than A; none made");
        return {};
    }
    // A switched-off body that gets a joint is held in Bullet's world, as the joint is.
    for (BodyHandle h : {in.bodyA, in.bodyB})
        if (Impl::Body* body = m.Get(h); body && body->parked) m.AddToWorld(h.index, false);
    bool fixed = false;
    JointDef d = in;
    for (glm::vec3* v :
         {&d.anchorA, &d.anchorB, &d.linearLower, &d.linearUpper, &d.angularLower, &d.angularUpper,
          &d.linearStiffness, &d.linearDamping, &d.angularStiffness, &d.angularDamping})
        *v = FiniteOr0(*v, fixed);
    glm::quat qa, qb;
    if (!NormalizedRotation(d.axesA, qa)) qa = glm::quat(1, 0, 0, 0), fixed = true;
    if (!NormalizedRotation(d.axesB, qb)) qb = glm::quat(1, 0, 0, 0), fixed = true;
    if (fixed) Log::Warn("physics: a joint had numbers that were not finite; they were taken as 0");

    // Bullet's frames are relative to a body's centre of mass, ours to its origin.
    const btTransform frameA(Bt(qa), Bt(d.anchorA - a->shape.center));
    // Without a body B the other side is Bullet's shared fixed body, so anchorB is taken as a
    // world position. With one, an anchor of (0, 1, 0) on a shape centred at (0, 0.5, 0) becomes
    // (0, 0.5, 0) for Bullet.
    const btTransform frameB(Bt(qb), Bt(b ? d.anchorB - b->shape.center : d.anchorB));
    btRigidBody& other = b ? *b->rb : btTypedConstraint::getFixedBody();
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->rb, other, frameA, frameB);
    c->setLinearLowerLimit(Bt(d.linearLower));
    c->setLinearUpperLimit(Bt(d.linearUpper));
    c->setAngularLowerLimit(Bt(d.angularLower));
    c->setAngularUpperLimit(Bt(d.angularUpper));
    // Axes 0 to 2 are linear and 3 to 5 angular, so axis 4 reads element 1 of the angular vectors.
    // An axis with no positive stiffness gets no spring, and its damping is not used.
    for (int axis = 0; axis < 6; ++axis) {
        const float k = axis < 3 ? d.linearStiffness[axis] : d.angularStiffness[axis - 3];
        const float damping = axis < 3 ? d.linearDamping[axis] : d.angularDamping[axis - 3];
        if (k > 0.0f) {
            // The stiffness is taken as given (Bullet would soften a stiff one); damping that
            // would blow the spring up is still held back.
            c->enableSpring(axis, true);
            c->setStiffness(axis, k, false);
            c->setDamping(axis, std::max(0.0f, damping));
        }
        // Locked and limited axes are held firmly: a chain of light bodies otherwise stretches
        // behind a fast-moving anchor.
        c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    }
    // The springs rest where the bodies are now.
    c->setEquilibriumPoint();

    uint32_t index;
    if (!m.freeJointSlots.empty()) {
        index = m.freeJointSlots.back();
        m.freeJointSlots.pop_back();
    } else {
        index = uint32_t(m.joints.size());
        m.joints.emplace_back();
    }
    Impl::Joint& j = m.joints[index];
    j.alive = true;
    j.enabled = true;
    j.a = in.bodyA.index;
    // Slot 0 stands for the world; later code skips it when it wakes the joined bodies.
    j.b = b ? in.bodyB.index : 0;
    j.constraint = std::move(c);
    // Bullet's second argument switches off collision between the two bodies, hence the negation.
    m.world.addConstraint(j.constraint.get(), !d.collideConnected);
    ++m.liveJoints;
    // Resting bodies would not react to the new joint until something else woke them.
    a->rb->activate(true);
    if (b) b->rb->activate(true);
    return JointHandle{index, j.generation};
}

void PhysicsWorld::DestroyJoint(JointHandle h) {
    if (impl_->GetJoint(h)) impl_->DestroyJointNow(h.index);
}

bool PhysicsWorld::IsValid(JointHandle h) const {
    return const_cast<Impl&>(*impl_).GetJoint(h) != nullptr;
}

size_t PhysicsWorld::jointCount() const {
    return impl_->liveJoints;
}

// The constraint stays in Bullet's world while off, so InJoint still counts it and the body slots
// stay tied to it.
void PhysicsWorld::SetJointEnabled(JointHandle h, bool enabled) {
    Impl::Joint* j = impl_->GetJoint(h);
    if (!j || j->enabled == enabled) return;
    j->enabled = enabled;
    j->constraint->setEnabled(enabled);
    for (uint32_t body : {j->a, j->b})
        if (body != 0 && impl_->bodies[body].enabled) impl_->bodies[body].rb->activate(true);
}

bool PhysicsWorld::IsJointEnabled(JointHandle h) const {
    const Impl::Joint* j = const_cast<Impl&>(*impl_).GetJoint(h);
    return j && j->enabled;
}

void PhysicsWorld::Step(float seconds) {
    impl_->Step(seconds);
}

// Refers to a buffer that the next step refills, so copy events that must be kept longer.
const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const {
    return impl_->events;
}

void PhysicsWorld::SetTriggerListener(TriggerListener listener) {
    // Replacing the listener now would change the function object in the middle of its own call.
    if (impl_->locked) {
        Log::Warn("physics: the trigger listener cannot be replaced while it runs; ignored");
        return;
    }
    impl_->listener = std::move(listener);
}

bool PhysicsWorld::locked() const {
    return impl_->locked;
}

// Fills `out` with the bodies touching the sphere, in slot order. `out` is emptied first, even
// when the input is refused, and a radius of 0 tests a point.
size_t PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, bool includeTriggers,
                                   std::vector<BodyHandle>& out) const {
    out.clear();
    // Brings in bodies made since the last step so that the query sees them; while a listener runs
    // they stay out.
    if (!impl_->locked) impl_->AddPending();
    if (!Finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::Warn("physics: OverlapSphere with a centre or radius that is not a number; no result");
        return 0;
    }
    overlap::Volume sphere;
    sphere.type = ShapeType::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    struct Collector final : btBroadphaseAabbCallback {
        const Impl* impl;
        const overlap::Volume* sphere;
        uint32_t mask;
        bool triggers;
        std::vector<BodyHandle>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            const uint32_t index = IndexOf(proxy);
            const Impl::Body& b = impl->bodies[index];
            // Bit n of the mask admits layer n, so layer 3 needs a mask containing 8. The tree
            // only compares fat bounds, so the exact overlap test decides last, after the cheaper
            // checks.
            if (b.alive && b.enabled && b.detect && ((mask >> b.layer) & 1u) && (triggers || !b.trigger) &&
                overlap::Overlaps(*sphere, glm::vec3(0.0f), b.volume))
                out->push_back(impl->HandleOf(index));
            return true;
        }
    } collector;
    collector.impl = impl_.get();
    collector.sphere = &sphere;
    collector.mask = layerMask;
    collector.triggers = includeTriggers;
    collector.out = &out;
    impl_->broadphase.aabbTest(Bt(center - glm::vec3(radius)), Bt(center + glm::vec3(radius)), collector);
    // The tree visits bodies in an order that depends on its shape; sorting makes the result
    // repeatable.
    std::sort(out.begin(), out.end(), [](BodyHandle a, BodyHandle b) { return a.index < b.index; });
    return out.size();
}

// Finds the nearest body along the ray. The direction need not have unit length, `hit` may be
// null, and it is written only when something was hit.
bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                           bool includeTriggers, RayHit* hit) const {
    if (!impl_->locked) impl_->AddPending();
    const float len = glm::length(direction);
    // A NaN direction or distance fails these negated comparisons and counts as no hit.
    if (!Finite(origin) || !Finite(direction) || !(len > 1e-9f) || !(maxDistance > 0.0f)) return false;
    const float distance =
        std::min(std::isfinite(maxDistance) ? maxDistance : kMaxRayDistance, kMaxRayDistance);
    const glm::vec3 dir = direction / len;
    // Bullet's tree culls by bounds; the exact test is ours.
    struct Nearest final : btBroadphaseRayCallback {
        const Impl* impl;
        glm::vec3 origin, dir;
        uint32_t mask;
        bool triggers;
        float best;
        // Slot 0 never holds a body, so 0 means nothing has been found yet.
        uint32_t index = 0;
        glm::vec3 normal{0.0f};
        bool process(const btBroadphaseProxy* proxy) override {
            const uint32_t i = IndexOf(proxy);
            const Impl::Body& b = impl->bodies[i];
            if (!b.alive || !b.enabled || !b.detect || !((mask >> b.layer) & 1u) || (!triggers && b.trigger))
                return true;
            float t;
            glm::vec3 n;
            // `best` starts at the full length and shrinks with each hit, which narrows the later
            // exact tests. The check for index 0 accepts a first hit lying exactly at the maximum
            // distance.
            if (overlap::Raycast(b.volume, origin, dir, best, t, n) && (index == 0 || t < best)) {
                best = t;
                index = i;
                normal = n;
            }
            return true;
        }
    } nearest;
    nearest.impl = impl_.get();
    nearest.origin = origin;
    nearest.dir = dir;
    nearest.mask = layerMask;
    nearest.triggers = includeTriggers;
    nearest.best = distance;
    const btVector3 from = Bt(origin), to = Bt(origin + dir * distance), rayDir = Bt(dir);
    for (int k = 0; k < 3; ++k) {
        // Bullet's box test multiplies by these inverses and uses the signs to pick the near side
        // of a box. A zero component gets a very large number in place of a division by zero.
        nearest.m_rayDirectionInverse[k] = rayDir[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / rayDir[k];
        nearest.m_signs[k] = nearest.m_rayDirectionInverse[k] < 0.0f;
    }
    // The length of the ray along its unit direction, beyond which the tree search ignores boxes.
    nearest.m_lambda_max = rayDir.dot(to - from);
    impl_->broadphase.rayTest(from, to, nearest);
    if (nearest.index == 0) return false;
    if (hit) {
        const Impl::Body& b = impl_->bodies[nearest.index];
        hit->body = impl_->HandleOf(nearest.index);
        hit->distance = nearest.best;
        hit->point = origin + dir * nearest.best;
        hit->normal = nearest.normal;
        hit->userPointer = b.userPointer;
        hit->userId = b.userId;
    }
    return true;
}

// `previous` holds the result of the last step, less the overlaps ended since by switching off or
// destroying bodies.
size_t PhysicsWorld::triggerOverlapCount() const {
    return impl_->previous.size();
}

// Counts for the whole process since the allocator was installed, so compare two readings to see
// what a step took.
uint64_t PhysicsWorld::BackendAllocationCount() {
    return gBackendAllocations.load(std::memory_order_relaxed);
}

}  // namespace engine
