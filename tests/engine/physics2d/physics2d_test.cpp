/*
 * Drives a 2D rigid-body world through its public calls and checks its timing, its events and its
 * handle rules. Bodies are created first, shapes and joints are then attached to them by id, and
 * Update or Step moves the world on: Update turns frame time into steps of a fixed length, while
 * Step runs one step directly. WheelRig builds the pegged wheel and hinged pointer shared by the
 * tests of deflection, repeatability and stale handles. Listeners run while the world is locked,
 * so the event tests also check what may be called from inside one.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/debug/log.h"
#include "engine/physics2d/physics2d_world.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A wheel hinged at the origin with pegs on its rim, and a pointer hanging from a hinge above it
// whose tip reaches in between the pegs: what a prize wheel is made of.
struct WheelRig {
    Physics2DWorld world;
    Body2DId ground, wheel, pointer;
    Joint2DId pointerHinge;
    std::vector<Shape2DId> pegs;
    Shape2DId tip;

    explicit WheelRig(float wheelDamping = 0.6f, World2DDef def = {}) : world(def) {
        ground = world.CreateBody({});
        Body2DDef wd;
        wd.type = Body2DType::Dynamic;
        wd.angularDamping = wheelDamping;
        wheel = world.CreateBody(wd);
        // Light, so one step's torque of 300 gives it a few turns per second.
        Shape2DDef disc = Shape2DDef::Circle(2.0f);
        disc.density = 0.05f;
        world.AddShape(wheel, disc);
        // Peg i sits i/14 of a turn round from +x, so pegs 3 and 4 are at about 77 and 103
        // degrees. The top of the wheel, at 90 degrees, falls midway between them, and the pointer
        // starts in a gap rather than inside a peg.
        for (int i = 0; i < 14; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 14;
            Shape2DDef peg = Shape2DDef::Circle(0.08f, {2.1f * std::cos(a), 2.1f * std::sin(a)});
            // Peg ids run from 100 to 113 and the tip's is 7, so a contact listener can pick out
            // pegs with a plain >= 100.
            peg.userId = 100 + static_cast<uint64_t>(i);
            pegs.push_back(world.AddShape(wheel, peg));
        }
        RevoluteJoint2DDef wh;
        wh.bodyA = ground;
        wh.bodyB = wheel;
        world.CreateRevoluteJoint(wh);

        Body2DDef pd;
        pd.type = Body2DType::Dynamic;
        pd.position = {0, 2.6f};
        pointer = world.CreateBody(pd);
        // The tip hangs 0.55 below the hinge, at y = 2.05. That clears the disc's edge at 2.0 but
        // is inside the pegs' outer reach of 2.1 + 0.08 = 2.18, so pegs strike it and the disc
        // does not. Changing one of these sizes means checking the others.
        Shape2DDef t = Shape2DDef::Polygon({{-0.08f, 0.0f}, {0.08f, 0.0f}, {0.0f, -0.55f}});
        t.density = 0.5f;
        t.userId = 7;
        tip = world.AddShape(pointer, t);
        RevoluteJoint2DDef ph;
        ph.bodyA = ground;
        ph.bodyB = pointer;
        // Same point as the body's position, so the pointer swings about its local origin, the
        // middle of its top edge.
        ph.anchor = {0, 2.6f};
        ph.enableLimit = true;
        ph.lowerAngle = -0.9f;
        ph.upperAngle = 0.9f;
        pointerHinge = world.CreateRevoluteJoint(ph);
    }
};

TEST(Physics2DWorld, BodyOnTheGroundComesToRestAndReportsIt) {
    Physics2DWorld world;
    Body2DId ground = world.CreateBody({});
    world.AddShape(ground, Shape2DDef::Box(10, 0.5f));
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    d.position = {0, 3};
    d.angularVelocity = 2;
    Body2DId box = world.CreateBody(d);
    world.AddShape(box, Shape2DDef::Box(0.5f, 0.5f));

    int frames = 0;
    // The frame cap turns a box that stays awake into a failure instead of an endless loop.
    while (!world.IsSleeping(box) && frames < 600) {
        world.Update(1.0f / 60);
        ++frames;
    }
    ASSERT_TRUE(world.IsSleeping(box)) << "still awake after 10 s";
    // Exact zero is meant here: falling asleep has to clear the velocities, not leave a small
    // remainder.
    EXPECT_EQ(world.GetAngularVelocity(box), 0.0f);
    EXPECT_EQ(world.GetLinearVelocity(box), glm::vec2(0.0f));
    // Box takes half sizes: the ground's top is at 0.5 and the box's centre is 0.5 above its
    // underside, which gives 1.0.
    EXPECT_NEAR(world.GetPosition(box).y, 1.0f, 0.02f);
    EXPECT_FALSE(world.IsSleeping(ground)) << "a static body is never asleep";

    // A push wakes it.
    world.ApplyLinearImpulse(box, {0, 1}, world.GetPosition(box));
    EXPECT_TRUE(world.IsAwake(box));
}

TEST(Physics2DWorld, TorqueActsForOneStepAndDampingSlowsBySteps) {
    // Without gravity the torque is the one thing that can change the wheel's spin, so the
    // expected speeds can be worked out exactly.
    Physics2DWorld world(World2DDef{.gravity = {0, 0}});
    Body2DId ground = world.CreateBody({});
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    Body2DId wheel = world.CreateBody(d);
    world.AddShape(wheel, Shape2DDef::Circle(1.0f));
    world.CreateRevoluteJoint({.bodyA = ground, .bodyB = wheel});
    const float inertia = world.GetInertia(wheel);
    ASSERT_GT(inertia, 0);

    world.ApplyTorque(wheel, -300);
    world.Step();
    const float w = world.GetAngularVelocity(wheel);
    // One step adds torque * step / inertia to a wheel that started at rest.
    EXPECT_NEAR(w, -300 * world.fixedStep() / inertia, 1e-3f);
    for (int i = 0; i < 20; ++i) world.Step();
    EXPECT_NEAR(world.GetAngularVelocity(wheel), w, 1e-4f) << "the torque went on acting";

    world.SetAngularDamping(wheel, 0.5f);
    world.Step();
    // Damping divides the speed by 1 + step * damping. With a step of 0.02 and a damping of 0.5
    // that is w / 1.01, which cannot flip the sign however large the damping is.
    EXPECT_NEAR(world.GetAngularVelocity(wheel), w / (1 + world.fixedStep() * 0.5f), 1e-4f);
}

TEST(Physics2DWorld, FixedStepsFromFrameTime) {
    Physics2DWorld world;
    int steps = 0;
    // Sixty frames make one second, which holds 50 steps of 0.02 s. Some calls therefore run no
    // step at all, and the time left over has to carry on to the next frame.
    for (int i = 0; i < 60; ++i) steps += world.Update(1.0f / 60);
    EXPECT_EQ(steps, 50);
    // One second would need 50 steps. The frame of length zero that follows runs none, so the 42
    // that were cut are not caught up there.
    EXPECT_EQ(world.Update(1.0f), 8) << "a stall is cut to maxStepsPerUpdate";
    EXPECT_EQ(world.Update(0.0f), 0);
    EXPECT_EQ(world.Update(-1.0f), 0);
    // NaN compares false with everything, so a guard written as dt <= 0 would let it through.
    EXPECT_EQ(world.Update(NAN), 0);
}

TEST(Physics2DWorld, HingedPointerDeflectsOnPegsAndSettles) {
    WheelRig rig;
    int tickBegins = 0;
    bool sawLocked = true;
    rig.world.SetContactListener([&](const Contact2DEvent& e) {
        sawLocked = sawLocked && rig.world.locked();
        const bool pointerInvolved = e.bodyA == rig.pointer || e.bodyB == rig.pointer;
        // Either body of the pair may be the pointer, so the id is read from the opposite side.
        // When the pointer is not involved this value means nothing, and pointerInvolved screens
        // it out below.
        const uint64_t other = e.bodyA == rig.pointer ? e.userIdB : e.userIdA;
        if (e.phase == Contact2DPhase::Begin && pointerInvolved && other >= 100) ++tickBegins;
    });
    rig.world.ApplyTorque(rig.wheel, -300);
    float widest = 0;
    int frames = 0;
    // Both bodies have to be asleep together, because a pointer still leaning on a peg can set the
    // wheel moving again. The cap is 60 simulated seconds.
    while (frames < 60 * 60 && !(rig.world.IsSleeping(rig.wheel) && rig.world.IsSleeping(rig.pointer))) {
        rig.world.Update(1.0f / 60);
        widest = std::max(widest, std::fabs(rig.world.GetJointAngle(rig.pointerHinge)));
        ++frames;
    }
    ASSERT_TRUE(rig.world.IsSleeping(rig.wheel)) << "the wheel never came to rest";
    EXPECT_EQ(rig.world.GetAngularVelocity(rig.wheel), 0.0f);
    EXPECT_TRUE(sawLocked);
    // Fourteen pegs pass in one turn, so the count must reach at least 15.
    EXPECT_GT(tickBegins, 14) << "the wheel turned more than once past the pointer";
    EXPECT_GT(widest, 0.1f) << "the pegs pushed the pointer aside";
    // The solver may overshoot the limit a little while a peg is pushing, hence 0.05 rad of slack.
    EXPECT_LE(widest, 0.9f + 0.05f) << "the hinge's limit held";
    // At rest the pointer hangs between two pegs or leans on one, inside its limits.
    EXPECT_LT(std::fabs(rig.world.GetJointAngle(rig.pointerHinge)), 0.9f);
    EXPECT_LT(rig.world.GetAngularVelocity(rig.pointer), 1e-6f);
}

// Each call builds a fresh rig, so nothing carries over between runs and the angles must match to
// the last bit. The second comparison shows that the angle really depends on the input.
TEST(Physics2DWorld, SameInputSameSpin) {
    auto spin = [](float damping) {
        WheelRig rig(damping);
        rig.world.ApplyTorque(rig.wheel, -300);
        for (int i = 0; i < 600; ++i) rig.world.Update(1.0f / 60);
        return rig.world.GetAngle(rig.wheel);
    };
    EXPECT_EQ(spin(0.6f), spin(0.6f));
    EXPECT_NE(spin(0.6f), spin(0.7f));
}

TEST(Physics2DWorld, SensorEventsComeAfterTheStepBeginThenEnd) {
    Physics2DWorld world(World2DDef{.gravity = {0, 0}});
    Body2DId zone = world.CreateBody({});
    Shape2DDef s = Shape2DDef::Box(0.5f, 0.5f);
    s.isSensor = true;
    s.userId = 42;
    Shape2DId sensor = world.AddShape(zone, s);
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    d.position = {-3, 0};
    // The ball moves 0.1 per step and touches the zone from x = -0.7 to 0.7, so it cannot jump
    // across between two steps. It enters after about 0.46 s and leaves after about 0.74 s, well
    // within the two seconds run.
    d.linearVelocity = {5, 0};
    Body2DId ball = world.CreateBody(d);
    Shape2DDef bs = Shape2DDef::Circle(0.2f);
    bs.userId = 9;
    world.AddShape(ball, bs);

    std::vector<Contact2DPhase> phases;
    world.SetSensorListener([&](const Sensor2DEvent& e) {
        EXPECT_TRUE(world.locked());
        EXPECT_EQ(e.sensorShape, sensor);
        EXPECT_EQ(e.sensorUserId, 42u);
        EXPECT_EQ(e.visitorUserId, 9u);
        EXPECT_EQ(e.visitorBody, ball);
        // A nested Update is refused and reports no steps, since the outer one is still handing
        // out events.
        EXPECT_EQ(world.Update(1.0f), 0) << "stepping from a listener";
        phases.push_back(e.phase);
    });
    size_t seen = 0;
    Log::Capture quiet;
    for (int i = 0; i < 120; ++i) {
        world.Update(1.0f / 60);
        // Summing after each Update checks that the list holds just that call's events. Calls that
        // run no step must leave it empty, or an event would be counted twice.
        seen += world.SensorEvents().size();
    }
    EXPECT_EQ(phases, (std::vector<Contact2DPhase>{Contact2DPhase::Begin, Contact2DPhase::End}));
    EXPECT_EQ(seen, 2u);
    EXPECT_TRUE(world.ContactEvents().empty()) << "a sensor never makes a solid contact";
}

TEST(Physics2DWorld, StaleHandlesReadAsDefaultsAndTouchNothing) {
    WheelRig rig;
    const Body2DId oldPointer = rig.pointer;
    const Shape2DId oldTip = rig.tip;
    const Joint2DId oldHinge = rig.pointerHinge;
    const size_t before = rig.world.bodyCount();
    rig.world.DestroyBody(rig.pointer);
    EXPECT_EQ(rig.world.bodyCount(), before - 1);
    EXPECT_FALSE(rig.world.IsValid(oldPointer));
    EXPECT_FALSE(rig.world.IsValid(oldTip)) << "its shapes went with it";
    EXPECT_FALSE(rig.world.IsValid(oldHinge)) << "and its hinge";

    // The freed slot is taken again with a new generation: the old handle still misses.
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    Body2DId fresh = rig.world.CreateBody(d);
    // The same index proves that the slot was reused, so the checks below test the generation and
    // not merely an empty slot.
    EXPECT_EQ(fresh.index, oldPointer.index);
    EXPECT_NE(fresh.generation, oldPointer.generation);
    rig.world.SetAngularVelocity(oldPointer, 5);
    EXPECT_EQ(rig.world.GetAngularVelocity(fresh), 0.0f);
    EXPECT_EQ(rig.world.GetAngularVelocity(oldPointer), 0.0f);
    // The body now in the slot is Dynamic, so Static can only be the default for a dead handle.
    EXPECT_EQ(rig.world.GetType(oldPointer), Body2DType::Static);
    rig.world.DestroyBody(oldPointer);
    EXPECT_TRUE(rig.world.IsValid(fresh));
    EXPECT_FALSE(rig.world.IsValid(Body2DId{}));
}

TEST(Physics2DWorld, ListenerMayDestroyBodiesAndEndsComeNextStep) {
    Physics2DWorld world;
    Body2DId ground = world.CreateBody({});
    world.AddShape(ground, Shape2DDef::Box(10, 0.5f));
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    // The box's underside starts at 0.7, just above the ground's top at 0.5, so contact begins
    // during a Step and not at creation.
    d.position = {0, 1.2f};
    Body2DId box = world.CreateBody(d);
    world.AddShape(box, Shape2DDef::Box(0.5f, 0.5f));
    std::vector<Contact2DPhase> phases;
    world.SetContactListener([&](const Contact2DEvent& e) {
        phases.push_back(e.phase);
        // The contact's own body is destroyed while its Begin is being delivered. The world still
        // owes the listener an End for that pair, which arrives although the body is gone.
        if (e.phase == Contact2DPhase::Begin) world.DestroyBody(box);
    });
    for (int i = 0; i < 60 && phases.size() < 2; ++i) world.Update(1.0f / 60);
    EXPECT_EQ(phases, (std::vector<Contact2DPhase>{Contact2DPhase::Begin, Contact2DPhase::End}));
    EXPECT_FALSE(world.IsValid(box));
}

TEST(Physics2DWorld, BadShapesAreMendedWithALogLine) {
    Physics2DWorld world;
    Body2DDef d;
    d.type = Body2DType::Dynamic;
    Body2DId b = world.CreateBody(d);
    Log::Capture capture;
    // Three points on one line enclose no area. Like the negative radius below, this is replaced
    // by something usable and still gives a valid shape.
    EXPECT_TRUE(world.IsValid(world.AddShape(b, Shape2DDef::Polygon({{0, 0}, {1, 1}, {2, 2}}))));
    EXPECT_TRUE(world.IsValid(world.AddShape(b, Shape2DDef::Circle(-1))));
    EXPECT_FALSE(world.IsValid(world.AddShape(Body2DId{}, Shape2DDef::Circle(1))));
    // A missing body, or a joint from a body to itself, cannot be mended, so these two calls
    // return an invalid id.
    EXPECT_FALSE(world.IsValid(world.CreateRevoluteJoint({.bodyA = b, .bodyB = b})));
    EXPECT_GE(capture.lines().size(), 3u);
    // The mended shapes must also survive a real step.
    world.Update(1.0f / 60);
}

}  // namespace
}  // namespace engine
