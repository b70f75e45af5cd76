// The run rules: the value's saturation, the multiplier's rounding, the status clamps and the
// bullet rules of the track objects, as tables of cases.
#include "game/rules/run_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace R = Halvex::Rules;

// Drives the rule functions directly, without a scene: first the integer arithmetic, then the
// contacts, gates and roll that act on a RunState. The tables give each row a fresh state, set the
// fields the row needs, apply one rule or a short sequence and compare the result, so rows do not
// depend on their order. The label or the inputs are streamed into the failure message to show
// which row broke.
TEST(ValueMath, SumsAndProductsSaturateInsteadOfWrapping) {
    EXPECT_EQ(R::SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(R::SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(R::SaturatingAdd(10, -15), -5);
    struct Case {
        int value;
        float percent;
        int expected;
    };
    // The expected values fit a gain of value * (1 + p/100) and a loss of value / (1 + |p|/100),
    // cut toward zero. So 10 by -50 is 10 / 1.5 = 6.67, giving 6, and 40 by -200 is 40 / 3 =
    // 13.33, giving 13. A percent beyond 201 counts as 201: 100 * 3.01 = 301 and 100 / 3.01 = 33.
    for (const Case& c :
         {Case{10, 50, 15}, Case{10, -50, 6}, Case{10, -201, 3}, Case{10, 0, 10}, Case{-10, 50, -15},
          Case{2000000000, 100, INT32_MAX}, Case{-2000000000, 100, INT32_MIN}, Case{40, -200, 13},
          Case{100, 350, 301}, Case{100, -1000, 33}}) {  // held within +-201
        EXPECT_EQ(R::MultiplyByPercent(c.value, c.percent), c.expected) << c.value << " by " << c.percent;
    }
}

TEST(RunRules, ContactsChangeTheValueAndTheLossIsBelowZero) {
    struct Case {
        const char* what;
        int start;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*contact)(R::RunState&);
        int expected;
        bool lost;
    };
    // Zero is still in the run: 10 - 10 = 0 is not lost, while 10 - 15 = -5 is. The dead zone row
    // shows that loss does not depend on the value alone, since 1000 is kept and the run is lost
    // all the same.
    const Case cases[] = {
        {"enemy -15 at 10", 10, [](R::RunState& s) { R::TouchEnemy(s, -15); }, -5, true},
        {"enemy -10 at 10", 10, [](R::RunState& s) { R::TouchEnemy(s, -10); }, 0, false},
        {"enemy +1 at max", INT32_MAX, [](R::RunState& s) { R::TouchEnemy(s, 1); }, INT32_MAX, false},
        {"enemy -1 at min", INT32_MIN, [](R::RunState& s) { R::TouchEnemy(s, -1); }, INT32_MIN, true},
        {"multiplier 50 at 10", 10, [](R::RunState& s) { R::TouchMultiplier(s, 50); }, 15, false},
        {"multiplier -50 at 10", 10, [](R::RunState& s) { R::TouchMultiplier(s, -50); }, 6, false},
        {"multiplier 50 at -10", -10, [](R::RunState& s) { R::TouchMultiplier(s, 50); }, -15, true},
        {"multiplier -50 at -10", -10, [](R::RunState& s) { R::TouchMultiplier(s, -50); }, -6, true},
        {"merge 7 at 3", 3,
         [](R::RunState& s) {
             // The pieces 4 and 3 make the 7 of the label, and the merge brings 3 to 10.
             R::CollectSmallNumber(s, 4);
             R::CollectSmallNumber(s, 3);
             R::MergeStack(s);
         },
         10, false},
        {"dead zone at 1000", 1000, [](R::RunState& s) { R::FallIntoDeadzone(s); }, 1000, true},
        {"key or collectable at 10", 10, [](R::RunState& s) { R::TakePickup(s); }, 10, false},
        {"trampoline at 0", 0, [](R::RunState& s) { R::RideOver(s); }, 0, false},
    };
    for (const Case& c : cases) {
        R::RunState s;
        s.value = c.start;
        c.contact(s);
        EXPECT_EQ(s.value, c.expected) << c.what;
        EXPECT_EQ(R::IsLost(s), c.lost) << c.what;
        // Checked on every row, but it matters most for the merge, which must leave nothing behind
        // to be added a second time.
        EXPECT_EQ(s.stack, 0) << c.what;
    }
}

TEST(RunRules, GatesMoveTheStatusInsideItsLimits) {
    struct Case {
        const char* what;
        float fireRate, range;
        bool fireRateGate;
        float points;
        float fireRateAfter, rangeAfter;
    };
    // Positive points lower the fire rate: 8 points take 0.3 to 0.2, or 0.0125 a point. At that
    // rate -400 would add 5, so the result is held at 2. Range moves by 0.01 a point: -50 would
    // take 0.5 to 0, and it is held at 0.4.
    const Case cases[] = {
        {"fire rate +8", 0.3f, 1.0f, true, 8, 0.2f, 1.0f},
        {"fire rate +20 hits the floor", 0.3f, 1.0f, true, 20, 0.05f, 1.0f},
        {"fire rate -400 hits the ceiling", 0.3f, 1.0f, true, -400, 2.0f, 1.0f},
        {"range +50", 0.3f, 1.0f, false, 50, 0.3f, 1.5f},
        {"range -50 hits the floor", 0.3f, 0.5f, false, -50, 0.3f, 0.4f},
        // Either gate clamps both: an out-of-range status comes back inside.
        {"range 0 at 7", 0.3f, 7.0f, false, 0, 0.3f, 5.0f},
        {"fire rate 0 at range 7", 0.3f, 7.0f, true, 0, 0.3f, 5.0f},
    };
    for (const Case& c : cases) {
        R::RunState s;
        s.fireRate = c.fireRate;
        s.range = c.range;
        if (c.fireRateGate) {
            R::PassFireRateGate(s, c.points);
        } else {
            R::PassRangeGate(s, c.points);
        }
        // Both fields are compared whichever gate was passed, so a gate that disturbs the other
        // status fails its row.
        EXPECT_FLOAT_EQ(s.fireRate, c.fireRateAfter) << c.what;
        EXPECT_FLOAT_EQ(s.range, c.rangeAfter) << c.what;
    }
}

TEST(RunRules, ValueGatesStairsAndMultiplierPercent) {
    // The limit itself passes: 30 is enough for 30, and 29 is not.
    EXPECT_TRUE(R::CanPass(30, 30));
    EXPECT_FALSE(R::CanPass(29, 30));
    EXPECT_TRUE(R::CanPass(0, -5));
    EXPECT_EQ(R::StairsLeftAfterShot(3), 2);
    EXPECT_EQ(R::StairsLeftAfterShot(1), 0);
    // With no stairs left, or a negative count, a shot gives 0 and never a number below it.
    EXPECT_EQ(R::StairsLeftAfterShot(0), 0);
    EXPECT_EQ(R::StairsLeftAfterShot(-2), 0);
    EXPECT_FLOAT_EQ(R::ClampMuxPercent(350), 201);
    EXPECT_FLOAT_EQ(R::ClampMuxPercent(-350), -201);
    EXPECT_FLOAT_EQ(R::ClampMuxPercent(-50), -50);
}

TEST(RunRules, TheRollingFormDoesNotFire) {
    R::RunState s;
    EXPECT_TRUE(R::Fires(s));
    // The same state is carried through, so this also checks that leaving the roll undoes what
    // entering it did.
    R::EnterRoll(s);
    EXPECT_FALSE(R::Fires(s));
    R::LeaveRoll(s);
    EXPECT_TRUE(R::Fires(s));
}

}  // namespace
