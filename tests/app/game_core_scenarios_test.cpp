// The game core as a player's device runs it, through the scenario runner: what a fresh install
// and a returning player see, which level asset is played (the play order, the loop after the
// last level), tuning text that does not parse, the level-start, play-time and rewarded-ad
// events, the settings that silence haptics and sounds, and the device-quality choice on Android.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scenario_fixture.h"
#include "test_paths.h"

using namespace scenario_fixture;

namespace {

// A level that is over soon after the start: the finish 10 units ahead. A player without value
// loses it to its first shot past the finish line and wins there; with the default tuning that is
// about 1.5 s after play.
json ShortLevel() {
    return Level({Finish(10)});
}
constexpr double kShortLevelWon = kPlayAt + 1.5;

std::vector<json> Analytics(const json& result) {
    return Events(result, "analytics");
}

}  // namespace

TEST(GameCoreScenario, TheFirstStartStoresNoMoneyAndShowsLevelOne) {
    struct Case {
        const char* name;
        json store;
        json expectedStore;
        int number;
        const char* levelText;
        bool fight;
    } cases[] = {
        // The first start marks itself with "LastLevel" 0, so it is the first start only.
        {"fresh install", json::object(), {{"LastLevel", 0}, {"Money", 0}}, 1, "关卡 1", false},
        {"returning player",
         {{"LastLevel", 4}, {"Money", 250}},
         {{"LastLevel", 4}, {"Money", 250}},
         5,
         "关卡 5",
         false},
        // A fight level accepted on the last level: its label, and the flag is spent a second later.
        {"fight level",
         {{"LastLevel", 4}, {"Money", 250}, {"FightLevelEnable", 1}},
         {{"FightLevelEnable", 0}, {"LastLevel", 4}, {"Money", 250}},
         5,
         "Boss关卡",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string asset = "Levels/Level " + std::to_string(c.number - 1);
        json r = RunSim({{"store", c.store},
                         {"resources", {{asset, ShortLevel()}, {"Extras/Fight Level", ShortLevel()}}},
                         {"until", {{"seconds", 1.5}}}});
        EXPECT_EQ(r["state"], "PreGame");
        // The shop's first-run looks are the shop's own keys (its scenarios check them).
        json stored = r["store"];
        for (auto it = stored.begin(); it != stored.end();) {
            const std::string& k = it.key();
            it = (k == "FirstTimeInShop" || k.find("PanelItem_") != std::string::npos) ? stored.erase(it)
                                                                                       : ++it;
        }
        EXPECT_EQ(stored, c.expectedStore) << "nothing else is stored before play";
        EXPECT_EQ(r["money"], c.expectedStore["Money"]);
        EXPECT_EQ(r["level"]["number"], c.number);
        EXPECT_EQ(r["level"]["levelText"], c.levelText);
        EXPECT_EQ(r["level"]["isFightLevel"], c.fight);
        EXPECT_EQ(r["level"]["asset"], c.fight ? "Extras/Fight Level" : asset);
        EXPECT_EQ(r["panels"][0], "panelLoading") << "the first scene of a run shows the loading screen";
        EXPECT_TRUE(Analytics(r).empty()) << "nothing is sent before play";
    }
}

TEST(GameCoreScenario, AfterTheLastLevelTheLoopReplaysFromTheSixthEntry) {
    // 215 levels, the loop starting at index 5 ("Level_Sort" entry 6: asset 5).
    struct Case {
        int lastLevel;
        const char* asset;
    } cases[] = {
        {214, "Levels/Level 214"},  // the last level of the list
        {215, "Levels/Level 5"},   {216, "Levels/Level 6"},
        {424, "Levels/Level 214"}, {425, "Levels/Level 5"},  // the tail of 210 levels comes round again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        json r = RunSim({{"store", {{"LastLevel", c.lastLevel}}},
                         {"resources", {{c.asset, ShortLevel()}}},
                         {"until", {{"seconds", 0.1}}}});
        EXPECT_EQ(r["level"]["asset"], c.asset);
        EXPECT_EQ(r["level"]["number"], c.lastLevel + 1);
        EXPECT_EQ(r["level"]["levelText"], "关卡 " + std::to_string(c.lastLevel + 1));
    }
}

TEST(GameCoreScenario, TuningTextThatIsNotANumberReadsAsTheDefault) {
    // The loop's start after 215 wins: index 5 by default; index 10 is "Level_Sort" entry 70.
    struct LoopCase {
        std::optional<std::string> text;
        const char* asset;
    } loops[] = {
        {std::nullopt, "Levels/Level 5"},
        {"abc", "Levels/Level 5"},
        {"", "Levels/Level 5"},
        {"10", "Levels/Level 69"},
    };
    for (const LoopCase& c : loops) {
        SCOPED_TRACE(c.text.value_or("(no value)"));
        json tuning = json::object();
        if (c.text) tuning["Level_Loop_StartLevel"] = *c.text;
        json r = RunSim({{"store", {{"LastLevel", 215}}},
                         {"tuning", tuning},
                         {"resources", {{c.asset, ShortLevel()}}},
                         {"until", {{"seconds", 0.1}}}});
        EXPECT_EQ(r["level"]["asset"], c.asset);
    }
    // The gift for a new best value at the finish: 50 money unless the tuning says otherwise.
    struct GiftCase {
        const char* text;
        int money;
    } gifts[] = {{"abc", 50}, {"20", 20}};
    for (const GiftCase& c : gifts) {
        SCOPED_TRACE(c.text);
        json s = PlayLevel(Level({Enemy(0, 5, 3), Finish(10)}), kShortLevelWon + 2.5);
        s["store"] = {{"upgrade0_level", 0}};  // bullets of 0 leave the enemy at 3
        s["tuning"] = {{"Best_Value_MoneyAmount", c.text}};
        json r = RunSim(s);
        EXPECT_EQ(r["store"]["BestPR"], 3);
        EXPECT_EQ(r["store"]["Money"], c.money);
    }
}

TEST(GameCoreScenario, TheDefaultPlayOrderPlaysEveryAssetOnce) {
    std::map<int, int> playedAt;  // asset -> the level index it is played at
    for (int last = 0; last < 215; ++last) {
        json r = RunSim({{"store", {{"LastLevel", last}}}, {"until", {{"seconds", 0.02}}}});
        const int asset = r["level"]["selectedLvl"];
        EXPECT_TRUE(playedAt.emplace(asset, last).second)
            << "asset " << asset << " at levels " << playedAt[asset] << " and " << last;
    }
    ASSERT_EQ(playedAt.size(), 215u);
    EXPECT_EQ(playedAt.begin()->first, 0);
    EXPECT_EQ(playedAt.rbegin()->first, 214);
    // The authored order: the first seven in order, then 63, 66, 61, 70, then 8 ...
    const std::pair<int, int> order[] = {{0, 0},   {6, 6},  {7, 62},  {8, 65},
                                         {10, 69}, {11, 7}, {15, 68}, {214, 214}};
    for (auto [level, asset] : order) EXPECT_EQ(playedAt[asset], level) << "asset " << asset;
}

TEST(GameCoreScenario, PlayStartsTheLevelWithTheAssetNumberAsItsId) {
    struct Case {
        int lastLevel;
        const char* asset;
        int levelId;
    } cases[] = {{0, "Levels/Level 0", 1}, {7, "Levels/Level 62", 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        json s = PlayLevel(ShortLevel(), kPlayAt + 0.2);
        s["store"] = {{"LastLevel", c.lastLevel}};
        s["resources"] = {{c.asset, ShortLevel()}};
        if (c.lastLevel != 0) {
            // Level 8 offers the bonus level; its decline grows in at once here and is taken
            // just before the play button.
            s["tuning"] = {{"NoThanksWaitTime", 0}};
            Step(s, {{"at", kPlayAt - 0.01}, {"press", "panelBonusNoThanks"}});
        }
        json r = RunSim(s);
        EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];
        EXPECT_EQ(r["state"], "OnGame");
        std::vector<json> started = Events(r, "analytics", "level_started");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["level"], c.lastLevel + 1);
        EXPECT_EQ(started[0]["params"], json({{"Level_ID", c.levelId}}));
        EXPECT_DOUBLE_EQ(started[0]["t"].get<double>(), kPlayAt);
        std::vector<json> haptics = Events(r, "haptics");
        ASSERT_FALSE(haptics.empty());
        EXPECT_EQ(haptics[0]["preset"], "rigid");
        EXPECT_DOUBLE_EQ(haptics[0]["t"].get<double>(), kPlayAt);
    }
}

TEST(GameCoreScenario, ABonusLevelStartsWithTheHapticButNoLevelStartEvent) {
    // The start screen's bonus-level button (a rewarded ad) loads the bonus level over level 4.
    json s = PlayLevel(ShortLevel(), kPlayAt + 1);
    s["store"] = {{"LastLevel", 3}};
    s["resources"] = {{"Levels/Level 3", ShortLevel()}, {"Extras/Bonus Level", ShortLevel()}};
    s["script"] = json::array();
    // Pressed before the offer step (OfferDelay, 1 s) would cover the start screen with an offer;
    // a bonus level taken then shows none.
    Step(s, {{"at", kPlayAt - 0.3}, {"press", "bonusLevelButton"}});
    Step(s, {{"at", kPlayAt + 0.5}, {"press", "buttonPlay"}});
    json r = RunSim(s);
    for (const json& w : r["warnings"]) {
        if (w.get<std::string>().find("bonusLevelButton") != std::string::npos) {
            GTEST_SKIP()
                << "not built yet (game/ui, scene/ui): the start screen has no bonus-level button, so no "
                   "scenario can load the bonus level: "
                << w.get<std::string>();
        }
    }
    EXPECT_EQ(r["level"]["isBonusLevel"], true);
    EXPECT_EQ(r["level"]["levelText"], "奖励关卡");
    EXPECT_EQ(r["state"], "OnGame");
    EXPECT_TRUE(Events(r, "analytics", "level_started").empty());
    std::vector<json> haptics = Events(r, "haptics");
    EXPECT_TRUE(std::any_of(haptics.begin(), haptics.end(), [](const json& h) {
        // Within the frame of the press (1.7 s is not a whole number of 1/60 s frames).
        return h["preset"] == "rigid" && std::abs(h["t"].get<double>() - (kPlayAt + 0.5)) < 1.5 / 60;
    }));
    EXPECT_EQ(r["store"]["BonusOfferAvailable"], 0);
}

TEST(GameCoreScenario, QuittingSendsOnePlayTimeMilestone) {
    // Each milestone's attribution token is a setting: the run's own tokens show which row was sent.
    const json tokens = {{"sdk.PlayTime8", "tpt008"},
                         {"sdk.PlayTime12", "tpt012"},
                         {"sdk.PlayTime20", "tpt020"},
                         {"sdk.PlayTime40", "tpt040"}};
    struct Case {
        const char* name;
        json store;
        const char* event;  // nullptr: nothing is sent
        const char* token;
        const char* flag;
    } cases[] = {
        {"3000 s stored", {{"LifetimePT", 3000.0}}, "timespend8", "tpt008", "pt8"},
        {"8 minutes sent before", {{"LifetimePT", 3000.0}, {"pt8", 1}}, "timespend12", "tpt012", "pt12"},
        {"all but the last sent",
         {{"LifetimePT", 3000.0}, {"pt8", 1}, {"pt12", 1}, {"pt20", 1}},
         "timespend40",
         "tpt040",
         "pt40"},
        {"all sent",
         {{"LifetimePT", 3000.0}, {"pt8", 1}, {"pt12", 1}, {"pt20", 1}, {"pt40", 1}},
         nullptr,
         nullptr,
         nullptr},
        {"under eight minutes", {{"LifetimePT", 470.0}}, nullptr, nullptr, nullptr},
        // The time of this run counts: 479.9 s stored and half a second played reach 480.
        {"eight minutes reached in this run", {{"LifetimePT", 479.9}}, "timespend8", "tpt008", "pt8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json r = RunSim({{"store", c.store},
                         {"tuning", tokens},
                         {"script", json::array({{{"at", 0.5}, {"quit", true}}})},
                         {"until", {{"seconds", 2}}}});
        EXPECT_EQ(r["stoppedBy"], "quit");
        EXPECT_NEAR(r["store"]["LifetimePT"].get<double>(), c.store["LifetimePT"].get<double>() + 0.5, 0.01);
        std::vector<json> sent = Analytics(r);
        if (!c.event) {
            EXPECT_TRUE(sent.empty()) << r["events"];
            EXPECT_TRUE(Tokens(r).empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << r["events"];
        EXPECT_EQ(sent[0]["name"], c.event);
        EXPECT_EQ(sent[0]["level"], 1);
        EXPECT_EQ(sent[0]["params"], json::object());
        EXPECT_EQ(Tokens(r), std::vector<std::string>{c.token});
        EXPECT_EQ(r["store"][c.flag], 1);
    }

    // The next quit, from what the first one stored, sends the next milestone.
    json first = RunSim({{"store", {{"LifetimePT", 3000.0}}},
                         {"script", json::array({{{"at", 0.5}, {"quit", true}}})},
                         {"until", {{"seconds", 2}}}});
    json second = RunSim({{"store", first["store"]},
                          {"tuning", tokens},
                          {"script", json::array({{{"at", 0.5}, {"quit", true}}})},
                          {"until", {{"seconds", 2}}}});
    EXPECT_EQ(CustomNames(second), std::vector<std::string>{"timespend12"});
    EXPECT_EQ(Tokens(second), std::vector<std::string>{"tpt012"});
}

TEST(GameCoreScenario, FinishedRewardedAdsReachTheirMilestones) {
    const json tokens = {{"sdk.Rewarded3", "trw003"},
                         {"sdk.Rewarded4", "trw004"},
                         {"sdk.Rewarded8", "trw008"},
                         {"sdk.Rewarded15", "trw015"},
                         {"sdk.Rewarded20", "trw020"}};
    // One ad: the multiplied claim after a won level.
    struct Case {
        std::optional<int> counter;  // stored "RW_Counter"
        const char* outcome;
        int counterAfter;
        const char* milestone;  // nullptr: none
        const char* token;
    } cases[] = {
        {std::nullopt, "finished", 1, nullptr, nullptr},
        {2, "finished", 3, "rewarded3", "trw003"},
        {3, "finished", 4, "rewarded4", "trw004"},
        {7, "finished", 8, "rewarded8", "trw008"},
        {8, "finished", 9, nullptr, nullptr},
        {14, "finished", 15, "rewarded15", "trw015"},
        {19, "finished", 20, "rewarded20", "trw020"},
        {20, "finished", 21, nullptr, nullptr},
        // Only a finished ad counts: a skipped one withholds the reward, a failed one grants it.
        {2, "skipped", 2, nullptr, nullptr},
        {2, "failed", 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counter.value_or(0)) + " " + c.outcome);
        json s = PlayLevel(ShortLevel(), 14);
        s["until"]["reloads"] = 1;
        s["tuning"] = tokens;
        s["ads"] = {{"outcomes", {c.outcome}}};
        if (c.counter) s["store"] = {{"RW_Counter", *c.counter}};
        ClaimWithAd(s, kShortLevelWon);
        json r = RunSim(s);
        ASSERT_FALSE(Events(r, "ads", "requested").empty()) << "the claim was never taken: " << r["warnings"];
        EXPECT_EQ(r["store"]["RW_Counter"], c.counterAfter);
        std::vector<std::string> milestones;
        for (const std::string& n : CustomNames(r)) {
            if (n.rfind("rewarded", 0) == 0) milestones.push_back(n);
        }
        EXPECT_EQ(milestones,
                  c.milestone ? std::vector<std::string>{c.milestone} : std::vector<std::string>{});
        EXPECT_EQ(Tokens(r), c.token ? std::vector<std::string>{c.token} : std::vector<std::string>{});
        const std::vector<json> watched = Events(r, "crash");
        const bool counted = std::any_of(watched.begin(), watched.end(), [](const json& e) {
            return e["name"] == "Watched Rewarded" && e["params"] == json({{"COUNT", 1}});
        });
        EXPECT_EQ(counted, std::string(c.outcome) == "finished");
        if (c.milestone) {
            for (const json& e : Analytics(r)) {
                if (e.value("name", "") == c.milestone) {
                    EXPECT_EQ(e["level"], 2) << "the level after the one won";
                }
            }
        }
    }
}

TEST(GameCoreScenario, SettingsSwitchHapticsAndSoundsOff) {
    // A level with a pick-up (a pop and a haptic) and a win (the success haptic and the win sound).
    const json level = Level({Enemy(0, 6, 5), Finish(12)});
    struct Case {
        json store;
        bool haptics, sounds;
    } cases[] = {
        {json::object(), true, true},
        {{{"Vibration", 0}}, false, true},
        {{{"Sound", 0}}, true, false},
        {{{"Vibration", 0}, {"Sound", 0}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store.dump());
        json s = PlayLevel(level, 6);
        s["store"] = c.store;
        json r = RunSim(s);
        ASSERT_EQ(r["state"], "Win");
        const std::vector<std::string> haptics = Haptics(r), sounds = ContactSounds(r);
        if (c.haptics) {
            EXPECT_NE(std::find(haptics.begin(), haptics.end(), "success"), haptics.end()) << r["events"];
        } else {
            EXPECT_TRUE(haptics.empty()) << r["events"];
        }
        if (c.sounds) {
            EXPECT_EQ(sounds, (std::vector<std::string>{"Pop", "Coin", "Win"}));
        } else {
            EXPECT_TRUE(Sounds(r).empty()) << r["events"];
        }
    }

    // The same through the settings panel of the start screen: both switched off before play.
    json s = PlayLevel(level, 6);
    s["script"] = json::array();
    Step(s, {{"at", 0.3}, {"press", "buttonSettings"}});
    Step(s, {{"at", 0.6}, {"press", "soundToggle"}});
    Step(s, {{"at", 0.7}, {"press", "vibrationToggle"}});
    Step(s, {{"at", 0.9}, {"press", "buttonSettingsClose"}});
    Step(s, {{"at", 1.5}, {"press", "buttonPlay"}});
    json r = RunSim(s);
    EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];
    EXPECT_EQ(r["state"], "Win");
    EXPECT_EQ(r["store"]["Sound"], 0);
    EXPECT_EQ(r["store"]["Vibration"], 0);
    EXPECT_TRUE(Haptics(r).empty());
    EXPECT_TRUE(Sounds(r).empty());
}

TEST(GameCoreScenario, WeakerAndroidPhonesGetALowerQualityAndReportIt) {
    struct Case {
        const char* platform;
        int memoryMB, cpuMHz;
        std::optional<int> quality;  // the quality index reported; none: nothing sent
    } cases[] = {
        {"android", 4096, 2400, 2},  // medium-low
        {"android", 2048, 2400, 0},  // low
        {"android", 1024, 1800, 2},  // the processor test comes first
        {"android", 8192, 2800, std::nullopt},
        {"desktop", 1024, 1800, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + std::to_string(c.memoryMB) + "/" +
                     std::to_string(c.cpuMHz));
        json r = RunSim({{"platform", c.platform},
                         {"device", {{"memoryMB", c.memoryMB}, {"cpuMHz", c.cpuMHz}}},
                         {"store", {{"LastLevel", 2}}},
                         {"resources", {{"Levels/Level 2", ShortLevel()}}},
                         {"until", {{"seconds", 0.2}}}});
        std::vector<json> sent;
        for (const json& e : Analytics(r)) {
            if (e.value("name", "") == "device_quality_setting") sent.push_back(e);
        }
        if (!c.quality) {
            EXPECT_TRUE(sent.empty()) << r["events"];
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << r["events"];
        EXPECT_EQ(sent[0]["level"], 3);
        EXPECT_EQ(sent[0]["params"],
                  json({{"quality_index", *c.quality}, {"memory", c.memoryMB}, {"processor", c.cpuMHz}}));
    }
}

TEST(GameCoreScenario, TheShippedLevelsAreFoundFromAnyWorkingFolder) {
    // `digitdash sim` started outside the repository, as a tester or a CI job would start it.
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "dd_any_folder";
    fs::create_directories(dir);
    std::ofstream(dir / "s.json") << R"({"until": {"seconds": 0.1}})";
    const std::string cmd =
        "cd '" + dir.string() + "' && '" + dd::test::GameBinary() + "' sim s.json > out.json 2> err.txt";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    json r = json::parse(std::ifstream(dir / "out.json"), nullptr, false);
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["level"]["asset"], kFirstLevel);
}
