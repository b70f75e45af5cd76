// The level-flow screens on the real layout: the loading screen, the toggles, the win and fail
// sequences, the claim bar and its payouts (plain, by ad, refused), the revive offer, the key
// counter, the club banner and the decline-button reveal.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.h"
#include "game/core/keys.h"
#include "game/core/sdk.h"
#include "game/ui/level_end_rules.h"
#include "game/ui/needle_swing.h"
#include "game/ui/ui_manager.h"
#include "scene/ui/game_ui.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

namespace Keys = C::Keys;

// Fixture for the level-flow tests. Each test calls Build to create the screens and the player,
// then moves simulated time on with Step and StepSeconds and presses buttons by name. Store
// values, tuning and ad outcomes that a test needs are put in place before Build.
class UIFlowTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine::UI::Reset();
        engine::Input::SetScreenSize(1080, 1920);
        // An empty definition gives the default ad behaviour, on which the revive test gets its
        // grant. A test that needs other outcomes repeats Configure and then Init with its own
        // list.
        engine::RewardedAds::simulated().Configure({});
        engine::RewardedAds::Init("test", false);
        scene().BeginBuild();
        scene().CreateGameObject("SDK")->AddComponent<C::SDK>();
        scene().EndBuild();
    }
    void TearDown() override {
        engine::UI::Reset();
        RunFixture::TearDown();
    }

    // The screens, as the first scene of a run (`firstLoad`) or a later one, with a player.
    M::UIManager* Build(bool firstLoad = false, int playerValue = 10) {
        // The run state is static, so it has to be set before the screens are built.
        M::UIManager::ResetRun(firstLoad);
        ui = dd::BuildGameUI(scene());
        MakePlayer(playerValue);
        return ui;
    }
    // An empty reference counts as not shown, and so does an active object under an inactive
    // parent.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    // False when no button has this name as well as when the button refuses touches.
    static bool CanPress(const char* name) {
        engine::Button* b = engine::UI::FindButton(name);
        return b && b->CanPress();
    }
    // Presses a button as a tap would, after checking that a tap could.
    void Press(const char* name) {
        // The assertion returns from this helper alone: it keeps a missing button from being
        // dereferenced below, while the calling test carries on.
        ASSERT_TRUE(CanPress(name)) << name;
        engine::UI::FindButton(name)->Press();
    }
    // The level was won: the win sequence up to the popup.
    void Win() {
        StartLevel();
        levels->FinishGame();
        StepSeconds(2.3f);
    }
    // From a won level to the claim bar running.
    void ToClaimBar() {
        // Needs Build first. About 5.6 seconds of simulated time pass in here, so waits in the
        // callers count from the claim bar being up.
        Win();
        StepSeconds(2.3f);  // the popup's button grows in after NoThanksWaitTime
        Press("levelEndPopupNoThanks");
        StepSeconds(1.0f);
        ASSERT_TRUE(Shown(ui->panelDynamicClaim));
    }
    // Parks the needle at an angle. The swing component is disabled first, since it would
    // otherwise go on moving the needle; the two steps then let the screen derive the multiplier
    // and amount from the new angle.
    void FreezeNeedleAt(float degrees) {
        ui->dynamicBarIndicators->gameObject()->GetComponent<M::NeedleSwing>()->SetEnabled(false);
        ui->dynamicBarIndicators->SetLocalEulerAngles(engine::Vec3(0, 0, degrees));
        Step(2);
    }
    // Counts the analytics transactions with exactly this source. The closing quote is part of the
    // searched text, so "claim_x1" does not also count a longer name that starts the same way.
    static int TransactionsFrom(std::string_view source) {
        int n = 0;
        for (const std::string& e : Events("analytics")) {
            if (Has(e, "\"transaction\"") &&
                Has(e, std::string("\"source\":\"") + std::string(source) + "\""))
                ++n;
        }
        return n;
    }

    // Set by Build. After ClearScene it has to be assigned again from a new build.
    M::UIManager* ui = nullptr;
};

TEST_F(UIFlowTest, LoadingScreenShowsOnlyOnTheFirstSceneOfARun) {
    Build(true);
    EXPECT_TRUE(Shown(ui->panelLoading));
    EXPECT_TRUE(ui->GetLoadingPanelStatus());
    StepSeconds(4.2f);
    EXPECT_TRUE(ui->GetLoadingPanelStatus());  // the fill has completed; half a second to go
    StepSeconds(0.5f);
    EXPECT_FALSE(ui->GetLoadingPanelStatus());
    EXPECT_EQ(M::UIManager::ShownPanels().front(), "panelLoading");

    // The reload after a level builds the scene again within the same run: no loading screen.
    ClearScene();
    // Calls the builder directly, because Build would reset the run state and so decide the answer
    // itself. Here the state left by the first scene has to keep the loading screen away.
    ui = dd::BuildGameUI(scene());
    Step();
    EXPECT_FALSE(ui->GetLoadingPanelStatus());
}

TEST_F(UIFlowTest, TogglesShowTheirStateAndStoreTheSetting) {
    Build();
    Step();
    EXPECT_EQ(ui->soundToggle->text()->text(), "开");
    EXPECT_EQ(ui->fpsToggle->text()->text(), "关");
    EXPECT_FALSE(store().HasKey(Keys::Sound));  // showing the settings stores nothing
    Press("buttonSettings");
    StepSeconds(0.3f);
    ASSERT_TRUE(ui->soundToggle->CanPress());
    ui->soundToggle->Press();
    EXPECT_EQ(ui->soundToggle->text()->text(), "关");
    // The fallback is the opposite of the expected value, so only a setting that was really
    // written passes. The FPS check below works the same way.
    EXPECT_EQ(store().GetInt(Keys::Sound, 1), 0);
    ui->fpsToggle->Press();
    EXPECT_TRUE(Shown(ui->fpsPanel));
    EXPECT_EQ(store().GetInt(Keys::FPS, 0), 1);
}

TEST_F(UIFlowTest, PlayStartsTheLevelOnTheInGameScreen) {
    Build();
    Step();
    EXPECT_FALSE(CanPress("buttonPlay")) << "touches wait for the start-offer step";
    StepSeconds(1.1f);
    Press("buttonPlay");
    EXPECT_EQ(data->GameState(), C::GameStates::OnGame);
    EXPECT_FALSE(Shown(ui->panelMain));
    EXPECT_TRUE(Shown(ui->panelGame));
}

TEST_F(UIFlowTest, ClaimBarReadsTheNeedleAndShowsTheAmount) {
    Build();
    Step();
    ToClaimBar();
    ASSERT_EQ(ui->LevelReward(), 75);
    EXPECT_EQ(ui->levelEarnButtonText.text, "75");
    struct Case {
        float angle, multiplier;
        int amount;
    };
    // The reward of 75 times the multiplier, with halves going to the even number: 75 * 2.5 =
    // 187.5 gives 188, while 75 * 1.5 = 112.5 gives 112. The angles 19.5 and 19.6 sit on either
    // side of a zone edge. 340.5 is the same as -19.5 and gives 2 where +19.5 gives 2.5, so the
    // zones are not mirrored around zero.
    for (const Case& c : {Case{0, 3, 225}, Case{19.5f, 2.5f, 188}, Case{19.6f, 2, 150}, Case{340.5f, 2, 150},
                          Case{40, 1.5f, 112}}) {
        FreezeNeedleAt(c.angle);
        EXPECT_EQ(ui->_collectedGetMultiplier, c.multiplier) << c.angle;
        ASSERT_TRUE(ui->levelEndEnc);
        EXPECT_EQ(ui->levelEndEnc->myValue(), c.amount) << c.angle;
    }
}

TEST_F(UIFlowTest, PlainClaimPaysTheRewardOnceAndReloads) {
    store().SetInt(Keys::LastLevel, 1);  // not a first start, which would set money to 0
    store().SetInt(Keys::Money, 100);
    // The level starts at once here: the start offer a player declines first stays away.
    engine::RemoteConfig::Set("OfferDelay", "1000");
    Build();
    Step();
    ToClaimBar();
    EXPECT_FALSE(CanPress("buttonLevelEarnGet")) << "the plain claim grows in after the wait";
    StepSeconds(2.4f);
    // Taken before the press, so that any later rise comes from the claim.
    const int loads = scene().loadCount();
    Press("buttonLevelEarnGet");
    // One press locks both claims, which is what keeps the reward from being paid twice.
    EXPECT_FALSE(CanPress("buttonDynamicClaim"));
    EXPECT_FALSE(CanPress("buttonLevelEarnGet"));
    StepSeconds(1.4f);
    // 100 + 75 = 175, checked in the live data, the store and the counter text. All three must
    // agree before the reload, which is due within the next half second.
    EXPECT_EQ(data->Money(), 175);
    EXPECT_EQ(store().GetInt(Keys::Money, 0), 175);
    EXPECT_EQ(ui->moneyText.text, "175");
    EXPECT_EQ(TransactionsFrom("claim_x1"), 1);
    StepSeconds(0.5f);
    EXPECT_GT(scene().loadCount(), loads);
}

TEST_F(UIFlowTest, MoneyPackIconsFlyToTheCounterWhenTheTuningSaysSo) {
    engine::RemoteConfig::Set("MoneyPack_Animation", "true");
    Build();
    Step();
    ToClaimBar();
    StepSeconds(2.4f);
    Press("buttonLevelEarnGet");
    Step();
    EXPECT_TRUE(Shown(ui->moneyPack));
    const size_t icons = ui->moneyPackMoneys.size();
    ASSERT_GT(icons, 0u);
    // The wait grows with the number of icons, 0.12 seconds for each on top of 1.55. Ten icons
    // would need 2.75 seconds.
    StepSeconds(0.3f + 0.02f * icons + 1.25f + 0.1f * icons);
    for (const auto& icon : ui->moneyPackMoneys)
        EXPECT_FALSE(icon) << "every icon reaches the counter and goes";
    EXPECT_EQ(data->Money(), 75);
}

TEST_F(UIFlowTest, RefusedClaimAdLeavesTheNeedleFrozenAndTheNextPressClaimsTheSame) {
    engine::SimulatedAdsDef ads;
    // Outcomes are used in order: the first press gets the skipped ad, the second the finished
    // one.
    ads.outcomes = {engine::RewardedOutcome::Skipped, engine::RewardedOutcome::Finished};
    engine::RewardedAds::simulated().Configure(ads);
    engine::RewardedAds::Init("test", false);
    Build();
    Step();
    ToClaimBar();
    FreezeNeedleAt(10);  // the 2.5 zone
    Press("buttonDynamicClaim");
    const float frozen = ui->dynamicBarIndicators->localEulerAngles().z;
    Step(3);  // the skipped ad reports back
    StepSeconds(0.7f);
    EXPECT_NEAR(ui->dynamicBarIndicators->localEulerAngles().z, frozen, 1e-3f);
    EXPECT_EQ(ui->_collectedGetMultiplier, 2.5f);
    EXPECT_EQ(data->Money(), 0);
    Press("buttonDynamicClaim");  // interactable again: a new ad at the same multiplier
    Step(3);
    StepSeconds(1.4f);
    // 75 * 2.5 = 187.5, paid as 188 on top of 0.
    EXPECT_EQ(data->Money(), 188);
    // The transaction source says x3 although 2.5 was claimed; the real multiplier shows in the
    // event names below.
    EXPECT_EQ(TransactionsFrom("claim_x3_reward"), 1);
    std::vector<std::string> names = Names("analytics");
    EXPECT_NE(std::find(names.begin(), names.end(), "RW_ClaimX2.5"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "RW_ClaimX2.5_completed"), names.end());
}

TEST_F(UIFlowTest, FailClosesIntoTheFailPanelAndResetPaysTheReward) {
    Build();
    Step();
    StartLevel();
    levels->GameOver();
    StepSeconds(2.3f);
    EXPECT_TRUE(Shown(ui->panelFail));
    EXPECT_TRUE(Shown(ui->panelLevelEndPopup));
    EXPECT_EQ(ui->levelEndPopupTitle.text, "失败了");
    EXPECT_FALSE(CanPress("buttonResetGame")) << "the popup covers the fail panel's way on";
    StepSeconds(2.3f);
    Press("levelFailTryAgain");
    StepSeconds(1.0f);
    // A failed level goes straight to the fail panel without a claim bar, and nothing is paid
    // until the reset button is pressed.
    EXPECT_FALSE(Shown(ui->panelDynamicClaim));
    EXPECT_EQ(data->Money(), 0);
    const int loads = scene().loadCount();
    Press("buttonResetGame");
    // Read with no step in between: the reward must be stored by the press itself, ahead of the
    // reload that follows in the next step.
    EXPECT_EQ(store().GetInt(Keys::Money, 0), 75);
    Step();
    EXPECT_GT(scene().loadCount(), loads);
}

TEST_F(UIFlowTest, ThirdKeySetsTheChestRoomForThisLevelsEnd) {
    Build();
    Step();
    for (int key = 1; key <= 3; ++key) {
        ui->GiveKey();
        StepSeconds(3.2f);
        // The counter runs 1, 2, 0: the third key wraps it and raises the chest flag. The fallback
        // of -1 tells a stored 0 from a missing entry.
        EXPECT_EQ(store().GetInt(Keys::ChestKeyCounter, -1), key % 3) << "key " << key;
    }
    EXPECT_EQ(store().GetInt(Keys::isChestAvailable, 0), 1);

    // With a chest room in the scene, the win opens it and clears the flag.
    ui->chestRoomPanel = scene().CreateGameObject("chestRoomPanel");
    // Starts hidden, so that seeing it later proves the win opened it.
    ui->chestRoomPanel->SetActive(false);
    Win();
    EXPECT_TRUE(Shown(ui->chestRoomPanel));
    EXPECT_FALSE(Shown(ui->panelLevelEndPopup));
    EXPECT_EQ(store().GetInt(Keys::isChestAvailable, -1), 0);
    // The win sequence holds back its popup while the chest room is open; this call resumes it.
    ui->SetPanelsAfterChestRoom();
    StepSeconds(2.3f);
    EXPECT_TRUE(Shown(ui->panelLevelEndPopup));
}

TEST_F(UIFlowTest, ReviveOfferRevivesOnAGrantedAdAndWinsOnADecline) {
    Build();
    Step();
    StartLevel();
    ui->OpenRevivePanel();
    StepSeconds(1.3f);
    EXPECT_TRUE(Shown(ui->panelRevive));
    EXPECT_FALSE(CanPress("reviveNoThanksButton"));
    Press("buttonRevive");
    StepSeconds(0.6f);
    EXPECT_TRUE(player->isUsedRevive);
    EXPECT_FALSE(Shown(ui->panelRevive));
    std::vector<std::string> names = Names("analytics");
    EXPECT_NE(std::find(names.begin(), names.end(), "RW_Revive_LevelEnd"), names.end());

    // The offer opens again although the revive is already used, so OpenRevivePanel does not
    // itself check that flag.
    ui->OpenRevivePanel();
    StepSeconds(3.3f);
    Press("reviveNoThanksButton");
    // Declining ends the level as a win, not as a fail.
    EXPECT_EQ(data->GameState(), C::GameStates::Win);
}

TEST_F(UIFlowTest, ClubBannerShowsForOneAndAHalfSeconds) {
    Build();
    Step();
    ui->StartRoutine(ui->SetClubPanel(500));
    // Checked without a step, so the routine has to show the banner as soon as it starts.
    EXPECT_TRUE(Shown(ui->clubPanel));
    EXPECT_EQ(ui->clubText.text, "500s Club");
    StepSeconds(1.6f);
    EXPECT_FALSE(Shown(ui->clubPanel));
}

TEST_F(UIFlowTest, FightOfferTakesThePlaceOfTheReloadEveryThirdLevel) {
    store().SetInt(Keys::LastLevel, 2);  // the win brings it to 3
    engine::RemoteConfig::Set("OfferDelay", "1000");
    Build();
    Step();
    ToClaimBar();
    StepSeconds(2.4f);
    const int loads = scene().loadCount();
    Press("buttonLevelEarnGet");
    // Well past the 1.9 seconds within which a plain claim reloads when no fight is offered.
    StepSeconds(3.0f);
    EXPECT_EQ(scene().loadCount(), loads) << "the fight offer waits for its answer";
    EXPECT_TRUE(Shown(ui->fightPanel));
    EXPECT_FALSE(Shown(ui->panelDynamicClaim));
    StepSeconds(2.5f);  // the decline grows in after "NoThanksWaitTime"
    Press("fightNoThanks");
    Step(2);
    EXPECT_GT(scene().loadCount(), loads);
    // Declining must leave the fight level off, whether the entry is missing or stored as 0.
    EXPECT_EQ(store().GetInt(Keys::FightLevelEnable, 0), 0);
}

}  // namespace
}  // namespace dd_test
