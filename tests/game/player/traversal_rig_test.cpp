// The player's rig for traversal moves: the rolling trail's spring bone (off while the trail
// stretches out, on once it has) and the position constraint that carries the player's volume up
// with the digit row through an in-place jump.
#include "engine/animation/position_constraint.h"
#include "engine/physics/spring_bone.h"
#include "game/track/in_game_jumper.h"
#include "scene/templates/prop_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

class TraversalRigTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
    }
};

TEST_F(TraversalRigTest, TheRollingTrailSwingsOnlyOnceItHasStretchedOut) {
    MakePlayer(5);
    StartLevel();
    engine::SpringBone* spring = player->ruloTrail->gameObject()->GetComponentInParent<engine::SpringBone>();
    ASSERT_NE(spring, nullptr);
    player->Evolve2Roll();
    Step(2);
    EXPECT_TRUE(player->ruloParent->gameObject()->activeSelf());
    EXPECT_FALSE(spring->enabled()) << "off while the trail grows out";
    // The stretch runs 0 to 4.5 over 2 seconds with the default (out-quad) easing: it passes 1.5
    // at about 0.37 seconds.
    StepSeconds(0.25f);
    EXPECT_FALSE(spring->enabled());
    StepSeconds(0.25f);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->activeBoneCount(), 5u) << "the trail's five pieces";
}

TEST_F(TraversalRigTest, AnInPlaceJumpCarriesThePlayersVolumeUpWithTheRowAndBack) {
    MakePlayer(5);
    StartLevel();
    engine::GameObject* hitbox = PlayerHitbox();
    auto* follow = hitbox->GetComponent<engine::PositionConstraint>();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->enabled());
    const float restY = hitbox->transform()->position().y;
    engine::GameObject* pad = Place("InGameJumper", engine::Vec3(0, 0, 30));
    auto* jumper = pad->GetComponent<M::InGameJumper>();
    ASSERT_TRUE(jumper->LoadParameters(R"({"jumpPower": 3})"));
    Touch(player, pad);
    EXPECT_FLOAT_EQ(jumper->anim->speed, 1.75f) << "the jumper played its throw";
    pad->SetActive(false);  // left behind on the road
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(hitbox->transform()->localScale(), engine::Vec3(2));
    StepSeconds(0.7f);  // the top of the jump: the row 3 up in its own space
    // The row went from -0.55 to 3 in the numbers' space (scaled 1.3): the volume rose as far.
    const float rise = hitbox->transform()->position().y - restY;
    EXPECT_NEAR(rise, 3.55f * player->numbersTransform->lossyScale().y, 0.05f);
    StepSeconds(0.8f);
    EXPECT_FALSE(player->isJumpState);
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(hitbox->transform()->localScale(), engine::Vec3(1));
    EXPECT_EQ(hitbox->transform()->localPosition(), engine::Vec3(0, 1, 0));
}


TEST_F(TraversalRigTest, AfterAPipeRideTheNumberStandsOnItsLegsAgain) {
    MakePlayer(5);
    StartLevel();
    engine::Transform* holder = player->numbersTransform.Get();
    const engine::Vec3 rest = holder->localPosition();
    ASSERT_GT(rest.y, 0.5f) << "the holder stands on the figures' legs";
    engine::GameObject* pipe = Place("Pipe", engine::Vec3(0, 0, 10));
    Step(1);  // the pipe reads its path as it starts
    engine::Transform* mouth = pipe->transform()->Find("Pipe");
    ASSERT_NE(mouth, nullptr);
    Touch(player, mouth->gameObject());
    ASSERT_TRUE(player->isPipeState);
    StepSeconds(0.6f);
    EXPECT_NEAR(holder->localPosition().y, 0.0f, 0.01f) << "down at the body's foot in the pipe";
    StepSeconds(8.0f);  // through the pipe and the slide back to the road
    ASSERT_FALSE(player->isPipeState);
    ASSERT_FALSE(player->isJumpState);
    EXPECT_NEAR(holder->localPosition().y, rest.y, 0.01f) << "the digits ran on sunk into the road";
    EXPECT_NEAR(holder->localPosition().z, rest.z, 0.01f);
}

}  // namespace
}  // namespace dd_test
