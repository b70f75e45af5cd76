// The track props and the special traversal as a player meets them, through the scenario runner
// on hand-made levels: the number rides a rail and a jump pad and lands steerable, an in-place
// jumper throws its digits straight up and it lands in its lane, the dead zone fails the level
// once, a chest key picked up on three levels opens the chest room, a collectable is tried on (a
// pet one is offered at the level end and kept only when taken), and the road goes after a chest
// ending's finish line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"
#include "game/player/pet_controller.h"
#include "game/track/ground_control.h"
#include "game/ui/ui_manager.h"
#include "scenario_fixture.h"

using namespace scenario_fixture;
using Halvex::Scripts::Main::PlayerController;

namespace {

// What the player does, frame by frame, read from the game (the result holds only where it ends).
struct PlayerFrame {
    double t = 0;
    glm::vec3 body{0};
    glm::vec3 root{0};
    float digitsY = 0;
    bool jumping = false;
    bool onRail = false;
};

json RunTraced(const json& s, std::vector<PlayerFrame>& frames,
               const std::function<void(const dd::ScenarioFrame&)>& also = {}) {
    frames.clear();
    auto parsed = dd::ParseScenario(s.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "scenario refused: " << *error;
        return json::object();
    }
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (also) also(f);
        const PlayerController* p = PlayerController::Instance.Get();
        if (!p || f.last) return;
        PlayerFrame pf;
        pf.t = f.time;
        pf.body = p->body()->position();
        pf.root = p->transform()->position();
        pf.digitsY = p->digitsTransform->localPosition().y;
        pf.jumping = p->isJumpState;
        pf.onRail = p->isRailState;
        frames.push_back(pf);
    }));
}

// Past the first level the start screen shows an offer over the play button: only the plain start
// offer comes (the pack, multi-shot and bonus offers' rates are 0); it is declined, then play is
// pressed (the presses the screen is not ready for only add warnings).
void DeclineTheStartOffer(json& s) {
    for (const char* rate : {"MegaOffer_LevelRate", "SingleOffer_LevelRate", "MultiShot_LevelRate", "BonusOffer_LevelRate"})
        s["tuning"][rate] = 0;
    TapUntilTaken(s, "startOfferNoThanksButton", 2.0, 6.0, 0.5);
    TapUntilTaken(s, "buttonPlay", 3.0, 8.0, 0.5);
}

}  // namespace

TEST(PropsScenario, TheNumberRidesARailAndAJumpPadAndLandsSteerableOnTheRoad) {
    json level = Level({Entry("Rail", 0, 8),
                        Entry("JumperPlatform", 0, 30,
                              json{{"jumpPower", 3.5}, {"targetPlatform", {{"x", 0}, {"y", 0}, {"z", 12}}}}),
                        Finish(90)});
    json s = PlayLevel(level, 9.0);
    s["store"] = {{"upgrade2_level", 11}};
    Drag(s, 7.5, 260);  // after the landing
    std::vector<PlayerFrame> f;
    json r = RunTraced(s, f);
    EXPECT_EQ(r["state"], "OnGame");
    double railFrom = -1, railTo = -1, flightFrom = -1, flightTo = -1;
    float highestOnRail = 0, highestInFlight = 0;
    for (const PlayerFrame& p : f) {
        if (p.onRail) {
            if (railFrom < 0) railFrom = p.t;
            railTo = p.t;
            highestOnRail = std::max(highestOnRail, p.body.y);
        }
        if (p.jumping && p.root.z > 25) {
            if (flightFrom < 0) flightFrom = p.t;
            flightTo = p.t;
            highestInFlight = std::max(highestInFlight, p.root.y);
        }
    }
    ASSERT_GT(railFrom, 0) << "never got on the rail";
    EXPECT_GT(railTo - railFrom, 1.2) << "rode it most of its 12 units";
    EXPECT_GT(highestOnRail, 0.25f) << "up on the bar, not on the road";
    ASSERT_GT(flightFrom, 0) << "never jumped";
    EXPECT_NEAR(flightTo - flightFrom, 1.2, 0.1);
    EXPECT_GT(highestInFlight, 3.0f);
    const PlayerFrame& landed = *std::find_if(f.begin(), f.end(), [&](const PlayerFrame& p) { return p.t > flightTo; });
    EXPECT_NEAR(landed.root.z, 42, 0.6) << "on the target, 12 units on";
    EXPECT_NEAR(landed.body.y, 0, 0.05) << "back on the road";
    EXPECT_FALSE(landed.onRail);
    EXPECT_GT(f.back().body.x, 0.8f) << "steered after landing";
}

TEST(PropsScenario, AnInPlaceJumperThrowsTheDigitsStraightUpAndTheNumberLandsInItsLane) {
    json level = Level({Entry("InGameJumper", 0, 8, json{{"jumpPower", 3}}), Finish(80)});
    json s = PlayLevel(level, 6.0);
    s["store"] = {{"upgrade2_level", 11}};
    Drag(s, 5.0, 260);
    std::vector<PlayerFrame> f;
    RunTraced(s, f);
    double from = -1, to = -1;
    float top = -1;
    float xAt = 0;
    for (const PlayerFrame& p : f) {
        if (!p.jumping) continue;
        if (from < 0) {
            from = p.t;
            xAt = p.body.x;
        }
        to = p.t;
        top = std::max(top, p.digitsY);
        EXPECT_NEAR(p.body.x, xAt, 1e-4f) << "straight up, in its lane";
    }
    ASSERT_GT(from, 0) << "never jumped";
    EXPECT_NEAR(top, 3.0f, 0.05f);
    EXPECT_NEAR(to - from, 1.4, 0.05) << "0.7 s up and 0.7 s down";
    EXPECT_NEAR(f.back().digitsY, -0.55f, 1e-3f) << "the row back at its rest";
    EXPECT_GT(f.back().root.z, 20) << "it ran on meanwhile";
    EXPECT_GT(f.back().body.x, 0.8f) << "steerable again";
}

TEST(PropsScenario, TheDeadZoneFailsTheLevelOnce) {
    json s = PlayLevel(Level({Entry("Deadzone", 0, 10), Entry("Deadzone", 0, 13), Finish(60)}), 8.0);
    json r = RunSim(s);
    EXPECT_EQ(r["state"], "Fail");
    EXPECT_EQ(Events(r, "analytics", "level_failed").size(), 1u);
    EXPECT_EQ(Events(r, "analytics", "level_completed").size(), 0u);
}

TEST(PropsScenario, AKeyPickedUpOnThreeLevelsOpensTheChestRoomAtTheThirdLevelsEnd) {
    // Every level carries its key (rate 1), lying inactive in the level until the level manager
    // shows it. Each level is played to its win and the next starts from the store it left.
    json level = Level({Entry("ChestKey", 0, 8, nullptr, false), Finish(40)});
    json store = {{"LastLevel", 0}, {"Money", 0}};
    for (int played = 0; played < 3; ++played) {
        SCOPED_TRACE(played);
        json s = PlayLevel(level, 40);
        s["resources"] = json::object();
        for (int k = 0; k < 5; ++k) s["resources"]["Levels/Level " + std::to_string(k)] = level;
        s["tuning"] = {{"ChestKey_Shown_Rate", 1}, {"Level_Sort", "1*2*3*4*5"}};
        DeclineTheStartOffer(s);
        s["store"] = store;
        s["until"] = played < 2 ? json{{"state", "Win"}} : json{{"panel", "chestRoomPanel"}, {"seconds", 40}};
        const json r = RunSim(s);
        const std::vector<std::string> sounds = Sounds(r);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "KeyCollect"), 1);
        EXPECT_EQ(r["store"]["KeyStatus" + std::to_string(played + 1)], 1);
        store = r["store"];
        if (played < 2) {
            EXPECT_EQ(r["store"]["ChestKeyCounter"], played + 1);
            EXPECT_FALSE(r["store"].contains("isChestAvailable"));
        } else {
            EXPECT_EQ(r["stoppedBy"], "panel") << "the chest room opens at the level's end";
            EXPECT_TRUE(r["store"].contains("isChestAvailable")) << "the third key set the chest flag";
            EXPECT_EQ(r["store"]["ChestKeyCounter"], 0);
        }
    }
    // Replayed, the first level's key is not placed again.
    json s = PlayLevel(level, 6);
    s["resources"] = {{"Levels/Level 0", level}};
    s["tuning"] = {{"ChestKey_Shown_Rate", 1}};
    s["store"] = {{"LastLevel", 0}, {"KeyStatus1", 1}};
    const std::vector<std::string> sounds = Sounds(RunSim(s));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "KeyCollect"), 0);
}

TEST(PropsScenario, ACollectableCarriesAnItemNotOwnedAndTheLevelEndOffersIt) {
    // Level 5 (index 4) carries a skin or trail; skin 1 and trail 1 are owned, so it carries one
    // of the second ones, and the level end offers it.
    json level = Level({Entry("CollectableShopItem", 0, 8, nullptr, false), Finish(40)});
    json s = PlayLevel(level, 40);
    s["resources"] = {{"Levels/Level 4", level}};
    s["store"] = {{"LastLevel", 4}, {"SkinPanelItem_1", "Obtained"}, {"TrailPanelItem_1", "Obtained"}};
    s["tuning"] = json::object();
    DeclineTheStartOffer(s);
    s["until"] = {{"panel", "panelShopOffer"}, {"seconds", 40}};
    const json r = RunSim(s);
    EXPECT_EQ(r["stoppedBy"], "panel");
    const bool skin = r["store"].value("SkinPanelItem_2", "") == "Unlocked";
    const bool trail = r["store"].value("TrailPanelItem_2", "") == "Unlocked";
    EXPECT_TRUE(skin || trail) << r["store"].dump();
    EXPECT_EQ(r["store"]["SkinPanelItem_1"], "Obtained");
}

// The pet of every model the player's pet holds that shows, or -1.
int PetShown() {
    const auto* pet = Halvex::Scripts::Main::PetController::PlayerPet();
    if (!pet) return -1;
    for (size_t i = 0; i < pet->allPets.size(); ++i) {
        if (pet->allPets[i] && pet->allPets[i]->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

TEST(PropsScenario, APetCollectableIsTriedOnOfferedAtTheLevelEndAndKeptOnlyWhenTaken) {
    // Pet 0 is owned, so the collectable carries pet 1. The number runs into it at z 16 and wears
    // it for the rest of the level; the level end offers it for an ad, tapped every quarter second.
    // Taken, it is the pet worn after the reload, granted once; passed up (the ad skipped), it is
    // only unlocked and pet 0 is back.
    json level = Level({Entry("CollectableShopItem", 0, 16, nullptr, false), Finish(40)});
    struct Case {
        const char* outcome;
        const char* stored;
        int wornAfter;
        size_t granted;
    } cases[] = {{"finished", "Selected", 1, 1},
                 {"skipped", "Unlocked", 0, 0},
                 {"failed", "Selected", 1, 1}};  // an ad that fails to show grants, as all of the game's do
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        json s = PlayLevel(level, 40);
        s["store"] = {{"upgrade2_level", 16}, {"PetPanelItem_0", "Obtained"}};
        s["tuning"] = {{"Collectable_Item_Rate", 0}, {"Collectable_Pet_Rate", 1}};
        s["ads"] = {{"outcomes", json::array({c.outcome})}};
        TapUntilTaken(s, "shopOfferGetButton", 11.75, 14, 0.25);
        // The plain claim: the ads' outcome is the offer's alone.
        TapUntilTaken(s, "levelEndPopupNoThanks", 15, 20, 0.25);
        TapUntilTaken(s, "buttonLevelEarnGet", 17, 26, 0.25);
        // Past the reload the next level's start screen stands with the pet worn.
        s["until"] = {{"seconds", 26}};
        int before = -2, tried = -2, offered = -2, after = -2;
        std::vector<PlayerFrame> f;
        const json r = RunTraced(s, f, [&](const dd::ScenarioFrame& fr) {
            const PlayerController* p = PlayerController::Instance.Get();
            const float z = p ? p->transform()->position().z : 0;
            if (fr.last) after = PetShown();
            else if (fr.time > kPlayAt && z < 10 && before == -2) before = PetShown();
            else if (z > 20 && z < 30 && tried == -2) tried = PetShown();
            auto* ui = dynamic_cast<Halvex::Scripts::Main::UIManager*>(Halvex::Core::CORE::UI.Get());
            if (ui && ui->panelShopOffer && ui->panelShopOffer->activeSelf() && offered == -2)
                offered = ui->collectedItemType == 3 ? ui->collectedItemID : -1;
        });
        EXPECT_EQ(r["reloads"], 1);
        EXPECT_EQ(before, 0) << "the stored pet before the pick-up";
        EXPECT_EQ(tried, 1) << "tried on once picked up";
        EXPECT_EQ(offered, 1) << "the level end offers the pet picked up";
        EXPECT_EQ(after, c.wornAfter) << "the pet worn in the next level";
        EXPECT_EQ(r["store"]["PetPanelItem_1"], c.stored);
        EXPECT_EQ(r["store"]["LastLevel"], 1) << "the level is won either way";
        size_t granted = 0;
        for (const json& e : Events(r, "analytics", "custom")) granted += e["name"] == "RW_Pet";
        EXPECT_EQ(granted, c.granted);
    }
}

TEST(PropsScenario, ARoadPieceGoesOneAndAHalfSecondsAfterAChestEndingsFinishLine) {
    json level = Level({Finish(20)}, 60);
    level["levelObjects"].push_back(Entry("Road", 0, 25, json{{"isInFinishLineGround", true}}));
    json s = PlayLevel(level, 8);
    s["tuning"] = {{"Finish_Chest_System", true}};
    s["store"] = {{"upgrade2_level", 11}};
    double finishAt = -1, goneAt = -1, groundAt = -1;
    std::vector<PlayerFrame> f;
    RunTraced(s, f, [&](const dd::ScenarioFrame& fr) {
        const PlayerController* p = PlayerController::Instance.Get();
        if (p && p->isInFinish && finishAt < 0) finishAt = fr.time;
        engine::Scene* scene = engine::Scene::active();
        if (!scene) return;
        for (const auto& owned : scene->objects()) {
            engine::GameObject* o = owned.get();
            auto* g = o->isDestroyed() ? nullptr : o->GetComponent<Halvex::Scripts::Main::GroundControl>();
            engine::MeshRenderer* r = g ? g->mr.Get() : nullptr;
            if (!r) continue;
            const bool ground = g->isInFinishLineGround;
            if (ground && r->enabled() && groundAt < 0) groundAt = fr.time;
            if (!ground && !r->enabled() && goneAt < 0) goneAt = fr.time;
        }
    });
    ASSERT_GT(finishAt, 0);
    EXPECT_NEAR(goneAt - finishAt, 1.5, 0.05);
    EXPECT_NEAR(groundAt - finishAt, 1.5, 0.05);
}
