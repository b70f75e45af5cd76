// The offer and special-level screens on the real layout: the pack offers and their cards, the
// start offer, the bonus and fight offers and the level-end offer of a picked-up shop item — what
// each shows, what its grant pays, and that it pays once whatever the taps
// and the ad outcomes do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/debug/log.h"
#include "engine/services/rewarded_ads.h"
#include "engine/ui/ui.h"
#include "game/core/keys.h"
#include "game/core/sdk.h"
#include "game/meta/offer_item.h"
#include "game/meta/offer_number_controller.h"
#include "game/meta/offer_rules.h"
#include "game/meta/offer_system.h"
#include "game/meta/shop_controller.h"
#include "game/meta/shop_item.h"
#include "game/meta/shop_item_keys.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/pet_controller.h"
#include "game/ui/fake_player_name_handler.h"
#include "game/ui/ui_manager.h"
#include "scene/ui/game_ui.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

namespace Keys = C::Keys;
using M::ItemPacks;
using M::ItemTypes;

// A test first writes the stored keys and remote settings it needs, then calls Build, opens a
// screen through ui and taps its buttons by name. What was paid is read back from the store, the
// player and the analytics log, so a payment made twice shows up in at least one of them.
class OfferScreensTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Clears the UI state kept outside the scene, so that a button found by name belongs to
        // this test.
        engine::UI::Reset();
        engine::Input::SetScreenSize(1080, 1920);
        Ads({});
        scene().BeginBuild();
        // The SDK component is added between BeginBuild and EndBuild, before Build creates the
        // game's UI.
        scene().CreateGameObject("SDK")->AddComponent<C::SDK>();
        scene().EndBuild();
    }
    void TearDown() override {
        engine::UI::Reset();
        RunFixture::TearDown();
    }
    // Configures the simulated ads and then starts the service again, so a test can change the
    // outcomes in the middle of its run.
    static void Ads(engine::SimulatedAdsDef def) {
        engine::RewardedAds::simulated().Configure(std::move(def));
        engine::RewardedAds::Init("test", false);
    }
    // The outcomes are used one per ad in the order given: Skipped then Finished means the first
    // ad pays nothing and the second one pays.
    static void Outcomes(std::vector<engine::RewardedOutcome> outcomes) {
        engine::SimulatedAdsDef def;
        def.outcomes = std::move(outcomes);
        Ads(def);
    }

    // A later scene of a run (no loading screen), `lastLevel` levels won, with a player. The level
    // manager's start offer waits far away: a test opens the screen it is about.
    void Build(int lastLevel = 4, int playerValue = -1, const char* offerDelay = "1000") {
        // The last level and the offer delay are set before the UI is built and the first frame
        // runs, so start-up code already sees this test's values.
        store().SetInt(Keys::LastLevel, lastLevel);
        engine::RemoteConfig::Set("OfferDelay", offerDelay);
        M::UIManager::ResetRun(false);
        ui = dd::BuildGameUI(scene());
        MakePlayer(playerValue);
        Step();
    }
    // A null or destroyed object counts as not shown, and so does an active one under an inactive
    // parent.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    // A button that does not exist gives false rather than a crash, which lets tests ask about
    // buttons on closed panels.
    static bool CanPress(const char* name) {
        engine::Button* b = engine::UI::FindButton(name);
        return b && b->CanPress();
    }
    void Press(const char* name) {
        // A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
        ASSERT_TRUE(CanPress(name)) << name;
        engine::UI::FindButton(name)->Press();
    }
    // Presses `name` every frame for `seconds` whenever it can be pressed, as a player hammering it.
    void Hammer(const char* name, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            // The button is looked up again on each frame, because a grant may close its panel or
            // replace the scene between two taps.
            if (CanPress(name)) engine::UI::FindButton(name)->Press();
            Step();
        }
    }
    static int Count(std::string_view name) {
        int n = 0;
        // Only an exact name counts, and each match adds 1.
        for (const std::string& s : Names("analytics")) n += s == name;
        return n;
    }
    static std::string Text(const engine::Ref<engine::RichText>& t) { return t ? t->text() : std::string(); }
    M::OfferSystem* Offers() const { return M::OfferSystem::instance.Get(); }

    // Stays null until Build runs. The single pack test uses that to build the scene just once for
    // its two cases.
    M::UIManager* ui = nullptr;
};

// ---- Offer packs ----------------------------------------------------------------------------------

TEST_F(OfferScreensTest, MegaPackCardsShowTheirLevelsAndClaimingBothClosesThePack) {
    Build();
    ui->ShowOfferItem();
    StepSeconds(0.5f);
    M::OfferItem* start = Offers()->megaOfferStartCountItem.Get();
    M::OfferItem* bullets = Offers()->megaOfferBulletCountItem.Get();
    EXPECT_EQ(Text(start->lvlText), "等级 1");
    EXPECT_EQ(Text(start->amountText), "开始于 250");
    EXPECT_EQ(Text(bullets->lvlText), "等级 1");
    EXPECT_EQ(Text(bullets->amountText), "射击+9");  // 8 + bullet level 1
    EXPECT_FALSE(Shown(ui->panelUpgradeContainer));
    EXPECT_TRUE(Shown(Offers()->offerCam)) << "the preview draws while the pack is open";

    // Only the start count card is claimed here. The checks that follow separate what one claim
    // changes, the value, the level, the tick and the close text, from what waits for the second
    // card.
    Press("megaOfferStartCountItem");
    Step(2);
    EXPECT_EQ(player->myValue, 250);
    // The missing key reads as level 1, so the first claim stores 2 and the next showing would
    // offer the second amount.
    EXPECT_EQ(store().GetInt(Keys::PackLevel("MegaPack", 0), 1), 2);
    EXPECT_EQ(Count("RW_StartAs_MegaPack"), 1);
    EXPECT_EQ(Text(ui->offerPanelCloseText), "继续");
    EXPECT_TRUE(Shown(ui->startPackPanel)) << "the mega pack stays open for its second card";
    EXPECT_TRUE(Shown(start->tickIcon));
    EXPECT_FALSE(CanPress("megaOfferStartCountItem"));

    Press("megaOfferBulletCountItem");
    Step(2);
    // The card's own part is 8, added to the bullet value of 1. The card's text shows the sum, 9.
    EXPECT_EQ(player->myBulletValue, 1 + 8);
    EXPECT_EQ(Count("RW_BulletCount_MegaPack"), 1);
    EXPECT_FALSE(Shown(ui->startPackPanel));
    EXPECT_TRUE(Shown(ui->panelUpgradeContainer));
    EXPECT_FALSE(Shown(ui->effectCam));
    EXPECT_FALSE(Offers()->gameObject()->activeSelf());
    // The claim count is back at 0 once the pack has closed, so a later showing does not start
    // with a card already counted.
    EXPECT_EQ(ui->offerItemClickCount, 0);

    // The start value holds when the level starts: the pack's value, not the upgrade's.
    StartLevel();
    Step();
    EXPECT_EQ(player->myValue, 250);
}

TEST_F(OfferScreensTest, CardLevelsRiseToTheCapAndBadLevelsOrListsReadAsSoundValues) {
    struct Case {
        const char* label;
        int storedLevel;        // MegaPack_Level_0 before the showing (0 = absent)
        const char* startList;  // "Offer_StartCounts" (empty = default)
        int shownLevel, amount, storedAfter;
    };
    // The stored level is held between 1 and the length of the list, and a claim raises it by one
    // up to that length. With "250*400" a stored 3 shows level 2, pays 400 and stores 2. An entry
    // that is not a number or is zero takes the default for its place: "abc" gives 400 and a
    // leading 0 gives 250.
    const std::vector<Case> cases{
        {"fresh", 0, "", 1, 250, 2},
        {"level 3", 3, "", 3, 600, 4},
        {"at the cap stays", 5, "", 5, 900, 5},
        {"above the cap", 9, "", 5, 900, 5},
        {"below 1", -2, "", 1, 250, 2},
        {"a word in the list", 2, "250*abc*600*750*900", 2, 400, 3},
        {"a short list caps lower", 3, "250*400", 2, 400, 2},
        {"a zero amount", 1, "0*400*600*750*900", 1, 250, 2},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store().DeleteKey(Keys::PackLevel("MegaPack", 0));
        engine::RemoteConfig::Set("Offer_StartCounts", *c.startList ? c.startList : "250*400*600*750*900");
        // Zero in the table leaves the key deleted, so the fresh case tests a store with no level
        // at all.
        if (c.storedLevel != 0) store().SetInt(Keys::PackLevel("MegaPack", 0), c.storedLevel);
        ui->ShowOfferItem();  // a new showing
        M::OfferItem* card = Offers()->megaOfferStartCountItem.Get();
        EXPECT_EQ(Text(card->lvlText), "等级 " + std::to_string(c.shownLevel));
        EXPECT_EQ(card->itemAmount, c.amount);
        // The grant is called directly with no ad, as this test is only about levels and amounts.
        card->RewardedCallback(1);
        EXPECT_EQ(store().GetInt(Keys::PackLevel("MegaPack", 0), 1), c.storedAfter);
    }
}

TEST_F(OfferScreensTest, ACardPaysOncePerShowingWhateverTheTapsAndAdOutcomes) {
    using O = engine::RewardedOutcome;
    struct Case {
        std::vector<O> outcomes;
        int grants;
    };
    // The simulated ad is not ready while one shows, so a tap every frame asks for one ad at a
    // time; a skipped ad grants nothing and the card stays claimable, a failed one grants.
    const std::vector<Case> cases{{{O::Finished}, 1},
                                  {{O::Skipped, O::Failed}, 1},
                                  {{O::Skipped, O::Skipped, O::Finished}, 1},
                                  {{O::Skipped}, 0}};
    Build();
    for (const Case& c : cases) {
        engine::ServiceLog::Clear();
        // The single pack may hold either card, so the levels of both types are cleared before
        // each case.
        store().DeleteKey(Keys::PackLevel("SinglePack", 0));
        store().DeleteKey(Keys::PackLevel("SinglePack", 1));
        Outcomes(c.outcomes);
        // Known starting values make the payment readable: a grant gives a value of 200 or bullets
        // of 1 + 3 = 4, and no grant leaves 0 or 1.
        player->myValue = 0;
        player->myBulletValue = 1;
        ui->ShowSingleOfferItem();  // a new showing
        StepSeconds(0.3f);
        M::OfferItem* card = Offers()->singleOfferItem.Get();
        Hammer("singleOfferItem", 1.5f);
        // A late second callback for the same showing pays nothing either.
        if (c.grants) card->RewardedCallback(1);
        const std::string event =
            card->itemType == ItemTypes::BulletCount ? "RW_BulletCount_SinglePack" : "RW_StartAs_SinglePack";
        EXPECT_EQ(Count(event), c.grants);
        EXPECT_EQ(store().GetInt(Keys::PackLevel("SinglePack", static_cast<int>(card->itemType)), 1),
                  1 + c.grants);
        if (card->itemType == ItemTypes::BulletCount) {
            EXPECT_EQ(player->myBulletValue, 1 + (c.grants ? 3 : 0));
        } else {
            EXPECT_EQ(player->myValue, c.grants ? 200 : 0);
        }
        // One grant closes the single pack. Without a grant it has to stay open, so that the
        // player can try again.
        EXPECT_EQ(Shown(ui->startPackPanel), c.grants == 0);
    }
}

TEST_F(OfferScreensTest, SinglePackHoldsTheBulletCardByItsRateWithItsOwnAmounts) {
    // Rates of 100 and 0 leave nothing to chance, so each case knows which card it will get.
    for (const auto& [rate, type, text] : std::vector<std::tuple<const char*, ItemTypes, const char*>>{
             {"100", ItemTypes::BulletCount, "射击+4"}, {"0", ItemTypes::StartCount, "开始于 200"}}) {
        engine::RemoteConfig::Set("SingleOffer_BulletCount_Rate", rate);
        if (!ui) Build();
        ui->ShowSingleOfferItem();
        StepSeconds(0.3f);
        M::OfferItem* card = Offers()->singleOfferItem.Get();
        EXPECT_EQ(card->itemType, type);
        EXPECT_EQ(Text(card->amountText), text);
        const bool bullets = type == ItemTypes::BulletCount;
        EXPECT_EQ(Shown(Offers()->bulletCountSystem), bullets);
        EXPECT_EQ(Shown(Offers()->startCountSystem), !bullets);
        // The camera stands at the right-hand place for bullets and at the left-hand one for the
        // start count, in step with the preview system that is active.
        EXPECT_EQ(Offers()->offerCam->transform()->position(),
                  (bullets ? Offers()->offerCamRightPackPos : Offers()->offerCamLeftPackPos)->position());
    }
}

TEST_F(OfferScreensTest, MultiShotCardTurnsMultishotOnForThisLevelOnly) {
    Build();
    ui->ShowMultiShotItem();
    StepSeconds(0.5f);
    EXPECT_TRUE(Shown(Offers()->multiShotSystem));
    Press("multiShotOfferItem");
    Step(2);
    EXPECT_TRUE(data->isMultiShotEnabled);
    // This pack's count starts from 0, so the first grant stores 1, where the first grant of the
    // mega pack stores 2.
    EXPECT_EQ(store().GetInt(Keys::PackLevel("MultiShotPack", 2), 0), 1);
    EXPECT_EQ(Count("RW_MultiShot_Offer"), 1);
    EXPECT_FALSE(Shown(ui->multiShotOfferPanel));
}

TEST_F(OfferScreensTest, PreviewsFireBulletsAndCountTheirHits) {
    Build();
    ui->ShowOfferItem();
    M::OfferNumberController* bullets = Offers()->bulletCountController.Get();
    auto* enemy = bullets->enc.Get();
    ASSERT_NE(enemy, nullptr);
    StepSeconds(1.5f);
    // Four bullets of the player's value 1 hit the target first.
    EXPECT_EQ(enemy->myValue(), 4);
    EXPECT_EQ(bullets->myValue, 100);
    // The start value's number shows the card's amount, then the player's value, and again.
    M::OfferNumberController* start = Offers()->startCountController.Get();
    EXPECT_EQ(start->myValue, 250);
    StepSeconds(2.0f);
    // One boosted bullet is enough to pass this: 4 + 9 = 13, above the bound of 12. Plain bullets
    // of 1 would need nine hits.
    EXPECT_GT(enemy->myValue(), 4 + 8) << "then the boosted stream: 8 + 1 a bullet";
    EXPECT_TRUE(Names("haptics").empty()) << "the preview's hits do not vibrate the phone";
    // At 1.5 seconds the number showed the card's 250. Two seconds later the display has switched
    // to the player's own value.
    EXPECT_EQ(start->myValue, player->myValue);
}

// ---- Start offer ----------------------------------------------------------------------------------

TEST_F(OfferScreensTest, FirstStartOfferIsTheBulletCountAndPaysTwoLevelsOnce) {
    // Two levels are kept for each upgrade: the one drawn on the button and the one that takes
    // effect. They start equal here so that their different growth can be seen.
    store().SetInt(Keys::UpgradeLevelButton(0), 3);
    store().SetInt(Keys::UpgradeLevel(0), 3);
    engine::RemoteConfig::Set("Bullet_Upgrade_Increase_Value", "2");
    Build(1);
    ui->ShowStartOffer();
    EXPECT_EQ(ui->startOfferNameText.text, "子弹数");
    EXPECT_EQ(store().GetInt(Keys::first_bullet_offer, 0), 1);
    EXPECT_EQ(Text(ui->startOfferOldLevelText), "等级 3");
    EXPECT_EQ(Text(ui->startOfferNewLevelText), "等级 5");
    EXPECT_TRUE(Shown(ui->startOfferIcons[1]));
    EXPECT_FALSE(Shown(ui->startOfferIcons[0]));
    Outcomes({engine::RewardedOutcome::Skipped, engine::RewardedOutcome::Finished});
    Hammer("startOfferGetButton", 1.0f);
    ui->StartOfferRewardCallBack(1);  // a late second grant
    EXPECT_EQ(store().GetInt(Keys::UpgradeLevelButton(0), 1), 5);
    // With the increase set to 2, each of the two paid levels adds 2 to the level in effect, 3 + 4
    // = 7, while the button's level goes only from 3 to 5.
    EXPECT_EQ(store().GetInt(Keys::UpgradeLevel(0), 1), 3 + 2 * 2);
    EXPECT_EQ(player->myBulletValue, 7) << "the player re-applies the bullet level at once";
    ASSERT_NE(UpgradeController::Instance.Get(), nullptr);
    ASSERT_TRUE(UpgradeController::Instance->lvlText[0]);
    EXPECT_EQ(UpgradeController::Instance->lvlText[0]->text(), "等级 5") << "the upgrade buttons redraw";
    EXPECT_EQ(Count("RW_Upgrade_Offer"), 1);
    bool typed = false;
    for (const std::string& e : Events("analytics")) typed |= Has(e, "\"Offer Type\":\"BulletCount\"");
    EXPECT_TRUE(typed);
    EXPECT_FALSE(Shown(ui->startOfferPanel));
    EXPECT_TRUE(Shown(ui->panelUpgradeContainer));
}

TEST_F(OfferScreensTest, LaterStartOffersFollowTheRatesAndStopAtMax) {
    // Marks the first bullet offer as already given; otherwise it would be chosen ahead of the
    // rates.
    store().SetInt(Keys::first_bullet_offer, 1);
    // One level below the maximum of 20, so the usual two levels do not fit and the offer has to
    // show 20 rather than 21.
    store().SetInt(Keys::UpgradeLevelButton(3), 19);
    engine::RemoteConfig::Set("StartOffer_FireRate_Rate", "100");
    Build(2);
    ui->ShowStartOffer();
    EXPECT_EQ(ui->startOfferNameText.text, "射速");
    EXPECT_EQ(ui->lastOpenedStartOfferRealIndex, 3);
    EXPECT_EQ(Text(ui->startOfferNewLevelText), "等级 20");
    const float rate = player->fireRate;
    ui->StartOfferRewardCallBack(1);
    EXPECT_EQ(store().GetInt(Keys::UpgradeLevelButton(3), 1), 20);
    EXPECT_EQ(store().GetInt(Keys::UpgradeLevel(3), 1), 2) << "one level left to MAX: one level paid";
    // A higher level lowers fireRate, so less means faster here.
    EXPECT_LT(player->fireRate, rate);

    // With the rates for fire rate and bullets both at 0, the income offer is the one left.
    engine::RemoteConfig::Set("StartOffer_FireRate_Rate", "0");
    engine::RemoteConfig::Set("StartOffer_BulletCount_Rate", "0");
    ui->ShowStartOffer();
    EXPECT_EQ(ui->startOfferNameText.text, "收益");
    ui->CloseStartOffer();
    EXPECT_FALSE(Shown(ui->startOfferPanel));
    EXPECT_TRUE(Shown(ui->panelUpgradeContainer));
}

// ---- Bonus and fight offers -----------------------------------------------------------------------

TEST_F(OfferScreensTest, BonusOfferLoadsTheBonusLevelOncePerShowing) {
    Build(3);
    ui->ShowBonusOfferItem();
    StepSeconds(0.3f);
    EXPECT_TRUE(Shown(ui->panelBonusOffer));
    Hammer("bonusOfferGetButton", 1.0f);
    // A late second grant for the same showing; the event count below must still be 1.
    ui->BonusLevelCallback(1);
    EXPECT_TRUE(levels->isBonusLevel);
    EXPECT_EQ(Count("RW_Bonus_Level"), 1);
    bool entry = false;
    for (const std::string& e : Events("analytics")) entry |= Has(e, "\"Entry_Type\":\"Offer\"");
    EXPECT_TRUE(entry);
    // The fallback of 2 differs from the expected 0, so a key that was never written fails the
    // check.
    EXPECT_EQ(store().GetInt(Keys::BonusOfferAvailable, 2), 0);
    for (auto* b : {ui->buttonSpinner.Get(), ui->bonusLevelButton.Get()})
        EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(ui->panelBonusOffer));
}

TEST_F(OfferScreensTest, FightOfferPicksAnOpponentAndItsGrantArmsTheNextScene) {
    Build(3);
    ui->ShowFightLevelOffer();
    StepSeconds(0.8f);
    // The fallback of -1 makes the range checks fail if no opponent was stored. Both numbers are
    // used as indexes below, into 7 flags and 15 names, so these checks must stop the test first.
    const int f = store().GetInt(Keys::selectedFlag, -1);
    const int n = store().GetInt(Keys::selectedName, -1);
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 7);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 15);
    // The UI holds the badge through a more general type, and the cast reaches the name, flag and
    // text that belong to this kind of badge.
    auto* badge = dynamic_cast<M::FakePlayerNameHandler*>(ui->fightUIEnc.Get());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->shownName(), ui->fakeNames[static_cast<size_t>(n)]);
    EXPECT_EQ(Text(badge->myOfferText), ui->fakeNames[static_cast<size_t>(n)] + "被邀请取决斗");
    EXPECT_EQ(badge->myFlagImage->sprite->texture, ui->flagSprites[static_cast<size_t>(f)]);
    Outcomes({engine::RewardedOutcome::Skipped, engine::RewardedOutcome::Finished});
    // The grant reloads the scene (this one goes with it), so the taps stop at the first grant.
    Hammer("fightGetButton", 1.0f);
    EXPECT_EQ(store().GetInt(Keys::FightLevelEnable, 0), 1);
    EXPECT_EQ(Count("RW_FightBoss"), 1);
    bool level = false;
    for (const std::string& e : Events("analytics")) level |= Has(e, "\"name\":\"RW_FightBoss\",\"level\":3");
    EXPECT_TRUE(level) << "the fight offer's event carries the stored last level itself";
}

TEST_F(OfferScreensTest, AFightLevelShowsNoStartOfferThoughItsFlagClearsAsTheOffersAreChosen) {
    store().SetInt(Keys::FightLevelEnable, 1);
    // A delay of 1 makes the start offer due within the 1.5 seconds waited below, so its absence
    // comes from the fight level and not from the clock.
    Build(3, -1, "1");
    EXPECT_TRUE(levels->isFightLevel);
    StepSeconds(1.5f);
    // Read with a fallback of 1, so only a flag really stored as 0 passes. isFightLevel was
    // checked before the wait, while the level still knew its kind.
    EXPECT_EQ(store().GetInt(Keys::FightLevelEnable, 1), 0);
    for (auto* panel : {ui->panelBonusOffer.Get(), ui->startOfferPanel.Get(), ui->startPackPanel.Get()})
        EXPECT_FALSE(panel->activeInHierarchy()) << panel->name();
    EXPECT_TRUE(ui->playButtonRaycastTarget());
}

// ---- The shop item picked up on the track ---------------------------------------------------------

TEST_F(OfferScreensTest, ShopOfferOpensOnlyForAnItemNotOwned) {
    struct Case {
        int type;
        const char* status;  // nullptr: absent
        bool opens;
        const char* title;
        const char* button;
    };
    // Only "Obtained" and "Selected" count as owned. A missing status opens the offer, and so does
    // a word the game does not know, such as "Owned?".
    const std::vector<Case> cases{{1, "Obtained", false, "", ""},      {1, "Selected", false, "", ""},
                                  {1, "Unlocked", true, "足迹", "免"}, {0, nullptr, true, "皮肤", "免"},
                                  {3, "Locked", true, "养宠", "养"},   {0, "Owned?", true, "皮肤", "免"}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "absent");
        // Cases share a type and index, so the status left by the one before is removed first; for
        // the absent case nothing is written back.
        store().DeleteKey(M::ShopItemKeys::Key(c.type, 2));
        if (c.status) store().SetString(M::ShopItemKeys::Key(c.type, 2), c.status);
        ui->SetCollectableItemStatus(c.type, 2);
        EXPECT_EQ(ui->OpenShopOfferPanel(), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(ui->shopOfferTitleText.text, c.title);
        EXPECT_EQ(Text(ui->shopOfferGetButtonText), c.button);
        StepSeconds(1.3f);
        EXPECT_TRUE(Shown(M::ShopOfferSystem::instance->shopOfferCam))
            << "the show room opens with the panel";
        if (c.type == 3) {
            // The show room's pet wears the offered model and fires its number, pet index + 1.
            M::ShopOfferSystem* room = M::ShopOfferSystem::instance.Get();
            auto* pet = room->gameObject()->GetComponentInChildren<M::PetController>(true);
            ASSERT_NE(pet, nullptr);
            EXPECT_EQ(pet->activePetObject.Get(), room->allPets[2].Get());
            // The offered index is 2, so the pet's number is 2 + 1 = 3.
            EXPECT_EQ(pet->myValue, 3);
            EXPECT_TRUE(Shown(room->allPets[2]));
        }
        // Closed by hand because no ad ran in this case, so the next one starts from a closed
        // panel.
        ui->panelShopOffer->SetActive(false);
    }
}

TEST_F(OfferScreensTest, ShopOfferGrantSelectsTheItemOnceAndFinishesTheLevel) {
    // The trail already worn. It must fall back to "Obtained" when the offered one is selected, so
    // that the panel never has two selected trails.
    store().SetString("TrailPanelItem_0", "Selected");
    store().SetString("TrailPanelItem_2", "Unlocked");
    Build();
    StartLevel();
    ui->SetCollectableItemStatus(1, 2);
    ASSERT_TRUE(ui->OpenShopOfferPanel());
    StepSeconds(1.3f);
    EXPECT_TRUE(Shown(M::ShopOfferSystem::instance->trailObject));
    Outcomes({engine::RewardedOutcome::Finished});
    Hammer("shopOfferGetButton", 2.0f);
    // A late grant and then a late refusal. Neither may pay again or finish the level a second
    // time, which the single level_completed event shows.
    ui->ShopOfferCallback(1);
    ui->ShopOfferCallback(0);
    EXPECT_EQ(store().GetString("TrailPanelItem_2"), "Selected");
    EXPECT_EQ(store().GetString("TrailPanelItem_0"), "Obtained");
    // Selected through the shop: its tiles show the new look at once.
    ShopController* shop = ShopController::instance.Get();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->trailPanelItems[2]->itemStatus, ShopController::ItemStatus::Selected);
    EXPECT_EQ(shop->trailPanelItems[0]->itemStatus, ShopController::ItemStatus::Obtained);
    // One grant logs two events: one for the place of the offer and one for the kind of item.
    EXPECT_EQ(Count("RW_ShopOffer_LevelEnd"), 1);
    EXPECT_EQ(Count("RW_Trail"), 1);
    bool where = false;
    for (const std::string& e : Events("analytics")) where |= Has(e, "\"Location\":\"LevelEnd\"");
    EXPECT_TRUE(where);
    EXPECT_EQ(data->GameState(), C::GameStates::Win);
    EXPECT_EQ(CountEvents("level_completed"), 1);
    EXPECT_FALSE(Shown(ui->panelShopOffer));
}

TEST_F(OfferScreensTest, RefusedShopOfferClosesAndFinishesWithoutTheItem) {
    store().SetString("SkinPanelItem_3", "Unlocked");
    Outcomes({engine::RewardedOutcome::Skipped});
    Build();
    StartLevel();
    ui->SetCollectableItemStatus(0, 3);
    ASSERT_TRUE(ui->OpenShopOfferPanel());
    StepSeconds(2.5f);
    // One press and one skipped ad settle this offer. A pack card stays claimable after a skip,
    // but this panel closes and the level is won with the item still "Unlocked".
    Press("shopOfferGetButton");
    Step(3);
    EXPECT_EQ(store().GetString("SkinPanelItem_3"), "Unlocked");
    EXPECT_EQ(Count("RW_ShopOffer_LevelEnd"), 0);
    EXPECT_EQ(data->GameState(), C::GameStates::Win);
    EXPECT_FALSE(Shown(ui->panelShopOffer));
}

}  // namespace
}  // namespace dd_test
