// The player's value and status rules, its firing loop and the end of a run.
#include <gtest/gtest.h>

#include <climits>

#include "engine/pool/pool.h"
#include "engine/store/store.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// These tests set the player's fields directly, then run the real rules: SetStatus, the upgrade
// levels, StartFire and StopFire, and the revive. Shots are counted by shotCount() or found as
// live bullets. Because the fire rate is the wait between shots, a smaller number means faster
// firing.
class PlayerTest : public RunFixture {};

TEST_F(PlayerTest, SetStatusChangesAndClampsTheStatus) {
    MakePlayer(5);
    player->fireRate = 0.3f;
    // A raise this large would go below the shortest wait, so it stops at 0.05, and a repeat at
    // the limit changes nothing.
    player->SetStatus(20, "fire rate");
    EXPECT_FLOAT_EQ(player->fireRate, 0.05f);
    player->SetStatus(20, "fire rate");
    EXPECT_FLOAT_EQ(player->fireRate, 0.05f);
    player->range = 7;
    // An amount of 0 still runs the clamp, which cuts 7 down to the largest range, 5.
    player->SetStatus(0, "range");
    EXPECT_FLOAT_EQ(player->range, 5.0f);
    player->range = 1;
    player->SetStatus(-100, "range");
    EXPECT_FLOAT_EQ(player->range, 0.4f);
    // Another type changes nothing but the clamp still applies.
    player->fireRate = 3;
    player->range = 2;
    player->SetStatus(50, "speed");
    EXPECT_FLOAT_EQ(player->fireRate, 2.0f);
    EXPECT_FLOAT_EQ(player->range, 2.0f);
}

TEST_F(PlayerTest, UpgradeLevelsApplyOnTheFirstFrameAndAgainOnEachCall) {
    store().SetInt("upgrade3_level", 10);
    store().SetInt("upgrade2_level", 6);
    store().SetInt("upgrade0_level", 4);
    // Created by hand and not by MakePlayer, so that the fire rate can be set before the first
    // step applies the stored levels.
    engine::GameObject* o =
        engine::Resources::Instantiate("Player", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    player = o->GetComponent<M::PlayerController>();
    player->fireRate = 0.3f;
    Step();
    EXPECT_NEAR(player->fireRate, 0.28f, 1e-6f);
    EXPECT_EQ(player->myValue, 5);
    EXPECT_EQ(player->myBulletValue, 4);
    player->UpgradeValuesSet(1);
    // Each call subtracts from the current field and not from a starting value, so the same levels
    // take off another 0.02: 0.3, then 0.28, then 0.26.
    EXPECT_NEAR(player->fireRate, 0.26f, 1e-6f);
    // An offer pack holds the start value and bullet value against later upgrades.
    player->PackOffer(1, 40);
    player->PackOffer(0, 3);
    player->UpgradeValuesSet(0);
    player->UpgradeValuesSet(3);
    // The offered 40 survives the later upgrade calls, and the bullet value is the earlier 4 plus
    // the offered 3.
    EXPECT_EQ(player->myValue, 40);
    EXPECT_EQ(player->myBulletValue, 7);
}

TEST_F(PlayerTest, TheLevelStartStartsTheFiringLoop) {
    MakePlayer(3);
    player->fireRate = 0.25f;
    EXPECT_EQ(engine::Pool::LiveCount("Bullet"), 0);
    StartLevel();
    EXPECT_EQ(data->gameState, C::GameStates::OnGame);
    // The loop fires first and waits afterwards, so one shot is out as soon as the level starts.
    EXPECT_EQ(player->shotCount(), 1);
    StepSeconds(1.0f);
    // Waits of 0.25 s fit three or four more shots into the second, depending on the frame on
    // which the last wait ends.
    EXPECT_GE(player->shotCount(), 4);
    EXPECT_LE(player->shotCount(), 5);
}

TEST_F(PlayerTest, FiringAtTheFastestRateAndLongestRangeBuildsNoBulletAfterTheLevelStarts) {
    MakePlayer(3);
    // Everything the pool owns, idle and live; a bullet built during play would raise the sum.
    const int held = engine::Pool::IdleCount("Bullet") + engine::Pool::LiveCount("Bullet");
    EXPECT_GE(held, Halvex::Rules::kMostBulletsInFlight);
    StartLevel();
    player->fireRate = Halvex::Rules::kMinFireRate;
    player->range = Halvex::Rules::kMaxRange;
    StepSeconds(Halvex::Rules::kMaxRange + 1);  // the first bullets have come back by now
    // At the limits SetStatus clamps to, 5 s of flight and 0.05 s between shots keep about 100
    // bullets in the air. 90 leaves room for waits that are rounded up to whole frames.
    EXPECT_GE(engine::Pool::LiveCount("Bullet"), 90);
    EXPECT_EQ(engine::Pool::IdleCount("Bullet") + engine::Pool::LiveCount("Bullet"), held);
}

TEST_F(PlayerTest, MultishotAlternatesLeftAndRight) {
    MakePlayer(3);
    // Set before the start, because the first shot leaves within StartLevel and must already go to
    // the left.
    data->isMultiShotEnabled = true;
    StartLevel();
    EXPECT_FLOAT_EQ(player->fireRate, 0.1f);
    std::vector<M::ProjectileController*> bullets;
    scene().FindObjectsOfType(bullets);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_NEAR(bullets[0]->direction.x, -0.06f, 1e-6f);
    EXPECT_NEAR(bullets[0]->direction.z, 1.0f, 1e-6f);
    // The first wait was taken with the interval before the offer's 0.1: the second shot is at 0.3 s.
    StepSeconds(0.32f);
    bullets.clear();
    scene().FindObjectsOfType(bullets);
    ASSERT_EQ(bullets.size(), 2u);
    // The search promises no order of bullets, so the larger and the smaller x are compared
    // instead of the first and the second.
    const float x0 = bullets[0]->direction.x, x1 = bullets[1]->direction.x;
    EXPECT_NEAR(std::max(x0, x1), 0.06f, 1e-6f);
    EXPECT_NEAR(std::min(x0, x1), -0.06f, 1e-6f);
}

TEST_F(PlayerTest, InTheFinishAreaEveryShotCostsOneAndTheRunEndsOnce) {
    MakePlayer(2);
    SetState(C::GameStates::OnGame);
    player->isInFinish = true;
    player->fireRate = 0.1f;
    player->StartFire();  // shot 1: 2 -> 1
    EXPECT_EQ(player->myValue, 1);
    // Two waits of 0.1 s and a little to spare. At 0 the loop still fires; only the shot that
    // takes the value to -1 ends the run.
    StepSeconds(0.22f);  // shots 2 and 3: 0, then -1
    EXPECT_EQ(player->myValue, -1);
    EXPECT_TRUE(player->_isFailed);
    // In the finish area the negative end is a win (no revive is due on the first level).
    EXPECT_EQ(data->gameState, C::GameStates::Win);
    // A redraw with a negative value and more time both offer a second chance to end the run,
    // which must be ignored.
    player->SetMeshNumber();
    StepSeconds(0.3f);
    EXPECT_EQ(CountEvents("level_completed"), 1);
    EXPECT_EQ(CountEvents("level_failed"), 0);
}

TEST_F(PlayerTest, StopFireWithoutALoopDoesNothing) {
    MakePlayer(1);
    int petStops = 0;
    M::RunLinks::petStopFire = [&] { ++petStops; };
    player->isPetActive = true;
    // With no loop started the call returns early, so the pet's link is not reached although the
    // pet is active.
    player->StopFire();
    EXPECT_EQ(petStops, 0);
    StartLevel();
    player->StopFire();
    EXPECT_EQ(petStops, 1);
    // A set handle therefore does not mean that the loop is still running.
    EXPECT_TRUE(static_cast<bool>(player->_fireCor));  // the handle stays set
}

TEST_F(PlayerTest, TheReviveRuleFollowsTheEveryNthLevel) {
    struct Case {
        int rate, lastLevel;
        bool due;
    };
    // Due when the level about to be played, lastLevel + 1, is a multiple of the rate: at rate 4
    // these are last levels 3, 7 and 11. A rate of 0 is never due and must not reach the division;
    // 1 and -1 divide every level.
    for (const Case& c : {Case{4, 3, true}, Case{4, 7, true}, Case{4, 11, true}, Case{4, 4, false},
                          Case{4, 0, false}, Case{0, 3, false}, Case{1, 5, true}, Case{-1, 2, true}}) {
        engine::RemoteConfig::Set("Revive_Shown_Rate", std::to_string(c.rate));
        store().SetInt("LastLevel", c.lastLevel);
        EXPECT_EQ(M::PlayerController::ReviveDue(), c.due) << c.rate << " at " << c.lastLevel;
    }
}

TEST_F(PlayerTest, ReviveRunsBackFasterAndTakesThreeOffEveryBullet) {
    MakePlayer(4);
    StartLevel();
    player->myBulletValue = 5;
    player->RevivePlayer();
    EXPECT_TRUE(player->isUsedRevive);
    EXPECT_FLOAT_EQ(player->fireRate, 0.05f);
    // Raised by 3 to make up for the 3 that each bullet loses after a revive: the player's own
    // shots still carry 8 - 3 = 5. A bullet given a plain 5 carries only 2.
    EXPECT_EQ(player->myBulletValue, 8);
    M::ProjectileController* b = Shoot({0, 1, 50}, 5);
    EXPECT_EQ(b->myDamage, 2);
    // The run back lasts about a second; after it the speed must have settled at 150.
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(movement()->speed, 150.0f);
}

TEST_F(PlayerTest, TheBodyRunsForwardOnlyWhilePlaying) {
    MakePlayer(1);
    // Ten steps without a started level must not move the player at all.
    Step(10);
    EXPECT_FLOAT_EQ(player->transform()->position().z, 0.0f);
    StartLevel();
    StepSeconds(1.0f);
    // speed x the 0.02 s step, a second of running.
    EXPECT_NEAR(player->transform()->position().z, dd::kPlayerRunSpeed * 0.02f, 0.3f);
}

}  // namespace
}  // namespace dd_test
