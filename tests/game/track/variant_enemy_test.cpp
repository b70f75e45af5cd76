// The multiplier enemy and the small enemy on their own, and the number stack: the factor text
// and its clamp, a finish-line multiplier shot to zero, a small number shot (its template
// materials kept), the stack's line, and merging.
#include <array>

#include "game/rules/run_rules.h"
#include "game/track/enemy_mux_controller.h"
#include "game/track/number_stack_controller.h"
#include "game/track/small_enemy_controller.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// Both helpers put a prefab on the track and then write its starting values straight into Data. A
// test calls Step before it looks at what the number draws or how it holds its value.
class VariantEnemyTest : public RunFixture {
protected:
    // The percentage is stored as given, with no clamp here. The first test depends on that: it
    // places 350 and expects a later frame to bring the stored value down to 201.
    M::EnemyMuxController* PlaceMux(engine::Vec3 at, float percent, bool finishLine = false) {
        auto* m = Place("EnemyMux", at)->GetComponentInChildren<M::EnemyMuxController>(true);
        m->Data.myValue = percent;
        m->Data.isFinishlineNumber = finishLine;
        return m;
    }
    M::SmallEnemyController* PlaceSmall(engine::Vec3 at, int value) {
        auto* n = Place("SmallEnemy", at)->GetComponentInChildren<M::SmallEnemyController>(true);
        n->Data.myValue = value;
        return n;
    }
    static std::string Text(float percent) {
        // The text is written into this local buffer, so it is copied into a std::string before
        // the function returns and the buffer goes.
        std::array<char, 24> buffer;
        return std::string(
            M::EnemyMuxController::FactorText(Halvex::Rules::ClampMuxPercent(percent), buffer));
    }
};

TEST_F(VariantEnemyTest, TheFactorReadsAsTheGameWritesItAndIsHeldWithinThreePointZeroOne) {
    // The factor is 1 + |percent| / 100, with "x" for zero and above and "/" below zero. So -95
    // gives 1.95 and "/1.95", while 350 is first held to 201 and gives "x3.01". Two decimals are
    // kept and trailing zeros dropped: 100.2 is 2.002 and reads "x2", and -83.99999 rounds to
    // "/1.84".
    const std::pair<float, const char*> cases[] = {{50, "x1.5"},    {-100, "/2"},    {350, "x3.01"},
                                                   {-95, "/1.95"},  {0, "x1"},       {5, "x1.05"},
                                                   {-201, "/3.01"}, {-1000, "/3.01"}, {-83.99999f, "/1.84"},
                                                   {84, "x1.84"},   {100.2f, "x2"}};
    for (const auto& [percent, text] : cases) EXPECT_EQ(Text(percent), text) << percent;
    // Drawn, a percentage beyond the limit is stored back held.
    M::EnemyMuxController* m = PlaceMux({0, 0, 10}, 350);
    Step();
    EXPECT_FLOAT_EQ(m->myValue(), 201);
    // Multiplier is the signed percentage over 100, 201 / 100 = 2.01, and not the 3.01 that is
    // drawn. SetMultiplier goes the other way, so -1 is stored as -100.
    EXPECT_FLOAT_EQ(m->Multiplier(), 2.01f);
    m->SetMultiplier(-1);
    EXPECT_FLOAT_EQ(m->myValue(), -100);
}

TEST_F(VariantEnemyTest, ShotAFinishLineMultiplierGoesAtZeroAndAPlainOneStays) {
    M::EnemyMuxController* plain = PlaceMux({-1, 0, 10}, -10);
    M::EnemyMuxController* finish = PlaceMux({1, 0, 10}, -10, true);
    // The Ref turns false once the object is destroyed, which lets the test ask about it after the
    // raw pointer can no longer be used.
    engine::Ref<M::EnemyMuxController> finishRef(finish);
    Step();
    plain->IncreaseMyValue(5);
    finish->IncreaseMyValue(5);
    Step();
    EXPECT_TRUE(finishRef) << "still -5";
    // The second 5 takes both numbers from -5 to exactly 0, the edge at which only the finish-line
    // one is removed.
    plain->IncreaseMyValue(5);
    finish->IncreaseMyValue(5);
    Step();
    EXPECT_FALSE(finishRef) << "0 or more: gone";
    EXPECT_FLOAT_EQ(plain->myValue(), 0);
}

TEST_F(VariantEnemyTest, ASmallNumberShotRisesByTheDamageAndKeepsItsTemplatesMaterials) {
    M::SmallEnemyController* n = PlaceSmall({0, 0, 10}, 4);
    Step();
    // Read after a Step, so that the digits have been drawn once. The same pointer after the shot
    // shows that redrawing 4 as 7 changed the mesh and left the shared material alone.
    const engine::MaterialPtr before = n->DigitRenderers[0]->sharedMaterial();
    n->IncreaseMyValue(3);
    Step();
    EXPECT_EQ(n->myValue(), 7);
    EXPECT_EQ(n->DigitRenderers[0]->sharedMaterial(), before);
    EXPECT_EQ(n->Digits[1]->mesh, data->EnemyData->digitMeshes[7]) << "\"7$\": the 7 stands left of the sign";
}

TEST_F(VariantEnemyTest, SmallNumbersLineUpBehindThePlayerAndTheFourthStandsAtMinusOnePointTwo) {
    MakePlayer(10);
    StartLevel();
    M::NumberStackController* stack = M::NumberStackController::Of(*player);
    ASSERT_NE(stack, nullptr);
    std::vector<M::SmallEnemyController*> numbers;
    // The values 1 to 4 start in a row at z 30 to 33. They are then touched in that same order, so
    // index i in this list is also the place in the stack.
    for (int i = 0; i < 4; ++i) numbers.push_back(PlaceSmall({0, 0, 30.0f + i}, i + 1));
    Step();
    for (M::SmallEnemyController* n : numbers) Touch(player, n->gameObject());
    // Leaves time for the numbers to reach their places and shrink to 0.6 before their positions
    // are compared.
    StepSeconds(0.6f);
    ASSERT_EQ(stack->stackedNumbers.size(), 4u);
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_TRUE(numbers[i]->isInTheStack);
        EXPECT_EQ(numbers[i]->transform()->parent(), stack->transform());
        // Each place lies 0.3 further back than the one before: -0.3, -0.6, -0.9 and -1.2 for the
        // fourth.
        EXPECT_NEAR(numbers[i]->transform()->localPosition().z, -0.3f * (i + 1), 1e-4f);
        EXPECT_NEAR(numbers[i]->transform()->localScale().x, 0.6f, 1e-4f);
        // Only the limit of the sideways value is checked, since the test does not count on an
        // exact figure.
        EXPECT_LE(std::abs(numbers[i]->firstXValue), 0.45f);
        EXPECT_FALSE(numbers[i]->gameObject()->GetComponent<engine::Collider>()->enabled())
            << "picked up once";
    }
    EXPECT_EQ(player->myValue, 10) << "not added until merged";
    // Touched again, a stacked number does not join twice.
    Touch(player, numbers[0]->gameObject());
    EXPECT_EQ(stack->stackedNumbers.size(), 4u);
}

TEST_F(VariantEnemyTest, AMergeAddsTheLastJoinedFirstAQuarterSecondAfterEachJumpAndAnEmptyOneNothing) {
    MakePlayer(10);
    StartLevel();
    player->CollectStackedNumbers();  // nothing stacked: nothing happens
    Step(2);
    EXPECT_EQ(player->myValue, 10);
    // Joined in the order 2, 5, -1, they merge from the last back: 10 - 1 = 9, 9 + 5 = 14, 14 + 2
    // = 16.
    for (int v : {2, 5, -1}) {
        M::SmallEnemyController* n = PlaceSmall({0, 0, 30}, v);
        Step();
        Touch(player, n->gameObject());
    }
    StepSeconds(0.5f);
    player->CollectStackedNumbers();
    std::vector<int> values{player->myValue};
    std::vector<int> frames{0};
    // Sixty frames are one second, well past the 15 + 9 + 9 = 33 frames the three merges need. A
    // frame is noted only when the value changes, so none of the stacked values may be 0.
    for (int f = 1; f <= 60; ++f) {
        Step();
        if (player->myValue != values.back()) {
            values.push_back(player->myValue);
            frames.push_back(f);
        }
    }
    EXPECT_EQ(values, (std::vector<int>{10, 9, 14, 16}));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NEAR(frames[1], 15, 1) << "the first lands 0.25 s after its jump";
    EXPECT_NEAR(frames[2] - frames[1], 9, 1) << "0.15 s apart";
    EXPECT_NEAR(frames[3] - frames[2], 9, 1);
    EXPECT_TRUE(M::NumberStackController::Of(*player)->stackedNumbers.empty());
}

}  // namespace
}  // namespace dd_test
