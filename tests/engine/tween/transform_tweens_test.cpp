// Transform tweens on a headless scene: spaces, single axes, both rotation modes, look-at, and the
// filing under transform and game object that Kill and destruction rely on.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/object/scene.h"
#include "engine/tween/transform_tweens.h"

namespace engine {
namespace {

// Runs the Do... helpers on one object in a real scene and reads the result back from its
// Transform. Each test starts a tween, advances the tween clock by hand and compares position,
// rotation or scale at chosen times, mostly with a linear ease so the expected numbers follow from
// plain proportion. The last tests turn to lifetime: which tweens a Kill by transform or game
// object reaches, and what happens once the object is destroyed. The tween table is global, so the
// fixture resets it on both sides of a test.
class TransformTweenTest : public testing::Test {
protected:
    void SetUp() override {
        Tweens::Reset();
        go = scene.CreateGameObject("mover");
        t = go->transform();
    }
    // Runs before the scene member is destroyed, so no tween is left pointing into it.
    void TearDown() override { Tweens::Reset(); }
    static void Advance(float seconds) { Tweens::Update(seconds, seconds); }

    Scene scene;
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angle of the rotation the short way, 0..180.
float Degrees(const glm::quat& q) {
    // w is the cosine of half the angle. The absolute value is needed because q and -q are the
    // same rotation, and the min keeps rounding from pushing acos out of its domain. A w of
    // -0.7071 gives 90.
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::normalize(q).w))));
}

TEST_F(TransformTweenTest, WorldMoveUnderAMovedParentAndLocalMove) {
    GameObject* parent = scene.CreateGameObject("parent");
    parent->transform()->SetPosition(glm::vec3(10, 0, 0));
    t->SetParent(parent->transform(), false);
    DoMove(t, glm::vec3(0, 1, 0), 1).SetEase(Ease::Linear);
    Advance(1);
    ExpectNear(t->position(), glm::vec3(0, 1, 0));
    // The parent sits at x = 10, so reaching world x = 0 takes a local x of -10.
    ExpectNear(t->localPosition(), glm::vec3(-10, 1, 0));
    DoLocalMove(t, glm::vec3(0, 0, 5), 1);
    Advance(1);
    ExpectNear(t->position(), glm::vec3(10, 0, 5));
}

TEST_F(TransformTweenTest, SingleAxisTweensLeaveTheOtherAxesToOthers) {
    DoLocalMoveX(t, 0.75f, 1).SetEase(Ease::Linear);
    DoScaleZ(t, 3, 1).SetEase(Ease::Linear);
    Advance(0.5f);
    // The run moves z between frames; the sideways tween must not pull it back.
    t->SetLocalPosition(t->localPosition() + glm::vec3(0, 0, 4));
    Advance(0.5f);
    ExpectNear(t->localPosition(), glm::vec3(0.75f, 0, 4));
    ExpectNear(t->localScale(), glm::vec3(1, 1, 3));
    DoMoveY(t, 2, 0.1f);
    DoScale(t, 0.5f, 0.1f);
    Advance(0.1f);
    ExpectNear(t->position(), glm::vec3(0.75f, 2, 4));
    ExpectNear(t->localScale(), glm::vec3(0.5f));
}

TEST_F(TransformTweenTest, FastRotationTakesTheShortWay) {
    DoRotate(t, glm::vec3(0, 270, 0), 1).SetEase(Ease::Linear);  // 270 the long way is -90 the short way
    Advance(0.5f);
    EXPECT_NEAR(Degrees(t->rotation()), 45, 1e-2f);
    // Half way along the short arc is -45, which Euler angles report as 315.
    EXPECT_NEAR(t->eulerAngles().y, 315, 1e-2f);
    Advance(0.5f);
    EXPECT_NEAR(t->eulerAngles().y, 270, 1e-2f);
}

TEST_F(TransformTweenTest, Beyond360TurnsAllTheWayRound) {
    DoLocalRotate(t, glm::vec3(360, 0, 0), 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Advance(0.25f);
    EXPECT_NEAR(Degrees(t->localRotation()), 90, 1e-2f);
    Advance(0.25f);
    EXPECT_NEAR(Degrees(t->localRotation()), 180, 1e-2f);
    const glm::vec3 up = t->localRotation() * glm::vec3(0, 1, 0);
    ExpectNear(up, glm::vec3(0, -1, 0));  // upside down half way: it really turns about x
    Advance(0.5f);
    // A full turn ends on the rotation it began with, so only the earlier samples prove that it
    // moved.
    EXPECT_NEAR(Degrees(t->localRotation()), 0, 1e-2f);
}

TEST_F(TransformTweenTest, RelativeSpinEndsWhereItStarted) {
    // A pick-up spin: -360 about the vertical axis, whatever the current heading.
    t->SetLocalEulerAngles(glm::vec3(0, 30, 0));
    DoLocalRotate(t, glm::vec3(0, -360, 0), 0.4f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    Advance(0.2f);
    // Half of -360 from a heading of 30 is -150, read back as 210.
    EXPECT_NEAR(t->localEulerAngles().y, 30 + 180, 1e-2f);
    Advance(0.2f);
    EXPECT_NEAR(t->localEulerAngles().y, 30, 1e-2f);
}

TEST_F(TransformTweenTest, LookAtPointsForwardAtTheTarget) {
    t->SetPosition(glm::vec3(1, 0, 1));
    DoLookAt(t, glm::vec3(4, 0, 5), 0.5f);
    Advance(0.5f);
    // From (1, 0, 1) to (4, 0, 5) is (3, 0, 4), of length 5, so forward should be (0.6, 0, 0.8).
    ExpectNear(t->forward(), glm::normalize(glm::vec3(3, 0, 4)));
}

TEST_F(TransformTweenTest, ShapesOnTheTransform) {
    t->SetLocalScale(glm::vec3(2));
    DoPunchScale(t, glm::vec3(0.3f), 0.2f, 10, 1);
    t->SetPosition(glm::vec3(1, 0.5f, 0));
    DoJump(t, glm::vec3(1, 0.5f, 5), 2, 1, 0.5f).SetEase(Ease::Linear);
    Advance(0.1f);
    // The punch keeps its default ease here, so this sample only gets a loose lower bound.
    EXPECT_GT(t->localScale().x, 2.1f);
    Advance(0.15f);
    ExpectNear(t->position(), glm::vec3(1, 0.5f + 2, 2.5f));
    Advance(0.25f);
    EXPECT_EQ(t->localScale(), glm::vec3(2));
    EXPECT_EQ(t->position(), glm::vec3(1, 0.5f, 5));

    DoPath(t, {{1, 0.5f, 9}, {5, 0.5f, 9}}, 8, 10).SetSpeedBased().SetEase(Ease::Linear);
    Advance(0.75f);
    // The path is 4 + 4 units at 8 per second. After 0.75 s it has covered 6, which is 2 into the
    // second segment: x = 1 + 2.
    ExpectNear(t->position(), glm::vec3(3, 0.5f, 9));
}

TEST_F(TransformTweenTest, KillByTransformOrGameObject) {
    Tween a = DoLocalMoveX(t, 1, 1);
    Tween b = DoScale(t, 2, 1);
    // Both tweens were started on the transform, yet the game object finds them too.
    EXPECT_EQ(Tweens::Kill(go), 2);
    EXPECT_FALSE(a.IsActive() || b.IsActive());
    Tween c = DoRotate(t, glm::vec3(0, 90, 0), 1);
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_EQ(Tweens::Kill(t), 1);
    EXPECT_FALSE(c.IsActive());
    // A null transform yields an inactive handle instead of a crash.
    EXPECT_FALSE(DoMove(nullptr, glm::vec3(1), 1).IsActive());
}

TEST_F(TransformTweenTest, DestroyedObjectDropsItsTweens) {
    Tween a = DoMove(t, glm::vec3(5), 1);
    Tween b = DoPunchScale(t, glm::vec3(1), 1);
    Advance(0.1f);
    scene.DestroyImmediate(go);
    Advance(0.1f);  // would write through a dangling transform if the target were not checked
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine
