/*
 * Checks the arithmetic behind the level-end claim with plain function calls and no scene: the
 * bar's angle picks a multiplier, the multiplier scales the level's reward, and the same
 * multiplier names the analytics event.
 */
#include <gtest/gtest.h>

#include "game/ui/level_end_rules.h"

using namespace Halvex::Scripts::Main;

TEST(LevelEndRules, ClaimBarTable) {
    struct Case {
        float angle, multiplier;
    };
    // The bands mirror each other around 0, but an edge goes to the higher multiplier only on the
    // low side: 7 still gives 3, while 353 gives 2.5. An angle of -10 becomes 350 and 380 becomes
    // 20.
    const Case cases[] = {{0, 3},
                          {7, 3},
                          {7.1f, 2.5f},
                          {19.5f, 2.5f},
                          {19.6f, 2},
                          {32, 2},
                          {32.1f, 1.5f},
                          {180, 1.5f},
                          {328, 1.5f},
                          {328.1f, 2},
                          {340.5f, 2},
                          {340.6f, 2.5f},
                          {353, 2.5f},
                          {353.1f, 3},
                          {359.9f, 3},
                          // angles outside [0, 360) are brought into it first
                          {-10, 2.5f},
                          {360, 3},
                          {380, 2},
                          {-340, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ClaimMultiplierForAngle(c.angle), c.multiplier) << "angle " << c.angle;
}

TEST(LevelEndRules, ClaimAmountsRoundHalvesToEven) {
    EXPECT_EQ(LevelReward(0), 75);
    // The reward is 75 plus the argument, so 120 gives 195.
    EXPECT_EQ(LevelReward(120), 195);
    EXPECT_EQ(ClaimAmount(3.0f, 75), 225);
    EXPECT_EQ(ClaimAmount(2.5f, 75), 188);  // 187.5
    EXPECT_EQ(ClaimAmount(2.0f, 75), 150);
    EXPECT_EQ(ClaimAmount(1.5f, 75), 112);  // 112.5
    EXPECT_EQ(ClaimAmount(1.5f, 77), 116);  // 115.5
    EXPECT_EQ(RoundHalfToEven(-2.5), -2);
}

TEST(LevelEndRules, ClaimEventNames) {
    // One decimal is written even for a whole multiplier, as 3.0 shows.
    EXPECT_EQ(ClaimEventName(2.5f), "RW_ClaimX2.5");
    EXPECT_EQ(ClaimEventName(3.0f), "RW_ClaimX3.0");
    EXPECT_EQ(ClaimEventName(1.5f), "RW_ClaimX1.5");
}
