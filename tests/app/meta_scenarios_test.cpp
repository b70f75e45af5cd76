// The meta economy as a player's device runs it, through the scenario runner: the upgrade buttons
// (their labels and badges, both purchase paths, their events, prices from bad tuning), the shop
// (first-run states, a look taken with an ad and worn after a restart, previews that end, the
// pets) and every grant once, whatever the timing of taps and ad outcomes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/meta/shop_controller.h"
#include "game/meta/shop_item.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/character_data.h"
#include "game/player/pet_controller.h"
#include "game/player/player_controller.h"
#include "scenario_fixture.h"

using namespace scenario_fixture;

namespace {

// A returning player (the very first level hides the upgrades) on the start screen, with the
// start-screen offers held back (they cover the upgrade row; their own tests show them).
json StartScreen(json store, double seconds = 2.5) {
    store["LastLevel"] = store.value("LastLevel", 3);
    return json{{"firstLoad", false},
                {"store", std::move(store)},
                {"tuning", {{"OfferDelay", "100"}}},
                {"until", {{"seconds", seconds}}}};
}

void Press(json& scenario, double at, const std::string& button) {
    Step(scenario, {{"at", at}, {"press", button}});
}

std::string UpgradeButton(int i) {
    return "upgradeButtons[" + std::to_string(i) + "]";
}

// What the start screen's upgrade buttons show at the end of a run.
struct ButtonLook {
    std::string level, price;
    bool priceBadge = false, adBadge = false, gray = false;
};
struct Seen {
    std::array<ButtonLook, 5> buttons;
    int selectedMoney = -1;
    int petShown = -1;  // the player's pet model, -1 for none
    int petValue = 0;
    bool skinIsSelectedSet = false;  // the player draws with the selected skin's set
};

json RunAndLook(const json& scenario, Seen& seen) {
    auto parsed = dd::ParseScenario(scenario.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "scenario refused: " << *error;
        return json::object();
    }
    auto hook = [&seen](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (!f.last) return;
        if (UpgradeController* u = UpgradeController::Instance.Get()) {
            for (size_t i = 0; i < 5; ++i) {
                ButtonLook& b = seen.buttons[i];
                if (auto* t = u->lvlText[i].Get()) b.level = t->text();
                if (auto* t = u->moneyText[i].Get()) b.price = t->text();
                b.priceBadge = u->priceButtons[i] && u->priceButtons[i]->activeSelf();
                b.adBadge = u->videoButtons[i] && u->videoButtons[i]->activeSelf();
                b.gray = u->grayFilterObjects[i] && u->grayFilterObjects[i]->activeSelf();
            }
        }
        if (ShopController* s = ShopController::instance.Get()) {
            seen.selectedMoney = s->GetSelectedMoney();
            const auto* data = Halvex::Core::CORE::Data.Get();
            seen.skinIsSelectedSet =
                data &&
                data->CharacterData == data->allCharacterSets[static_cast<size_t>(s->selectedSkinPanelItem)];
        }
        if (auto* pet = Halvex::Scripts::Main::PetController::PlayerPet()) {
            for (size_t i = 0; i < pet->allPets.size(); ++i) {
                if (pet->allPets[i] && pet->allPets[i]->activeSelf()) seen.petShown = static_cast<int>(i);
            }
            seen.petValue = pet->myValue;
        }
    };
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed), hook));
}

std::vector<json> Custom(const json& result, const std::string& name) {
    std::vector<json> out;
    for (const json& e : Events(result, "analytics", "custom")) {
        if (e["name"] == name) out.push_back(e);
    }
    return out;
}

}  // namespace

// ---- Upgrades ----------------------------------------------------------------------------------

TEST(UpgradeScenario, TheButtonsShowLevelPriceAndTheAdBadgeWhenMoneyIsShort) {
    struct Case {
        const char* name;
        int money;
        bool adBadge;
    } cases[] = {{"400 pays", 400, false}, {"399 does not", 399, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        RunAndLook(StartScreen({{"Money", c.money}}), seen);
        for (const ButtonLook& b : seen.buttons) {
            EXPECT_EQ(b.level, "等级 1");
            EXPECT_EQ(b.price, "400");
            EXPECT_EQ(b.adBadge, c.adBadge);
            EXPECT_EQ(b.priceBadge, !c.adBadge);
            EXPECT_FALSE(b.gray);
        }
    }
}

TEST(UpgradeScenario, TwoStartCountPurchasesStoreLevelThreeAndValueTwentyOne) {
    json s = StartScreen({{"Money", 1500}});
    Press(s, 0.5, UpgradeButton(2));
    Press(s, 0.8, UpgradeButton(2));
    const json r = RunSim(s);
    EXPECT_EQ(r["store"]["upgrade2_levelbutton"], 3);
    EXPECT_EQ(r["store"]["upgrade2_level"], 21);
    EXPECT_EQ(r["store"]["Money"], 400);
    EXPECT_EQ(r["player"]["myValue"], 20);  // start value = effect value - 1, redrawn at once
    const std::vector<json> paid = Events(r, "analytics", "transaction");
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0]["amount"], -400);
    EXPECT_EQ(paid[0]["balance"], 1100);
    EXPECT_EQ(paid[1]["amount"], -700);
    EXPECT_EQ(paid[1]["balance"], 400);
    EXPECT_EQ(paid[1]["source"], "upgrade2_price");
    EXPECT_EQ(paid[1]["level"], 4);
    const std::vector<json> events = Custom(r, "StartCount_Upgrade");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["params"]["StartCount_Upgrade"], 21);
    EXPECT_EQ(Haptics(r), (std::vector<std::string>{"medium", "medium"}));
}

TEST(UpgradeScenario, EachUpgradeChargesItsOwnListAndTheTopStepTurnsToMax) {
    // Level 19 charges entry 18 of the default list (30400); entry 19 is never charged.
    json s = StartScreen({{"Money", 40000}, {"upgrade1_levelbutton", 19}, {"upgrade4_levelbutton", 2}});
    s["tuning"]["UpgradePrice_Range"] = "10*20*30";
    Press(s, 0.5, UpgradeButton(1));
    Press(s, 0.8, UpgradeButton(4));
    Press(s, 1.1, UpgradeButton(1));  // at 20: nothing
    Seen seen;
    const json r = RunAndLook(s, seen);
    EXPECT_EQ(r["store"]["upgrade1_levelbutton"], 20);
    EXPECT_EQ(r["store"]["upgrade4_levelbutton"], 3);
    EXPECT_EQ(r["store"]["Money"], 40000 - 30400 - 20);
    EXPECT_EQ(seen.buttons[1].price, "MAX");
    EXPECT_EQ(seen.buttons[1].level, "等级 20");
    EXPECT_TRUE(seen.buttons[1].gray);
    EXPECT_EQ(Events(r, "analytics", "transaction").size(), 2u);
}

TEST(UpgradeScenario, ARewardedFireRatePurchaseIsAppliedAtOnceAndReportsHalfTheLevel) {
    json s = StartScreen({{"Money", 0}, {"upgrade3_levelbutton", 4}, {"upgrade3_level", 4}});
    Press(s, 0.5, UpgradeButton(3));
    const json r = RunSim(s);
    EXPECT_EQ(r["store"]["upgrade3_levelbutton"], 5);
    EXPECT_EQ(r["store"]["upgrade3_level"], 5);
    const std::vector<json> events = Custom(r, "RW_FireRate_Upgrade");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"]["Upgrade_Level"], 2);
    EXPECT_TRUE(Events(r, "analytics", "transaction").empty());  // no money changed hands
    // Applied on top of what the player holds: 0.3 - 4/500 at its creation, - 5/500 now.
    EXPECT_NEAR(r["player"]["fireRate"].get<double>(), 0.3 - 4.0 / 500 - 5.0 / 500, 1e-5);
}

TEST(UpgradeScenario, AnAdGrantsOneLevelPerGrantingOutcomeWhateverTheTapsAndOrder) {
    // Taps every frame for two seconds on a button the money cannot pay; ads end one frame after
    // they open, in every order of outcomes. Skipped ads grant nothing; finished and failed ones
    // one level each, and never more.
    const std::vector<std::vector<std::string>> orders{
        {"finished"}, {"skipped", "finished", "failed"}, {"failed", "skipped"}, {"skipped"}};
    for (const auto& outcomes : orders) {
        SCOPED_TRACE(json(outcomes).dump());
        json s = StartScreen({{"Money", 0}}, 3);
        s["ads"] = {{"ready", true}, {"outcomes", outcomes}};
        for (int f = 30; f < 150; ++f) Press(s, f / 60.0, UpgradeButton(0));
        const json r = RunSim(s);
        int granting = 0;
        for (const json& e : Events(r, "ads")) {
            const std::string t = e.value("type", "");
            granting += (t == "finished" || t == "failed") ? 1 : 0;
        }
        EXPECT_EQ(r["store"].value("upgrade0_levelbutton", 1), 1 + granting);
        EXPECT_EQ(static_cast<int>(Custom(r, "RW_StartBullet_Upgrade").size()), granting);
        if (outcomes == std::vector<std::string>{"skipped"}) {
            EXPECT_EQ(granting, 0);
        }
    }
}

TEST(UpgradeScenario, InTestModeEveryPressGrantsAndNothingIsCountedOrSent) {
    struct Case {
        const char* name;
        bool scenarioTestMode;
        json tuning;
    } cases[] = {{"scenario", true, json::object()}, {"configuration", false, {{"sdk.TestMode", "true"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = StartScreen({{"Money", 0}});
        s["ads"] = {{"ready", true}, {"testMode", c.scenarioTestMode}};
        for (const auto& [k, v] : c.tuning.items()) s["tuning"][k] = v;
        for (int k = 0; k < 4; ++k) Press(s, 0.5 + 0.1 * k, UpgradeButton(2));
        const json r = RunSim(s);
        EXPECT_EQ(r["store"]["upgrade2_levelbutton"], 5);
        EXPECT_EQ(r["store"]["upgrade2_level"], 41);
        EXPECT_FALSE(r["store"].contains("RW_Counter"));
        EXPECT_TRUE(Events(r, "crash").empty());
        EXPECT_TRUE(Events(r, "ads").empty());  // no ad was asked for
        EXPECT_EQ(Custom(r, "RW_StartCount_Upgrade").size(), 4u);
    }
}

TEST(UpgradeScenario, APriceListWithBadPiecesChargesTheBuiltInPriceThere) {
    // "abc" and "0" are no prices: the built-in 700 and 1200 stand in; the rest is as given.
    struct Case {
        const char* name;
        int level;
        int charged;
    } cases[] = {{"good piece", 1, 450}, {"not a number", 2, 700}, {"zero", 3, 1200}, {"missing", 5, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = StartScreen({{"Money", 5000}, {"upgrade1_levelbutton", c.level}});
        s["tuning"]["UpgradePrice_Income"] = "450*abc*0*1900";
        Press(s, 0.5, UpgradeButton(1));
        const json r = RunSim(s);
        EXPECT_EQ(r["store"]["Money"], 5000 - c.charged);
        EXPECT_EQ(r["store"]["upgrade1_levelbutton"], c.level + 1);
    }
}

TEST(UpgradeScenario, TheAutopilotBuysTheCheapestItCanPayBeforeItPlays) {
    json s = StartScreen({{"Money", 1200}, {"upgrade0_levelbutton", 2}}, 9);
    s["autopilot"] = true;
    s["tuning"].erase("OfferDelay");  // it declines the start offer as well
    const json r = RunSim(s);
    // 400 each for upgrades 1 to 3 (lowest index first); 700 for bullet count is then too dear.
    EXPECT_EQ(r["store"]["Money"], 0);
    EXPECT_EQ(r["store"]["upgrade1_levelbutton"], 2);
    EXPECT_EQ(r["store"]["upgrade2_levelbutton"], 2);
    EXPECT_EQ(r["store"]["upgrade3_levelbutton"], 2);
    EXPECT_EQ(r["store"]["upgrade0_levelbutton"], 2);
    EXPECT_EQ(Events(r, "analytics", "level_started").size(), 1u);
}

// ---- Shop --------------------------------------------------------------------------------------

TEST(ShopScenario, AFreshInstallSelectsTheDefaultLooksAndOffersMoneyStylesForAnAd) {
    json s = StartScreen(json::object());
    Press(s, 0.5, "buttonShop");
    Press(s, 0.8, "allTopButtons[2]");
    Press(s, 1.1, "moneyPanelItems[2]");
    Seen seen;
    const json r = RunAndLook(s, seen);
    const json& st = r["store"];
    EXPECT_EQ(st["FirstTimeInShop"], 1);
    for (const char* k : {"SkinPanelItem_0", "TrailPanelItem_0", "MoneyPanelItem_0"})
        EXPECT_EQ(st[k], "Selected");
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(st["MoneyPanelItem_" + std::to_string(i)], "Unlocked");
    EXPECT_FALSE(st.contains("SkinPanelItem_1"));
    EXPECT_FALSE(st.contains("PetPanelItem_0"));
    EXPECT_EQ(seen.selectedMoney, 2);  // previewed on the numbers until the shop refreshes
    EXPECT_EQ(seen.petShown, -1);
    EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];
}

TEST(ShopScenario, AMoneyStyleTakenWithAnAdIsWornAndStillWornAfterARestart) {
    json s = StartScreen(json::object());
    Press(s, 0.5, "buttonShop");
    Press(s, 0.8, "allTopButtons[2]");
    Press(s, 1.1, "moneyPanelItems[3]");
    Press(s, 1.4, "freeButton");
    Press(s, 1.8, "buttonBacktoMenu");
    const json r = RunSim(s);
    EXPECT_EQ(r["store"]["MoneyPanelItem_3"], "Selected");
    EXPECT_EQ(r["store"]["MoneyPanelItem_0"], "Obtained");
    const std::vector<json> item = Custom(r, "RW_Shop_Item");
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(item[0]["params"]["Currency_ID"], 3);
    const std::vector<json> kind = Custom(r, "RW_Currency");
    ASSERT_EQ(kind.size(), 1u);
    EXPECT_EQ(kind[0]["params"]["Location"], "Shop");

    // The next start of the application: the store is all that carries the choice.
    json again = StartScreen(r["store"], 1);
    Seen seen;
    RunAndLook(again, seen);
    EXPECT_EQ(seen.selectedMoney, 3);
}

TEST(ShopScenario, APreviewedSkinEndsWhenTheShopIsLeftAndAnOwnedOneIsWorn) {
    struct Case {
        const char* name;
        const char* status;
        const char* afterStore;
    } cases[] = {{"unlocked: preview only", "Unlocked", "Unlocked"},
                 {"obtained: worn", "Obtained", "Selected"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = StartScreen({{"SkinPanelItem_4", c.status}});
        Press(s, 0.5, "buttonShop");
        Press(s, 0.8, "skinPanelItems[4]");
        Press(s, 1.2, "buttonBacktoMenu");
        Seen seen;
        const json r = RunAndLook(s, seen);
        EXPECT_EQ(r["store"]["SkinPanelItem_4"], c.afterStore);
        EXPECT_TRUE(seen.skinIsSelectedSet);
    }
}

TEST(ShopScenario, APetTakenWithAnAdRunsBesideThePlayerAfterARestartAndFiresItsNumber) {
    json s = StartScreen({{"PetPanelItem_2", "Unlocked"}});
    Press(s, 0.5, "buttonPetShop");
    Press(s, 0.8, "petPanelItems[2]");
    Press(s, 1.1, "petPanelFreeButton");
    Press(s, 1.1, "petPanelFreeButton");  // a second tap in the same frame grants nothing more
    Press(s, 1.5, "buttonBackFromPetPanel");
    const json r = RunSim(s);
    EXPECT_EQ(r["store"]["PetPanelItem_2"], "Selected");
    EXPECT_EQ(Custom(r, "RW_Pet").size(), 1u);
    EXPECT_EQ(Custom(r, "RW_Shop_Item")[0]["params"]["Pet_ID"], 2);

    json next = r["store"];
    next["LastLevel"] = 0;  // the first level: no start offer before play
    json again = StartScreen(next, kPlayAt + 1.5);
    again["tuning"].erase("OfferDelay");
    Press(again, kPlayAt, "buttonPlay");
    Seen seen;
    const json played = RunAndLook(again, seen);
    EXPECT_EQ(seen.petShown, 2);
    EXPECT_EQ(seen.petValue, 3);
    bool petBullet = false;
    for (const json& b : played["track"]["bullets"]) petBullet = petBullet || b["myDamage"] == 3;
    EXPECT_TRUE(petBullet) << played["track"]["bullets"];
}

TEST(ShopScenario, WithNoPetWornAnOwnedPetZeroIsPutOn) {
    Seen seen;
    const json r = RunAndLook(StartScreen({{"PetPanelItem_0", "Obtained"}}, 1), seen);
    EXPECT_EQ(r["store"]["PetPanelItem_0"], "Selected");
    EXPECT_EQ(seen.petShown, 0);
    EXPECT_EQ(seen.petValue, 1);
}

TEST(ShopScenario, StoredTextThatIsNoStatusReadsAsTheNearestStatusOrLocked) {
    // "selected " (case, space) is the selected skin; "Sold" is no status: locked, never worn.
    Seen seen;
    const json r = RunAndLook(StartScreen({{"FirstTimeInShop", 1},
                                           {"SkinPanelItem_0", "Obtained"},
                                           {"SkinPanelItem_3", " selected "},
                                           {"MoneyPanelItem_0", "Sold"},
                                           {"MoneyPanelItem_2", "Selected"}},
                                          1),
                              seen);
    EXPECT_EQ(seen.selectedMoney, 2);
    EXPECT_TRUE(seen.skinIsSelectedSet);
    EXPECT_EQ(r["store"]["SkinPanelItem_3"], " selected ");  // the store is left as it was
    EXPECT_EQ(r["store"]["MoneyPanelItem_0"], "Sold");
}
