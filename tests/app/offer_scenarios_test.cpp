// The offers and the special levels played as a tester plays them, through `digitdash sim`: each
// pack appears at the level its rate picks and its card boosts that level; the bonus and the fight
// level are reached from their offers and end as their levels do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "game/player/player_controller.h"
#include "engine/ui/rect_transform.h"
#include "scenario_fixture.h"

namespace {

using json = nlohmann::json;
using namespace scenario_fixture;

// The asset the level index plays with the shipped "Level_Sort" (1-based numbers: 1 2 3 4 5 6 7 ...).
std::string AssetOf(int levelIndex) {
    return "Levels/Level " + std::to_string(levelIndex);
}

// A start screen at level index `lastLevel` (its asset a road to a far finish, so nothing on the
// track changes the player's numbers), the given presses, stopped at `seconds`.
json StartScreen(int lastLevel, std::vector<std::pair<double, std::string>> presses, double seconds) {
    json sc{{"firstLoad", false},
            {"store", {{"LastLevel", lastLevel}}},
            {"resources", {{AssetOf(lastLevel), Level({Finish(400)}, 420)}}},
            {"until", {{"seconds", seconds}}}};
    for (auto& [at, name] : presses) Step(sc, {{"at", at}, {"press", name}});
    return sc;
}

bool HasPanel(const json& result, const std::string& panel) {
    for (const json& p : result["panels"])
        if (p == panel) return true;
    return false;
}

int CountCustom(const json& result, const std::string& name) {
    const auto names = CustomNames(result);
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST(OfferScenarios, EachPackAppearsAtItsLevelAndItsCardBoostsThatLevel) {
    struct Case {
        int lastLevel;  // the level index the rates are checked on
        const char* panel;
        const char* card;     // the card's claim button, pressed once the pack is up
        const char* decline;  // pressed when the claim leaves the pack open
        const char* event;
        int myValue, myBulletValue;
        float fireRate;
    };
    // Default rates: mega every 5th level, single every 3rd, multishot every 7th, bonus every 4th;
    // any other level but the first offers the start offer.
    const std::vector<Case> cases{
        {4, "startPackPanel", "megaOfferStartCountItem", "megaPackNoThanksButton", "RW_StartAs_MegaPack", 250,
         1, 0.3f},
        {2, "startPackPanel", "singleOfferItem", nullptr, "RW_BulletCount_SinglePack", 0, 1 + 3, 0.3f},
        {6, "multiShotOfferPanel", "multiShotOfferItem", nullptr, "RW_MultiShot_Offer", 0, 1, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel + std::string(" at level index ") + std::to_string(c.lastLevel));
        std::vector<std::pair<double, std::string>> presses{{1.5, c.card}};
        if (c.decline) presses.emplace_back(3.6, c.decline);
        presses.emplace_back(4.0, "buttonPlay");
        json sc = StartScreen(c.lastLevel, presses, 4.6);
        sc["tuning"] = {{"SingleOffer_BulletCount_Rate", 100}};
        const json r = RunSim(sc);
        EXPECT_TRUE(HasPanel(r, c.panel));
        EXPECT_EQ(r["warnings"].size(), 0u) << r["warnings"].dump();
        EXPECT_EQ(CountCustom(r, c.event), 1);
        EXPECT_EQ(r["state"], "OnGame");
        EXPECT_EQ(r["player"]["myValue"], c.myValue);
        EXPECT_EQ(r["player"]["myBulletValue"], c.myBulletValue);
        EXPECT_NEAR(r["player"]["fireRate"].get<double>(), c.fireRate, 1e-4);
    }
}

TEST(OfferScenarios, OtherLevelsOfferTheBonusLevelOrTheStartOfferAndTheFirstNothing) {
    struct Case {
        int lastLevel;
        const char* shown;  // nullptr: no offer
    };
    const std::vector<Case> cases{{3, "panelBonusOffer"}, {1, "startOfferPanel"}, {0, nullptr}};
    const std::vector<std::string> offers{"startPackPanel", "multiShotOfferPanel", "panelBonusOffer",
                                          "startOfferPanel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        const json r = RunSim(StartScreen(c.lastLevel, {}, 2));
        for (const std::string& o : offers) EXPECT_EQ(HasPanel(r, o), c.shown && o == c.shown) << o;
    }
}

TEST(OfferScenarios, ACardLevelRisesOverReloadsAndStopsAtTheCap) {
    // Five mega packs in a row (level index 4 replayed by starting there each time): the start
    // value card offers 250, 400, 600, 750, 900 and then 900 again.
    json store{{"LastLevel", 4}};
    std::vector<int> values;
    for (int i = 0; i < 6; ++i) {
        json sc = StartScreen(
            4, {{1.5, "megaOfferStartCountItem"}, {3.6, "megaPackNoThanksButton"}, {4.0, "buttonPlay"}}, 4.3);
        sc["store"] = store;
        const json r = RunSim(sc);
        values.push_back(r["player"]["myValue"]);
        store = r["store"];
        store["LastLevel"] = 4;
    }
    EXPECT_EQ(values, (std::vector<int>{250, 400, 600, 750, 900, 900}));
    EXPECT_EQ(store["MegaPack_Level_0"], 5);
}

TEST(OfferScenarios, BonusLevelFromItsOfferEndsInTheMoneyShower) {
    json sc{{"firstLoad", false},
            {"store", {{"LastLevel", 3}, {"Money", 100}}},
            {"autopilot", true},
            {"until", {{"panel", "fightEndPanel"}}}};
    // The autopilot taps every way on; the offer's claim comes first.
    Step(sc, {{"at", 1.4}, {"press", "bonusOfferGetButton"}});
    const json r = RunSim(sc);
    EXPECT_EQ(r["stoppedBy"], "panel");
    EXPECT_TRUE(r["level"]["isBonusLevel"].get<bool>());
    EXPECT_EQ(r["level"]["asset"], "Extras/Bonus Level");
    EXPECT_EQ(r["level"]["levelText"], "奖励关卡");
    EXPECT_EQ(CountCustom(r, "RW_Bonus_Level"), 1);
    EXPECT_EQ(r["store"]["BonusOfferAvailable"], 0);
    // The shower pays what its coins bring, and saves it.
    EXPECT_GT(r["money"].get<int>(), 100);
    EXPECT_EQ(r["store"]["Money"], r["money"]);
}

TEST(OfferScenarios, TheBonusLevelsEndShowsItsWinCardWhoseButtonLeadsOn) {
    // After the shower the end panel opens with the card of a won run; its button reloads the
    // game scene into the next regular level. (A dim with no card left the player stuck.)
    json sc{{"firstLoad", false},
            {"store", {{"LastLevel", 3}, {"Money", 100}}},
            {"autopilot", true},
            {"until", {{"panel", "fightEndPanel"}}}};
    Step(sc, {{"at", 1.4}, {"press", "bonusOfferGetButton"}});
    json r = RunSim(sc);
    ASSERT_EQ(r["stoppedBy"], "panel");
    const double endAt = r["time"].get<double>();
    sc["until"] = {{"reloads", 1}, {"seconds", endAt + 6}};
    TapUntilTaken(sc, "fightEndContinueWin", endAt + 0.5, endAt + 3, 0.5);
    bool lostCardShown = false;
    auto parsed = dd::ParseScenario(sc.dump());
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    std::string out = dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame&) {
        engine::Scene* scene = engine::Scene::active();
        engine::GameObject* lost = scene ? scene->Find("fightEndContinueLose", true) : nullptr;
        lostCardShown = lostCardShown || (lost && lost->activeInHierarchy());
    });
    r = json::parse(out);
    EXPECT_EQ(r["stoppedBy"], "reloads");
    EXPECT_FALSE(lostCardShown) << "the card of a lost fight shows after a won bonus level";
}

TEST(OfferScenarios, FightLevelFromTheOfferAfterAPayoutPlaysOnceWithItsOpponent) {
    // The third level won, claimed plainly: the fight offer replaces the reload.
    json sc{{"firstLoad", false},
            {"store", {{"LastLevel", 2}}},
            {"tuning", {{"SingleOffer_LevelRate", 0}}},
            {"resources", {{AssetOf(2), Level({Finish(12)}, 80)}}},
            {"until", {{"reloads", 1}}}};
    Step(sc, {{"at", 3.5}, {"press", "startOfferNoThanksButton"}});
    Step(sc, {{"at", 3.8}, {"press", "buttonPlay"}});
    TapUntilTaken(sc, "levelEndPopupNoThanks", 9, 19, 0.25);
    TapUntilTaken(sc, "buttonLevelEarnGet", 11, 21, 0.25);
    TapUntilTaken(sc, "fightGetButton", 14, 24, 0.1);
    json r = RunSim(sc);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    EXPECT_TRUE(HasPanel(r, "fightPanel"));
    EXPECT_EQ(CountCustom(r, "RW_FightBoss"), 1);
    for (const json& e : Events(r, "analytics", "custom")) {
        if (e["name"] == "RW_FightBoss") {
            EXPECT_EQ(e["level"], 3);
        }
    }
    EXPECT_EQ(r["store"]["FightLevelEnable"], 1);
    const int flag = r["store"]["selectedFlag"], name = r["store"]["selectedName"];
    EXPECT_TRUE(flag >= 0 && flag < 7 && name >= 0 && name < 15);

    // The next scene plays the fight level and clears the flag a second in.
    sc["until"] = {{"seconds", r["time"].get<double>() + 2.5}};
    r = RunSim(sc);
    EXPECT_TRUE(r["level"]["isFightLevel"].get<bool>());
    EXPECT_EQ(r["level"]["asset"], "Extras/Fight Level");
    EXPECT_EQ(r["level"]["levelText"], "Boss关卡");
    EXPECT_EQ(r["store"]["FightLevelEnable"], 0);
}

TEST(OfferScenarios, AnOfferDueWhileTheShopIsOpenWaitsForTheStartScreenAfterAReload) {
    // Level index 1 played and claimed; the next scene (index 2) is due the single pack one second
    // in ("OfferDelay"). The player is in the shop by then: the pack waits, over a reload as on a
    // first scene, until the player is back on the start screen.
    json sc{{"firstLoad", false},
            {"store", {{"LastLevel", 1}}},
            {"resources", {{AssetOf(1), Level({Finish(12)}, 80)}, {AssetOf(2), Level({Finish(400)}, 420)}}},
            {"until", {{"reloads", 1}}}};
    Step(sc, {{"at", 3.5}, {"press", "startOfferNoThanksButton"}});
    Step(sc, {{"at", 3.8}, {"press", "buttonPlay"}});
    TapUntilTaken(sc, "levelEndPopupNoThanks", 9, 12, 0.25);
    TapUntilTaken(sc, "buttonLevelEarnGet", 11, 13.5, 0.25);
    json r = RunSim(sc);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    const double reloadAt = r["time"].get<double>();
    ASSERT_GT(reloadAt, 13.5) << "the second scene's presses come after the first one's taps";
    EXPECT_FALSE(HasPanel(r, "startPackPanel"));

    Step(sc, {{"at", reloadAt + 0.4}, {"press", "buttonShop"}});
    Step(sc, {{"at", reloadAt + 1.6}, {"press", "allTopButtons[1]"}});
    sc["until"] = {{"seconds", reloadAt + 3.0}};
    r = RunSim(sc);
    EXPECT_EQ(r["level"]["number"], 3);
    EXPECT_FALSE(HasPanel(r, "startPackPanel")) << "no offer over the open shop";
    EXPECT_EQ(r["state"], "PreGame");

    Step(sc, {{"at", reloadAt + 3.0}, {"press", "buttonBacktoMenu"}});
    sc["until"] = {{"seconds", reloadAt + 3.8}};
    r = RunSim(sc);
    EXPECT_TRUE(HasPanel(r, "startPackPanel")) << "the offer comes once the start screen is back";
    for (const json& w : r["warnings"]) {
        const std::string text = w.get<std::string>();
        for (const char* button : {"buttonShop", "allTopButtons", "buttonBacktoMenu"})
            EXPECT_EQ(text.find(button), std::string::npos) << text;
    }
}

// The box a UI element covers as drawn, in canvas units.
engine::Rect DrawnBox(engine::GameObject* o) {
    glm::vec2 c[4];
    o->GetComponent<engine::RectTransform>()->GetCanvasCorners(c);
    glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(OfferScenarios, TheStartScreensTitleStepsBackWhileAnOfferIsUpAndReturnsAfter) {
    // The big title shows through the dim and would tangle with the offer's ribbon and line.
    struct Case {
        int lastLevel;
        const char* panel;
        const char* decline;
    } cases[] = {{1, "startOfferPanel", "startOfferNoThanksButton"},
                 {3, "panelBonusOffer", "panelBonusNoThanks"},
                 {4, "startPackPanel", "megaPackNoThanksButton"},
                 {6, "multiShotOfferPanel", "multiShotNoThanksButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        auto parsed = dd::ParseScenario(StartScreen(c.lastLevel, {{3.6, c.decline}}, 4.6).dump());
        ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
        int framesWithBoth = 0, framesWithOffer = 0;
        bool titleBefore = false, titleAfter = false;
        dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
            engine::Scene* scene = engine::Scene::active();
            engine::GameObject* offer = scene->Find(c.panel, true);
            engine::GameObject* title = scene->Find("Title", true);
            if (!offer || !title || title->transform()->parent()->gameObject()->name() != "TitleGroup") return;
            const bool offerUp = offer->activeInHierarchy(), titleUp = title->activeInHierarchy();
            if (f.time < 0.5) titleBefore = titleUp;
            if (f.last) titleAfter = titleUp && !offerUp;
            framesWithOffer += offerUp;
            framesWithBoth += offerUp && titleUp;
        });
        EXPECT_TRUE(titleBefore) << "the start screen shows its title";
        EXPECT_GT(framesWithOffer, 30);
        EXPECT_EQ(framesWithBoth, 0);
        EXPECT_TRUE(titleAfter) << "the title is back once the offer is declined";
    }
}

// Lays the screens out for a window of `size` for the length of a look (the UI follows the input
// module's screen size, the 3D view the camera's).
struct ScreenSize {
    explicit ScreenSize(glm::ivec2 size) : before(engine::Input::screenSize()) { Set(size); }
    ~ScreenSize() { Set(before); }
    static void Set(glm::ivec2 s) {
        engine::Input::SetScreenSize(s.x, s.y);
        engine::Camera::SetScreenSize(s.x, s.y);
    }
    glm::ivec2 before;
};

// Phones of 16:9 and of 20:9 (most phones sold now).
const glm::ivec2 kPhones[] = {{540, 960}, {720, 1600}};

TEST(OfferScenarios, TheDeclineStandsClearOfThePlayButtonAndTheHintUnderTheDim) {
    // Every start-screen offer opens over the start screen, whose play button and steering hint
    // still show through the dim: the decline, once grown in, must not sit on either of them.
    struct Case {
        int lastLevel;
        const char* decline;
    } cases[] = {{1, "startOfferNoThanksButton"},
                 {3, "panelBonusNoThanks"},
                 {4, "megaPackNoThanksButton"},
                 {6, "multiShotNoThanksButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decline);
        auto parsed = dd::ParseScenario(StartScreen(c.lastLevel, {}, 4.0).dump());
        ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
        bool looked = false;
        dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
            if (!f.last) return;
            engine::Scene* scene = engine::Scene::active();
            engine::GameObject* decline = scene->Find(c.decline, true);
            engine::GameObject* main = scene->Find("panelMain", true);
            ASSERT_TRUE(decline && main);
            ASSERT_TRUE(decline->activeInHierarchy()) << "the decline has not grown in";
            for (glm::ivec2 phone : kPhones) {
                SCOPED_TRACE(std::to_string(phone.x) + "x" + std::to_string(phone.y));
                ScreenSize screen(phone);
                const engine::Rect no = DrawnBox(decline);
                ASSERT_GT(no.width, 100.0f);
                for (const char* behind : {"buttonPlay", "Hint"}) {
                    engine::Transform* t = main->transform()->Find(behind);
                    ASSERT_NE(t, nullptr) << behind;
                    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << behind;
                    EXPECT_FALSE(Overlap(no, DrawnBox(t->gameObject()))) << "the decline sits on " << behind;
                }
            }
            looked = true;
        });
        EXPECT_TRUE(looked);
    }
}

TEST(OfferScenarios, TheNumberOnTheStartScreenStandsAboveThePlayButton) {
    // The number waits on the road in the lower part of the view; the play button under it must not
    // cover it, on a taller phone either.
    auto parsed = dd::ParseScenario(StartScreen(2, {}, 0.8).dump());
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    bool looked = false;
    dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (!f.last) return;
        auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
        engine::GameObject* main = engine::Scene::active()->Find("panelMain", true);
        ASSERT_TRUE(player && main);
        engine::Transform* play = main->transform()->Find("buttonPlay");
        ASSERT_NE(play, nullptr);
        engine::Camera* view = nullptr;
        for (engine::Camera* cam : engine::Camera::Active())
            if (!cam->settings.targetTexture && (!view || cam->settings.depth >= view->settings.depth)) view = cam;
        ASSERT_NE(view, nullptr);
        // The feet: the lowest point of the shown digits' legs is under the digits; take the
        // digits' lowest corner less a little.
        engine::Bounds digits;
        for (const auto& r : player->DigitRenderers)
            if (r && r->gameObject()->activeInHierarchy()) digits.Encapsulate(r->bounds());
        ASSERT_FALSE(digits.empty());
        for (glm::ivec2 phone : kPhones) {
            SCOPED_TRACE(std::to_string(phone.x) + "x" + std::to_string(phone.y));
            ScreenSize screen(phone);
            const float feetY = view->WorldToScreenPoint({digits.center().x, digits.min.y - 0.1f, digits.min.z}).y;
            auto* canvas = play->gameObject()->GetComponent<engine::RectTransform>()->canvas();
            ASSERT_NE(canvas, nullptr);
            const engine::Rect button = DrawnBox(play->gameObject());
            const float buttonTop = (button.y + button.height) * canvas->scaleFactor();
            EXPECT_LT(buttonTop, feetY) << "the play button covers the number's feet";
        }
        looked = true;
    });
    EXPECT_TRUE(looked);
}

}  // namespace
