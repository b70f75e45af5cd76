#include <cmath>
// The chest room, reached as a player reaches it: a key picked up on the track (the key counter's
// own entry point, called while the level runs) or a room already due in the stored progress, and
// the level played to its end by the autopilot. Chests are pressed by name; the frame hook reads
// the room where a case is about its inner state or pokes it as a faulty caller would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/meta/chest_room_controller.h"
#include "game/ui/ui_manager.h"
#include "scenario_fixture.h"

namespace {

using namespace scenario_fixture;
using Halvex::Scripts::Main::UIManager;

constexpr double kPressEvery = 0.5;
// The first press comes this long after the room shows.
constexpr double kFirstPressAfter = 0.5;

UIManager* UI() {
    return dynamic_cast<UIManager*>(Halvex::Core::CORE::UI.Get());
}
ChestRoomController* Room() {
    UIManager* ui = UI();
    engine::GameObject* panel = ui ? ui->chestRoomPanel.Get() : nullptr;
    return panel && panel->activeInHierarchy() ? panel->GetComponent<ChestRoomController>() : nullptr;
}

json RoomDue(json store = json::object()) {
    store["LastLevel"] = store.value("LastLevel", 1);
    store["Money"] = store.value("Money", 0);
    store["isChestAvailable"] = 1;
    return json{{"seed", 11},        {"firstLoad", false},      {"store", store},
                {"autopilot", true}, {"script", json::array()}, {"until", {{"seconds", 40}}}};
}

void Press(json& s, int chest, double at) {
    Step(s, {{"at", at}, {"press", "chestRoomButtons[" + std::to_string(chest) + "]"}});
}

// Presses chests 0, 1, 2 ... from `from`, one every kPressEvery, and returns the time after.
double PressChests(json& s, int first, int count, double from) {
    for (int i = 0; i < count; ++i) Press(s, first + i, from + kPressEvery * i);
    return from + kPressEvery * count;
}

struct RoomTrace {
    int moneyAtOpen = -1;
    std::vector<int> moneyAfterPress;  // money after each press the room took
    int bestPress = 0;
    bool goldBest = false;
    int lastClicks = -1;
};

json RunRoom(const json& s, RoomTrace& t, const std::function<void(const dd::ScenarioFrame&)>& poke = {}) {
    auto parsed = dd::ParseScenario(s.dump());
    EXPECT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    if (!std::holds_alternative<dd::Scenario>(parsed)) return json::object();
    return json::parse(
        dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
            if (poke) poke(f);
            ChestRoomController* room = Room();
            if (!room) return;
            if (t.moneyAtOpen < 0) t.moneyAtOpen = Halvex::Core::CORE::Data->Money();
            t.bestPress = room->BestRewardPress();
            t.goldBest = room->topBestGoldReward && room->topBestGoldReward->activeSelf();
            if (room->_totalClickCount != t.lastClicks) {
                if (t.lastClicks >= 0) t.moneyAfterPress.push_back(Halvex::Core::CORE::Data->Money());
                t.lastClicks = room->_totalClickCount;
            }
        }));
}

// When the room of scenario `s` shows (the level's length decides it): a run of its own, without
// the presses.
double RoomOpensAt(const json& s) {
    double opensAt = -1;
    RoomTrace probe;
    RunRoom(s, probe, [&](const dd::ScenarioFrame& f) {
        if (opensAt < 0 && Room()) opensAt = f.time;
    });
    EXPECT_GT(opensAt, 0) << "the room never opened";
    return opensAt;
}

std::vector<int> Gains(const std::vector<int>& moneyAfter, int start) {
    std::vector<int> out;
    for (int m : moneyAfter) {
        out.push_back(m - start);
        start = m;
    }
    return out;
}

TEST(ChestRoom, TheThirdKeyOfALevelOpensTheRoomAtThatLevelsEnd) {
    json s = RoomDue({{"ChestKeyCounter", 2}});
    s["store"]["isChestAvailable"] = 0;
    s["until"] = {{"panel", "chestRoomPanel"}};
    bool given = false;
    RoomTrace t;
    const json r = RunRoom(s, t, [&](const dd::ScenarioFrame& f) {
        if (!given && f.time > 5 && UI()) {
            given = true;
            UI()->GiveKey();  // the level's key, picked up on the track
        }
    });
    EXPECT_EQ(r["stoppedBy"], "panel");
    EXPECT_EQ(r["state"], "Win");
    EXPECT_GT(r["time"].get<double>(), 17.0) << "the room waits for the level's end";
    EXPECT_EQ(r["store"]["ChestKeyCounter"], 0);
    EXPECT_EQ(r["store"]["isChestAvailable"], 0) << "cleared when the room opened";

    // Without the third key the level ends as usual.
    s["store"]["ChestKeyCounter"] = 1;
    s["until"] = {{"seconds", 25}};
    given = false;
    const json plain = RunRoom(s, t, [&](const dd::ScenarioFrame& f) {
        if (!given && f.time > 5 && UI()) {
            given = true;
            UI()->GiveKey();
        }
    });
    const auto panels = plain["panels"];
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "chestRoomPanel"), panels.end());
    EXPECT_EQ(plain["store"]["ChestKeyCounter"], 2);
}

TEST(ChestRoom, FirstRoomGivesSkinOneAtTheSecondPressAndCoinsOtherwise) {
    json s = RoomDue({{"Money", 50}});
    PressChests(s, 0, 3, RoomOpensAt(s) + kFirstPressAfter);
    RoomTrace t;
    const json r = RunRoom(s, t);
    EXPECT_EQ(t.bestPress, 2);
    EXPECT_FALSE(t.goldBest);
    ASSERT_EQ(t.moneyAfterPress.size(), 3u);
    const auto gains = Gains(t.moneyAfterPress, t.moneyAtOpen);
    for (int i : {0, 2}) {
        EXPECT_GE(gains[static_cast<size_t>(i)], 20);
        EXPECT_LE(gains[static_cast<size_t>(i)], 29);
    }
    EXPECT_EQ(gains[1], 0) << "the second press holds the skin";
    EXPECT_EQ(r["store"]["SkinPanelItem_1"], "Obtained");
    EXPECT_EQ(r["store"]["ChestLevel"], 1);
    EXPECT_EQ(r["store"]["RewardSort"], 1);
    EXPECT_EQ(r["store"]["Money"], t.moneyAfterPress.back()) << "every chest's coins are saved";
    const auto haptics = Haptics(r);
    EXPECT_GE(std::count(haptics.begin(), haptics.end(), "rigid"), 3);
}

TEST(ChestRoom, SecondRoomAfterAReloadNeedsOneAdForSkinTwo) {
    // Level one's room takes its three presses and closes; the level is claimed and the scene
    // reloads. The next room starts from what that left in the store.
    json s = RoomDue();
    double at = PressChests(s, 0, 3, RoomOpensAt(s) + kFirstPressAfter);
    TapUntilTaken(s, "chestRoomNoThanks", at + 2, at + 4, 0.5);
    ClaimWithAd(s, at + 4);
    s["until"] = {{"reloads", 1}};
    RoomTrace t;
    const json first = RunRoom(s, t);
    ASSERT_EQ(first["stoppedBy"], "reloads") << first["warnings"].dump();
    EXPECT_EQ(first["store"]["SkinPanelItem_1"], "Obtained");

    json s2 = RoomDue();
    for (auto& [k, v] : first["store"].items()) s2["store"][k] = v;
    s2["store"]["isChestAvailable"] = 1;  // three keys again on the next level
    // What the first level left (money to spend, offers already seen) moves the level's start, so
    // the presses are timed from when this room really opens.
    at = PressChests(s2, 0, 3, RoomOpensAt(s2) + kFirstPressAfter);
    Step(s2, {{"at", at + 2.5}, {"press", "getThreeMoreButton"}});
    PressChests(s2, 3, 1, at + 3.5);
    RoomTrace t2;
    const json second = RunRoom(s2, t2);
    EXPECT_EQ(t2.bestPress, 4);
    EXPECT_EQ(second["store"]["ChestLevel"], 2);
    EXPECT_EQ(second["store"]["RewardSort"], 2);
    EXPECT_EQ(second["store"]["SkinPanelItem_2"], "Obtained");
    ASSERT_EQ(t2.moneyAfterPress.size(), 4u);
    const auto gains = Gains(t2.moneyAfterPress, t2.moneyAtOpen);
    EXPECT_EQ(gains[3], 0) << "the fourth press holds skin 2";
    const auto names = CustomNames(second);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RW_Chest_ThreeMore"), 1);
}

TEST(ChestRoom, ThreeMoreKeysTwiceAtMostThenTheRoomClosesByItself) {
    json s = RoomDue();
    double at = RoomOpensAt(s) + kFirstPressAfter;
    for (int round = 0; round < 3; ++round) {
        at = PressChests(s, round * 3, 3, at);
        if (round < 2) {
            Step(s, {{"at", at + 1.0}, {"press", "getThreeMoreButton"}});
            at += 2.0;
        }
    }
    // A third offer would be pressed here; there is none.
    Step(s, {{"at", at + 1.0}, {"press", "getThreeMoreButton"}});
    RoomTrace t;
    const json r = RunRoom(s, t);
    EXPECT_EQ(t.moneyAfterPress.size(), 9u);
    const auto names = CustomNames(r);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RW_Chest_ThreeMore"), 2);
    EXPECT_EQ(Events(r, "ads", "requested").size(), 2u);
    // Closed 2 s after the ninth press: the level-end popup followed.
    const auto panels = r["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "panelLevelEndPopup"), panels.end());
    EXPECT_EQ(r["store"]["isChestAvailable"], 0);
}

TEST(ChestRoom, EveryChestPaysOnceWhateverTheCallerDoes) {
    json s = RoomDue({{"Money", 0}});
    // The ad's grant arrives twice; a refused ad first leaves both buttons.
    s["ads"] = {{"ready", true}, {"outcomes", {"skipped", "finished"}}};
    const double opens = RoomOpensAt(s) + kFirstPressAfter;
    double at = PressChests(s, 0, 3, opens);
    Step(s, {{"at", at + 1.0}, {"press", "getThreeMoreButton"}});
    Step(s, {{"at", at + 1.5}, {"press", "getThreeMoreButton"}});
    bool doubled = false, twice = false;
    RoomTrace t;
    const json r = RunRoom(s, t, [&](const dd::ScenarioFrame& f) {
        ChestRoomController* room = Room();
        if (!room) return;
        if (!doubled && f.time > opens - 0.2) {
            doubled = true;
            room->ButtonClicked(8);  // a chest pressed twice in one frame
            room->ButtonClicked(8);
        }
        if (!twice && room->_rewardedCount == 1) {
            twice = true;
            room->GetThreeMoreFromRewardAds(1);  // the same grant again
        }
    });
    // Chest 8 once, then chests 0 and 1 use the other two keys; chest 2 finds none left.
    EXPECT_EQ(t.moneyAfterPress.size(), 3u);
    for (int gain : Gains(t.moneyAfterPress, t.moneyAtOpen))
        EXPECT_TRUE(gain == 0 || (gain >= 20 && gain <= 29));
    const auto names = CustomNames(r);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RW_Chest_ThreeMore"), 1);
    EXPECT_TRUE(twice);
    // Money paid is exactly what the chests showed: saved as it is paid.
    EXPECT_EQ(r["store"]["Money"].get<int>(), t.moneyAfterPress.back());
}

TEST(ChestRoom, TheAutopilotAloneOpensThreeChestsDeclinesTheAdAndLeadsOn) {
    json s = RoomDue({{"Money", 0}});
    s["until"] = {{"reloads", 1}};
    RoomTrace t;
    const json r = RunRoom(s, t);
    ASSERT_EQ(r["stoppedBy"], "reloads") << "stuck in " << r["panels"].dump();
    EXPECT_EQ(t.moneyAfterPress.size(), 3u) << "the keys' three chests, no more";
    EXPECT_EQ(r["store"]["SkinPanelItem_1"], "Obtained") << "the second press holds the skin";
    EXPECT_EQ(r["store"]["ChestLevel"], 1);
    EXPECT_TRUE(Events(r, "ads", "requested").empty()) << "a simple player says no to the ad";
}

TEST(ChestRoom, LateRoomsAndAListUsedUp) {
    struct Case {
        const char* what;
        json store;
        int press;
        bool gold;
        int rewardSort;
    };
    json taken = json::object();
    for (int i = 1; i <= 7; ++i) {
        taken["SkinPanelItem_" + std::to_string(i)] = "Unlocked";
        taken["TrailPanelItem_" + std::to_string(i)] = i % 2 ? "Obtained" : "Selected";
    }
    json late = taken;
    late["ChestLevel"] = 35;
    json usedUp = taken;
    usedUp["RewardSort"] = 15;
    const std::vector<Case> cases{
        {"the 36th room uses the last entry", {{"ChestLevel", 35}}, 8, false, 1},
        {"nothing locked: coins", taken, 2, true, 15},
        {"nothing locked, late", late, 8, true, 15},
        {"the list used up: coins still", usedUp, 2, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json s = RoomDue(c.store);
        // A little while into the room, whatever the level's length.
        s["until"] = {{"seconds", RoomOpensAt(s) + 1.0}};
        RoomTrace t;
        const json r = RunRoom(s, t);
        EXPECT_EQ(t.bestPress, c.press);
        EXPECT_EQ(t.goldBest, c.gold);
        EXPECT_EQ(r["store"].value("RewardSort", -1), c.rewardSort);
    }
}

}  // namespace
