// The finish chest of the chest ending, played by the autopilot: its health carried over level
// loads in the store, the 5-unit rule, the prizes granted once, the next chest of the list, and
// the camera's finish view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "game/core/camera_manager.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"
#include "game/track/chest_controller.h"
#include "scenario_fixture.h"

namespace {

using namespace scenario_fixture;
using Halvex::Scripts::Main::ChestController;

json ChestList(int health, const json& prizes) {
    json chest = {
        {"chestType", "silver"},       {"chestLevel", 1},      {"blockCount", 3}, {"chestHealth", health},
        {"blockValues", {1, 1, 1, 1}}, {"chestPrizes", prizes}};
    json next = chest;
    next["chestType"] = "gold";
    next["chestLevel"] = 2;
    next["chestHealth"] = 500;
    return json{{"data", {chest, next}}};
}

json DefaultPrizes() {
    return json::array({{{"prizeType", "money"}, {"prizeValue", 100}},
                        {{"prizeType", "skin"}, {"prizeValue", 3}},
                        {{"prizeType", "pet"}, {"prizeValue", 3}}});
}

// A strong player (start-count upgrade) on level two, reaching the chest with bullets to spare.
json ChestLevel(const json& list, json store = json::object()) {
    store["LastLevel"] = store.value("LastLevel", 1);
    store["Money"] = store.value("Money", 50);
    store["upgrade2_level"] = store.value("upgrade2_level", 60);
    return json{
        {"seed", 3},         {"firstLoad", false},
        {"store", store},    {"tuning", {{"Finish_Chest_System", true}, {"FinishChest_JSON", list.dump()}}},
        {"autopilot", true}, {"until", {{"state", "Win"}}}};
}

struct ChestTrace {
    int openedFrames = 0;  // frames in which the chest was found open for the first time
    float distanceAtOpen = -1;
    bool sawFinishView = false;  // the camera stood at the finish tilt at some frame
    int healthAtStart = -1;
    std::vector<int> moneySteps;
    // Once open: the model the third prize slot shows among its pets, and whether the prize view's
    // camera draws over the game camera.
    std::string petShown;
    bool vaultCameraDraws = false;
};

json RunChest(const json& s, ChestTrace& t, const std::function<void(ChestController*)>& poke = {}) {
    auto parsed = dd::ParseScenario(s.dump());
    EXPECT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    if (!std::holds_alternative<dd::Scenario>(parsed)) return json::object();
    bool wasOpen = false;
    int lastMoney = -1;
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&,
                                                                           const dd::ScenarioFrame&) {
        ChestController* chest = ChestController::instance.Get();
        if (auto* d = Halvex::Core::CORE::Data.Get()) {
            if (lastMoney >= 0 && d->Money() != lastMoney) t.moneySteps.push_back(d->Money() - lastMoney);
            lastMoney = d->Money();
        }
        if (!chest) return;
        if (t.healthAtStart < 0) t.healthAtStart = Halvex::Core::GameData::CurrentChestHealth();
        if (poke) poke(chest);
        auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
        if (chest->chestOpened && !wasOpen && player) {
            ++t.openedFrames;
            t.distanceAtOpen = glm::distance(chest->transform()->position(), player->transform()->position());
        }
        wasOpen = chest->chestOpened;
        if (chest->chestOpened) {
            if (auto* prizes = chest->chestPrizes.Get(); prizes && prizes->allPets.size() == 3) {
                for (const auto& pet : prizes->allPets[2])
                    if (pet && pet->activeInHierarchy()) t.petShown = pet->name();
            }
            auto* cam = chest->vaultCam ? chest->vaultCam->GetComponent<engine::Camera>() : nullptr;
            auto* main = Halvex::Core::CameraManager::Instance.Get();
            const engine::GameObject* game = main ? main->gameCamera.Get() : nullptr;
            const auto* gameCam = game ? game->GetComponent<engine::Camera>() : nullptr;
            if (cam && cam->isActiveAndEnabled() && gameCam && cam->settings.depth > gameCam->settings.depth)
                t.vaultCameraDraws = true;
        }
        if (auto* cm = Halvex::Core::CameraManager::Instance.Get(); cm && cm->gameCamera) {
            const glm::vec3 e = cm->gameCamera->transform()->eulerAngles();
            if (std::abs(e.x - 30) < 0.5f && std::abs(e.y) < 0.5f) t.sawFinishView = true;
        }
    }));
}

TEST(FinishChest, OpensWithinFiveUnitsGrantsItsPrizesOnceAndTheNextChestIsCurrent) {
    ChestTrace t;
    int presses = 0;
    // The prize pay-out is asked for again, as a second caller would.
    const json r = RunChest(ChestLevel(ChestList(12, DefaultPrizes())), t, [&](ChestController* c) {
        if (c->chestOpened && presses < 3) {
            ++presses;
            c->TakeHit(5);
            c->GiveRewardsToPlayer(0);
        }
    });
    EXPECT_EQ(r["state"], "Win");
    EXPECT_EQ(t.openedFrames, 1);
    EXPECT_GE(t.distanceAtOpen, 0);
    EXPECT_LT(t.distanceAtOpen, 5.0f);
    EXPECT_EQ(r["store"]["CurrentChestHealth"], 0);
    EXPECT_EQ(r["store"]["CurrentChestIndex"], 1);
    EXPECT_EQ(r["store"]["SkinPanelItem_3"], "Selected");
    EXPECT_EQ(r["store"]["PetPanelItem_2"], "Selected") << "pet 3 is the third pet, index 2";
    EXPECT_EQ(t.petShown, "Pet_Bunny") << "the prize shows the shop's third pet model";
    EXPECT_TRUE(t.vaultCameraDraws) << "the opening cuts to the prize view's camera";
    EXPECT_EQ(std::count(t.moneySteps.begin(), t.moneySteps.end(), 100), 1) << "the money prize, once";
    const auto events = Events(r, "analytics", "custom");
    int opened = 0;
    for (const json& e : events) {
        if (e["name"] != "Chest_Opened") continue;
        ++opened;
        EXPECT_EQ(e["level"], 1) << "the stored last level, not + 1";
        EXPECT_EQ(e["params"]["Chest_Type"], "silver");
        EXPECT_EQ(e["params"]["Chest_Value"], 1);
    }
    EXPECT_EQ(opened, 1);
    const auto panels = r["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "chestPrizePanel"), panels.end());
    EXPECT_TRUE(t.sawFinishView) << "the camera kept the finish tilt";
}

TEST(FinishChest, HealthCarriesOverLevelsAndOpensOnlyWhenUsedUpNearby) {
    // A chest too strong for one level: what it lost stays lost in the next scene.
    ChestTrace first;
    const json a = RunChest(ChestLevel(ChestList(400, DefaultPrizes())), first);
    const int left = a["store"]["CurrentChestHealth"].get<int>();
    EXPECT_EQ(first.healthAtStart, 400);
    EXPECT_LT(left, 400);
    EXPECT_GT(left, 0);
    EXPECT_EQ(first.openedFrames, 0);
    EXPECT_EQ(a["store"].value("CurrentChestIndex", 0), 0);

    json s = ChestLevel(ChestList(400, DefaultPrizes()), a["store"]);
    ChestTrace second;
    const json b = RunChest(s, second);
    EXPECT_EQ(second.healthAtStart, left) << "a damaged chest keeps what is left";
    EXPECT_LT(b["store"]["CurrentChestHealth"].get<int>(), left);

    // Its health used up already: hits from 5 units or more leave it shut; the first one nearer
    // opens it.
    json far = ChestLevel(ChestList(400, DefaultPrizes()), {{"CurrentChestHealth", -3}});
    ChestTrace f;
    const json c = RunChest(far, f);
    ASSERT_EQ(f.openedFrames, 1);
    EXPECT_LT(f.distanceAtOpen, 5.0f);
    EXPECT_GT(f.distanceAtOpen, 3.5f) << "it opened with the first hit inside 5 units";
}

TEST(FinishChest, PrizeTypesAsTheListNamesThem) {
    const json prizes = json::array({{{"prizeType", "gems"}, {"prizeValue", 100}},
                                     {{"prizeType", "trail"}, {"prizeValue", 2}},
                                     {{"prizeType", "money"}, {"prizeValue", 7}}});
    ChestTrace t;
    const json r = RunChest(ChestLevel(ChestList(12, prizes), {{"TrailPanelItem_0", "Selected"}}), t);
    ASSERT_EQ(t.openedFrames, 1);
    // Granted together: 100 for the unknown type (money) and 7.
    EXPECT_EQ(std::count(t.moneySteps.begin(), t.moneySteps.end(), 107), 1);
    EXPECT_EQ(r["store"]["TrailPanelItem_2"], "Selected");
    EXPECT_EQ(r["store"]["TrailPanelItem_0"], "Obtained") << "one selected trail";
    EXPECT_EQ(ChestController::InitializePrizeType("pet"), Halvex::Core::ShopItemType::Pet);
    EXPECT_EQ(ChestController::InitializePrizeType(""), Halvex::Core::ShopItemType::Money);
}

}  // namespace
