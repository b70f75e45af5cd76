// GameData: registration, money, the play timer and its milestones, state entry actions, and the
// first-frame order of the core services.
#include "game/core/game_data.h"
#include "game/core/core.h"
#include "game/core/event_system.h"
#include "tests/game/core/core_probes.h"

namespace {

using dd_test::CoreScene;
using dd_test::Has;
using Halvex::Core::CORE;
using Halvex::Core::GameData;
using Halvex::Core::GameStates;
using Halvex::Core::PlayerLevelEnd;
using Halvex::Core::PlayerLink;

// Runs GameData inside the core scene and watches what leaves it: registry entries, UI text,
// stored values, and analytics, attribution and haptic events. Stored values are set before
// CoreScene::Build, since the first Step loads money and the play timer from them. SetGameState
// then triggers the entry actions of a state, and Quit or SendEvent the timer's milestones. Level
// numbers in events are the stored LastLevel plus one, while Level_ID is selectedLvl plus one. The
// last test replaces Start in the core services to record the order of their first frames.
class GameDataTest : public dd_test::GameFixture {};

TEST_F(GameDataTest, RegistersAndMakesOneEventSystem) {
    CoreScene s = CoreScene::Build(scene(), false);
    EXPECT_EQ(CORE::Data.Get(), s.data);
    EXPECT_EQ(GameData::Instance.Get(), s.data);
    EXPECT_EQ(CORE::UI.Get(), s.ui);
    EXPECT_EQ(CORE::Haptics.Get(), s.haptics);
    // GameData looks after this object itself; the input settings checked below are the ones it is
    // expected to carry.
    auto* events = scene().FindObjectOfType<Halvex::Core::EventSystem>();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->gameObject()->name(), "EventSystem");
    EXPECT_EQ(events->pixelDragThreshold, 10);
    EXPECT_FLOAT_EQ(events->inputActionsPerSecond, 10);
    EXPECT_FLOAT_EQ(events->repeatDelay, 0.5f);
    EXPECT_TRUE(events->sendNavigationEvents);

    // A second GameData (the next scene's, before the old one goes) overwrites the registry but
    // finds the dispatcher already there.
    auto* second = scene().CreateGameObject("GameData2")->AddComponent<GameData>();
    EXPECT_EQ(CORE::Data.Get(), second);
    std::vector<Halvex::Core::EventSystem*> all;
    scene().FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(GameDataTest, FreshInstallReadsZeroMoneyAndTime) {
    CoreScene s = CoreScene::Build(scene(), false);
    // The timer is static and outlives a scene, so 99 plays the part of a leftover. Without the
    // reload, the result would be 99 plus a frame.
    GameData::LifetimePlayTimer = 99;
    Step();
    EXPECT_EQ(s.data->Money(), 0);
    EXPECT_NEAR(GameData::LifetimePlayTimer, 1.0f / 60, 1e-5) << "restored to 0, then this frame added";
}

TEST_F(GameDataTest, FirstFrameLoadsStoredMoneyAndTimer) {
    store().SetInt("Money", 1234);
    store().SetFloat("LifetimePT", 30);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    EXPECT_EQ(s.data->Money(), 1234);
    EXPECT_NEAR(GameData::LifetimePlayTimer, 30 + 1.0f / 60, 1e-4);
    // With the first Step this makes 60 frames of 1/60 s, one full second: 30 becomes 31.
    Step(59);
    EXPECT_NEAR(GameData::LifetimePlayTimer, 31, 1e-3);
    engine::Time::SetTimeScale(0);
    Step(30);
    EXPECT_NEAR(GameData::LifetimePlayTimer, 31, 1e-3) << "game time counts, and it stands still under an ad";
}

TEST_F(GameDataTest, MoneyShowsAtOnceButIsStoredOnlyBySaveMoney) {
    store().SetInt("Money", 10);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    // The label changes inside SetMoney, while the store keeps 10 until SaveMoney. The later -3
    // shows that neither step clamps at zero.
    s.data->SetMoney(250);
    EXPECT_EQ(s.ui->moneyText.text, "250");
    EXPECT_EQ(store().GetInt("Money"), 10);
    s.data->SetMoney(-3);
    EXPECT_EQ(s.ui->moneyText.text, "-3");
    s.data->SaveMoney();
    EXPECT_EQ(store().GetInt("Money"), -3);
}

TEST_F(GameDataTest, EnteringPlayStartsTheLevelUnlessBonus) {
    store().SetInt("LastLevel", 4);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    // Both playing states share the same entry actions. Level 5 is 4 stored wins plus one;
    // Level_ID 1 is selectedLvl 0 plus one, as this scene selects no level.
    for (GameStates playing : {GameStates::OnGame, GameStates::Tutorial}) {
        engine::ServiceLog::Clear();
        s.data->SetGameState(playing);
        EXPECT_EQ(s.data->GameState(), playing);
        const auto analytics = Events("analytics");
        ASSERT_EQ(analytics.size(), 1u);
        EXPECT_TRUE(Has(analytics[0], R"("type":"level_started","level":5,"params":{"Level_ID":1})"))
            << analytics[0];
        EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"rigid"}));
    }
}

TEST_F(GameDataTest, BonusLevelPlaysTheHapticButSendsNoLevelStart) {
    CoreScene s = CoreScene::Build(scene());
    Step();
    // Set after the first frame, because LevelManager's start-up chooses selectedLvl itself and
    // could overwrite the 7.
    s.levels->isBonusLevel = true;
    s.levels->selectedLvl = 7;
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::OnGame);
    EXPECT_TRUE(Events("analytics").empty());
    EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"rigid"}));
    // The flag is read on every state change, so clearing it is enough for the repeated OnGame to
    // send its event, with Level_ID 7 + 1 = 8.
    s.levels->isBonusLevel = false;
    s.data->SetGameState(GameStates::OnGame);
    ASSERT_EQ(Events("analytics").size(), 1u) << "setting the same state again repeats its actions";
    EXPECT_TRUE(Has(Events("analytics")[0], R"("Level_ID":8)"));
}

TEST_F(GameDataTest, WinSendsThePlayersNumbers) {
    store().SetInt("LastLevel", 2);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    PlayerLevelEnd numbers{37, 120, 4, 6};
    // Captures numbers by reference, so the score reset further down reaches GameData without
    // setting the link again.
    PlayerLink::levelEnd = [&] { return std::optional<PlayerLevelEnd>(numbers); };
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::Win);
    ASSERT_EQ(Events("analytics").size(), 1u);
    EXPECT_TRUE(Has(
        Events("analytics")[0],
        R"("type":"level_completed","level":3,"params":{"EndValue":37,"GainedMoney":195,"Score":6,"Bullet_Count":4})"))
        << Events("analytics")[0];
    EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"success"}));

    // No multiplier strip reached: the same event without "Score".
    numbers.score.reset();
    // The first Win left an event in the log; without the clear, index 0 would still be the one
    // with "Score".
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::Win);
    EXPECT_TRUE(Has(Events("analytics")[0], R"("params":{"EndValue":37,"GainedMoney":195,"Bullet_Count":4})"))
        << Events("analytics")[0];
}

TEST_F(GameDataTest, FailAndPreGame) {
    store().SetInt("LastLevel", 9);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::Fail);
    ASSERT_EQ(Events("analytics").size(), 1u);
    EXPECT_TRUE(Has(Events("analytics")[0], R"("type":"level_failed","level":10,"params":{})"));
    EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"failure"}));
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::PreGame);
    // Looks at the whole log, not one service, so PreGame may send neither analytics nor haptics
    // nor anything else that is logged.
    EXPECT_TRUE(engine::ServiceLog::Events().empty());
}

TEST_F(GameDataTest, VibrationOffSilencesStateHapticsOnly) {
    store().SetInt("Vibration", 0);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    engine::ServiceLog::Clear();
    s.data->SetGameState(GameStates::OnGame);
    // Each state still logs one analytics event, which makes the two expected below. This test
    // sets no levelEnd link, and Win reports all the same.
    s.data->SetGameState(GameStates::Win);
    EXPECT_TRUE(Events("haptics").empty());
    EXPECT_EQ(Events("analytics").size(), 2u);
}

TEST_F(GameDataTest, QuitStoresTheTimerAndSendsOneMilestoneAtATime) {
    store().SetInt("LastLevel", 6);
    // 3000 s is 50 minutes, past the 8, 12, 20 and 40 minute marks at once, so it is the
    // one-at-a-time rule that holds the later ones back.
    store().SetFloat("LifetimePT", 3000);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    rt->Quit();
    EXPECT_NEAR(store().GetFloat("LifetimePT"), 3000 + 1.0f / 60, 1e-3);
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"timespend8"}));
    EXPECT_TRUE(Has(Events("analytics")[0], R"("name":"timespend8","level":7,"params":{})"));
    EXPECT_EQ(Events("attribution").size(), 1u);
    // The stored flag marks a milestone as sent and lets the next call move on; pt12 stays 0
    // although its time has passed too.
    EXPECT_EQ(store().GetInt("pt8"), 1);
    EXPECT_EQ(store().GetInt("pt12"), 0);

    engine::ServiceLog::Clear();
    // Called directly to walk through the remaining milestones without quitting again; the timer
    // does not change between the calls.
    s.data->SendEvent();
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"timespend12"}));
    s.data->SendEvent();
    s.data->SendEvent();
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"timespend12", "timespend20", "timespend40"}));
    const auto tokens = Names("attribution");
    // Stops the test here if a token is missing, because the next check indexes the list.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_NE(tokens[0], tokens[1]) << "each milestone has its own token";
    engine::ServiceLog::Clear();
    s.data->SendEvent();
    EXPECT_TRUE(engine::ServiceLog::Events().empty()) << "every milestone sent";
}

TEST_F(GameDataTest, NoMilestoneBelowEightMinutes) {
    // The first frame brings this to about 479.02 s, still under the 480 s of the first milestone.
    store().SetFloat("LifetimePT", 479);
    CoreScene s = CoreScene::Build(scene(), false);
    Step();
    rt->Quit();
    EXPECT_TRUE(Events("analytics").empty());
    EXPECT_EQ(store().GetInt("pt8"), 0);
    (void)s;
}

// First frames run GameData, LevelManager, UIManager, then the player, whatever order they were
// created in.
std::vector<std::string> g_order;
struct OrderedData : GameData {
    void Start() override {
        g_order.push_back("GameData");
        GameData::Start();
    }
};
// Records without calling the base Start, so no level is chosen or built; the execution order is
// still the inherited one.
struct OrderedLevels : Halvex::Core::LevelManager {
    void Start() override { g_order.push_back("LevelManager"); }
};
struct OrderedUI : Halvex::Scripts::Main::UIManager {
    void Start() override { g_order.push_back("UIManager"); }
};
// Has no core service to inherit an order from, so it names the player's order explicitly.
struct OrderedPlayer : engine::Component {
    int ExecutionOrder() const override { return CORE::kOrderPlayer; }
    void Start() override { g_order.push_back("Player"); }
};
// Keeps the default order of a component, which has to come after the core services and the
// player.
struct Plain : engine::Component {
    void Start() override { g_order.push_back("Other"); }
};

TEST_F(GameDataTest, FirstFramesRunInCoreOrder) {
    g_order.clear();
    // The objects are created in the exact reverse of the expected order, so starting them in
    // creation order would give Other first and GameData last.
    scene().BeginBuild();
    scene().CreateGameObject("other")->AddComponent<Plain>();
    scene().CreateGameObject("player")->AddComponent<OrderedPlayer>();
    scene().CreateGameObject("ui")->AddComponent<OrderedUI>();
    scene().CreateGameObject("levels")->AddComponent<OrderedLevels>();
    scene().CreateGameObject("data")->AddComponent<OrderedData>();
    scene().EndBuild();
    Step();
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"GameData", "LevelManager", "UIManager", "Player", "Other"}));
}

}  // namespace
