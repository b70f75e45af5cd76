// Trigger events: once per overlap, after the step, for the pairs that should meet and no others;
// disabled and destroyed bodies; the layer matrix; sweeping of small fast bodies.
#include <cmath>
#include <regex>
#include <vector>

#include "engine/debug/log.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

using Trigger = PhysicsTest;

// A body crossing a static trigger at 0.5 units per step: with both 1 unit wide the sweeps touch it
// in steps 5 to 9.
TEST_F(Trigger, EnterStayExitOncePerOverlap) {
    const BodyHandle gate = Box(BodyType::Static, true, {0, 0, 0});
    // The start is chosen so that no step begins or ends in exact contact, which rounding could
    // tip. Contact needs |z| <= 1: step 5 sweeps from -1.25 to -0.75 and enters, step 9 still
    // starts at 0.75, and step 10 starts at 1.25 and reports the exit.
    const BodyHandle mover = Box(BodyType::Kinematic, true, {0, 0, -3.25f});
    world.SetVelocity(mover, {0, 0, 5});
    std::vector<TriggerEvent> heard;
    // The listener copies each event, to be compared later with the polled list. It holds a
    // reference to a local, so the world must not step again once this test body has returned.
    world.SetTriggerListener([&](const TriggerEvent& e) { heard.push_back(e); });
    std::vector<TriggerEvent> listed;
    std::string trace;
    for (int i = 0; i < 12; ++i) {
        world.Step(0.1f);
        const std::string phases = PhasesOf(gate, mover);
        trace += phases.empty() ? "." : phases;
        // TriggerEvents() covers the last step only, so the events have to be gathered after every
        // step.
        listed.insert(listed.end(), world.TriggerEvents().begin(), world.TriggerEvents().end());
    }
    EXPECT_EQ(trace, "....ESSSSX..");
    // This has to be an ASSERT: the loop below indexes listed by heard's size and would run past
    // its end if the counts differed.
    ASSERT_EQ(heard.size(), listed.size());
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].phase, listed[i].phase);
    EXPECT_NEAR(world.GetPosition(mover).z, -3.25f + 12 * 0.5f, 1e-4f);
}

TEST_F(Trigger, EveryKindOfMoverEntersAndExitsExactlyOnce) {
    struct Case {
        const char* what;
        BodyType type;
        bool trigger;
        ShapeDef shape;
    };
    const Case cases[] = {
        {"kinematic trigger box", BodyType::Kinematic, true, ShapeDef::Box(glm::vec3(0.3f))},
        {"kinematic solid box", BodyType::Kinematic, false, ShapeDef::Box(glm::vec3(0.3f))},
        {"kinematic trigger sphere", BodyType::Kinematic, true, ShapeDef::Sphere(0.3f)},
        {"kinematic capsule across", BodyType::Kinematic, true, ShapeDef::Capsule(0.2f, 1.0f, 0)},
        {"kinematic capsule along", BodyType::Kinematic, true, ShapeDef::Capsule(0.2f, 1.0f, 2)},
        {"dynamic trigger box", BodyType::Dynamic, true, ShapeDef::Box(glm::vec3(0.3f))},
        {"dynamic solid sphere", BodyType::Dynamic, false, ShapeDef::Sphere(0.3f)},
    };
    // Quiet steps are required on both sides, so a trace cut off before the exit fails, as does a
    // second enter, a gap in the middle, or an enter and exit that come twice.
    const std::regex once(R"(^\.+ES*X\.+$)");
    for (const Case& c : cases) {
        // A world for each case keeps the earlier movers and plates out of the way.
        PhysicsWorld local;
        BodyDef plate;
        plate.isTrigger = true;
        plate.shape = ShapeDef::Box({1, 1, 0.05f});
        const BodyHandle gate = local.CreateBody(plate);
        BodyDef def;
        def.type = c.type;
        def.isTrigger = c.trigger;
        def.shape = c.shape;
        def.position = {0.2f, -0.1f, -4};
        // That is 0.7 units a step. The 0.3 box touches the plate while |z| <= 0.35, so step 6,
        // from -0.5 to 0.2, enters, step 7 stays and step 8, starting at 0.9, exits. The 16 steps
        // leave quiet ones at the end.
        def.velocity = {0, 0, 7};
        // Gravity would pull the dynamic movers off the straight line through the plate.
        def.useGravity = false;
        const BodyHandle mover = local.CreateBody(def);
        const std::string trace = TraceIn(local, gate, mover, 16);
        EXPECT_TRUE(std::regex_match(trace, once)) << c.what << ": " << trace;
    }
}

TEST_F(Trigger, BodiesMovingTogetherNeverMeetButCrossingOnesDo) {
    // Each body travels 4 units a step with a gap of only 0.3 between them, so their separate
    // swept paths overlap heavily. The trace stays empty only if the sweep uses their relative
    // motion, which is zero.
    const BodyHandle a = Box(BodyType::Kinematic, true, {0, 0, 0}, glm::vec3(0.1f));
    const BodyHandle b = Box(BodyType::Kinematic, true, {0, 0, 0.5f}, glm::vec3(0.1f));
    world.SetVelocity(a, {0, 0, 40});
    world.SetVelocity(b, {0, 0, 40});
    EXPECT_EQ(Trace(a, b, 10), "..........");
    // Head on, closing 8 units a step: they pass each other inside one step.
    world.SetPosition(a, {0, 0, 0});
    // From 20 apart and closing 8 a step, the distance is 4 after two steps. Step 3 takes it from
    // 4 to -4, so the boxes overlap only inside that step, and step 4 reports the exit.
    world.SetPosition(b, {0, 0, 20});
    world.SetVelocity(b, {0, 0, -40});
    EXPECT_EQ(Trace(a, b, 5), "..EX.");
}

TEST_F(Trigger, DisabledAndDestroyedBodiesEndTheirOverlapsOnce) {
    const BodyHandle zone = Box(BodyType::Static, true, {0, 0, 0}, glm::vec3(2.0f));
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.isTrigger = true;
    // The id and pointer are set so that the exit event can be checked for them after the body
    // itself is gone.
    def.userId = 77;
    int marker = 0;
    def.userPointer = &marker;
    const BodyHandle guest = world.CreateBody(def);

    EXPECT_EQ(Trace(zone, guest, 2), "ES");
    world.SetEnabled(guest, false);
    // Switching off sends nothing by itself; the exit comes with the next step, and only once.
    EXPECT_EQ(Trace(zone, guest, 3), "X..");
    world.SetEnabled(guest, true);
    EXPECT_EQ(Trace(zone, guest, 2), "ES");
    // Off and on again between two steps: the overlap ended and a new one began.
    world.SetEnabled(guest, false);
    world.SetEnabled(guest, true);
    // Two steps give three characters because the first one carries both events, the exit before
    // the enter. Code that only compared the overlaps at the two steps would report a stay and
    // hide the restart.
    EXPECT_EQ(Trace(zone, guest, 2), "XES");

    world.DestroyBody(guest);
    // The handle goes stale at once when destroying outside a listener, but the exit is still owed
    // and arrives with the next step.
    EXPECT_FALSE(world.IsValid(guest));
    world.Step(0.1f);
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    const TriggerEvent& exit = world.TriggerEvents()[0];
    EXPECT_EQ(exit.phase, TriggerPhase::Exit);
    // The order of a and b within an event is not assumed here, so the guest's side is looked up
    // first.
    const bool guestIsA = exit.a == guest;
    // The event must carry its own copy of the user data, because the body can no longer be asked
    // for it.
    EXPECT_EQ(guestIsA ? exit.idA : exit.idB, 77u);
    EXPECT_EQ(guestIsA ? exit.userA : exit.userB, &marker);
    world.Step(0.1f);
    EXPECT_TRUE(world.TriggerEvents().empty());

    // A new body in the freed slot is a different body: its handle differs and it enters afresh.
    const BodyHandle next = Box(BodyType::Kinematic, true, {0, 0, 0});
    // If the handles compared equal, old references to the guest would silently act on the new
    // body.
    EXPECT_FALSE(next == guest);
    EXPECT_EQ(Trace(zone, next, 1), "E");
    // A stale handle reads as defaults and changes nothing.
    world.SetPosition(guest, {5, 5, 5});
    // Both reads matter: the stale handle gives the default position, and the new body, which may
    // sit in the same slot, was not moved to (5, 5, 5).
    EXPECT_EQ(world.GetPosition(guest), glm::vec3(0.0f));
    EXPECT_EQ(world.GetPosition(next), glm::vec3(0.0f));
}

// A switched-off body is held out of the world; moved while off, it meets what is where it is
// once switched on again, and a query finds it again straight away.
TEST_F(Trigger, ABodyMovedWhileSwitchedOffMeetsWhereItIsOnceSwitchedOn) {
    const BodyHandle zone = Box(BodyType::Static, true, {0, 0, 0}, glm::vec3(1.0f));
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.isTrigger = true;
    // The body is created switched off, so its first entry into the world happens through
    // SetEnabled and not through CreateBody.
    def.enabled = false;
    def.position = {0, 0, 50};
    const BodyHandle guest = world.CreateBody(def);
    EXPECT_EQ(Trace(zone, guest, 2), "..");
    world.SetPosition(guest, {0, 0, 0.5f});
    EXPECT_EQ(Trace(zone, guest, 2), "..") << "switched off, it meets nothing";
    std::vector<BodyHandle> found;
    EXPECT_EQ(world.OverlapSphere({0, 0, 0.5f}, 0.1f, ~0u, true, found), 1u) << "only the zone";
    world.SetEnabled(guest, true);
    // No step lies between switching on and this query, so SetEnabled itself must put the body
    // back where queries look, at the position set while it was off.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0.5f}, 0.1f, ~0u, true, found), 2u);
    EXPECT_EQ(Trace(zone, guest, 2), "ES");
    world.SetEnabled(guest, false);
    world.SetPosition(guest, {0, 0, 30});
    world.SetEnabled(guest, true);
    // The exit closes the overlap that was open before switching off. No enter follows, unlike the
    // off-and-on case without a move, because the new place is 30 units away.
    EXPECT_EQ(Trace(zone, guest, 2), "X.") << "switched on away from the zone";
}

// Which pairs can have trigger events: one must be a trigger, one must not be static.
TEST_F(Trigger, OnlyPairsWithATriggerAndAMovingBodyMeet) {
    // meets is the expected result for a pair that does overlap in space, so only type and trigger
    // flag decide the outcome.
    struct Case {
        BodyType typeA;
        bool triggerA;
        BodyType typeB;
        bool triggerB;
        bool meets;
    };
    const Case cases[] = {
        {BodyType::Static, true, BodyType::Static, false, false},
        {BodyType::Static, true, BodyType::Static, true, false},
        {BodyType::Static, true, BodyType::Kinematic, false, true},
        {BodyType::Static, false, BodyType::Kinematic, true, true},
        {BodyType::Kinematic, true, BodyType::Kinematic, true, true},
        {BodyType::Kinematic, false, BodyType::Kinematic, false, false},
        {BodyType::Static, true, BodyType::Dynamic, false, true},
        {BodyType::Dynamic, true, BodyType::Static, false, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld local;
        auto make = [&](BodyType type, bool trigger, float x) {
            BodyDef def;
            def.type = type;
            def.isTrigger = trigger;
            // Without gravity the dynamic bodies stay at the overlap they were placed in.
            def.useGravity = false;
            def.position = {x, 0, 0};
            return local.CreateBody(def);
        };
        make(c.typeA, c.triggerA, 0.0f);
        // An offset of 0.6 leaves the default shapes overlapping without sharing a centre.
        make(c.typeB, c.triggerB, 0.6f);
        local.Step(0.02f);
        int enters = 0;
        for (const TriggerEvent& e : local.TriggerEvents()) enters += e.phase == TriggerPhase::Enter;
        // The count must be exactly one for a pair that meets, so an event reported once from each
        // side would fail as well.
        EXPECT_EQ(enters, c.meets ? 1 : 0) << int(c.typeA) << c.triggerA << " vs " << int(c.typeB) << c.triggerB;
    }
}

TEST_F(Trigger, LayerMatrixDecidesWhichLayersMeet) {
    struct Case {
        const char* what;
        int layerA, layerB;
        int ignoreX, ignoreY;  // -1: nothing ignored
        bool meets;
    };
    const Case cases[] = {
        {"default layers", 0, 0, -1, -1, true},
        {"ignored pair", 8, 9, 8, 9, false},
        {"ignored pair, other order", 8, 9, 9, 8, false},
        {"another pair ignored", 8, 9, 8, 10, true},
        {"a layer ignoring itself", 8, 8, 8, 8, false},
    };
    for (const Case& c : cases) {
        // The layer settings are shared by all worlds and SetUp runs only once per test, so an
        // ignored pair would otherwise leak into the next case.
        Physics::ResetLayerSettings();
        // The ignored pair is given in both orders over the cases, because the matrix has to be
        // symmetric whichever body comes first.
        if (c.ignoreX >= 0) Physics::IgnoreLayerCollision(c.ignoreX, c.ignoreY);
        PhysicsWorld local;
        BodyDef a;
        a.isTrigger = true;
        a.layer = c.layerA;
        local.CreateBody(a);
        BodyDef b;
        b.type = BodyType::Kinematic;
        b.layer = c.layerB;
        local.CreateBody(b);
        local.Step(0.02f);
        EXPECT_EQ(local.TriggerEvents().size(), c.meets ? 1u : 0u) << c.what;
    }
}

TEST_F(Trigger, LayerChangesAtRunTimeEndAndStartOverlaps) {
    const BodyHandle zone = Box(BodyType::Static, true, {0, 0, 0}, glm::vec3(1), 8);
    const BodyHandle guest = Box(BodyType::Kinematic, true, {0, 0, 0}, glm::vec3(0.2f), 9);
    EXPECT_EQ(Trace(zone, guest, 2), "ES");
    // Only the matrix changes here; neither body is touched. The next step must still notice that
    // an open overlap is no longer allowed and end it.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_EQ(Trace(zone, guest, 2), "X.");
    // The third argument turns the rule off again. The bodies have been overlapping all along, yet
    // this counts as a new overlap and enters afresh.
    Physics::IgnoreLayerCollision(8, 9, false);
    EXPECT_EQ(Trace(zone, guest, 2), "ES");
    // The guest moves to an ignored layer, as a bullet does inside a tube.
    Physics::IgnoreLayerCollision(8, 12);
    // This time the matrix already ignores the pair 8 and 12, and it is the body's own layer that
    // changes. The effect must be the same.
    world.SetLayer(guest, 12);
    EXPECT_EQ(Trace(zone, guest, 2), "X.");
    world.SetLayer(guest, 9);
    EXPECT_EQ(Trace(zone, guest, 1), "E");
}

TEST(PhysicsLayers, NamesMasksAndBadInput) {
    // This is a plain TEST without the fixture, so it has to reset the shared settings itself,
    // here and at the end.
    Physics::ResetLayerSettings();
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    Physics::SetLayerName(10, "Projectile");
    Physics::SetLayerName(11, "MutatedProjectile");
    EXPECT_EQ(Physics::NameToLayer("Projectile"), 10);
    EXPECT_EQ(Physics::LayerToName(11), "MutatedProjectile");
    EXPECT_EQ(Physics::NameToLayer("NoSuchLayer"), -1);
    // A name with no layer adds no bit to the mask. Shifting by the -1 that NameToLayer returns
    // for it would be undefined.
    EXPECT_EQ(Physics::GetMask({"Projectile", "MutatedProjectile", "NoSuchLayer"}), (1u << 10) | (1u << 11));
    Physics::IgnoreLayerCollision(10, 11);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 10));
    // Every bit is set except that of layer 11, since layers collide unless told otherwise.
    EXPECT_EQ(Physics::CollisionMask(10), ~(1u << 11));
    {
        // The inner scope limits the capture to the two bad calls, each of which must warn once.
        // Layers run from 0 to 31, so 32 is the first index past the end.
        Log::Capture capture;
        Physics::SetLayerName(32, "TooFar");
        Physics::IgnoreLayerCollision(-1, 3);
        EXPECT_EQ(capture.Count(LogLevel::Warn), 2u);
    }
    EXPECT_EQ(Physics::LayerToName(32), "");
    // A layer out of range collides with nothing, and asking about it is answered without reading
    // outside the matrix.
    EXPECT_FALSE(Physics::LayersCollide(40, 0));
    Physics::ResetLayerSettings();
    EXPECT_EQ(Physics::NameToLayer("Projectile"), -1);
}

// A 0.2 x 0.2 x 0.05 bullet at 30 units/s and a trigger 0.1 thick: without sweeping, most start
// phases would jump clean over it. Every phase, step length and shape must see exactly one overlap.
TEST_F(Trigger, FastSmallBulletNeverSkipsAThinTriggerAtAnyPhase) {
    struct Case {
        const char* what;
        ShapeDef bullet;
        glm::quat plateRotation;
        float dt;
    };
    const glm::quat none(1, 0, 0, 0);
    const glm::quat turned = glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {"box bullet, 1/60 s", ShapeDef::Box({0.1f, 0.1f, 0.025f}), none, 1.0f / 60.0f},
        {"box bullet, 0.02 s", ShapeDef::Box({0.1f, 0.1f, 0.025f}), none, 0.02f},
        {"box bullet, 1/30 s", ShapeDef::Box({0.1f, 0.1f, 0.025f}), none, 1.0f / 30.0f},
        {"box bullet, turned plate", ShapeDef::Box({0.1f, 0.1f, 0.025f}), turned, 0.02f},
        {"sphere bullet", ShapeDef::Sphere(0.025f), none, 0.02f},
        {"capsule bullet", ShapeDef::Capsule(0.02f, 0.2f, 2), turned, 0.02f},
    };
    // The start moves by a fortieth of one step each time. At 0.02 s a step is 0.6 units, while
    // box bullet and plate overlap over a stretch of only 0.1 + 0.05 = 0.15, so testing end
    // positions alone would catch about 10 of the 40 phases.
    constexpr int kPhases = 40;
    for (const Case& c : cases) {
        for (int phase = 0; phase < kPhases; ++phase) {
            PhysicsWorld local;
            BodyDef plate;
            plate.isTrigger = true;
            plate.shape = ShapeDef::Box({1.0f, 1.0f, 0.05f});
            plate.position = {0, 0, 5};
            plate.rotation = c.plateRotation;
            local.CreateBody(plate);
            BodyDef bullet;
            bullet.type = BodyType::Kinematic;
            bullet.isTrigger = true;
            bullet.shape = c.bullet;
            bullet.position = {0, 0, (30.0f * c.dt) * phase / kPhases};
            bullet.velocity = {0, 0, 30};
            local.CreateBody(bullet);
            int enters = 0, exits = 0;
            // In 0.4 s the bullet flies about 12 units at any of the step lengths, well past the
            // plate at z = 5, so the exit falls inside the loop too.
            for (int step = 0; step * c.dt < 0.4f; ++step) {
                local.Step(c.dt);
                for (const TriggerEvent& e : local.TriggerEvents()) {
                    enters += e.phase == TriggerPhase::Enter;
                    exits += e.phase == TriggerPhase::Exit;
                }
            }
            // One enter rules out both a missed plate and an overlap that breaks up and starts
            // again.
            EXPECT_EQ(enters, 1) << c.what << ", phase " << phase;
            EXPECT_EQ(exits, 1) << c.what << ", phase " << phase;
        }
    }
}

// A teleport is not swept (a pooled bullet sent back to the player must not hit everything on the
// way); MovePosition is.
TEST_F(Trigger, TeleportsAreNotSweptButMovePositionIs) {
    const BodyHandle plate = Box(BodyType::Static, true, {0, 0, 0}, {1, 1, 0.05f});
    const BodyHandle body = Box(BodyType::Kinematic, true, {0, 0, -3}, glm::vec3(0.1f));
    // The straight way from z = -3 to 3 leads through the plate, so a swept teleport would show up
    // as an enter in the next step.
    world.SetPosition(body, {0, 0, 3});
    EXPECT_EQ(Trace(plate, body, 1), ".");
    world.MovePosition(body, {0, 0, -3});
    // The whole move is made in the first step, which sweeps through the plate and enters. The
    // second step starts and stays at -3, so it exits.
    EXPECT_EQ(Trace(plate, body, 2), "EX");
    EXPECT_EQ(world.GetPosition(body), glm::vec3(0, 0, -3));
}

// A bullet's box grows after a tube and its scale is tweened frame by frame: the new size counts at
// once, and resizing a trigger costs Bullet no new shape. A solid's new shape reaches Bullet.
TEST_F(Trigger, ShapeChangesTakeEffectAndResizingTriggersAllocatesNothing) {
    const BodyHandle gate = Box(BodyType::Static, true, {0, 0, 0}, {1, 1, 0.05f});
    const BodyHandle bullet = Box(BodyType::Kinematic, true, {0, 0, 0.3f}, {0.1f, 0.1f, 0.025f});
    EXPECT_EQ(Trace(gate, bullet, 1), ".");
    // The second argument moves the box within the body. Its centre comes to z = 0.3 - 0.25 = 0.05
    // and it spans 0.025 to 0.075, which reaches the plate's face at 0.05; before, it ended at
    // 0.275.
    world.SetShape(bullet, ShapeDef::Box({0.3f, 0.2f, 0.025f}, {0, 0, -0.25f}));
    EXPECT_EQ(Trace(gate, bullet, 2), "ES");
    // The count is read after the first steps, so what it cost to create the bodies is left out
    // and only resizing and stepping are measured.
    const uint64_t before = PhysicsWorld::BackendAllocationCount();
    for (int i = 0; i < 10; ++i) {
        // The half width grows from 0.1 to 0.28 while the kind of shape stays a box.
        world.SetShape(bullet, ShapeDef::Box(glm::vec3(0.1f + 0.02f * i, 0.1f, 0.025f), {0, 0, -0.25f}));
        world.Step(0.02f);
    }
    EXPECT_EQ(PhysicsWorld::BackendAllocationCount(), before);

    BodyDef groundDef;
    groundDef.shape = ShapeDef::Box({5, 0.5f, 5});
    groundDef.position = {0, -0.5f, 0};
    const BodyHandle ground = world.CreateBody(groundDef);
    BodyDef ballDef;
    ballDef.type = BodyType::Dynamic;
    ballDef.shape = ShapeDef::Sphere(0.25f);
    // The ground's top is at y = 0, so a ball of radius 0.25 starts at rest on it and should not
    // move while the first 25 steps run.
    ballDef.position = {3, 0.25f, 0};
    const BodyHandle ball = world.CreateBody(ballDef);
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.25f, 0.02f);
    // The ground now ends at x = 2 and the ball's near side is at 2.75. If Bullet kept the old
    // shape the ball would stay at 0.25; with the new one it has half a second to fall.
    world.SetShape(ground, ShapeDef::Box({2, 0.5f, 5}));  // the ball is now past its edge
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    EXPECT_LT(world.GetPosition(ball).y, -0.5f);
}

TEST_F(Trigger, ListenerRunsAfterTheStepWithTheWorldLocked) {
    const BodyHandle zone = Box(BodyType::Static, true, {0, 0, 0}, glm::vec3(2));
    const BodyHandle a = Box(BodyType::Kinematic, true, {0, 0, 0}, glm::vec3(0.2f));
    // a and b are 1 unit apart with half extents of 0.2, so they do not meet each other and the
    // first step yields just the two enters with the zone.
    const BodyHandle b = Box(BodyType::Kinematic, true, {1, 0, 0}, glm::vec3(0.2f));
    BodyHandle spawned;
    int calls = 0;
    Log::Capture capture;
    world.SetTriggerListener([&](const TriggerEvent& e) {
        ++calls;
        EXPECT_TRUE(world.locked());
        // A nested step would replace the events while they are being delivered and call this
        // listener again. It is refused with a log line, one for each of the two calls counted
        // below.
        world.Step(0.1f);  // refused
        // The condition holds for one event only, so one body is destroyed and one is created. It
        // relies on the zone being reported as a.
        if (e.a == zone && e.b == a) {
            world.DestroyBody(b);  // deferred: b's own enter is still delivered
            // Creating a body is allowed while locked and gives a usable handle, but the new body
            // is not tested in this step, which is why calls stays at 2.
            spawned = Box(BodyType::Kinematic, true, {0, 1, 0}, glm::vec3(0.2f));
        }
    });
    world.Step(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(world.locked());
    EXPECT_EQ(capture.Count("called from a trigger listener"), 2u);
    // The deferred destruction has been carried out by the time Step returns.
    EXPECT_FALSE(world.IsValid(b));
    ASSERT_TRUE(world.IsValid(spawned));
    // The listener would destroy and spawn again on another matching event and expects a locked
    // world, so it is removed before the next step is checked by polling.
    world.SetTriggerListener(nullptr);
    world.Step(0.1f);
    EXPECT_EQ(PhasesOf(zone, a), "S");
    // b entered in the step that destroyed it, so its exit is still due and is reported under the
    // old handle.
    EXPECT_EQ(PhasesOf(zone, b), "X");
    EXPECT_EQ(PhasesOf(zone, spawned), "E");
}

TEST_F(Trigger, BadInputIsLoggedAndReplacedByDefaults) {
    Log::Capture capture;
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.isTrigger = true;
    def.position = {NAN, 0, 0};
    def.shape = ShapeDef::Box({-0.5f, NAN, 0.0f});
    def.layer = 99;
    def.mass = -3;
    const BodyHandle body = world.CreateBody(def);
    EXPECT_EQ(world.GetPosition(body), glm::vec3(0.0f));
    EXPECT_EQ(world.GetLayer(body), 0);
    EXPECT_EQ(world.GetMass(body), 1.0f);
    // The shape is read back to see what was stored: the NaN extent has become 0.5, and the zero
    // one is now slightly above zero, so the box keeps some volume.
    const ShapeDef shape = world.GetShape(body);
    EXPECT_EQ(shape.halfExtents.x, 0.5f);
    EXPECT_EQ(shape.halfExtents.y, 0.5f);
    EXPECT_GT(shape.halfExtents.z, 0.0f);
    world.SetVelocity(body, {0, INFINITY, 0});
    // A velocity with one infinite part is not stored at all, not even its finite parts.
    EXPECT_EQ(world.GetVelocity(body), glm::vec3(0.0f));
    // Steps of zero and of NaN length must leave the world usable; the enter at the end of the
    // test shows that it is.
    world.Step(0.0f);
    world.Step(NAN);
    // The check is a lower bound, so extra warnings for one bad value do not break it.
    EXPECT_GE(capture.Count(LogLevel::Warn), 6u);
    const BodyHandle zone = Box(BodyType::Static, true, {0, 0, 0});
    world.Step(0.02f);
    // After all the bad input the body still behaves like any other: it sits at the default
    // position and meets a zone placed there.
    EXPECT_EQ(PhasesOf(zone, body), "E");
}

}  // namespace
}  // namespace engine::testing
