// Enemy numbers: bullets raise them, shields must be shot away first, finish-line numbers vanish.
#include <gtest/gtest.h>

#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// Hits are delivered by hand instead of flown, so a test decides exactly how many bullets land and
// can read the value after each one.
class EnemyNumberTest : public RunFixture {
protected:
    // A bullet hit as the bullet delivers it.
    void Hit(M::EnemyNumberController* e, int damage) {
        // The bullet only supplies the damage. Touch makes the contact directly, so the firing
        // point need not line up with the enemy.
        M::ProjectileController* b = Shoot({0, 1, 0}, damage);
        Touch(b, e->gameObject());
        Step();  // past the redraw throttle
    }
};

// Two enemies start at -12 and take 5 a bullet: -7, -2, 3. The plain one lives on past zero with
// 3, while the finish-line one is destroyed by the hit that takes it there.
TEST_F(EnemyNumberTest, BulletsRaiseTheValueAndAFinishLineNumberVanishesAtZero) {
    MakePlayer(1);
    M::EnemyNumberController* plain = PlaceEnemy({-1, 0, 20}, R"({"myValue": -12})");
    M::EnemyNumberController* finishLine =
        PlaceEnemy({1, 0, 20}, R"({"myValue": -12, "isFinishlineNumber": true})");
    // The Ref turns false once its enemy is destroyed. The raw finishLine pointer gives no such
    // sign, so it must not be used after the hits begin.
    engine::Ref<M::EnemyNumberController> finishRef(finishLine);
    Step();
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Hit(plain, 5);
        seen.push_back(plain->myValue());
        if (finishRef) Hit(finishRef.Get(), 5);
    }
    EXPECT_EQ(seen, (std::vector<int>{-7, -2, 3}));
    EXPECT_FALSE(finishRef) << "destroyed at the third bullet";
    // The row shows the value: "3$" in two slots.
    EXPECT_EQ(plain->Digits[1]->mesh, data->EnemyData->digitMeshes[3]);
}

// Near the 32-bit limits a hit holds the value there; a wrapped value would change the enemy's sign
// (a barrier turned into a gift, or the reverse).
TEST_F(EnemyNumberTest, HitsHoldTheValueAtThe32BitLimits) {
    // Adding 100 to 2147483600 would pass INT32_MAX by 53, and the low enemy would pass INT32_MIN
    // by 52, so both must stop at the limit.
    MakePlayer(1);
    M::EnemyNumberController* high = PlaceEnemy({-1, 0, 20}, R"({"myValue": 2147483600})");
    M::EnemyNumberController* low = PlaceEnemy({1, 0, 20}, R"({"myValue": -2147483600})");
    Step();
    Hit(high, 100);
    // Negative damage is the way to push a value downwards here, since a hit adds its damage.
    Hit(low, -100);
    EXPECT_EQ(high->myValue(), INT32_MAX);
    EXPECT_EQ(low->myValue(), INT32_MIN);
}

// Ten hits for twenty pieces is 0.5 hit a piece, so each bullet takes two: 20, 18, 16, 14. The
// shield gives way with 14 pieces still on it, long before ten hits. That third bullet also adds
// its 4, so -30 becomes -26.
TEST_F(EnemyNumberTest, AnArmouredEnemyLosesTwoPiecesABulletAndItsShieldDropsAtTheThird) {
    MakePlayer(1);
    M::EnemyNumberController* e =
        PlaceEnemy({0, 0, 20}, R"({"myValue": -30, "isArmored": true, "hitRequiredToBreakShield": 10})");
    Step();
    ASSERT_EQ(e->shieldPieces.size(), 20u);
    EXPECT_TRUE(e->shield->activeSelf());
    EXPECT_FALSE(e->isPassable);
    EXPECT_FLOAT_EQ(e->hitPoint, 0.5f);
    Hit(e, 4);
    EXPECT_EQ(e->shieldPieces.size(), 18u);
    EXPECT_TRUE(e->cracksEnabled);
    EXPECT_EQ(e->myValue(), -30) << "a shielded enemy does not count the bullet";
    Hit(e, 4);
    EXPECT_EQ(e->shieldPieces.size(), 16u);
    EXPECT_FALSE(e->isPassable);
    Hit(e, 4);
    EXPECT_EQ(e->shieldPieces.size(), 14u);
    EXPECT_TRUE(e->isPassable);
    EXPECT_EQ(e->myValue(), -26) << "the breaking bullet already counts";
    // Passable changes at the hit itself, but the shield object needs time to sink to -2 before it
    // is switched off.
    StepSeconds(0.6f);
    EXPECT_FALSE(e->shield->activeSelf());
    EXPECT_NEAR(e->shield->transform()->localPosition().y, -2.0f, 1e-4f);
}

TEST_F(EnemyNumberTest, AnArmouredEnemyWithoutPiecesIsNeverShotFree) {
    MakePlayer(1);
    M::EnemyNumberController* e =
        PlaceEnemy({0, 0, 20}, R"({"myValue": -5, "isArmored": true, "hitRequiredToBreakShield": 3})");
    // The pieces go before the enemy's first frame. Five hits then exceed the three required, yet
    // the shield holds and no damage reaches the value.
    e->shieldPieces.clear();
    Step();
    for (int i = 0; i < 5; ++i) Hit(e, 1);
    EXPECT_FALSE(e->isPassable);
    EXPECT_EQ(e->myValue(), -5);
}

TEST_F(EnemyNumberTest, ASmallNumberShrinksItsParentAndAPositiveBombFlipsNegatives) {
    MakePlayer(1);
    M::EnemyNumberController* small = PlaceEnemy({0, 0, 20}, R"({"myValue": -40, "isSmallNumber": true})");
    M::EnemyNumberController* positive = PlaceEnemy({2, 0, 20}, R"({"myValue": 15})");
    Step();
    // The scale sits on the parent, so code that reads the number's own transform will not see the
    // 0.75.
    EXPECT_EQ(small->transform()->parent()->localScale(), engine::Vec3(0.75f));
    small->TurnNegativesToPositive();
    positive->TurnNegativesToPositive();
    EXPECT_EQ(small->myValue(), 40);
    EXPECT_EQ(positive->myValue(), 15);
}

TEST_F(EnemyNumberTest, ARunningEnemyComesAtThePlayerOncePlayStarts) {
    MakePlayer(1);
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 40}, R"({"myValue": -3, "canMove": true})");
    Step();
    // isMoving is already true while the enemy still stands at its starting z; the game state
    // holds it back.
    EXPECT_TRUE(e->isMoving());
    const float z0 = e->transform()->position().z;
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(e->transform()->position().z, z0) << "not before the level starts";
    SetState(C::GameStates::OnGame);
    // Four of 40 seconds is t = 0.1, and out-quad gives 1 - 0.9 * 0.9 = 0.19. That is 11.4 units,
    // from z 40 to about 28.6.
    StepSeconds(4.0f);
    EXPECT_FALSE(e->canMove());
    // 60 units over 40 s with the default out-quad easing: 19 % of the way after 4 s.
    EXPECT_NEAR(e->transform()->position().z, z0 - 60.0f * 0.19f, 0.3f);
}

TEST_F(EnemyNumberTest, ParametersRoundTripAndBadTextIsRefused) {
    MakePlayer(1);
    M::EnemyNumberController* e =
        PlaceEnemy({0, 0, 20}, R"({"myValue": -15, "canMove": false, "isArmored": true,
        "hitRequiredToBreakShield": 7})");
    // The saved text goes into a second enemy, so the values checked there can only have come
    // through the record.
    const std::string saved = e->SaveParameters();
    M::EnemyNumberController* copy = PlaceEnemy({0, 0, 30}, saved);
    EXPECT_EQ(copy->myValue(), -15);
    EXPECT_TRUE(copy->isArmored());
    EXPECT_EQ(copy->hitRequiredToBreakShield(), 7);
    // The first text is valid JSON with a wrong type for the field, the second does not parse at
    // all. Both must return false.
    EXPECT_FALSE(copy->LoadParameters(R"({"myValue": "many"})"));
    EXPECT_FALSE(copy->LoadParameters("not json"));
    EXPECT_EQ(copy->myValue(), -15) << "a refused record leaves the enemy as it was";
}

}  // namespace
}  // namespace dd_test
