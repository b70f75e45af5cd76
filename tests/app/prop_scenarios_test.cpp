// The track props as a player meets them, through the scenario runner on hand-made levels: a block
// shot down drops the enemy number locked inside onto the road; a U-tube sends the bullets it
// catches back into the number; a pipe carries the number (or an enemy number) along its path and
// puts it back on the road; a velocity changer moves its platform for its time; a garbage
// collector removes what runs into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/debug/log.h"
#include "scenario_fixture.h"

using namespace scenario_fixture;

namespace {

json Upgrades(int startValue, int bulletValue) {
    return {{"upgrade2_level", startValue + 1}, {"upgrade0_level", bulletValue}};
}

json Block(float x, float z, int value, int inner) {
    return Entry("InGameBlock", x, z, json{{"myValue", value}, {"myNumberValue", inner}});
}

}  // namespace

TEST(PropScenario, ABlockShotDownFillsAndDropsItsEnemyOntoTheRoad) {
    // A block of 20 holding -15, bullets of 5: it shows 15, 10, 5, 0 and fills 0.675, 0.85, 1.025,
    // 1.2; the fourth bullet breaks it and the -15 drops 1.25 onto the road in the number's way.
    json s = PlayLevel(Level({Block(0, 20, 20, -15), Finish(60)}), 5.5);
    s["store"] = Upgrades(30, 5);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);

    std::vector<std::string> texts;
    std::vector<float> fills;
    int brokeAt = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        const json& blocks = frames[i]["track"]["blocks"];
        ASSERT_EQ(blocks.size(), 1u);
        const json& b = blocks[0];
        if (texts.empty() || texts.back() != b["text"]) texts.push_back(b["text"]);
        if (fills.empty() || fills.back() != b["fillRate"].get<float>()) fills.push_back(b["fillRate"]);
        if (brokeAt < 0 && b["isBroken"].get<bool>()) brokeAt = static_cast<int>(i);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"20", "15", "10", "5", "0"}));
    ASSERT_EQ(fills.size(), 5u);
    const float expected[] = {0.5f, 0.675f, 0.85f, 1.025f, 1.2f};
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], expected[i], 1e-5f) << i;
    ASSERT_GE(brokeAt, 0) << "the block never broke";

    // The enemy it held is -15 as it breaks, and lands on the road half a second later.
    auto innerAt = [&](size_t frame) -> json {
        for (const json& e : frames[frame]["track"]["enemies"]) {
            if (std::fabs(e["position"][2].get<float>() - 20) < 0.5f) return e;
        }
        return nullptr;
    };
    const json atBreak = innerAt(static_cast<size_t>(brokeAt));
    ASSERT_FALSE(atBreak.is_null());
    EXPECT_EQ(atBreak["myValue"], -15);
    ASSERT_GT(brokeAt, 0);
    const json seated = innerAt(static_cast<size_t>(brokeAt - 1));
    ASSERT_FALSE(seated.is_null());
    EXPECT_NEAR(seated["position"][1].get<float>(), 1.25f, 0.01f) << "seated in the cage";
    const size_t landed = static_cast<size_t>(brokeAt) + 36;  // 0.6 s on
    ASSERT_LT(landed, frames.size());
    const json onRoad = innerAt(landed);
    ASSERT_FALSE(onRoad.is_null());
    EXPECT_NEAR(onRoad["position"][1].get<float>(), 0.0f, 0.05f);

    // The number runs into what dropped out: its value, raised by the bullets since, is taken in.
    int lastSeen = 0;
    bool collected = false;
    for (size_t i = landed; i < frames.size(); ++i) {
        const json e = innerAt(i);
        if (e.is_null()) {
            collected = true;
            break;
        }
        lastSeen = e["myValue"];
    }
    EXPECT_TRUE(collected);
    EXPECT_EQ(r["player"]["myValue"], 30 + lastSeen);
    EXPECT_EQ(r["state"], "OnGame");
}

TEST(PropScenario, AStandingBlockThrowsTheNumberBack) {
    // Bullets of 1 cannot shoot 500 away: the number bumps off the block and stays in front of it.
    json s = PlayLevel(Level({Block(0, 12, 500, 10), Finish(60)}), 5);
    s["store"] = Upgrades(30, 1);
    json r = RunSim(s);
    EXPECT_LT(PlayerAt(r, 2), 12 - 0.7f);
    EXPECT_FALSE(r["track"]["blocks"][0]["isBroken"].get<bool>());
    EXPECT_EQ(r["player"]["myValue"], 30);
    EXPECT_EQ(r["state"], "OnGame");
}

namespace {

json Placed(std::string_view object, float x, float z, const json& params = nullptr) {
    return Entry(object, x, z, params);
}

// A running enemy number (it comes at the player from where it stands once play starts).
json Runner(float x, float z, int value) {
    json e = Enemy(x, z, value);
    json p = json::parse(e["ParametersJSON"].get<std::string>());
    p["canMove"] = true;
    e["ParametersJSON"] = p.dump();
    return e;
}

}  // namespace

TEST(PropScenario, AUTubeSendsTheBulletsShotIntoItBackIntoTheValue) {
    // The mouth (1.1 left of the tube) in the number's lane: bullets of 3 go round and come back,
    // each adding 3, until the number comes within 4 units and the mouth shuts.
    json s = PlayLevel(Level({Placed("UTube", 1.1f, 14), Finish(60)}), 6);
    s["store"] = Upgrades(10, 3);
    std::vector<json> frames;
    engine::Log::Capture log;
    json r = RunSimTraced(s, frames);
    // Going round, a bullet shrinks to nothing and comes back mirrored: its box follows it and
    // stays a shape the physics world takes as it is.
    EXPECT_EQ(log.Count("physics:"), 0u);
    const int value = r["player"]["myValue"];
    EXPECT_GT(value, 10);
    EXPECT_EQ((value - 10) % 3, 0) << "only whole bullets of 3 come back";
    // The first returns a little after the tube's 1.25 s: not before a bullet could have gone round.
    double firstGain = -1;
    for (const json& f : frames) {
        if (f["player"]["myValue"].get<int>() > 10) {
            firstGain = f["time"];
            break;
        }
    }
    EXPECT_GT(firstGain, kPlayAt + 1.25);
    // Once shut, nothing more comes back: the value holds over the last second.
    EXPECT_EQ(frames[frames.size() - 60]["player"]["myValue"], value);
    EXPECT_EQ(r["state"], "OnGame");
}

TEST(PropScenario, TheNumberRidesAPipeAndLandsSteerableOnTheRoad) {
    // The pipe's mouth at z 10, its path up over 3.2 and down again 14 on; the ride at 8 a second,
    // then 20 more units over 2.5 s back to the road. A drag in the pipe does nothing; after, it steers.
    json s = PlayLevel(Level({Placed("Pipe", 0, 10), Finish(80)}), 9);
    s["store"] = Upgrades(20, 1);
    Drag(s, 3.0, 150);
    Drag(s, 8.0, 80);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    float highest = 0, xBeforeLanding = 0, xAtRest = 0;
    for (const json& f : frames) {
        const float y = f["player"]["position"][1];
        highest = std::max(highest, y);
        const double t = f["time"];
        if (t < 6.5) xBeforeLanding = f["player"]["position"][0];
        if (t < 7.9) xAtRest = f["player"]["position"][0];
    }
    EXPECT_NEAR(highest, 3.2f, 0.1f) << "the ride goes over the top of the pipe";
    EXPECT_NEAR(xBeforeLanding, 0.0f, 0.01f) << "the drag in the pipe moved the number";
    EXPECT_NEAR(xAtRest, 0.0f, 0.01f);
    EXPECT_GT(PlayerAt(r, 0), 0.5f) << "the number does not steer after the pipe";
    EXPECT_NEAR(PlayerAt(r, 1), 0.0f, 0.05f) << "back on the road";
    // The mouth at 10, the path's end at 24, 20 on from there, then the run again.
    EXPECT_GT(PlayerAt(r, 2), 44.0f);
    EXPECT_EQ(r["player"]["myValue"], 20);
    EXPECT_EQ(r["state"], "OnGame");
}

TEST(PropScenario, AnEnemyNumberRunsIntoAPipeAndRidesIt) {
    // A runner beside the number's lane reaches the pipe's mouth, rides up through it (bullets
    // could not touch it there) and comes down 20 units past the pipe's end before running on.
    json s = PlayLevel(Level({Placed("Pipe", 2.5f, 10), Runner(2.5f, 20, -7), Finish(80)}), 10);
    std::vector<json> frames;
    RunSimTraced(s, frames);
    bool rode = false;
    float highest = 0, furthest = 0;
    for (const json& f : frames) {
        ASSERT_EQ(f["track"]["enemies"].size(), 1u);
        const json& e = f["track"]["enemies"][0];
        rode = rode || e["isInsidePipe"].get<bool>();
        highest = std::max(highest, e["position"][1].get<float>());
        furthest = std::max(furthest, e["position"][2].get<float>());
        EXPECT_EQ(e["myValue"], -7);
    }
    EXPECT_TRUE(rode);
    EXPECT_NEAR(highest, 2.7f, 0.1f) << "the path, half a unit lower for a number on its feet";
    EXPECT_NEAR(furthest, 44.0f, 0.5f);
    const json& last = frames.back()["track"]["enemies"][0];
    EXPECT_FALSE(last["isInsidePipe"].get<bool>());
    EXPECT_NEAR(last["position"][1].get<float>(), 0.0f, 0.01f);
    EXPECT_LT(last["position"][2].get<float>(), 44.0f) << "it runs on toward the player";
}

TEST(PropScenario, AVelocityChangerMovesForItsTimeAndStops) {
    // 2 s at 3 a second to the side: about 6 units, then it stays.
    json s =
        PlayLevel(Level({Placed("VelocityChanger", -1, 30,
                                json{{"targetDir", Vec(1, 0, 0)}, {"speed", 3.0f}, {"changeTime", 2.0f}}),
                         Finish(80)}),
                  4);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    ASSERT_EQ(r["track"]["movers"].size(), 1u);
    const json& end = r["track"]["movers"][0]["position"];
    EXPECT_NEAR(end[0].get<float>(), -1 + 6.0f, 0.06f);
    EXPECT_EQ(end[2].get<float>(), 30.0f);
    // It stopped at 2 s and has not moved since.
    const json& at3 = frames[static_cast<size_t>(3 * 60)]["track"]["movers"][0]["position"];
    EXPECT_EQ(at3[0], end[0]);
}

TEST(PropScenario, AGarbageCollectorRemovesWhatRunsIntoIt) {
    // A road-wide collector at z 20: the runner beside the number's lane is gone once it gets
    // there, no bullet flies past it, and the number itself runs through.
    json s = PlayLevel(Level({Placed("GarbageCollector", 0, 20), Runner(2.5f, 30, -4), Finish(80)}), 8);
    s["store"] = Upgrades(5, 1);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    EXPECT_EQ(frames.front()["track"]["enemies"].size(), 1u);
    EXPECT_EQ(r["track"]["enemies"].size(), 0u);
    float furthestBullet = 0;
    for (const json& f : frames) {
        // While the number is still short of it (past it, it fires beyond).
        if (f["player"]["position"][2].get<float>() > 18) break;
        for (const json& b : f["track"]["bullets"])
            furthestBullet = std::max(furthestBullet, b["position"][2].get<float>());
    }
    EXPECT_LT(furthestBullet, 20.6f);
    EXPECT_GT(PlayerAt(r, 2), 30.0f);
    EXPECT_EQ(r["player"]["myValue"], 5);
    EXPECT_EQ(r["state"], "OnGame");
}
