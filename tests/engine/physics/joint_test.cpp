// Joints on Bullet's six-axis spring constraint: locked axes carry a body after a moving anchor,
// free axes swing, sprung axes come back; a joint goes with its body, a disabled one holds nothing;
// and the spring-bone chain built on them, on scene objects.
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/physics/spring_bone.h"
#include "engine/runtime/runtime.h"
#include "engine/time/time.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

class Joints : public PhysicsTest {
protected:
    // A ball whose centre of mass sits `reach` from its origin (an arm from its pivot).
    BodyHandle Arm(glm::vec3 at, glm::vec3 reach, bool gravity, float drag = 0) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.shape = ShapeDef::Sphere(0.5f, reach);
        def.drag = drag;
        def.angularDrag = drag;
        def.position = at;
        def.mass = 0.5f;
        def.useGravity = gravity;
        def.detectCollisions = false;
        return world.CreateBody(def);
    }
    BodyHandle Anchor(glm::vec3 at) { return Box(BodyType::Kinematic, false, at, glm::vec3(0.1f)); }
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
    // Where the arm's centre of mass points from its pivot, as an angle below the horizontal.
    float DropDegrees(BodyHandle arm) {
        const glm::vec3 along = world.GetRotation(arm) * glm::vec3(1, 0, 0);
        return glm::degrees(std::asin(-along.y));
    }
};

TEST_F(Joints, LockedAxesCarryABodyAfterItsMovingAnchor) {
    const BodyHandle anchor = Anchor({0, 0, 0});
    const BodyHandle arm = Arm({0, 0, -1}, {0, 0, 0}, false);
    JointDef def;
    def.bodyA = anchor;
    def.bodyB = arm;
    def.anchorA = {0, 0, -1};
    const JointHandle joint = world.CreateJoint(def);
    ASSERT_TRUE(joint);
    EXPECT_EQ(world.jointCount(), 1u);
    for (int i = 0; i < 100; ++i) {  // 2 seconds at 6 units a second, turning a quarter round
        const float t = 0.02f * float(i + 1);
        world.MovePosition(anchor, {6 * t, 0, 0});
        world.MoveRotation(anchor, glm::angleAxis(glm::radians(45.0f * t), glm::vec3(0, 1, 0)));
        world.Step(0.02f);
    }
    const glm::vec3 expected =
        glm::vec3(12, 0, 0) + glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -1);
    EXPECT_LT(glm::length(world.GetPosition(arm) - expected), 0.15f) << "a step behind at most";
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_LT(glm::length(world.GetPosition(arm) - expected), 0.01f);

    // The joint goes with its anchor; the arm is free and keeps drifting.
    world.DestroyBody(anchor);
    EXPECT_FALSE(world.IsValid(joint));
    EXPECT_EQ(world.jointCount(), 0u);
    world.DestroyJoint(joint);  // stale: nothing happens
    EXPECT_TRUE(world.IsValid(arm));
}

// An arm pinned to the world one unit from its pivot: free to turn it hangs straight down, sprung
// it holds near its level rest pose, and switching the joint off drops it altogether.
TEST_F(Joints, FreeTurningSwingsDownASprungArmHoldsItsRestAndADisabledJointHoldsNothing) {
    world.SetGravity({0, -9.81f, 0});
    const BodyHandle free = Arm({0, 5, 0}, {1, 0, 0}, true, 3);
    const BodyHandle sprung = Arm({0, 5, 3}, {1, 0, 0}, true);
    JointDef pin;
    pin.bodyA = free;
    pin.angularLower = glm::vec3(1, -1.5f, 1);  // x and z free, y within its range
    pin.angularUpper = glm::vec3(-1, 1.5f, -1);
    pin.anchorB = {0, 5, 0};
    ASSERT_TRUE(world.CreateJoint(pin));
    JointDef spring = pin;
    spring.bodyA = sprung;
    spring.anchorB = {0, 5, 3};
    // A stiffness of 200 leaves a sag of about m g L / k = 1.4 degrees.
    spring.angularStiffness = glm::vec3(200);
    spring.angularDamping = glm::vec3(8);
    const JointHandle held = world.CreateJoint(spring);
    ASSERT_TRUE(held);
    Run(4.0f);
    EXPECT_NEAR(DropDegrees(free), 90.0f, 15.0f) << "swings down and settles about its low point";
    EXPECT_NEAR(glm::length(world.GetPosition(free) - glm::vec3(0, 5, 0)), 0.0f, 0.02f) << "pivot stays";
    EXPECT_LT(std::abs(DropDegrees(sprung)), 5.0f);

    world.SetJointEnabled(held, false);
    EXPECT_FALSE(world.IsJointEnabled(held));
    Run(0.5f);
    EXPECT_LT(world.GetPosition(sprung).y, 4.0f) << "falls freely";
}

TEST_F(Joints, BadDefinitionsMakeNoJointAndNumbersThatAreNotFiniteAreTakenAsZero) {
    const BodyHandle a = Arm({0, 0, 0}, {0, 0, 0}, false);
    JointDef none;
    EXPECT_FALSE(world.CreateJoint(none));
    JointDef self;
    self.bodyA = a;
    self.bodyB = a;
    EXPECT_FALSE(world.CreateJoint(self));
    const BodyHandle gone = Arm({1, 0, 0}, {0, 0, 0}, false);
    world.DestroyBody(gone);
    JointDef stale;
    stale.bodyA = a;
    stale.bodyB = gone;
    EXPECT_FALSE(world.CreateJoint(stale));
    JointDef odd;
    odd.bodyA = a;
    odd.anchorA = {NAN, 0, 0};
    odd.angularStiffness = {INFINITY, 0, 0};
    EXPECT_TRUE(world.CreateJoint(odd));
    Run(0.2f);
    EXPECT_TRUE(std::isfinite(world.GetPosition(a).x));
    EXPECT_EQ(world.jointCount(), 1u);
}

// ---- the spring-bone chain ----

class SpringBones : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::ResetWorld();
        Physics::SetGravity({0, 0, 0});
        Time::SetFixedDeltaTime(0.02f);
        runtime->hooks().physicsStep = [](float step) { Physics::Simulate(step); };
        holder = runtime->scene().CreateGameObject("Holder");
        Transform* parent = holder->transform();
        for (int i = 0; i < 3; ++i) {  // a tail of three bones half a unit long, trailing behind (-z)
            GameObject* b = runtime->scene().CreateGameObject("Bone", parent);
            b->transform()->SetLocalPosition({0, 0, i == 0 ? 0.0f : -0.5f});
            bones[i] = b->transform();
            parent = b->transform();
        }
    }
    void TearDown() override {
        runtime.reset();
        EXPECT_EQ(Physics::world().bodyCount(), 0u) << "the chain's bodies go with the component";
        Physics::ResetWorld();
        PhysicsTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame(0.02f);
    }

    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    GameObject* holder = nullptr;
    Transform* bones[3] = {};
};

TEST_F(SpringBones, ATailSwingsOutWhenItsHolderTurnsAndSpringsBackWithoutStretching) {
    auto* spring = holder->AddComponent<SpringBone>();
    spring->stiffness = 3;
    spring->dampingRatio = 0.5f;
    Frames(2);
    EXPECT_EQ(spring->activeBoneCount(), 3u) << "the chain of first children";
    EXPECT_EQ(Physics::world().bodyCount(), 4u) << "one anchor and a body per bone";
    // Run forward and swing the holder a quarter turn to the right in a fifth of a second.
    for (int i = 1; i <= 10; ++i) {
        holder->transform()->SetPosition({0, 0, 0.2f * i});
        holder->transform()->SetRotation(glm::angleAxis(glm::radians(9.0f * i), glm::vec3(0, 1, 0)));
        Frames(1);
    }
    // The tail lags: its tip points less far round than the holder has turned.
    const glm::vec3 tip = bones[2]->rotation() * glm::vec3(0, 0, -1);
    const glm::vec3 holderBack = holder->transform()->rotation() * glm::vec3(0, 0, -1);
    EXPECT_GT(glm::degrees(std::acos(glm::dot(tip, holderBack))), 10.0f);
    Frames(150);
    EXPECT_LT(glm::degrees(std::acos(
                  std::min(1.0f, glm::dot(bones[2]->rotation() * glm::vec3(0, 0, -1), holderBack)))),
              2.0f)
        << "back at rest behind the holder";
    // Only rotations were written: the bones keep their lengths.
    EXPECT_EQ(bones[1]->localPosition(), glm::vec3(0, 0, -0.5f));
    EXPECT_NEAR(glm::length(bones[2]->position() - bones[1]->position()), 0.5f, 1e-4f);
}

TEST_F(SpringBones, SwitchedOffTheChainLetsGoAndSwitchedOnItRestsWhereTheBonesAre) {
    auto* spring = holder->AddComponent<SpringBone>();
    Frames(1);
    spring->SetEnabled(false);
    EXPECT_EQ(Physics::world().bodyCount(), 0u);
    EXPECT_EQ(spring->activeBoneCount(), 0u);
    // Bent by hand while off: that bend is the rest pose once on again.
    bones[1]->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    const glm::quat bent = bones[2]->rotation();
    spring->SetEnabled(true);
    Frames(60);
    EXPECT_GT(glm::dot(bones[2]->rotation(), bent), 0.999f);
    // A teleport brings the chain along as it is.
    holder->transform()->SetPosition({100, 0, 0});
    Frames(3);
    EXPECT_GT(glm::dot(bones[2]->rotation(), bent), 0.999f);
}

}  // namespace
}  // namespace engine::testing
