// The animation state machine: switching and blending, transitions on each kind of parameter,
// triggers used up, any-state rules, rests that follow layouts, a switched-off animator holding its
// pose, and bad names answered with one log line.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// A test figure: a root with an "Arm" child. States write the arm's x as a readable signal:
//   rest  nothing   lift  x = +1   drop, left  x = -1   clock  x = seconds into the state
AnimatorControllerPtr MakeController() {
    auto c = std::make_shared<AnimatorController>("Test");
    const int arm = c->AddBone("Arm");
    c->AddParameter("Go", AnimatorParameterType::Trigger);
    c->AddParameter("Held", AnimatorParameterType::Bool);
    c->AddParameter("Mode", AnimatorParameterType::Int);
    c->AddParameter("Speed", AnimatorParameterType::Float, 0.5f);
    c->AddState({"rest"});
    c->AddState({"lift", [arm](const PoseContext&, std::span<BoneDelta> p) { p[arm].position.x = 1; }});
    c->AddState({"drop", [arm](const PoseContext&, std::span<BoneDelta> p) { p[arm].position.x = -1; }});
    c->AddState({"left", [arm](const PoseContext&, std::span<BoneDelta> p) { p[arm].position.x = -1; }});
    c->AddState({"clock",
                 [arm](const PoseContext& ctx, std::span<BoneDelta> p) { p[arm].position.x = ctx.time; },
                 2.0f});
    c->AddState({"turn", [arm](const PoseContext&, std::span<BoneDelta> p) {
                     p[arm].rotation = pose::AngleAxis(90, {0, 0, 1});
                 }});
    c->AddTransition({"rest", "lift", {{"Go", AnimatorConditionMode::If}}, 0});
    c->AddTransition({"lift", "rest", {{"Held", AnimatorConditionMode::IfNot}}, 0, 1.0f});  // after one cycle
    c->AddTransition({"", "drop", {{"Mode", AnimatorConditionMode::Equals, 2}}, 0});
    c->AddTransition({"drop", "rest", {{"Mode", AnimatorConditionMode::NotEqual, 2}}, 0});
    c->AddTransition({"rest", "clock", {{"Speed", AnimatorConditionMode::Greater, 0.75f}}, 0});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        root = scene.CreateGameObject("Figure");
        arm = scene.CreateGameObject("Arm", root->transform())->transform();
        arm->SetLocalPosition({0, 2, 0});
        animator = root->AddComponent<Animator>(MakeController());
    }
    float ArmX() const { return arm->localPosition().x; }

    Scene scene;
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndPosesOverTheRest) {
    EXPECT_EQ(animator->currentStateName(), "rest");
    animator->Play("lift");
    EXPECT_EQ(animator->currentStateName(), "lift");
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 1);
    EXPECT_FLOAT_EQ(arm->localPosition().y, 2);  // the rest stays under the pose
    animator->Play("turn");
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 0);
    EXPECT_NEAR(glm::degrees(glm::angle(arm->localRotation())), 90, 1e-3);
}

TEST_F(AnimatorTest, TimeFollowsSpeedsAndCycleOffset) {
    animator->Play("clock");
    animator->Advance(0.5f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-5);
    animator->speed = 2;
    animator->Advance(0.5f);
    EXPECT_NEAR(ArmX(), 1.5f, 1e-5);
    EXPECT_NEAR(animator->normalizedTime(), 0.75f, 1e-5);  // the clock state's cycle is 2 s
    animator->cycleOffset = 0.25f;                         // a quarter of 2 s
    animator->Advance(0);
    EXPECT_NEAR(ArmX(), 2.0f, 1e-5);
    // Playing the state that already plays keeps its time; an explicit time restarts it.
    animator->Play("clock");
    animator->Advance(0);
    EXPECT_NEAR(ArmX(), 2.0f, 1e-5);
    animator->Play("clock", 0);
    animator->Advance(0);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-5);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndAnInterruptionStartsFromWhatIsShown) {
    animator->SetBool("Held", true);  // keeps "lift" from ending after its cycle
    animator->Play("lift");
    animator->Advance(0.01f);
    animator->CrossFade("left", 1.0f);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(animator->currentStateName(), "left");
    animator->Advance(0.25f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-4);  // a quarter of the way from +1 to -1
    animator->Advance(0.25f);
    EXPECT_NEAR(ArmX(), 0.0f, 1e-4);
    // Interrupted half-way: the new fade starts at 0, where the arm is, not back at +1.
    animator->CrossFade("lift", 1.0f);
    animator->Advance(0.5f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-4);
    animator->Advance(0.6f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(ArmX(), 1);
}

TEST_F(AnimatorTest, TransitionsOnEachKindOfParameter) {
    // Trigger: fires once and is used up.
    animator->SetTrigger("Go");
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "lift");
    EXPECT_FALSE(animator->IsTriggerSet("Go"));
    // Bool with an exit time: "lift" goes back to rest only after a whole cycle with Held clear.
    animator->SetBool("Held", true);
    animator->Advance(1.5f);
    EXPECT_EQ(animator->currentStateName(), "lift");
    animator->SetBool("Held", false);
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "rest");
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "rest") << "the trigger was used up";
    // Float above its threshold.
    animator->SetFloat("Speed", 0.7f);
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "rest");
    animator->SetFloat("Speed", 0.8f);
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "clock");
}

TEST_F(AnimatorTest, AnyStateIntRuleEntersFromEveryStateAndDoesNotRestartItself) {
    for (const char* from : {"rest", "lift", "clock", "turn"}) {
        SCOPED_TRACE(from);
        animator->SetInteger("Mode", 0);
        animator->Play(from);
        animator->Advance(0.01f);
        animator->SetInteger("Mode", 2);
        animator->Advance(0.01f);
        EXPECT_EQ(animator->currentStateName(), "drop");
    }
    animator->Play("clock", 0);
    animator->Play("drop");
    animator->Advance(0.3f);
    const float t = animator->normalizedTime();
    animator->Advance(0.3f);
    EXPECT_GT(animator->normalizedTime(), t) << "drop was entered again and restarted";
    animator->SetInteger("Mode", 0);
    animator->Advance(0.01f);
    EXPECT_EQ(animator->currentStateName(), "rest");
    EXPECT_EQ(animator->GetInteger("Mode"), 0);
}

TEST_F(AnimatorTest, ABoneMovedByItsOwnerRestsWhereItWasPut) {
    animator->Play("lift");
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 1);
    // A layout puts the arm elsewhere (as a digit row places a character): the pose rides on it.
    arm->SetLocalPosition({5, 0.5f, 0});
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 6);
    EXPECT_FLOAT_EQ(arm->localPosition().y, 0.5f);
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 6) << "the animator's own write is not taken for a new rest";
    animator->Play("rest");
    animator->Advance(0.01f);
    EXPECT_FLOAT_EQ(ArmX(), 5);
}

TEST_F(AnimatorTest, SwitchedOffHoldsItsPoseAndCarriesOnWhenOnAgain) {
    animator->Play("clock");
    auto frame = [&](float dt) {
        Time::BeginFrame(dt);
        scene.RunStarts();
        scene.RunUpdates();
        scene.RunLateUpdates();
    };
    frame(0.25f);
    EXPECT_NEAR(ArmX(), 0.25f, 1e-5);
    animator->SetEnabled(false);
    frame(0.25f);
    frame(0.25f);
    EXPECT_NEAR(ArmX(), 0.25f, 1e-5);
    animator->SetEnabled(true);
    frame(0.25f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-5);
    // Game time stops with a time scale of 0 (an ad is open); unscaled animators carry on.
    Time::SetTimeScale(0);
    frame(0.25f);
    EXPECT_NEAR(ArmX(), 0.5f, 1e-5);
    animator->unscaledTime = true;
    frame(0.25f);
    EXPECT_NEAR(ArmX(), 0.75f, 1e-5);
    Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, BadNamesAreLoggedOnceAndChangeNothing) {
    Log::Capture capture;
    Log::ResetOnceKeys();
    animator->Play("lift");
    animator->Play("flying");
    animator->Play("flying");
    animator->CrossFade("flying", 0.2f);
    EXPECT_EQ(animator->currentStateName(), "lift");
    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump");
    animator->SetInteger("Held", 3);  // a bool, not an int
    EXPECT_FALSE(animator->GetBool("Held"));
    EXPECT_EQ(animator->GetInteger("Nope"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);  // its default
    animator->SetFloat(-1, 3);                           // index out of range: ignored
    animator->SetFloat(animator->ParameterIndex("Speed"), 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
    // One line each: state "flying", parameter "Jump", the type of "Held", parameter "Nope".
    EXPECT_EQ(capture.lines().size(), 4u);
}

TEST(AnimatorController, TransitionsWithBadReferencesAreLeftOut) {
    Log::Capture capture;
    AnimatorController c("Bad");
    c.AddParameter("Flag", AnimatorParameterType::Bool);
    c.AddParameter("Count", AnimatorParameterType::Int);
    c.AddState({"a"});
    c.AddState({"b"});
    EXPECT_FALSE(c.AddTransition({"a", "missing", {}, 0, 1}));
    EXPECT_FALSE(c.AddTransition({"missing", "b", {}, 0, 1}));
    EXPECT_FALSE(c.AddTransition({"a", "b", {{"Unknown", AnimatorConditionMode::If}}}));
    EXPECT_FALSE(c.AddTransition({"a", "b", {{"Flag", AnimatorConditionMode::Greater, 1}}}));
    EXPECT_FALSE(c.AddTransition({"a", "b", {{"Count", AnimatorConditionMode::If}}}));
    EXPECT_TRUE(c.AddTransition({"a", "b", {{"Count", AnimatorConditionMode::Greater, 1}}}));
    EXPECT_EQ(c.TransitionsFrom(0).size(), 1u);
    EXPECT_TRUE(c.anyStateTransitions().empty());
    EXPECT_EQ(capture.lines().size(), 5u);
}

TEST(AnimatorBones, MissingBoneIsSkippedAndHandBoundBonesNeedNoPath) {
    Log::Capture capture;
    Log::ResetOnceKeys();
    auto c = std::make_shared<AnimatorController>("Bones");
    const int a = c->AddBone("Left");
    const int b = c->AddBone("Nowhere/Else");
    c->AddState({"wave", [a, b](const PoseContext&, std::span<BoneDelta> p) {
                     p[a].scale = {2, 2, 2};
                     p[b].scale = {3, 3, 3};
                 }});
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    Transform* left = scene.CreateGameObject("Left", root->transform())->transform();
    Transform* other = scene.CreateGameObject("Other")->transform();
    auto* anim = root->AddComponent<Animator>(c);
    anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(left->localScale().x, 2);
    EXPECT_EQ(anim->bone(b), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
    anim->BindBone(b, other);
    anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(other->localScale().x, 3);
    scene.DestroyImmediate(other->gameObject());
    anim->Advance(0.1f);  // a bone that went away is skipped
    EXPECT_EQ(anim->bone(b), nullptr);
}

}  // namespace
}  // namespace engine
