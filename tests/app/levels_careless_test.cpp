// The careless player: one seeded plan drives the run model's path and the game's drag steps.
#include <gtest/gtest.h>

#include <cmath>

#include "app/levels/careless_player.h"

using namespace dd::levels;
using dd::Scenario;
using dd::ScenarioStep;

TEST(CarelessPlayer, APlanIsSeededStaysOnTheRoadAndKeepsMoving) {
    const std::vector<CarelessMove> plan = CarelessPlan(7, 30, 3);
    ASSERT_GT(plan.size(), 15u);
    EXPECT_EQ(plan.size(), CarelessPlan(7, 30, 3).size());
    EXPECT_NE(plan[3].x, CarelessPlan(8, 30, 3)[3].x);
    float last = 0;
    for (const CarelessMove& m : plan) {
        EXPECT_LE(std::fabs(m.x), 2.6f);
        EXPECT_GE(m.frames, 6);
        EXPECT_LE(m.frames, 24);
        EXPECT_GT(m.at, last);
        EXPECT_LE(m.at - last, 1.5f);
        last = m.at;
    }
    // The model's path: the same moves, at the distance run by then.
    const std::vector<Waypoint> path = CarelessPath(plan, 7);
    ASSERT_EQ(path.size(), plan.size());
    EXPECT_FLOAT_EQ(path[2].z, plan[2].at * 7);
    EXPECT_FLOAT_EQ(path[2].x, plan[2].x);
}

TEST(CarelessPlayer, TheScenarioDragsToEachSpotOfThePlanAfterPressingPlay) {
    RunTuning t;
    t.swipeSensitivity = 1;
    const Scenario s = CarelessScenario(3, 20, t);
    EXPECT_FALSE(s.autopilot);
    EXPECT_EQ(s.untilState, "End");
    const std::vector<CarelessMove> plan = CarelessPlan(3, 20, t.clamp);
    // At 60 frames a second a unit sideways is 60 pixels; the drags add up to each spot in turn.
    float x = 0;
    size_t move = 0;
    bool pressedPlay = false;
    for (const ScenarioStep& step : s.script) {
        if (step.kind == ScenarioStep::Kind::Press) {
            pressedPlay = pressedPlay || (step.name == "buttonPlay" && step.at < kCarelessRunFrom);
            continue;
        }
        ASSERT_EQ(step.kind, ScenarioStep::Kind::Drag);
        ASSERT_LT(move, plan.size());
        x += step.dx / 60.0f;
        EXPECT_NEAR(x, plan[move].x, 1.0f / 60);
        EXPECT_NEAR(step.at, kCarelessRunFrom + plan[move].at, 1e-6);
        ++move;
    }
    EXPECT_TRUE(pressedPlay);
    EXPECT_EQ(move, plan.size());
}
