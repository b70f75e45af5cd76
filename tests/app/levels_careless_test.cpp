// The careless player: one seeded plan drives the run model's path and the game's drag steps.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/levels/careless_player.h"
#include "app/sim/runner.h"
#include "game/player/player_controller.h"
#include "test_paths.h"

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
    EXPECT_EQ(CarelessPath(plan, 7).size(), plan.size());
}

// The plan played in the game on a bare road: the number starts running when the model says, and is
// where the model's path has it all the way along: a few hundredths off on the whole, at worst a
// frame of the quickest drag (the body steps forward at the physics rate, the finger every frame).
TEST(CarelessPlayer, TheGameRunsThePlanWhereTheModelsPathHasIt) {
    nlohmann::json level = {{"levelObjects", nlohmann::json::array()}};
    {
        std::ifstream in(std::string(dd::test::SourceDir()) + "/content/Levels/Level 0.json");
        const nlohmann::json shipped = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(shipped.is_discarded());
        for (const nlohmann::json& e : shipped["levelObjects"]) {
            if (e["Object"] != "Road") continue;
            for (float z = -5; z < 200; z += 10) {
                nlohmann::json road = e;
                road["RootTransfrom"]["LocalPosition"] = {{"x", 0}, {"y", 0}, {"z", z}};
                level["levelObjects"].push_back(road);
            }
            break;
        }
    }
    ASSERT_FALSE(level["levelObjects"].empty());
    const RunTuning t;
    constexpr float kSeconds = 16;
    Scenario s = CarelessScenario(5, kSeconds, t);
    s.resources.emplace_back("Levels/Level 0", level.dump());
    s.untilState.reset();
    s.untilSeconds = kCarelessRunFrom + kSeconds;
    const std::vector<Waypoint> path = CarelessPath(CarelessPlan(5, kSeconds, t.clamp), t.runSpeed);

    double startedAt = -1;
    float worst = 0, worstZ = 0, lastZ = 0, sum = 0;
    int frames = 0;
    dd::RunScenario(s, [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        const auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
        if (!player || !player->body()) return;
        const glm::vec3 at = player->body()->position();
        if (startedAt < 0 && at.z > 0) startedAt = f.time;
        lastZ = at.z;
        if (at.z < 1) return;
        const float off = std::fabs(at.x - PathX(path, at.z));
        sum += off;
        ++frames;
        if (off > worst) {
            worst = off;
            worstZ = at.z;
        }
    });
    EXPECT_NEAR(startedAt, kCarelessRunStartsAt, 1e-6);
    EXPECT_GT(lastZ, 0.8f * t.runSpeed * (kSeconds - 1));
    ASSERT_GT(frames, 0);
    EXPECT_LT(sum / static_cast<float>(frames), 0.04f);
    EXPECT_LT(worst, 0.45f) << "at z " << worstZ;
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
