// The ends of a run as the player sees and hears them: the bonus level's money shower, a fatal
// hit, the level-end screens and the feedback that goes with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/render/text.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/player/player_controller.h"
#include "scenario_fixture.h"
#include "scene/art/track_art.h"
#include "scene/track_theme.h"

namespace {

using namespace scenario_fixture;

// A level that ends, as the bonus level does, at the money shower `showerZ` ahead, played from
// `startValue`. (The start screen has no bonus-level button yet, so the shower stands in a
// regular level: what the shower does depends on its trigger alone.)
json BonusLevel(int startValue, float showerZ = 12) {
    json s = PlayLevel(Level({Entry("FinishBonus", 0, showerZ)}), 14);
    s["store"] = {{"Money", 0}, {"upgrade2_level", startValue + 1}};
    return s;
}

bool Shown(const json& result, const std::string& panel) {
    const json& panels = result["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

TEST(BonusLevelEnd, TheShowerPaysItsShareAndNoLevelEndFollows) {
    // The shower pays round(40 % of the value) in 50 whole units; nothing else pays or ends the
    // level: no win, no level-end popup over the shower.
    struct Case {
        int value;
        int paid;
    } cases[] = {{1000, 400}, {100, 0}, {3, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        json r = RunSim(BonusLevel(c.value));
        EXPECT_EQ(r["money"], c.paid);
        EXPECT_EQ(r["store"]["Money"], c.paid);
        EXPECT_EQ(r["state"], "OnGame");
        EXPECT_FALSE(Shown(r, "panelLevelEndPopup"));
        EXPECT_FALSE(r["player"]["isInFinish"].get<bool>());
        EXPECT_TRUE(Events(r, "analytics", "level_completed").empty());
        EXPECT_TRUE(Events(r, "analytics", "level_failed").empty());
    }
}

// What the screens show in one frame, read from the scene.
struct ScreenFrame {
    double time = 0;
    bool popup = false;  // the level-end popup is up (active, not shrunk away)
    float popupScale = 0;
    bool veil = false;         // a dimming veil is up and covers the whole canvas
    bool failHeading = false;  // the fail panel's own title shows
};

engine::GameObject* Named(std::string_view name) {
    engine::Scene* scene = engine::Scene::active();
    return scene ? scene->Find(name, true) : nullptr;
}

bool CoversScreen(engine::GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    auto* img = o->GetComponent<engine::Image>();
    auto* rect = o->GetComponent<engine::RectTransform>();
    auto* canvas = rect ? rect->transform()->parent() : nullptr;
    auto* canvasRect = canvas ? canvas->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!img || !img->enabled() || img->color.a < 0.3f || !canvasRect) return false;
    const glm::vec3 s = o->transform()->localScale();
    return s.x >= 0.999f && s.y >= 0.999f && rect->size().x >= canvasRect->size().x - 1 &&
           rect->size().y >= canvasRect->size().y - 1;
}

std::vector<ScreenFrame> PlayWatchingScreens(const json& scenario) {
    std::vector<ScreenFrame> frames;
    auto parsed = dd::ParseScenario(scenario.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "scenario refused: " << *error;
        return frames;
    }
    dd::RunScenario(std::get<dd::Scenario>(parsed), [&frames](dd::GameApp&, const dd::ScenarioFrame& f) {
        ScreenFrame now;
        now.time = f.time;
        if (engine::GameObject* popup = Named("panelLevelEndPopup"); popup && popup->activeInHierarchy()) {
            now.popupScale = popup->transform()->localScale().x;
            now.popup = true;
        }
        now.veil = CoversScreen(Named("panelLevelEndPopupVeil")) || CoversScreen(Named("panelFailVeil"));
        engine::GameObject* heading = Named("Heading");
        now.failHeading = heading && heading->activeInHierarchy();
        frames.push_back(now);
    });
    return frames;
}

// Plays the scenario, calling `look` after its last frame with the game time.
template <class F>
void RunSimFrames(const json& scenario, F look) {
    auto parsed = dd::ParseScenario(scenario.dump());
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    dd::RunScenario(std::get<dd::Scenario>(parsed), [&look](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (f.last) look(f.time);
    });
}

TEST(LevelEndScreens, TheDimCoversTheScreenFromThePopupsFirstFrameAndOneTitleShows) {
    // A win (a short level) and a fail (a wall of strong numbers before the finish).
    json wall = Level({Enemy(-2, 12, -50), Enemy(0, 12, -50), Enemy(2, 12, -50), Finish(30)});
    struct Case {
        const char* name;
        json level;
    } cases[] = {{"win", Level({Finish(10)})}, {"fail", wall}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenFrame> frames = PlayWatchingScreens(PlayLevel(c.level, 9));
        auto opened =
            std::find_if(frames.begin(), frames.end(), [](const ScreenFrame& f) { return f.popup; });
        ASSERT_NE(opened, frames.end()) << "the level-end popup never opened";
        EXPECT_LT(opened->popupScale, 0.5f) << "the popup grows in";
        for (auto f = opened; f != frames.end() && f->popup && f->popupScale > 0; ++f) {
            EXPECT_TRUE(f->veil) << "no full-screen dim at t=" << f->time;
            EXPECT_FALSE(f->failHeading) << "the fail panel's title shows under the popup's at t=" << f->time;
        }
    }
}

TEST(GateLabels, EveryKindNameFitsItsGateOnAPlaque) {
    // The gate's panel is 1.5 wide inside its frame: a label wider than that is cut by the posts.
    const GateKind kinds[] = {GateKind::FireRate, GateKind::Range, GateKind::FinishGate, GateKind::JumperGate,
                              GateKind::StairGate};
    std::vector<json> objects;
    float z = 20;
    for (GateKind k : kinds) objects.push_back(Gate(0, z += 10, GateDef{k, 10}));
    objects.push_back(Finish(90));
    json s = PlayLevel(Level(objects, 140), kPlayAt + 0.2);
    int labels = 0;
    RunSimFrames(s, [&labels](double) {
        std::vector<engine::TextMesh*> texts;
        engine::Scene::active()->FindObjectsOfType(texts);
        for (engine::TextMesh* t : texts) {
            const std::string& name = t->gameObject()->name();
            if ((name != "TypeText" && name != "ValueText") || t->text().empty()) continue;
            ++labels;
            SCOPED_TRACE(name + " \"" + t->text() + "\"");
            t->Refresh();
            EXPECT_LE(t->size().x, 1.3f);
            EXPECT_GE(t->size().y, name == "ValueText" ? 0.3f : 0.12f) << "too small to read";
            EXPECT_EQ(t->color().a, 1.0f);
            engine::Transform* plaque = t->transform()->childCount() ? t->transform()->GetChild(0) : nullptr;
            ASSERT_NE(plaque, nullptr);
            EXPECT_TRUE(plaque->gameObject()->activeInHierarchy());
        }
    });
    EXPECT_GE(labels, 5);
}

// The camera whose picture of the track the player sees: of the cameras that clear the screen,
// the last one drawn (the highest depth; the later one of equal depths). The effect cameras that
// draw confetti over it clear only depth.
engine::Camera* ViewCamera() {
    engine::Camera* view = nullptr;
    for (engine::Camera* c : engine::Camera::Active()) {
        if (c->settings.targetTexture || c->settings.clearFlags == engine::ClearFlags::DepthOnly) continue;
        if (!view || c->settings.depth >= view->settings.depth) view = c;
    }
    return view;
}

TEST(LevelEndView, TheNumberAndTheStagesAheadShowAndTheArchHangsClear) {
    // A weak number stops at the first stage, just past the finish arch; the view is checked in
    // portrait and landscape a second after it stopped.
    json s = PlayLevel(Level({Finish(15)}, 120), 6.2);
    s["store"] = {{"upgrade2_level", 6}};
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(960, 540)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        bool looked = false;
        RunSimFrames(s, [&](double) {
            const auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
            engine::Camera* cam = ViewCamera();
            engine::GameObject* banner = Named("ArchBanner");
            ASSERT_TRUE(player && cam && banner);
            ASSERT_TRUE(player->isInFinish);
            const glm::ivec2 before = engine::Camera::screenSize();
            engine::Camera::SetScreenSize(screen.x, screen.y);
            const glm::vec3 number =
                cam->WorldToScreenPoint(player->transform()->position() + glm::vec3(0, 0.6f, 0));
            const glm::vec3 ahead =
                cam->WorldToScreenPoint(player->transform()->position() + glm::vec3(0, 1, 10));
            engine::Camera::SetScreenSize(before.x, before.y);
            for (glm::vec3 p : {number, ahead}) {
                EXPECT_GT(p.z, 0);
                EXPECT_GT(p.x, 0.2f * screen.x);
                EXPECT_LT(p.x, 0.8f * screen.x);
                EXPECT_GT(p.y, 0.1f * screen.y);
                EXPECT_LT(p.y, 0.85f * screen.y) << "under the top bar";
            }
            EXPECT_GT(ahead.y, number.y + 0.1f * screen.y) << "the row ahead stands above the number";
            // The banner hangs above the camera (out of its downward view) or behind it.
            const glm::vec3 b = banner->transform()->position();
            const glm::vec3 c = cam->transform()->position();
            EXPECT_TRUE(b.y - 0.35f > c.y || b.z < c.z) << "banner at y " << b.y << ", camera at y " << c.y;
            looked = true;
        });
        EXPECT_TRUE(looked);
    }
}

TEST(LevelEndView, TheNumberStoppedByABlockFallsDownInFrontOfIt) {
    // A number of 40 shoots its way through the first stages (each shot costs it 1) and runs into
    // a block it has not shot open. It falls over onto its back, towards the block: lying down it
    // stays clear of the block's face instead of sinking into it.
    json s = PlayLevel(Level({Finish(15)}, 120), 14);
    s["store"] = {{"upgrade2_level", 41}};
    bool looked = false;
    RunSimFrames(s, [&](double) {
        auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
        ASSERT_TRUE(player && player->isInFinish);
        ASSERT_GE(player->myValue, 0) << "the number must be stopped by a block, not by its shots";
        engine::Bounds digits;
        for (const auto& r : player->DigitRenderers)
            if (r && r->gameObject()->activeInHierarchy()) digits.Encapsulate(r->bounds());
        ASSERT_FALSE(digits.empty());
        EXPECT_LT(digits.max.y, 0.9f) << "the number lies down";
        // The face of the standing block straight ahead (an opened block hides its body).
        const float z = player->transform()->position().z;
        float face = 1e9f;
        std::vector<engine::MeshRenderer*> renderers;
        engine::Scene::active()->FindObjectsOfType(renderers);
        for (engine::MeshRenderer* r : renderers) {
            engine::Transform* block = r->transform()->parent();
            if (r->gameObject()->name() != "Body" || !block || block->gameObject()->name() != "MiddleBlock") continue;
            if (r->bounds().min.z > z) face = std::min(face, r->bounds().min.z);
        }
        ASSERT_LT(face - z, 1.0f) << "no block stopped the number";
        EXPECT_LT(digits.max.z, face) << "the digits reach " << digits.max.z - face << " into the block";
        looked = true;
    });
    EXPECT_TRUE(looked);
}

TEST(FatalHit, TheFallenValueTheFallAndTheFlashShowBeforeTheFail) {
    // A number of 0 runs into a -40 it cannot shoot down in time.
    json s = PlayLevel(Level({Enemy(0, 14, -40), Finish(60)}), 5);
    double failedAt = -1;
    bool flashed = false, valueShown = false;
    std::vector<std::string> statesAfter;
    std::string shownText, fatalValue;
    auto parsed = dd::ParseScenario(s.dump());
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        auto* p = Halvex::Scripts::Main::PlayerController::Instance.Get();
        if (!p) return;
        if (failedAt < 0 && p->_isFailed) failedAt = f.time;
        if (failedAt < 0) return;
        if (f.time < failedAt + 0.3) {
            engine::GameObject* flash = Named("hitFlash");
            flashed = flashed || (flash && flash->activeInHierarchy());
        }
        if (statesAfter.empty() && f.time >= failedAt + 0.8) {
            engine::GameObject* fatal = Named("FatalValue");
            valueShown = fatal && fatal->activeInHierarchy();
            if (auto* t = fatal ? fatal->GetComponent<engine::TextMesh>() : nullptr) shownText = t->text();
            fatalValue = std::to_string(p->myValue);
            std::vector<engine::Animator*> animators;
            p->gameObject()->GetComponentsInChildren(animators);
            // The figures of the digits shown (the spare slots' animators are off).
            for (auto* a : animators) {
                if (a->enabled()) statesAfter.emplace_back(a->currentStateName());
            }
        }
    });
    ASSERT_GT(failedAt, 0) << "the number never failed";
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(valueShown);
    EXPECT_EQ(shownText, fatalValue);
    ASSERT_FALSE(statesAfter.empty());
    for (const std::string& state : statesAfter) EXPECT_EQ(state, "fall");
}

TEST(RunFeedback, ShotsCoinsGatesAndTheFailSoundSwitchedByTheSetting) {
    // Money and a fire-rate gate on the way, then a number too strong to shoot down.
    json level =
        Level({Money(0, 6), Gate(0, 10, GateDef{GateKind::FireRate, 10}), Enemy(0, 22, -60), Finish(60)});
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        json s = PlayLevel(level, 8);
        s["store"] = {{"Sound", soundOn ? 1 : 0}};
        json r = RunSim(s);
        ASSERT_EQ(r["state"], "Fail");
        const std::vector<std::string> sounds = Sounds(r);
        auto count = [&sounds](const char* name) { return std::count(sounds.begin(), sounds.end(), name); };
        if (soundOn) {
            EXPECT_GE(count("Shooting"), 3);
            EXPECT_EQ(count("Coin"), 1);
            EXPECT_EQ(count("Gate"), 1);
            EXPECT_EQ(count("Fail"), 1);
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        // The haptics that go with them: the pick-up's and the gate's rigid impacts, the fail's.
        const std::vector<std::string> haptics = Haptics(r);
        EXPECT_EQ(std::count(haptics.begin(), haptics.end(), "failure"), 1);
        EXPECT_GE(std::count(haptics.begin(), haptics.end(), "rigid"), 3);
    }
}

TEST(TrackThemes, SkyRoadRailsAndFogChangeByLevelBand) {
    // The level shown is the stored last level + 1; ten levels a band.
    struct Case {
        int lastLevel;
        int band;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {25, 2}, {39, 3}, {40, 4}, {55, 5}, {60, 6}, {70, 0}};
    std::vector<std::string> names;
    std::map<int, std::pair<glm::vec4, glm::vec4>> roadByBand;  // band: surface and rail colours
    for (const Case& c : cases) {
        SCOPED_TRACE("last level " + std::to_string(c.lastLevel));
        const dd::TrackThemeDef& want =
            dd::TrackThemes()[static_cast<size_t>(c.band) % dd::TrackThemes().size()];
        json s = PlayLevel(Level({Finish(60)}), 0.5);
        s["store"] = {{"LastLevel", c.lastLevel}};
        s["script"] = json::array();
        RunSimFrames(s, [&](double) {
            engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera");
            auto* cam = main ? main->GetComponent<engine::Camera>() : nullptr;
            ASSERT_TRUE(cam);
            EXPECT_EQ(cam->settings.backgroundColor, want.sky);
            EXPECT_EQ(cam->settings.fogColor, want.fog);
            EXPECT_LT(cam->settings.fogStart, cam->settings.fogEnd);
            const dd::art::RoadArt& road = dd::art::Track().road;
            const glm::vec4 colours[2] = {road.surfaceMaterial->color, road.curbMaterial->color};
            auto [seen, first] = roadByBand.try_emplace(c.band % 7, colours[0], colours[1]);
            EXPECT_EQ(seen->second.first, colours[0]) << "one band, one road";
            EXPECT_EQ(seen->second.second, colours[1]);
            for (const auto& [band, other] : roadByBand) {
                if (band != c.band % 7) {
                    EXPECT_NE(other.second, colours[1]) << "rails of band " << band;
                }
            }
        });
        names.emplace_back(want.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_GE(std::unique(names.begin(), names.end()) - names.begin(), 5);
}

}  // namespace
