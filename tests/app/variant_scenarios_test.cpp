// The variant enemies and the launchers as a player meets them, through the scenario runner on
// hand-made levels: a factor applied on contact, bullets turning a divider into a multiplier, small
// numbers that follow in the stack and merge into the value at a merge gate, a mortar firing its
// numbers onto the road, and a positive bomb's blast.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario_fixture.h"

using namespace scenario_fixture;

namespace {

json Upgrades(int startValue, int bulletValue) {
    return {{"upgrade2_level", startValue + 1}, {"upgrade0_level", bulletValue}};
}

}  // namespace

TEST(VariantScenario, AMultiplierEnemyMultipliesOrDividesTheValueItIsRunInto) {
    struct Case {
        int start;
        float percent;
        int value;
    } cases[] = {
        {10, 50, 15},    // x1.5
        {7, -100, 3},    // /2, the fraction dropped
        {40, -200, 13},  // /3
        {20, 350, 60},   // held to 201: x3.01 gives 60.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        json s = PlayLevel(Level({Mux(0, 6, c.percent), Finish(40)}), 3);
        s["store"] = Upgrades(c.start, 0);  // bullets of 0 leave the factor as it is
        json r = RunSim(s);
        EXPECT_EQ(r["player"]["myValue"], c.value);
        EXPECT_EQ(r["state"], "OnGame");
    }
}

TEST(VariantScenario, ShootingADividerEnoughTurnsItIntoAMultiplier) {
    // /2 (-100) far down the road, bullets of 30: it shows /1.7, /1.4, /1.1, x1.2 ... as they hit.
    json s = PlayLevel(Level({Mux(0, 22, -100), Finish(60)}), 5);
    s["store"] = Upgrades(10, 30);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    std::vector<std::string> texts;
    for (const json& f : frames) {
        const json& m = f["track"]["multipliers"];
        if (m.size() != 1) continue;
        const std::string t = m[0]["text"];
        if (texts.empty() || texts.back() != t) texts.push_back(t);
    }
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0], "/2");
    EXPECT_EQ(texts[1], "/1.7");
    EXPECT_EQ(texts[2], "/1.4");
    EXPECT_EQ(texts[3], "/1.1");
    EXPECT_EQ(texts[4], "x1.2");
    EXPECT_EQ(texts.back().front(), 'x');
    // Run into, it multiplied: the value is above where it started.
    EXPECT_GT(r["player"]["myValue"].get<int>(), 10);
}

TEST(VariantScenario, SmallNumbersFollowInTheStackAndMergeAtTheMergeGateLastFirst) {
    // 2, 5 and -1 picked up in that order, then a merge gate: -1, +5, +2, 0.15 s apart.
    json s = PlayLevel(Level({Small(0, 5, 2), Small(0, 7, 5), Small(0, 9, -1),
                              Gate(0, 16, {GateKind::Merge, 0}), Finish(60)}),
                       4.6);
    s["store"] = Upgrades(10, 0);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    std::vector<int> values;
    bool allStackedBeforeTheGate = false;
    for (const json& f : frames) {
        const int v = f["player"]["myValue"];
        if (values.empty() || values.back() != v) values.push_back(v);
        const json& smalls = f["track"]["smallNumbers"];
        if (v == 10 && smalls.size() == 3) {
            bool all = true;
            for (const json& n : smalls) all = all && n["isInTheStack"].get<bool>();
            allStackedBeforeTheGate = allStackedBeforeTheGate || all;
        }
    }
    EXPECT_TRUE(allStackedBeforeTheGate) << "all three ride in the stack, not yet added";
    EXPECT_EQ(values, (std::vector<int>{10, 9, 14, 16}));
    EXPECT_EQ(r["player"]["myValue"], 16);
}

TEST(VariantScenario, AMortarFiresItsFirstNumberAtOnceThenEveryFifthBulletOnceCharged) {
    // Charged by 1 bullet, three regular numbers: fired at bullets 1, 5 and 10 onto the road 5, 7
    // and 9 units past it. Bullets of 0 leave the fired numbers' values as they are.
    json s = PlayLevel(
        Level({Entry("Mortar", 0, 30,
                     json{{"hitRequiredToBlast", 1}, {"smallNumberCount", 0}, {"regularNumberCount", 3}}),
               Finish(100)}),
        5.0);
    s["store"] = Upgrades(10, 0);
    std::vector<json> frames;
    RunSimTraced(s, frames);
    std::vector<size_t> onRoad;
    for (const json& f : frames) {
        size_t n = 0;
        for (const json& e : f["track"]["enemies"]) {
            const double z = e["position"][2];
            const int v = e["myValue"];
            n += z > 34 && z < 40 && v >= 100 && v <= 499;
        }
        if (onRoad.empty() || onRoad.back() != n) onRoad.push_back(n);
    }
    EXPECT_EQ(onRoad, (std::vector<size_t>{0, 1, 2, 3})) << "one number at a time";
}

TEST(VariantScenario, APositiveBombsBlastTurnsTheNegativeNumbersInItsRadiusPositive) {
    // Two bullets launch it; the rocket bursts 100 units down the road among a -30 and a -8, while
    // a -30 six units further on stays as it is.
    json s = PlayLevel(Level({Entry("PositiveBomb", 0, 12, json{{"hitRequiredToBlast", 2}}),
                              Enemy(0, 112, -30), Enemy(2, 112, -8), Enemy(0, 118.5f, -30), Finish(140)},
                             160),
                       4.0);
    s["store"] = Upgrades(10, 0);
    json r = RunSim(s);
    std::vector<int> values;
    for (const json& e : r["track"]["enemies"]) values.push_back(e["myValue"]);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{-30, 8, 30}));
}
