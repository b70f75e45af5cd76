// Dynamic bodies on Bullet: contacts through our layer filter, forces and explosions, frozen axes,
// the kinematic switch, drag and sleeping; and the queries.
#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Drives bodies by handle in the fixture's own world, with no scene objects, so a failure here
// points at the world itself and not at the components.
class Dynamics : public PhysicsTest {
protected:
    // Centre at -0.5 and half height 0.5 put the top face at y = 0, so a resting body's height
    // equals its own half height or radius.
    BodyHandle Ground(int layer = 0) { return Box(BodyType::Static, false, {0, -0.5f, 0}, {20, 0.5f, 20}, layer); }

    // Gravity is off unless asked for, so a velocity read back comes only from what the test
    // applied. The mass of 2 is built into the speeds expected below.
    BodyHandle Ball(glm::vec3 at, bool gravity = false, float mass = 2.0f) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.shape = ShapeDef::Sphere(0.25f);
        def.position = at;
        def.mass = mass;
        def.useGravity = gravity;
        return world.CreateBody(def);
    }

    // The margin of 1e-4 absorbs rounding in the summed time: one second at 0.02 must give 50
    // steps, as a 51st would upset the exact speeds and distances checked below.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

TEST_F(Dynamics, FallingBoxRestsOnTheGroundUnlessTheirLayersIgnoreEachOther) {
    Ground();
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.shape = ShapeDef::Box(glm::vec3(0.5f));
    def.position = {0, 3, 0};
    const BodyHandle box = world.CreateBody(def);
    def.position = {5, 3, 0};
    def.layer = 7;
    const BodyHandle ghost = world.CreateBody(def);
    // Called after both bodies exist, so the rule has to reach bodies already in the world and not
    // just ones created later.
    Physics::IgnoreLayerCollision(0, 7);
    Run(3.0f);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.05f);
    // The slab ends at y = -1, so -10 can only be reached by falling through it.
    EXPECT_LT(world.GetPosition(ghost).y, -10.0f);
}

TEST_F(Dynamics, KinematicBodyMovingByVelocityPushesADynamicOne) {
    const BodyHandle pusher = Box(BodyType::Kinematic, false, {-2, 0, 0});
    world.SetVelocity(pusher, {2, 0, 0});
    const BodyHandle crate = Box(BodyType::Dynamic, false, {0, 0, 0});
    Run(2.0f);
    EXPECT_NEAR(world.GetPosition(pusher).x, 2.0f, 1e-3f);  // a kinematic body goes exactly where it is sent
    // The pusher ends at -2 + 2 * 2 = 2, so the crate, which began at 0, must have been carried to
    // beyond 2.9.
    EXPECT_GT(world.GetPosition(crate).x, world.GetPosition(pusher).x + 0.9f);
    EXPECT_GT(world.GetVelocity(crate).x, 1.5f);
}

TEST_F(Dynamics, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one step of 0.02 s, mass 2, push of 10
    };
    // Force and Impulse are divided by the mass; Force and Acceleration are scaled by the step.
    // That gives 0.1, 0.2, 5 and 10, four values far enough apart that no mode can pass for
    // another.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        const BodyHandle ball = Ball({0, 0, 0});
        world.AddForce(ball, {10, 0, 0}, c.mode);
        world.Step(0.02f);
        EXPECT_NEAR(world.GetVelocity(ball).x, c.expectedVx, 1e-4f) << int(c.mode);
        // Each ball starts at the origin, so the last one has to go before the next is made there.
        world.DestroyBody(ball);
    }
    // Forces last one step.
    const BodyHandle ball = Ball({0, 0, 0});
    world.AddForce(ball, {10, 0, 0});
    world.Step(0.02f);
    world.Step(0.02f);
    // One step of force gives 10 / 2 * 0.02 = 0.1; a force still acting in the second step would
    // give 0.2.
    EXPECT_NEAR(world.GetVelocity(ball).x, 0.1f, 1e-4f);
    // Forces do nothing to kinematic bodies.
    const BodyHandle kinematic = Box(BodyType::Kinematic, true, {0, 5, 0});
    world.AddForce(kinematic, {10, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(world.GetVelocity(kinematic), glm::vec3(0.0f));
}

// Impulse explosions of 10 at the origin with radius 4 on balls of mass 2: the speed falls linearly
// with distance, nothing beyond the radius, full force at any distance with radius 0.
TEST_F(Dynamics, ExplosionPushesAwayWithLinearFalloff) {
    struct Case {
        glm::vec3 at;
        float radius;
        float upwards;
        glm::vec3 expectedVelocity;
    };
    // Used by the last case: from (0, -1, 0) to the ball at (2, 0, 0) is (2, 1, 0), of length
    // sqrt(5). The falloff still uses the distance 2 from the true centre, hence the factor 1 -
    // 2/4 = 0.5 and a velocity of about (2.24, 1.12, 0).
    const float s5 = std::sqrt(5.0f);
    const Case cases[] = {
        {{1, 0, 0}, 4, 0, {5.0f * 0.75f, 0, 0}},
        {{0, 0, -3}, 4, 0, {0, 0, -5.0f * 0.25f}},
        {{4, 0, 0}, 4, 0, {0, 0, 0}},
        {{6, 0, 0}, 4, 0, {0, 0, 0}},
        {{6, 0, 0}, 0, 0, {5, 0, 0}},
        // The direction is taken from 1 below the centre: up and out.
        {{2, 0, 0}, 4, 1, {5.0f * 0.5f * 2 / s5, 5.0f * 0.5f / s5, 0}},
    };
    for (const Case& c : cases) {
        const BodyHandle ball = Ball(c.at);
        world.AddExplosionForce(ball, 10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        // Read without a step: an impulse changes the velocity at once.
        const glm::vec3 v = world.GetVelocity(ball);
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-4f);
        world.DestroyBody(ball);
    }
}

TEST_F(Dynamics, FrozenAxesHoldAgainstVelocityGravityAndContacts) {
    const BodyHandle spinner = Ball({0, 10, 0});
    world.SetConstraints(spinner, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    world.SetAngularVelocity(spinner, {2, 3, 4});
    // The frozen parts are dropped as the velocity is set, before any step runs.
    EXPECT_EQ(world.GetAngularVelocity(spinner), glm::vec3(0, 3, 0));
    Run(0.5f);
    const glm::vec3 up = world.GetRotation(spinner) * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);  // turned about y only

    const BodyHandle hover = Ball({3, 10, 0}, /*gravity=*/true);
    world.SetConstraints(hover, RigidbodyConstraints::FreezePositionY);
    world.SetVelocity(hover, {1, 0, 0});
    Run(1.0f);
    EXPECT_NEAR(world.GetPosition(hover).y, 10.0f, 1e-4f);
    // Freezing y must leave x alone: one second at speed 1 leads from 3 to 4.
    EXPECT_NEAR(world.GetPosition(hover).x, 4.0f, 1e-3f);

    // A box landing on one edge tips over, unless its rotation is frozen.
    Ground();
    const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    // The box's centre is at 1.5 and its lowest edge about 0.68 below that, so it drops freely
    // before the edge strikes the ground.
    auto dropTilted = [&](float x, uint32_t constraints) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.shape = ShapeDef::Box(glm::vec3(0.5f));
        def.position = {x, 1.5f, 5};
        def.rotation = tilted;
        def.constraints = constraints;
        return world.CreateBody(def);
    };
    const BodyHandle free = dropTilted(-3, RigidbodyConstraints::None);
    const BodyHandle frozen = dropTilted(3, RigidbodyConstraints::FreezeRotation);
    Run(2.0f);
    // The dot product of two rotations is the cosine of half the angle between them, and its sign
    // means nothing, hence fabs. Below 0.99 is a turn of more than about 16 degrees; settling flat
    // from 30 gives about 0.966.
    EXPECT_LT(std::fabs(glm::dot(world.GetRotation(free), tilted)), 0.99f);
    EXPECT_NEAR(std::fabs(glm::dot(world.GetRotation(frozen), tilted)), 1.0f, 1e-4f);
}

TEST_F(Dynamics, KinematicSwitchStopsTheBodyAndSwitchingBackLetsItFall) {
    const BodyHandle coin = Ball({0, 20, 0}, /*gravity=*/true);
    Run(0.5f);
    EXPECT_LT(world.GetVelocity(coin).y, -4.0f);
    world.SetBodyType(coin, BodyType::Kinematic);
    // The fall speed must be gone at once, or the body would carry on downwards as a kinematic one
    // moving by its velocity.
    EXPECT_EQ(world.GetVelocity(coin), glm::vec3(0.0f));
    const glm::vec3 held = world.GetPosition(coin);
    Run(0.5f);
    EXPECT_EQ(world.GetPosition(coin), held);
    world.SetVelocity(coin, {1, 0, 0});
    world.Step(0.02f);
    EXPECT_NEAR(world.GetPosition(coin).x, held.x + 0.02f, 1e-5f);
    EXPECT_EQ(world.GetPosition(coin).y, held.y);
    world.SetBodyType(coin, BodyType::Dynamic);
    // The velocity given while kinematic survives the switch back, so the coin falls while still
    // drifting along x.
    EXPECT_NEAR(world.GetVelocity(coin).x, 1.0f, 1e-5f);
    Run(0.5f);
    EXPECT_LT(world.GetPosition(coin).y, held.y - 1.0f);
    EXPECT_NEAR(world.GetVelocity(coin).x, 1.0f, 1e-4f);
}

TEST_F(Dynamics, DragSleepAndGravitySwitch) {
    const BodyHandle slowed = Ball({0, 0, 0});
    world.SetDrag(slowed, 1.0f);
    world.SetVelocity(slowed, {4, 0, 0});
    Run(1.0f);
    // 1 / (1 + drag dt) each step: 50 steps of 0.02 s.
    EXPECT_NEAR(world.GetVelocity(slowed).x, 4.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);

    Ground();
    // Placed touching the ground, so it has no fall to settle from, and at z = 6, away from the
    // ball still sliding along z = 0.
    const BodyHandle resting = Ball({3, 0.25f, 6}, /*gravity=*/true);
    Run(4.0f);
    EXPECT_TRUE(world.IsSleeping(resting));
    world.WakeUp(resting);
    EXPECT_FALSE(world.IsSleeping(resting));
    world.Sleep(resting);
    EXPECT_TRUE(world.IsSleeping(resting));
    world.AddForce(resting, {0, 50, 0}, ForceMode::VelocityChange);  // a push wakes it
    EXPECT_FALSE(world.IsSleeping(resting));

    const BodyHandle floating = Ball({-5, 10, 0}, /*gravity=*/false);
    Run(0.5f);
    EXPECT_EQ(world.GetPosition(floating).y, 10.0f);
    world.SetUseGravity(floating, true);
    Run(0.5f);
    EXPECT_LT(world.GetPosition(floating).y, 9.0f);
}

TEST_F(Dynamics, DynamicBodyLandingInATriggerIsSeenOnceAndItsPoseIsReadBack) {
    Ground();
    const BodyHandle pad = Box(BodyType::Static, true, {0, 0.5f, 0}, {1, 0.5f, 1});
    const BodyHandle coin = Ball({0, 5, 0}, /*gravity=*/true);
    std::string trace = Trace(pad, coin, 150, 0.02f);
    // First and last 'E' agree when there is one, but also when there is none, so the next check
    // is needed as well.
    EXPECT_EQ(trace.find('E'), trace.rfind('E'));
    EXPECT_NE(trace.find('E'), std::string::npos);
    EXPECT_EQ(trace.find('X'), std::string::npos);  // it stays on the pad
    EXPECT_NEAR(world.GetPosition(coin).y, 0.25f, 0.05f);
}

TEST_F(Dynamics, OverlapSphereFindsBodiesByMaskShapeAndTriggerFlag) {
    const BodyHandle box = Box(BodyType::Static, false, {0, 0, 0}, glm::vec3(0.5f), 3);
    BodyDef sphereDef;
    sphereDef.shape = ShapeDef::Sphere(0.5f);
    sphereDef.position = {3, 0, 0};
    sphereDef.layer = 4;
    const BodyHandle sphere = world.CreateBody(sphereDef);
    BodyDef capsuleDef;
    capsuleDef.isTrigger = true;
    // The height of 2 includes the caps: the top is at y = 1 and the upper cap's centre at 0.75. A
    // query sphere of radius 0.4 touches within 0.65 of that centre, so y = 1.3 (0.55 away) hits
    // and y = 1.45 (0.7 away) misses.
    capsuleDef.shape = ShapeDef::Capsule(0.25f, 2.0f, 1);
    capsuleDef.position = {6, 0, 0};
    capsuleDef.layer = 5;
    const BodyHandle capsule = world.CreateBody(capsuleDef);
    // Same place, size and layer as the first box, but disabled: it would show up as an extra
    // handle if queries ignored that.
    const BodyHandle off = Box(BodyType::Static, false, {0, 0, 0}, glm::vec3(0.5f), 3);
    world.SetEnabled(off, false);

    struct Case {
        glm::vec3 center;
        float radius;
        uint32_t mask;
        bool triggers;
        std::vector<BodyHandle> expected;
    };
    const uint32_t all = Physics::kAllLayers;
    // From x = 1.5 the box's face at 0.5 and the sphere's surface at 2.5 are both 1.0 away, so
    // radius 1.05 finds both and 0.95 neither. In the corner case the box's corner is 0.7 off on
    // each axis, about 0.99 in all, just beyond 0.95.
    const std::vector<Case> cases = {
        {{1.5f, 0, 0}, 1.05f, all, true, {box, sphere}},
        {{1.5f, 0, 0}, 0.95f, all, true, {}},
        {{1.5f, 0, 0}, 1.05f, 1u << 4, true, {sphere}},
        {{1.5f, 0, 0}, 1.05f, 0, true, {}},
        {{1.2f, 1.2f, 0}, 0.95f, all, true, {}},  // bounds overlap near the corner, the shapes do not
        {{6, 1.3f, 0}, 0.4f, all, true, {capsule}},  // the capsule's top cap
        {{6, 1.3f, 0}, 0.4f, all, false, {}},
        {{6, 1.45f, 0}, 0.4f, all, true, {}},
        {{0, 0, 0}, 0.0f, all, true, {box}},
    };
    // Shared by all cases, so the cases expecting nothing pass only if each query clears earlier
    // results. The comparison also fixes the order of the handles.
    std::vector<BodyHandle> found;
    for (const Case& c : cases) {
        EXPECT_EQ(world.OverlapSphere(c.center, c.radius, c.mask, c.triggers, found), c.expected.size());
        EXPECT_EQ(found, c.expected) << c.center.x << "," << c.center.y << " r " << c.radius;
    }
}

TEST_F(Dynamics, RaycastHitsTheNearestBodyOnTheMask) {
    const BodyHandle near = Box(BodyType::Static, false, {0, 0, 5}, glm::vec3(0.5f), 1);
    const BodyHandle far = Box(BodyType::Static, false, {0, 0, 10}, glm::vec3(0.5f), 3);
    const BodyHandle veil = Box(BodyType::Static, true, {0, 0, 2}, glm::vec3(0.5f), 3);
    RayHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, false, &hit));
    EXPECT_EQ(hit.body, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A direction of length 2 is accepted. With triggers included the veil, whose near face is at
    // 1.5, now comes first.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, 100, Physics::kAllLayers, true, &hit));
    EXPECT_EQ(hit.body, veil);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 3, false, &hit));
    EXPECT_EQ(hit.body, far);
    // The nearest solid face is at 4.5, beyond the limit of 4.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, Physics::kAllLayers, false, &hit));
    // A ray that starts inside a body passes out of it.
    ASSERT_TRUE(world.Raycast({0, 0, 5}, {0, 0, 1}, 100, Physics::kAllLayers, false, &hit));
    EXPECT_EQ(hit.body, far);
    BodyDef ballDef;
    ballDef.shape = ShapeDef::Sphere(1.0f);
    ballDef.position = {3, 0, 0};
    const BodyHandle ball = world.CreateBody(ballDef);
    ASSERT_TRUE(world.Raycast({3, 5, 0.6f}, {0, -1, 0}, 100, Physics::kAllLayers, false, &hit));
    EXPECT_EQ(hit.body, ball);
    // The ray passes 0.6 off the centre of a unit sphere, so it meets the surface at height sqrt(1
    // - 0.36) = 0.8; the normal there is (0, 0.8, 0.6).
    EXPECT_NEAR(hit.distance, 5.0f - 0.8f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 0.8f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, 0.6f, 1e-4f);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, Physics::kAllLayers, true, &hit));
    // A zero direction counts as a miss, even though no ray can be formed from it.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100, Physics::kAllLayers, true, &hit));
}

}  // namespace
}  // namespace engine::testing
