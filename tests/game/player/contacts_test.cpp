// The player's contacts: enemy numbers, multiplier enemies, shields, money, walls, the finish.
#include <gtest/gtest.h>

#include <climits>

#include "engine/pool/pool.h"
#include "engine/random/random.h"
#include "engine/render/particles.h"
#include "game/track/track_interfaces.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// A multiplier enemy as the player meets it (the real one is another part's).
class FakeMux : public engine::Component, public M::IEnemyMux {
public:
    // Signed: a positive number makes the player's value grow and a negative one makes it shrink.
    // The tests write it directly before the contact.
    float percent = 0;
    // Set by Collect() alone, so a test can tell that the player really called it and did not just
    // change its own value.
    bool collected = false;
    float MuxPercent() const override { return percent; }
    void Collect() override { collected = true; }
    void IncreaseMyValue(int value) override { percent += static_cast<float>(value); }
};

// Each test makes a player, puts one object in its way and delivers the contact, by Touch or by
// letting physics run. It then reads the player's public fields, the store and the logged events.
// Objects built by hand get their tag and trigger collider before the contact.
class ContactsTest : public RunFixture {};

// 10 + (-15) = -5, and a value below zero outside the finish area ends the run as a failure. The
// enemy is collected all the same: it is parented to the body first and switched off later.
TEST_F(ContactsTest, APassableMinusFifteenTakesTenToMinusFiveIsCollectedAndEndsTheRunOnce) {
    MakePlayer(10);
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 4}, R"({"myValue": -15})");
    Step();
    SetState(C::GameStates::OnGame);  // running, not firing: no bullet raises the enemy first
    StepSeconds(1.5f);                // the player runs into it through the physics step
    EXPECT_EQ(player->myValue, -5);
    EXPECT_EQ(e->transform()->parent(), player->body()) << "collected onto the body";
    EXPECT_TRUE(player->_isFailed);
    EXPECT_EQ(data->gameState, C::GameStates::Fail);
    // The extra half second lets the collected enemy switch off, and gives a second end of the run
    // time to show up as another logged event.
    StepSeconds(0.5f);
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(CountEvents("level_failed"), 1);
    EXPECT_EQ(CountEvents("level_completed"), 0);
}

// The plain case of the addition: 4 + 6 = 10, with nothing near a limit.
TEST_F(ContactsTest, APositiveEnemyAddsItsValueAndPops) {
    MakePlayer(4);
    SetState(C::GameStates::OnGame);
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 4}, R"({"myValue": 6})");
    Step();
    Touch(player, e->gameObject());
    EXPECT_EQ(player->myValue, 10);
    EXPECT_EQ(Names("sound"), std::vector<std::string>{});  // no clips set on the SFX manager
}

// Three ways of growing are held to the same ceiling: an enemy's value, a direct IncreaseValue
// call and a multiplier.
TEST_F(ContactsTest, TheValueSaturatesAtTheIntLimitInsteadOfWrapping) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    // Five below the limit, so the enemy's 10 overshoots by five.
    player->myValue = INT32_MAX - 5;
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 4}, R"({"myValue": 10})");
    Step();
    Touch(player, e->gameObject());
    EXPECT_EQ(player->myValue, INT32_MAX);
    EXPECT_FALSE(player->_isFailed) << "a wrapped value would have turned negative and ended the run";
    player->IncreaseValue(100);
    EXPECT_EQ(player->myValue, INT32_MAX);
    // 2^30 times 3.01 (1 + 201/100) is about 3.2 billion, above the int limit of about 2.1
    // billion. The product therefore has to be limited before it becomes an int again.
    player->myValue = 1 << 30;
    engine::GameObject* o = scene().CreateGameObject("Mux");
    o->SetTag("EnemyMux");
    o->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    o->AddComponent<FakeMux>()->percent = 201;
    Touch(player, o);
    EXPECT_EQ(player->myValue, INT32_MAX);
}

// The enemy's body and its shield are separate contacts. Touching the armoured body must leave the
// value at 10 and not take the -3, while touching the shield throws the player back.
TEST_F(ContactsTest, AShieldedEnemyIsNotCollectedAndItsShieldBouncesFiveTimes) {
    MakePlayer(10);
    SetState(C::GameStates::OnGame);
    M::EnemyNumberController* e =
        PlaceEnemy({0, 0, 4}, R"({"myValue": -3, "isArmored": true, "hitRequiredToBreakShield": 10})");
    Step();
    Touch(player, e->gameObject());
    EXPECT_EQ(player->myValue, 10);
    // A known forward speed, so the -500 read after the contact can only come from the shield's
    // bounce.
    movement()->speed = 100;
    Touch(player, e->shield.Get());
    EXPECT_FLOAT_EQ(movement()->speed, -500);
    // With the touch above this makes seven contacts, yet the count stops at five.
    for (int i = 0; i < 6; ++i) Touch(player, e->shield.Get());
    EXPECT_EQ(e->bumpCount, 5);
}

TEST_F(ContactsTest, MultiplierEnemiesMultiplyAndDivideInSinglePrecision) {
    MakePlayer(10);
    struct Case {
        float percent;
        int expected;
    };
    // A positive percent multiplies by 1 + p/100: 10 x 1.5 = 15. A negative one divides by 1 +
    // |p|/100: 10 / 1.5 = 6.67 becomes 6, and 10 / 3.01 = 3.32 becomes 3. The fraction is cut off,
    // not rounded.
    for (const Case& c : {Case{50, 15}, Case{-50, 6}, Case{-201, 3}}) {
        // One player serves all three cases, so its value goes back to 10 or the results would
        // build on each other.
        player->myValue = 10;
        engine::GameObject* o = scene().CreateGameObject("Mux");
        o->SetTag("EnemyMux");
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        auto* mux = o->AddComponent<FakeMux>();
        mux->percent = c.percent;
        Touch(player, o);
        EXPECT_EQ(player->myValue, c.expected) << c.percent;
        EXPECT_TRUE(mux->collected);
        EXPECT_EQ(o->transform()->parent(), player->body());
    }
}

// The expected bounds of 33 and 63 belong to these three settings together: the gate index, the
// upgrade level and the "10*20" list. Changing one of them means working the bounds out again.
TEST_F(ContactsTest, AMoneyPickUpStaysWithinItsBounds) {
    MakePlayer(1);
    store().SetInt("LastGateValueIndex", 2);
    store().SetInt("upgrade1_level", 3);
    engine::RemoteConfig::Set("MoneyValue", "10*20");
    int lowest = 1 << 30, highest = 0;
    for (int seed = 1; seed <= 300; ++seed) {
        // A fixed seed for each round gives 300 different draws that come out the same on every
        // run.
        engine::Random::InitState(seed);
        // Emptied each time, so the container holds the amount of a single pick-up and not a
        // running total.
        player->gainMoneyContainer = 0;
        engine::GameObject* money = Place("Money", {0, 0, 5});
        Touch(player, money);
        EXPECT_FALSE(money->activeSelf());
        lowest = std::min(lowest, player->gainMoneyContainer);
        highest = std::max(highest, player->gainMoneyContainer);
        // Removed at once, so the used pick-ups do not pile up in the scene over 300 rounds.
        engine::DestroyImmediate(money);
    }
    // The first two checks are hard limits. The next two are looser, 40 and 55, because they only
    // have to show that the draws spread towards both ends, not that the exact extremes come up.
    EXPECT_GE(lowest, 33);
    EXPECT_LE(highest, 63);
    EXPECT_LE(lowest, 40) << "the low end is reached";
    EXPECT_GE(highest, 55) << "the high end is reached";
}

TEST_F(ContactsTest, EachPickUpSparklesAgainFromThePoolAndTheSparkleGoesBackAfterTwoSeconds) {
    MakePlayer(1);
    const std::string sparkle = player->moneyCollectPrefab;
    // Idle and live together are all the sparkles the pool owns. Handing one out or taking it back
    // moves it between the two counts, so the sum grows only when a new one is built.
    const int held = engine::Pool::IdleCount(sparkle) + engine::Pool::LiveCount(sparkle);
    EXPECT_GE(held, M::PlayerController::kMoneySparklesAtOnce) << "filled with the level";
    for (int pickUp = 0; pickUp < 2; ++pickUp) {
        Touch(player, Place("Money", {0, 0, 5}));
        ASSERT_EQ(engine::Pool::LiveCount(sparkle), 1) << pickUp;
        Step();
        bool playing = false;
        // Found by name: a sparkle from the pool carries the same name as the prefab string it was
        // spawned with.
        engine::Scene::active()->ForEachOfType<engine::ParticleSystem>([&](engine::ParticleSystem* p) {
            if (p->gameObject()->name() == sparkle && p->isPlaying()) playing = true;
        });
        EXPECT_TRUE(playing) << "pick-up " << pickUp << ": a sparkle handed out again plays again";
        // Just past the two seconds, so the sparkle is back before the next round and the second
        // pick-up can be served by one that has already played.
        StepSeconds(2.1f);
        EXPECT_EQ(engine::Pool::LiveCount(sparkle), 0) << pickUp;
    }
    EXPECT_EQ(engine::Pool::IdleCount(sparkle) + engine::Pool::LiveCount(sparkle), held) << "none built";
}

TEST_F(ContactsTest, AMoneyListWithFewerThanTwoEntriesIsIgnored) {
    MakePlayer(1);
    // Without a "*" the list has a single entry, so there is no upper end to draw from and the
    // pick-up adds nothing.
    engine::RemoteConfig::Set("MoneyValue", "10");
    engine::GameObject* money = Place("Money", {0, 0, 5});
    Touch(player, money);
    EXPECT_EQ(player->gainMoneyContainer, 0);
}

// The wall's two halves are its children 0 and 1. Touching one switches the other off, so the
// player cannot take both.
TEST_F(ContactsTest, AWallHidesItsOtherHalfAndPushesTheBody) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    engine::GameObject* wall = Place("Wall", {0, 0, 6});
    engine::GameObject* right = wall->transform()->GetChild(1)->gameObject();
    Touch(player, right);
    EXPECT_FALSE(wall->transform()->GetChild(0)->gameObject()->activeSelf());
    // Steering is off from the contact on, so the finger does not work against the push. The exit
    // from the same half turns it on again.
    EXPECT_FALSE(player->gameObject()->GetComponent<Halvex::Tools::Player::TouchInput>()->enabled());
    StepSeconds(0.35f);
    EXPECT_NEAR(player->body()->localPosition().x, 0.75f, 1e-4f);
    // The exit is called directly on the player, with the collider of the half that was touched.
    player->OnTriggerExit(right->GetComponent<engine::Collider>());
    EXPECT_TRUE(player->gameObject()->GetComponent<Halvex::Tools::Player::TouchInput>()->enabled());
}

TEST_F(ContactsTest, TheFinishStopsFiringAndSetsTheLevelEndSpeedAndTheBestValue) {
    MakePlayer(120);
    // StartLevel, not just a change of state, because the firing loop has to be running for the
    // finish to stop it.
    StartLevel();
    store().SetInt("BestPR", 100);
    engine::GameObject* finish = scene().CreateGameObject("Finish");
    finish->SetTag("Finish");
    finish->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // The gate asks for 150 and the player arrives with 120, so the finish is expected to turn it
    // red.
    M::MultiplierGateController* gate =
        PlaceGate({0, 0, 60}, R"({"myPowerType": 2, "finishGateValue": 150})");
    Step();
    // Read before the contact; a whole second later the count must still be the same.
    const int shots = player->shotCount();
    Touch(player, finish);
    EXPECT_TRUE(player->isInFinish);
    EXPECT_FLOAT_EQ(movement()->speed, 150.0f);
    EXPECT_EQ(store().GetInt("BestPR", 0), 120);
    EXPECT_TRUE(player->finishCamera->activeSelf());
    EXPECT_TRUE(gate->HasMaterial("GateMaterials/Red"));
    StepSeconds(1.0f);
    EXPECT_EQ(player->shotCount(), shots) << "firing stopped at the finish";
}

// The record has to be beaten, not matched: 120 against a stored 120 keeps the badge hidden and
// the stored value as it was.
TEST_F(ContactsTest, AnEqualBestValueGivesNoBadge) {
    MakePlayer(120);
    store().SetInt("BestPR", 120);
    engine::GameObject* finish = scene().CreateGameObject("Finish");
    finish->SetTag("Finish");
    finish->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Touch(player, finish);
    EXPECT_FALSE(player->bestValuePrefab->activeSelf());
    EXPECT_EQ(store().GetInt("BestPR", 0), 120);
}

// The gate flips the form and does not set it, so an even number of roll gates brings back the
// digits and the firing.
TEST_F(ContactsTest, ARollGateTogglesTheRollingFormAndTwoLeaveItNormalAndFiring) {
    MakePlayer(5);
    StartLevel();
    M::MultiplierGateController* g1 = PlaceGate({0.75f, 0, 20}, R"({"myPowerType": 5})");
    M::MultiplierGateController* g2 = PlaceGate({0.75f, 0, 40}, R"({"myPowerType": 5})");
    Step(2);
    // Here the gate is the first argument and the player's hitbox the second, the reverse of the
    // contacts above, because the gate handles this one.
    Touch(g1, PlayerHitbox());
    Step();
    EXPECT_TRUE(player->isRuloActive);
    EXPECT_TRUE(player->ruloParent->gameObject()->activeSelf());
    EXPECT_FALSE(player->digitsTransform->gameObject()->activeSelf());
    EXPECT_TRUE(g1->rollFinisher->activeSelf());
    const int shots = player->shotCount();
    StepSeconds(0.6f);
    EXPECT_EQ(player->shotCount(), shots) << "no shots while rolling";
    Touch(g2, PlayerHitbox());
    Step();
    EXPECT_FALSE(player->isRuloActive);
    EXPECT_TRUE(player->digitsTransform->gameObject()->activeSelf());
    StepSeconds(0.7f);
    EXPECT_GT(player->shotCount(), shots);
}

// Where a bounce eases to is chosen by isInFinish: the track pace while it is false, 150 once it
// is true.
TEST_F(ContactsTest, ABounceEasesBackToTheTrackPaceAndToTheLevelEndPaceInTheFinish) {
    MakePlayer(10);
    SetState(C::GameStates::OnGame);
    // Read before the bounce, since it depends on the current speed, which the bounce changes. The
    // pace is the larger of 150 and that speed.
    const float trackPace = player->RecoverySpeed();
    EXPECT_GE(trackPace, 150.0f);
    EXPECT_FLOAT_EQ(trackPace, std::max(150.0f, movement()->speed));
    player->Bounce();
    StepSeconds(0.5f);
    EXPECT_NEAR(movement()->speed, trackPace, 1e-3f) << "a bump on the track must not slow the rest of the level";
    player->isInFinish = true;
    player->Bounce();
    StepSeconds(0.5f);
    EXPECT_NEAR(movement()->speed, 150.0f, 1e-3f);
}

}  // namespace
}  // namespace dd_test

