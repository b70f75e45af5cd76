// The core services as the game scene holds them, through two levels in the frame loop: start,
// play, win, the scene reload, the next level, quit.
#include "game/core/ad_impression_reporter.h"
#include "game/core/ads_controller.h"
#include "game/core/core.h"
#include "game/core/debugger.h"
#include "game/core/device_quality_setter.h"
#include "game/core/sdk.h"
#include "game/core/sfx_manager.h"
#include "tests/game/core/core_probes.h"
#include "tests/game/core/level_templates.h"

namespace {

using dd_test::Has;
using Halvex::Core::AdsController;
using Halvex::Core::CORE;
using Halvex::Core::GameData;
using Halvex::Core::GameStates;

// Registers scene 1 with a builder that places the core services. The builder runs again on each
// load, so a reload makes new services, and tests must fetch them through CORE afterwards instead
// of keeping old pointers.
class CoreSceneTest : public dd_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dd_test::RegisterProbeTemplates();
        // The number is a marker that BuiltMarker reads back, so 100 or 101 tells which level was
        // built.
        dd_test::AddMarkedLevel("Levels/Level 0", 100);
        dd_test::AddMarkedLevel("Levels/Level 1", 101);
        scene().RegisterScene(1, [](engine::Scene& s) {
            s.CreateGameObject("AdsController")->AddComponent<AdsController>();
            s.CreateGameObject("AdImpressionReporter")->AddComponent<Halvex::Core::AdImpressionReporter>();
            s.CreateGameObject("DeviceQuality")->AddComponent<Halvex::Core::DeviceQualitySetter>();
            s.CreateGameObject("SDK")->AddComponent<Halvex::Core::SDK>();
            s.CreateGameObject("SFX")->AddComponent<Halvex::Core::SFXManager>();
            s.CreateGameObject("Debugger")->AddComponent<Halvex::Core::Debugger>();
            dd_test::CoreScene::Build(s);
        });
    }
    // Reads the marker from the local z of the container's first child. An empty container gives
    // -1, which matches no level, so a missing level fails the comparison instead of reading a
    // child that does not exist.
    static float BuiltMarker() {
        engine::GameObject* container = CORE::LevelManager->LevelEditor->levelObjects.Get();
        return container->transform()->childCount() ? container->transform()->GetChild(0)->localPosition().z
                                                    : -1;
    }
};

TEST_F(CoreSceneTest, TwoLevelsAndAReload) {
    engine::Log::Capture quiet;
    scene().LoadSceneNow(1);
    Step();
    GameData* data = CORE::Data.Get();
    ASSERT_TRUE(data && CORE::LevelManager && CORE::UI && CORE::SDK && CORE::SFX && CORE::Haptics &&
                CORE::Debug);
    AdsController* ads = AdsController::instance.Get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(data->GameState(), GameStates::PreGame);
    EXPECT_FLOAT_EQ(BuiltMarker(), 100);
    EXPECT_EQ(CORE::UI->levelText.text, "关卡 1");
    EXPECT_TRUE(store().HasKey("Money")) << "a first start stores 0 money";

    CORE::LevelManager->StartGame();
    StepSeconds(2);
    data->SetMoney(data->Money() + 95);
    CORE::LevelManager->FinishGame();
    EXPECT_EQ(data->GameState(), GameStates::Win);
    // LastLevel counts from 0 while the label counts from 1: the stored 1 selects the level marked
    // 101 and shows as 2 after the reload.
    EXPECT_EQ(store().GetInt("LastLevel"), 1);
    EXPECT_EQ(store().GetInt("Money"), 95);

    // The level-end screens reload the game scene.
    engine::Ref<GameData> first(data);
    scene().LoadScene(1);
    // The old scene still runs during this step; the new one gets its first frame in the next. The
    // play time checked below depends on that split.
    Step();
    Step();
    ASSERT_TRUE(CORE::Data) << "the registry points at the new scene's services";
    EXPECT_FALSE(first);
    EXPECT_EQ(AdsController::instance.Get(), ads)
        << "the first controller lives on; the new one removed itself";
    std::vector<AdsController*> controllers;
    scene().FindObjectsOfType(controllers, true);
    EXPECT_EQ(controllers.size(), 1u);
    // The win was never claimed (this scene has no claim screens, as if the game had been killed
    // before the claim): the next start pays the level's plain reward, 75, once.
    EXPECT_EQ(CORE::Data->Money(), 95 + 75);
    EXPECT_EQ(CORE::UI->moneyText.text, "170");
    EXPECT_EQ(store().GetInt("Money"), 170);
    EXPECT_FALSE(store().HasKey("UnclaimedLevelReward"));
    EXPECT_FLOAT_EQ(BuiltMarker(), 101);
    EXPECT_EQ(CORE::UI->levelText.text, "关卡 2");

    EXPECT_EQ(store().GetInt("BonusOfferAvailable"), 1);

    // The play timer carries the first scene's time over the reload (stored when that scene ended).
    const float stored = store().GetFloat("LifetimePT");
    // The first scene ran one step, two seconds, and one more step after LoadScene: 2 + 2/60. The
    // new scene has run one step since, hence the further 1/60.
    EXPECT_NEAR(stored, 2 + 2.0f / 60, 1e-3);
    EXPECT_NEAR(GameData::LifetimePlayTimer, stored + 1.0f / 60, 1e-3) << "and counts on from it";
    StepSeconds(3);
    rt->Quit();
    // Quitting stores the timer too: the carried value, the new scene's first step and the three
    // seconds.
    EXPECT_NEAR(store().GetFloat("LifetimePT"), stored + 3 + 1.0f / 60, 1e-3);
}

TEST_F(CoreSceneTest, LevelEventsOfOneLevel) {
    // Set before the load, because the level is chosen as the scene starts. Index 1 is reported as
    // level 2.
    store().SetInt("LastLevel", 1);
    scene().LoadSceneNow(1);
    Step();
    // Drops what loading and the first step logged, so the exact counts below cover only StartGame
    // and GameOver.
    engine::ServiceLog::Clear();
    CORE::LevelManager->StartGame();
    CORE::LevelManager->GameOver();
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_TRUE(Has(analytics[0], R"("type":"level_started","level":2,"params":{"Level_ID":2})"))
        << analytics[0];
    EXPECT_TRUE(Has(analytics[1], R"("type":"level_failed","level":2)")) << analytics[1];
    EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"rigid", "failure"}));
}

}  // namespace
