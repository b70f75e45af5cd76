// A whole level from start to payout, driven as testers drive the game: scenarios through the
// runner, checked on the result's events, store and panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "game/ui/level_end_rules.h"
#include "test_paths.h"

namespace {

using json = nlohmann::json;

json RunScenarioJson(const json& scenario) {
    auto parsed = dd::ParseScenario(scenario.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << *error;
        return json{{"events", json::array()},
                    {"warnings", {*error}},
                    {"panels", json::array()},
                    {"store", json::object()}};
    }
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed)));
}

std::vector<json> EventsOf(const json& result, const std::string& service, const std::string& type = "") {
    std::vector<json> out;
    for (const json& e : result["events"]) {
        if (e.value("service", "") == service && (type.empty() || e.value("type", "") == type))
            out.push_back(e);
    }
    return out;
}

std::vector<std::string> CustomNames(const json& result) {
    std::vector<std::string> out;
    for (const json& e : EventsOf(result, "analytics", "custom")) out.push_back(e["name"]);
    return out;
}

// An entry of the shipped first level for `object`, moved to (x, z): it carries the placement of
// the template's first child that the level tool authored, so a hand-made level builds the same.
json Entry(const std::string& object, float x, float z, const std::string& params = "") {
    static const json shipped = [] {
        std::ifstream in(std::string(dd::test::SourceDir()) + "/content/Levels/Level 0.json");
        return json::parse(in, nullptr, false);
    }();
    for (const json& e : shipped["levelObjects"]) {
        if (e["Object"] != object) continue;
        json copy = e;
        copy["RootTransfrom"]["LocalPosition"] = {{"x", x}, {"y", 0}, {"z", z}};
        copy["ParametersJSON"] = params.empty() ? e["ParametersJSON"] : json(params);
        return copy;
    }
    ADD_FAILURE() << "the shipped first level has no " << object;
    return json::object();
}

// A short level: road, and the finish `finishZ` ahead. A fresh player (value 0) loses its value to
// its first shot in the finish area and wins there with nothing gathered, so R is 75.
json ShortLevel(float finishZ = 12) {
    json objects = json::array();
    for (float z = -5; z < finishZ + 60; z += 10) objects.push_back(Entry("Road", 0, z));
    objects.push_back(Entry("Finish", 0, finishZ));
    return json{{"levelObjects", objects}};
}

// The same with a wall of strong negative numbers across the road before the finish.
json LosingLevel() {
    json level = ShortLevel(30);
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        level["levelObjects"].push_back(Entry("EnemyNumber", x, 12, R"({"myValue":-50})"));
    }
    return level;
}

}  // namespace

// From a fresh install: play after the loading screen, the autopilot steers and claims plainly,
// the scene reloads for the next level.
TEST(LevelFlowScenario, FreshInstallPlaysAWholeLevelToItsPayout) {
    json r = RunScenarioJson({{"seed", 1},
                              {"script", json::array({{{"at", 5.0}, {"press", "buttonPlay"}}})},
                              {"autopilot", true},
                              {"until", {{"reloads", 1}, {"seconds", 240}}}});
    ASSERT_EQ(r["stoppedBy"], "reloads") << r.dump(1);
    EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];

    auto started = EventsOf(r, "analytics", "level_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["level"], 1);
    EXPECT_DOUBLE_EQ(started[0]["t"].get<double>(), 5.0);

    auto completed = EventsOf(r, "analytics", "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    const json& params = completed[0]["params"];
    for (const char* key : {"EndValue", "GainedMoney", "Bullet_Count"})
        EXPECT_TRUE(params.contains(key)) << key;
    const int reward = params["GainedMoney"];
    EXPECT_GE(reward, 75);

    auto transactions = EventsOf(r, "analytics", "transaction");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0]["source"], "claim_x1");
    EXPECT_EQ(transactions[0]["amount"], reward);
    const int before = transactions[0]["balance"];
    EXPECT_EQ(r["store"]["Money"], before + reward);
    EXPECT_EQ(r["store"]["LastLevel"], 1);

    const auto& panels = r["panels"];
    EXPECT_EQ(panels[0], "panelLoading");
    for (const char* p :
         {"panelMain", "panelGame", "panelLevelEndPopup", "panelSuccess", "panelDynamicClaim"}) {
        EXPECT_NE(std::find(panels.begin(), panels.end(), p), panels.end()) << p;
    }
}

// The loading screen covers the first scene of a run only, not the reload after a level.
TEST(LevelFlowScenario, LoadingScreenShowsOnlyOnTheFirstSceneOfARun) {
    json level = ShortLevel();
    json base = {{"autopilot", true}, {"resources", {{"Levels/Level 0", level}}}};

    json later = base;
    later["firstLoad"] = false;
    later["until"] = {{"panel", "panelGame"}, {"seconds", 30}};
    json r = RunScenarioJson(later);
    EXPECT_EQ(r["panels"][0], "panelMain");
    EXPECT_LT(EventsOf(r, "analytics", "level_started").at(0)["t"].get<double>(), 2.5);

    json first = base;
    first["until"] = {{"reloads", 1}};
    json r1 = RunScenarioJson(first);
    ASSERT_EQ(r1["stoppedBy"], "reloads");
    const double reloadAt = r1["time"];
    EXPECT_GT(EventsOf(r1, "analytics", "level_started").at(0)["t"].get<double>(), 4.5);

    // The next level after the reload starts as soon as its start offer is declined (the decline
    // grows in "NoThanksWaitTime" after the offer step), with no loading screen in between.
    first["until"] = {{"seconds", reloadAt + 5.5}};
    json r2 = RunScenarioJson(first);
    auto started = EventsOf(r2, "analytics", "level_started");
    ASSERT_EQ(started.size(), 2u) << r2["events"].dump(1);
    EXPECT_LT(started[1]["t"].get<double>() - reloadAt, 5.5);
}

// Nothing gathered: R is 75. The ad claim pays round(multiplier x 75), with the multiplier the
// needle stood on at the press: one of 225, 188, 150 and 112.
TEST(LevelFlowScenario, AdClaimPaysTheMultiplierUnderTheNeedle) {
    json s = {{"store", {{"LastLevel", 0}}},
              {"resources", {{"Levels/Level 0", ShortLevel()}}},
              {"firstLoad", false},
              // The popup's way on grows in after the wait; the claim bar follows it.
              {"script", json::array({{{"at", 2.0}, {"press", "buttonPlay"}},
                                      {{"at", 10.0}, {"press", "levelEndPopupNoThanks"}},
                                      {{"at", 14.0}, {"press", "buttonDynamicClaim"}}})},
              {"until", {{"reloads", 1}, {"seconds", 40}}}};
    json r = RunScenarioJson(s);
    ASSERT_TRUE(r.contains("events"));
    ASSERT_TRUE(r["warnings"].empty()) << r["warnings"].dump(1) << r["events"].dump(1);
    EXPECT_EQ(EventsOf(r, "analytics", "level_completed").at(0)["params"]["GainedMoney"], 75);
    auto names = CustomNames(r);
    ASSERT_EQ(names.size(), 2u);
    const std::string claim = names[0];
    ASSERT_EQ(claim.rfind("RW_ClaimX", 0), 0u);
    EXPECT_EQ(names[1], claim + "_completed");
    const float multiplier = std::stof(claim.substr(9));
    auto transactions = EventsOf(r, "analytics", "transaction");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0]["source"], "claim_x3_reward");
    const int amount = transactions[0]["amount"];
    EXPECT_EQ(amount, Halvex::Scripts::Main::ClaimAmount(multiplier, 75));
    EXPECT_TRUE(amount == 225 || amount == 188 || amount == 150 || amount == 112) << amount;
    EXPECT_EQ(r["store"]["Money"], amount);
    EXPECT_EQ(EventsOf(r, "ads", "requested").size(), 1u);
}

// A refused ad leaves the needle frozen: the next press asks for a new ad at the same multiplier.
TEST(LevelFlowScenario, RefusedClaimAdKeepsTheMultiplierForTheNextPress) {
    json s = {{"store", {{"LastLevel", 0}}},
              {"resources", {{"Levels/Level 0", ShortLevel()}}},
              {"firstLoad", false},
              {"ads", {{"outcomes", {"skipped", "finished"}}}},
              {"script", json::array({{{"at", 2.0}, {"press", "buttonPlay"}},
                                      {{"at", 10.0}, {"press", "levelEndPopupNoThanks"}},
                                      {{"at", 14.0}, {"press", "buttonDynamicClaim"}},
                                      {{"at", 17.5}, {"press", "buttonDynamicClaim"}}})},
              {"until", {{"reloads", 1}, {"seconds", 40}}}};
    json r = RunScenarioJson(s);
    ASSERT_TRUE(r["warnings"].empty()) << r["warnings"].dump(1);
    auto names = CustomNames(r);
    ASSERT_EQ(names.size(), 3u) << r["events"].dump(1);
    EXPECT_EQ(names[0], names[1]);  // the same multiplier, three seconds of swinging later
    EXPECT_EQ(names[2], names[1] + "_completed");
    EXPECT_EQ(EventsOf(r, "ads", "requested").size(), 2u);
    EXPECT_EQ(EventsOf(r, "ads", "skipped").size(), 1u);
    auto transactions = EventsOf(r, "analytics", "transaction");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0]["amount"],
              Halvex::Scripts::Main::ClaimAmount(std::stof(names[0].substr(9)), 75));
}

// A lost level: the popup closes into the fail panel, which pays R only when it leads on.
TEST(LevelFlowScenario, FailClosesIntoResetGameThatPaysTheRewardAndReloads) {
    json s = {{"autopilot", true},
              {"firstLoad", false},
              {"resources", {{"Levels/Level 0", LosingLevel()}}},
              {"until", {{"reloads", 1}, {"seconds", 60}}}};
    json r = RunScenarioJson(s);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    EXPECT_EQ(EventsOf(r, "analytics", "level_failed").size(), 1u);
    EXPECT_TRUE(EventsOf(r, "analytics", "level_completed").empty());
    EXPECT_TRUE(EventsOf(r, "analytics", "transaction").empty());
    EXPECT_EQ(r["store"]["Money"], 75);
    EXPECT_FALSE(r["store"].contains("LastLevel") && r["store"]["LastLevel"] != 0);
    const auto& panels = r["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "panelFail"), panels.end());
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "panelDynamicClaim"), panels.end());
}
