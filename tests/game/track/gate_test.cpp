// Gates: value texts and colours, pairs, the jump rule, stair gates, finish and jumper gates.
#include <gtest/gtest.h>

#include "engine/render/text.h"
#include "game/player/inc_text_handler.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

using PT = M::MultiplierGateController::PowerType;

// Checks gates mostly by handing them contacts directly: a bullet or the player's hitbox touches
// the gate, then its texts, material, trigger and the player's fields are read. Where physics
// itself matters, the game is set to OnGame and the number runs down the road into the triggers.
// The player is made first in each test, and a gate gets at least one step before a bullet or the
// player reaches it.
class GateTest : public RunFixture {
protected:
    // The bullet is made at a fixed spot and the contact is delivered by hand, so the gate's
    // position plays no part. Damage is added to a fire-rate or range value, while a stair gate
    // counts one per bullet.
    void Hit(M::MultiplierGateController* g, int damage) {
        M::ProjectileController* b = Shoot({0, 1, 0}, damage);
        Touch(g, b->gameObject());
    }
    // The player's trigger (on its body) reaching the gate.
    void Pass(M::MultiplierGateController* g) { Touch(g, PlayerHitbox()); }
    std::string ValueText(M::MultiplierGateController* g) { return std::string(g->myValue->text()); }
};

TEST_F(GateTest, AFireRateGateAtMinusTenTurnsGreenAfterTwoBulletsOfSix) {
    MakePlayer(1);
    M::MultiplierGateController* g =
        PlaceGate({0.75f, 0, 20}, R"({"myPowerType": 0, "fireRateGateValue": -10})");
    Step();
    EXPECT_EQ(ValueText(g), "-10");
    EXPECT_EQ(std::string(g->myType->text()), "FIRERATE");
    EXPECT_TRUE(g->HasMaterial("GateMaterials/Red"));
    Hit(g, 6);
    Step(12);  // past the shake throttle
    Hit(g, 6);
    // Each hit adds its damage, -10 + 6 + 6 = 2, and the positive result is written with its plus
    // sign.
    EXPECT_EQ(ValueText(g), "+2");
    EXPECT_TRUE(g->HasMaterial("GateMaterials/Green"));
    EXPECT_FLOAT_EQ(g->fireRateGateValue(), 2.0f);
    EXPECT_EQ(engine::Pool::LiveCount("Bullet"), 0) << "the gate takes the bullets";
}

TEST_F(GateTest, ValueTextsByKind) {
    // 40 lies between the two finish gates of the table: 30 is within reach and so green, 50 is
    // not and so red. The jumper gate of 50 is red for the same reason.
    MakePlayer(40);
    struct Case {
        const char* params;
        const char* text;
        const char* material;
    };
    // The range gates are coloured by sign, the finish and jumper gates by comparison with the
    // player's value. The finish text has a space after its sign and the jumper text has none, so
    // the two formats must stay apart.
    const Case cases[] = {
        {R"({"myPowerType": 1, "rangeGateValue": 15})", "+15", "GateMaterials/Green"},
        {R"({"myPowerType": 1, "rangeGateValue": -2.5})", "-2.5", "GateMaterials/Red"},
        {R"({"myPowerType": 2, "finishGateValue": 30})", "> 30$", "GateMaterials/Green"},
        {R"({"myPowerType": 2, "finishGateValue": 50})", "> 50$", "GateMaterials/Red"},
        {R"({"myPowerType": 3, "jumperGateValue": 50})", ">50$", "GateMaterials/Red"},
        {R"({"myPowerType": 4, "stairGateValue": 8})", "8", "GateMaterials/Orange"},
    };
    float z = 20;
    for (const Case& c : cases) {
        M::MultiplierGateController* g = PlaceGate({0.75f, 0, z += 10}, c.params);
        Step();
        EXPECT_EQ(ValueText(g), c.text) << c.params;
        EXPECT_TRUE(g->HasMaterial(c.material)) << c.params;
    }
    M::MultiplierGateController* roll = PlaceGate({0.75f, 0, z += 10}, R"({"myPowerType": 5})");
    M::MultiplierGateController* merge = PlaceGate({0.75f, 0, z += 10}, R"({"myPowerType": 6})");
    Step();
    EXPECT_EQ(std::string(roll->myType->text()), "EVOLVE!");
    EXPECT_FALSE(roll->myValue->gameObject()->activeSelf());
    EXPECT_TRUE(roll->rollImage->activeSelf());
    EXPECT_EQ(std::string(merge->myType->text()), "MERGE!");
    EXPECT_TRUE(merge->mergeImage->activeSelf());
    EXPECT_TRUE(merge->HasMaterial("GateMaterials/Orange"));
}

TEST_F(GateTest, OnlyTheFirstGateOfAPairActs) {
    MakePlayer(1);
    // Known starting values make the effects readable: the left gate's 8 takes the fire rate from
    // 0.5 to 0.4, and the right gate's 50 would take the range from 1.0 to 1.5.
    player->fireRate = 0.5f;
    player->range = 1.0f;
    M::MultiplierGateController* left =
        PlaceGate({-0.75f, 0, 20}, R"({"myPowerType": 0, "fireRateGateValue": 8})");
    M::MultiplierGateController* right =
        PlaceGate({0.75f, 0, 20}, R"({"myPowerType": 1, "rangeGateValue": 50})");
    Step();
    Step();  // the physics world knows both triggers before the neighbours are looked up
    ASSERT_GE(left->_myNeighborGates.size(), 2u);
    Pass(left);
    EXPECT_FLOAT_EQ(player->fireRate, 0.4f);
    // The right gate's trigger is off: the physics step no longer reports it, and a stray call
    // reaching it is the same as touching a switched-off volume in the original: nothing happens.
    auto* rightTrigger = right->gameObject()->GetComponent<engine::Collider>();
    EXPECT_FALSE(rightTrigger->enabled());
    StepSeconds(0.3f);
    EXPECT_FALSE(left->gameObject()->activeSelf()) << "slid down and hidden";
    EXPECT_FLOAT_EQ(player->range, 1.0f);
}

TEST_F(GateTest, ThePlayerRunsThroughTheLeftGateOfAPairThroughPhysics) {
    MakePlayer(1);
    player->fireRate = 0.5f;
    player->range = 1.0f;
    player->body()->SetLocalPosition({-0.75f, 0, 0});
    PlaceGate({-0.75f, 0, 3}, R"({"myPowerType": 0, "fireRateGateValue": 8})");
    PlaceGate({0.75f, 0, 3}, R"({"myPowerType": 1, "rangeGateValue": 50})");
    Step(2);
    SetState(C::GameStates::OnGame);
    StepSeconds(0.5f);
    // Shifting the body into the right gate's lane during the run gives that gate a chance to act
    // as well. The range stays at 1.0 only if it does not.
    player->body()->SetLocalPosition({0.75f, 0, 0});
    StepSeconds(1.5f);
    // The number must have run past the gates at z = 3; stopping short would leave the range at
    // 1.0 for the wrong reason.
    EXPECT_GT(player->transform()->position().z, 6.0f);
    EXPECT_FLOAT_EQ(player->fireRate, 0.4f);
    EXPECT_FLOAT_EQ(player->range, 1.0f);
}

// Between the two gates of a pair the number's 1.1-wide body enters both in one physics step: the
// gate whose centre is nearest the number's centre acts, the other stays without effect.
struct PairCase {
    float x;    // the number's body across the road
    bool left;  // the left (fire-rate) gate acts, else the right (range) one
};

class GatePairTest : public GateTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(GatePairTest, OfAPairEnteredInOneStepOnlyTheNearestGateActs) {
    const PairCase c = GetParam();
    MakePlayer(1);
    player->fireRate = 0.5f;
    player->range = 1.0f;
    // The body is 1.1 wide, so at x = -0.1 it spans -0.65 to 0.45, and its centre is 0.65 from the
    // left gate and 0.85 from the right: the left acts. At x = 0.1 the distances swap.
    player->body()->SetLocalPosition({c.x, 0, 0});
    M::MultiplierGateController* left =
        PlaceGate({-0.75f, 0, 3}, R"({"myPowerType": 0, "fireRateGateValue": 8})");
    M::MultiplierGateController* right =
        PlaceGate({0.75f, 0, 3}, R"({"myPowerType": 1, "rangeGateValue": 50})");
    Step(2);
    SetState(C::GameStates::OnGame);
    StepSeconds(1.5f);
    ASSERT_GT(player->transform()->position().z, 4.0f);
    // Both values are checked in every case, so a pair that acts twice fails just as one that does
    // not act at all.
    EXPECT_FLOAT_EQ(player->fireRate, c.left ? 0.4f : 0.5f);
    EXPECT_FLOAT_EQ(player->range, c.left ? 1.0f : 1.5f);
    EXPECT_EQ(left->gameObject()->activeSelf(), !c.left) << "the gate that acts slides down";
    EXPECT_EQ(right->gameObject()->activeSelf(), c.left);
}

// Gates at x = -0.75 and +0.75; at x = 0 both centres are as near and the left one is taken.
INSTANTIATE_TEST_SUITE_P(Offsets, GatePairTest,
                         ::testing::Values(PairCase{-1.2f, true}, PairCase{-0.75f, true}, PairCase{-0.5f, true},
                                           PairCase{-0.1f, true}, PairCase{0.0f, true}, PairCase{0.1f, false},
                                           PairCase{0.5f, false}, PairCase{0.75f, false},
                                           PairCase{1.2f, false}));

TEST_F(GateTest, APlayerInAJumpPassesWithoutEffectUnlessTheGateIsAnUpperGate) {
    MakePlayer(1);
    player->fireRate = 0.5f;
    M::MultiplierGateController* low =
        PlaceGate({-0.75f, 0, 20}, R"({"myPowerType": 0, "fireRateGateValue": 8})");
    M::MultiplierGateController* upper =
        PlaceGate({-0.75f, 0, 40}, R"({"myPowerType": 0, "fireRateGateValue": 8, "isUpperGate": true})");
    Step(2);
    // The flag is set by hand with no flight, so the jump rule is tested alone. Both gates carry
    // the value 8 and differ in isUpperGate and in their place on the road.
    player->isJumpState = true;
    Pass(low);
    EXPECT_FLOAT_EQ(player->fireRate, 0.5f);
    EXPECT_FALSE(low->gameObject()->GetComponent<engine::Collider>()->enabled())
        << "neighbours go all the same";
    Pass(upper);
    EXPECT_FLOAT_EQ(player->fireRate, 0.4f);
}

TEST_F(GateTest, AStairGateTakesOneAPerBulletAndTheLastBulletCompletesIt) {
    MakePlayer(1);
    M::MultiplierGateController* g = PlaceGate({0.75f, 0, 20}, R"({"myPowerType": 4, "stairGateValue": 3})");
    Step();
    EXPECT_EQ(g->totalStairCount, 3);
    EXPECT_FALSE(g->stairGround->activeSelf());
    // Damages of 50 and 1 each take off a single stair: 3 - 1 - 1 = 1, with two stairs built.
    Hit(g, 50);
    Hit(g, 1);
    EXPECT_EQ(g->stairGateValue(), 1);
    EXPECT_EQ(g->stairs.size(), 2u);
    EXPECT_EQ(ValueText(g), "1");
    const engine::Vec3 second = g->stairs[1]->transform()->position();
    // The stair at index 1 lies one step of 0.15 up and 0.15 along from the first stair's place,
    // which is itself an offset from the gate.
    const engine::Vec3 expected =
        g->transform()->position() + g->firstStairPos + engine::Vec3(0, 0.15f, 0.15f);
    EXPECT_NEAR(glm::length(second - expected), 0.0f, 1e-4f);
    Hit(g, 1);
    EXPECT_EQ(g->stairGateValue(), 0);
    EXPECT_EQ(g->stairs.size(), 2u) << "the completing bullet builds no stair";
    EXPECT_TRUE(g->stairGround->activeSelf());
    // One bullet more than needed: the count has to stay at 0 and not go negative.
    Hit(g, 1);
    EXPECT_EQ(g->stairGateValue(), 0);
    EXPECT_EQ(ValueText(g), "0");
}

TEST_F(GateTest, ReachingAStairGateWithThreeOfEightBuiltClimbsThreeAndDropsBack) {
    MakePlayer(1);
    M::MultiplierGateController* g = PlaceGate({0.75f, 0, 20}, R"({"myPowerType": 4, "stairGateValue": 8})");
    Step();
    for (int i = 0; i < 3; ++i) Hit(g, 1);
    ASSERT_EQ(g->stairs.size(), 3u);
    SetState(C::GameStates::OnGame);
    // On the road, at the height the number runs at.
    const float road = player->_restY;
    player->transform()->SetPosition({0, road, 19});
    Pass(g);
    EXPECT_TRUE(player->isJumpState);
    EXPECT_FALSE(g->eraser->activeSelf());
    // The climb: 3 stairs up and along in 0.15 s, then the jump back to the road.
    StepSeconds(0.1f);
    EXPECT_GT(player->transform()->position().y, road);
    StepSeconds(0.7f);
    EXPECT_FALSE(player->isJumpState);
    EXPECT_NEAR(player->transform()->position().y, road, 1e-3f);
    // From 19 the three stairs carry it 3 * 0.15 = 0.45 along and the jump 1 more, to about 20.45,
    // less 0.01 of tolerance. This is only a lower bound, because the number may run on after
    // landing.
    EXPECT_GT(player->transform()->position().z, 19 + 0.45f + 1 - 0.01f);
    // Both removals run (after 1.15 s and 4.4 s); every stair goes back once.
    StepSeconds(1.0f);
    EXPECT_TRUE(g->stairs.empty());
    EXPECT_EQ(engine::Pool::LiveCount("Stair"), 0);
    // 1.8 s have gone by, so the first removal is done and the second is pending. A stair taken
    // from the pool now no longer belongs to this gate when the second removal runs, which it has
    // done by 5.3 s.
    engine::GameObject* reused = engine::Pool::Spawn("Stair", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    StepSeconds(3.5f);
    EXPECT_TRUE(engine::Pool::IsSpawned(reused))
        << "the second removal leaves a stair handed out again alone";
}

TEST_F(GateTest, AFinishGateOfThirtyPassesAtThirtyAndStopsThePlayerAtTwentyNine) {
    MakePlayer(30);
    StartLevel();
    player->isInFinish = true;
    M::MultiplierGateController* g = PlaceGate({0, 0, 20}, R"({"myPowerType": 2, "finishGateValue": 30})");
    // Passing stores the checkpoint index as it is, 4, and the value index plus one, 2 + 1 = 3.
    g->checkPointIndex = 4;
    g->gateValueIndex = 2;
    Step();
    Pass(g);
    EXPECT_EQ(data->gameState, C::GameStates::OnGame);
    EXPECT_EQ(store().GetInt("LastCheckPointIndex", -1), 4);
    EXPECT_EQ(store().GetInt("LastGateValueIndex", 0), 3);
    StepSeconds(0.3f);
    EXPECT_FALSE(g->gameObject()->activeSelf());

    M::MultiplierGateController* strong =
        PlaceGate({0, 0, 40}, R"({"myPowerType": 2, "finishGateValue": 30})");
    Step();
    player->myValue = 29;
    // Read before the contact, which overwrites it. The negative multiple turns the run backwards.
    const float speed = movement()->speed;
    Pass(strong);
    EXPECT_FLOAT_EQ(movement()->speed, speed * -5) << "thrown back";
    EXPECT_EQ(data->gameState, C::GameStates::Win) << "in the finish area a gate too strong ends a won level";
}

TEST_F(GateTest, AMovingGateThatIsShotStopsMoving) {
    MakePlayer(1);
    M::MultiplierGateController* g = PlaceGate(
        {0, 0, 20}, R"({"myPowerType": 0, "fireRateGateValue": 5, "IsMoveable": true, "moveClamp": 1.5})");
    Step();
    // One step is enough to bring the gate to a limit of its range, -1.5 or 1.5; the absolute
    // value accepts either side.
    EXPECT_NEAR(std::abs(g->transform()->localPosition().x), 1.5f, 0.05f);
    StepSeconds(1.0f);
    Hit(g, 1);
    const float x = g->transform()->localPosition().x;
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(g->transform()->localPosition().x, x);
}

TEST_F(GateTest, AJumperGateOpensAsSoonAsTheValueReachesIt) {
    MakePlayer(40);
    // Nothing hands this object to the gate, so the gate has to find it by itself. The collider
    // then follows canPass: off while the gate is closed, on once it opens.
    engine::GameObject* tramp = scene().CreateGameObject("Trambolin");
    auto* trampCollider = tramp->AddComponent<engine::BoxCollider>();
    M::MultiplierGateController* g = PlaceGate({0, 0, 20}, R"({"myPowerType": 3, "jumperGateValue": 50})");
    Step(2);
    EXPECT_EQ(g->gameObject()->tag(), "JumperGate");
    EXPECT_FALSE(g->canPass);
    EXPECT_FALSE(trampCollider->enabled());
    EXPECT_TRUE(g->HasMaterial("GateMaterials/Red"));
    // Changing the value by hand, with one step after each change, shows that the gate keeps
    // comparing: 50 opens it and 49 closes it again.
    player->myValue = 50;
    Step();
    EXPECT_TRUE(g->canPass);
    EXPECT_TRUE(trampCollider->enabled());
    EXPECT_TRUE(g->HasMaterial("GateMaterials/Green"));
    player->myValue = 49;
    Step();
    EXPECT_FALSE(g->canPass);
    EXPECT_TRUE(g->HasMaterial("GateMaterials/Red"));
    // A closed jumper gate throws the player back three times, then lets it be.
    for (int i = 0; i < 4; ++i) Touch(player, g->gameObject());
    // These contacts go to the player and not to the gate as in Pass, yet the count is kept on the
    // gate.
    EXPECT_EQ(g->bumpCount, 3);
}

TEST_F(GateTest, BulletsShowOneFloatingIncrementPerShakeInterval) {
    MakePlayer(1);
    M::MultiplierGateController* g = PlaceGate({0, 0, 20}, R"({"myPowerType": 1, "rangeGateValue": 0})");
    Step(12);
    Hit(g, 3);
    // No step runs between the two hits, so the second falls inside the interval and shows no
    // text.
    Hit(g, 3);
    EXPECT_EQ(engine::Pool::LiveCount("IncText"), 1);
    std::vector<M::IncTextHandler*> texts;
    scene().FindObjectsOfType(texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(std::string(texts[0]->text->text()), "+3");
    EXPECT_EQ(texts[0]->transform()->parent(), g->transform());
    StepSeconds(0.4f);
    EXPECT_EQ(engine::Pool::LiveCount("IncText"), 0) << "it rises, fades and returns itself";
    // The interval holds back only the text: both hits count, 0 + 3 + 3 = 6.
    EXPECT_FLOAT_EQ(g->rangeGateValue(), 6.0f);
}

TEST_F(GateTest, ParametersRoundTripAndAnUnknownKindFallsBackToFireRate) {
    MakePlayer(1);
    M::MultiplierGateController* g =
        PlaceGate({0, 0, 20}, R"({"myPowerType": 4, "stairGateValue": 6, "moveClamp": 1.25,
        "IsMoveable": true, "isUpperGate": true})");
    M::MultiplierGateController* copy = PlaceGate({0, 0, 30}, g->SaveParameters());
    EXPECT_EQ(copy->myPowerType(), PT::STAIRGATE);
    EXPECT_EQ(copy->stairGateValue(), 6);
    EXPECT_FLOAT_EQ(copy->moveClamp(), 1.25f);
    EXPECT_TRUE(copy->isUpperGate());
    // A string where a number belongs is refused with false, but a number that names no kind is
    // accepted and the kind becomes FIRERATE.
    EXPECT_FALSE(copy->LoadParameters(R"({"fireRateGateValue": "fast"})"));
    EXPECT_TRUE(copy->LoadParameters(R"({"myPowerType": 42})"));
    EXPECT_EQ(copy->myPowerType(), PT::FIRERATE);
}

}  // namespace
}  // namespace dd_test
