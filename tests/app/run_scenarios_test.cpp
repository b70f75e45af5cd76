// The run as a player plays it, through the scenario runner on hand-made levels: the player's
// value against enemy numbers, shields, gates (pairs, fire rate, stairs, the level end's finish
// gates), money pick-ups, steering, bullets, and a shipped level played by the autopilot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "game/player/player_controller.h"
#include "scenario_fixture.h"

using namespace scenario_fixture;

namespace {

// Upgrade levels a player brings to the run: the start value is "upgrade2_level" - 1, the value of
// each bullet "upgrade0_level".
json Upgrades(int startValue, int bulletValue) {
    return {{"upgrade2_level", startValue + 1}, {"upgrade0_level", bulletValue}};
}

// The consecutive distinct values `of` takes over a trace, skipping frames where it is null.
std::vector<json> Changes(const std::vector<json>& frames, const std::function<json(const json&)>& of) {
    std::vector<json> out;
    for (const json& f : frames) {
        json v = of(f);
        if (v.is_null()) continue;
        if (out.empty() || out.back() != v) out.push_back(std::move(v));
    }
    return out;
}

// A field of the only gate standing (null when there is none).
json GateField(const json& frame, const char* key) {
    const json& gates = frame["track"]["gates"];
    return gates.size() == 1 ? gates[0][key] : json(nullptr);
}

std::vector<std::string> NamesOf(const std::vector<json>& events, const char* key) {
    std::vector<std::string> out;
    for (const json& e : events) out.push_back(e[key]);
    return out;
}

}  // namespace

TEST(RunScenario, APassableEnemyIsCollectedEvenWhenItTakesTheValueBelowZero) {
    struct Case {
        int start;
        int value;
        const char* state;
        int failures;
    } cases[] = {
        {10, -5, "Fail", 1},   // 10 meets -15: collected, the run ends once
        {15, 0, "OnGame", 0},  // exactly 0 ends nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        json s = PlayLevel(Level({Enemy(0, 6, -15), Finish(40)}), 4);
        s["store"] = Upgrades(c.start, 0);  // bullets of 0 leave the enemy at -15
        json r = RunSim(s);
        EXPECT_EQ(r["player"]["myValue"], c.value);
        EXPECT_EQ(r["state"], c.state);
        EXPECT_EQ(Events(r, "analytics", "level_failed").size(), static_cast<size_t>(c.failures));
        const std::vector<std::string> haptics = Haptics(r);
        EXPECT_EQ(std::count(haptics.begin(), haptics.end(), "failure"), c.failures);
        const std::vector<std::string> sounds =
            c.failures ? std::vector<std::string>{"Fail", "Pop"} : std::vector<std::string>{"Pop"};
        EXPECT_EQ(ContactSounds(r), sounds) << "collected, not bumped into";
        EXPECT_TRUE(r["track"]["enemies"].empty()) << "the collected enemy is gone";
    }
}

TEST(RunScenario, AnArmouredEnemyLosesTwoPiecesABulletAndDropsItsShieldAtTheThird) {
    // Twenty shield pieces and 10 bullets to shoot them all away: two pieces a bullet. Bullets pass
    // the shield and hit the enemy's body.
    json s = PlayLevel(Level({Enemy(0, 15, EnemyDef{5, true, 10}), Finish(60)}), 3.8);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    const std::vector<json> states = Changes(frames, [](const json& f) {
        const json& enemies = f["track"]["enemies"];
        if (enemies.size() != 1) return json(nullptr);
        const json& e = enemies[0];
        return json::array({e["shieldPieces"], e["isPassable"], e["myValue"]});
    });
    ASSERT_GE(states.size(), 5u);
    // One row a bullet: the third drops the shield (at most 15 pieces left) and already counts.
    EXPECT_EQ(states[0], json::array({20, false, 5}));
    EXPECT_EQ(states[1], json::array({18, false, 5}));
    EXPECT_EQ(states[2], json::array({16, false, 5}));
    EXPECT_EQ(states[3], json::array({14, true, 6}));
    EXPECT_EQ(states[4], json::array({12, true, 7}));
    // The player runs through where the shield stood and collects the enemy: no bump.
    EXPECT_EQ(ContactSounds(r), std::vector<std::string>{"Pop"});
    EXPECT_GT(r["player"]["myValue"].get<int>(), 7);
}

TEST(RunScenario, OnlyTheFirstGateOfAPairActs) {
    // Fire rate +16 on the left (-0.2 s), -40 on the right (+0.5 s). The player goes through the
    // left gate, then swerves into the right one while still between the two.
    struct Case {
        std::vector<json> gates;
        float fireRate;
    } cases[] = {
        {{Gate(-0.75f, 10, {GateKind::FireRate, 16}), Gate(0.75f, 10, {GateKind::FireRate, -40})}, 0.1f},
        {{Gate(0.75f, 10, {GateKind::FireRate, -40})}, 0.8f},  // alone, the swerve does reach the right gate
    };
    const double atGates = kPlayAt + (10 - 0.45) / kRunSpeed;
    for (const Case& c : cases) {
        std::vector<json> objects = c.gates;
        objects.push_back(Finish(40));
        json s = PlayLevel(Level(objects), 3.5);
        s["store"] = Upgrades(0, 0);   // bullets of 0 leave the gates as they are
        Drag(s, kPlayAt + 0.1, -72);   // to x -1.2: the left gate only
        Drag(s, atGates + 0.06, 144);  // to x +1.2, inside the right gate
        json r = RunSim(s);
        EXPECT_FLOAT_EQ(PlayerAt(r, 0), 1.2f);
        EXPECT_NEAR(r["player"]["fireRate"].get<double>(), c.fireRate, 1e-6);
    }
}

TEST(RunScenario, AFireRateGateAtMinusTenShotTwiceBySixesTurnsGreenAndShortensTheInterval) {
    // At 3.4 units two shots reach the gate before the player does; the third leaves from past it.
    struct Case {
        int bullet;
        std::vector<json> texts;
        std::vector<json> materials;
        double fireRate;
    } cases[] = {
        {6, {"-10", "-4", "+2"}, {"GateMaterials/Red", "GateMaterials/Green"}, 0.3 - 2 / 80.0},
        {0, {"-10"}, {"GateMaterials/Red"}, 0.3 + 10 / 80.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullet);
        json s = PlayLevel(Level({Gate(0, 3.4f, {GateKind::FireRate, -10}), Finish(40)}), 2.5);
        s["store"] = Upgrades(0, c.bullet);
        std::vector<json> frames;
        json r = RunSimTraced(s, frames);
        EXPECT_EQ(Changes(frames, [](const json& f) { return GateField(f, "text"); }), c.texts);
        EXPECT_EQ(Changes(frames, [](const json& f) { return GateField(f, "material"); }), c.materials);
        EXPECT_TRUE(r["track"]["gates"].empty()) << "passed: slid down and hidden";
        EXPECT_NEAR(r["player"]["fireRate"].get<double>(), c.fireRate, 1e-6);
    }
}

TEST(RunScenario, AStairGateBuildsOneStairABulletAndThePlayerClimbsThem) {
    // At 5.5 units three shots reach the gate before the player. Of 8 stairs, 3 are built and the
    // player climbs them and jumps off; a gate of 3 is completed by the third bullet (which builds
    // no stair) and the player climbs 3 stairs onto its platform, runs along it and hops down to
    // the road past its far end.
    struct Case {
        int stairs;
        std::vector<json> texts;
        bool dropsBack;
    } cases[] = {{8, {"8", "7", "6", "5"}, true}, {3, {"3", "2", "1", "0"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stairs);
        json s = PlayLevel(
            Level({Gate(0, 5.5f, {GateKind::StairGate, static_cast<float>(c.stairs)}), Finish(60)}), 3.6);
        s["store"] = Upgrades(0, 1);
        std::vector<json> frames;
        RunSimTraced(s, frames);
        EXPECT_EQ(Changes(frames, [](const json& f) { return GateField(f, "text"); }), c.texts);
        EXPECT_EQ(Changes(frames, [](const json& f) { return GateField(f, "material"); }),
                  std::vector<json>{"GateMaterials/Orange"});
        // The climb: 0.15 up and along for each stair built, before any jump.
        double top = 0, highest = 0;
        bool jumped = false;
        for (const json& f : frames) {
            const double y = f["player"]["position"][1];
            jumped |= y > 0.46;
            if (!jumped) top = std::max(top, y);
            highest = std::max(highest, y);
        }
        EXPECT_NEAR(top, 0.45, 0.01);
        const json& end = frames.back()["player"];
        if (c.dropsBack) {
            EXPECT_GT(highest, 2.0) << "jumps off the incomplete staircase";
            EXPECT_LT(end["position"][1].get<double>(), highest - 1.5) << "and comes down";
        } else {
            EXPECT_LT(highest, 1.5) << "a short hop down from the top";
            EXPECT_NEAR(end["position"][1].get<double>(), 0.0, 1e-3) << "back on the road";
        }
    }
}

TEST(RunScenario, AfterDroppingBackFromAStairGateThePlayerRunsOnTheRoad) {
    json s = PlayLevel(Level({Gate(0, 5.5f, {GateKind::StairGate, 8}), Finish(60)}), 3.5);
    s["store"] = Upgrades(0, 1);
    json r = RunSim(s);
    EXPECT_NEAR(PlayerAt(r, 1), 0.0, 1e-3);
}

TEST(RunScenario, PastACompletedStaircaseThePlayerRunsOnTheRoadAndSteers) {
    // Three shots complete a gate of 3; the climb puts the body at x -0.85 with steering off. Past
    // the platform the number is back on the road, and a drag of 60 px moves it one unit.
    json s = PlayLevel(Level({Gate(0, 5.5f, {GateKind::StairGate, 3}), Finish(60)}), 4.0);
    s["store"] = Upgrades(0, 1);
    Drag(s, 3.5, 60);
    json r = RunSim(s);
    EXPECT_NEAR(PlayerAt(r, 1), 0.0, 1e-3);
    EXPECT_NEAR(PlayerAt(r, 0), -0.85 + 1.0, 1e-3);
    EXPECT_GT(PlayerAt(r, 2), 10.0);
}

TEST(RunScenario, AFinishGateOfThirtyPassesAtThirtyAndStopsThePlayerAtTwentyNine) {
    // Finish gates on every stage of the level-end row: 30, then 60. Stage n stands 5n units past
    // the finish, its gate 1 unit past the stage's middle.
    const float finish = 8;
    const float firstGate = finish + 5 + 1, secondGate = firstGate + 5;
    struct Case {
        int value;
        float stopsBefore, after;
        bool checkpoint;
    } cases[] = {{30, secondGate, firstGate, true}, {29, firstGate, finish, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        json s = PlayLevel(Level({Finish(finish)}), 9);
        s["store"] = Upgrades(c.value, 1);
        s["tuning"] = {{"LevelEndBlock_Gate_Status", true},
                       {"LevelEnd_Gate_Rate", 1},
                       {"LevelEnd_Gate_Values", "30*60"}};
        json r = RunSim(s);
        EXPECT_EQ(r["state"], "Win");
        EXPECT_EQ(Events(r, "analytics", "level_completed").size(), 1u);
        EXPECT_EQ(r["player"]["myValue"], c.value) << "the shots cost nothing with finish gates on";
        EXPECT_LT(PlayerAt(r, 2), c.stopsBefore);
        EXPECT_GT(PlayerAt(r, 2), c.after);
        if (c.checkpoint) {
            EXPECT_EQ(r["store"]["LastCheckPointIndex"], 0);
            EXPECT_EQ(r["store"]["LastGateValueIndex"], 1);
        } else {
            EXPECT_FALSE(r["store"].contains("LastCheckPointIndex"));
            EXPECT_FALSE(r["store"].contains("LastGateValueIndex"));
        }
    }
}

TEST(RunScenario, AMoneyPickUpStaysWithinItsBounds) {
    // One pick-up adds b x (stored "LastGateValueIndex" + 1) + "upgrade1_level" x (1 or 2), b drawn
    // from the "MoneyValue" range (upper bound excluded).
    struct Case {
        const char* name;
        json store, tuning;
        int low, high, step;  // every amount is a multiple of step
    } cases[] = {
        {"checkpoint 2, range 10-20, income 3",
         {{"LastGateValueIndex", 2}, {"upgrade1_level", 3}},
         {{"MoneyValue", "10*20"}},
         33,
         63,
         3},
        {"a third entry is not read",
         {{"LastGateValueIndex", 2}, {"upgrade1_level", 3}},
         {{"MoneyValue", "10*20*90"}},
         33,
         63,
         3},
        {"defaults", json::object(), json::object(), 15 + 1, 29 + 2, 1},
        {"a range of one entry is ignored", json::object(), {{"MoneyValue", "10"}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> amounts;
        for (int seed = 1; seed <= 6; ++seed) {
            json s = PlayLevel(Level({Money(0, 5), Finish(40)}), 2.5);
            s["seed"] = seed;
            s["store"] = c.store;
            s["tuning"] = c.tuning;
            json r = RunSim(s);
            const int amount = r["player"]["gainMoneyContainer"];
            EXPECT_GE(amount, c.low);
            EXPECT_LE(amount, c.high);
            EXPECT_EQ(amount % c.step, 0) << amount;
            amounts.insert(amount);
        }
        if (c.high > c.low) {
            EXPECT_GT(amounts.size(), 1u) << "the amount is drawn";
        }
    }
}

TEST(RunScenario, SteeringIsClampedAndActsOnlyInPlay) {
    // A drag of dx pixels in one frame of 1/60 s moves the body dx / 60 units.
    const json level = Level({Finish(40)});
    struct Case {
        const char* name;
        double at;
        float dx;
        bool fight;
        float x;
    } cases[] = {
        {"before play", 0.5, 400, false, 0},
        {"a unit", kPlayAt + 0.3, 60, false, 1},
        {"right edge", kPlayAt + 0.3, 400, false, 3},
        {"left edge", kPlayAt + 0.3, -400, false, -3},
        {"fight level, clamped", kPlayAt + 0.3, 400, true, 0.8f},
        {"fight level, inside", kPlayAt + 0.3, -30, true, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = PlayLevel(level, kPlayAt + 1);
        if (c.fight) {
            s["store"] = {{"FightLevelEnable", 1}};
            s["resources"]["Extras/Fight Level"] = level;
        }
        Drag(s, c.at, c.dx);
        json r = RunSim(s);
        EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];
        EXPECT_EQ(r["level"]["isFightLevel"], c.fight);
        EXPECT_EQ(r["state"], "OnGame");
        EXPECT_FLOAT_EQ(PlayerAt(r, 0), c.x);
        EXPECT_GT(PlayerAt(r, 2), 5.0f) << "the run goes on straight ahead";
    }
}

TEST(RunScenario, AWideNumberSteeredToTheRoadsEdgeStaysInThePicture) {
    // "1000$" is five digits wide; steered to either edge of the road it must not be cut by the
    // screen's edge, while the road stays centred under a number in the middle.
    for (const float dx : {-400.0f, 400.0f, 0.0f}) {
        SCOPED_TRACE(dx);
        json s = PlayLevel(Level({Finish(60)}), kPlayAt + 1.5);
        s["store"] = Upgrades(1000, 0);
        if (dx != 0) Drag(s, kPlayAt + 0.3, dx);
        auto parsed = dd::ParseScenario(s.dump());
        ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
        bool looked = false;
        dd::RunScenario(std::get<dd::Scenario>(parsed), [&](dd::GameApp&, const dd::ScenarioFrame& f) {
            if (!f.last) return;
            auto* player = Halvex::Scripts::Main::PlayerController::Instance.Get();
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(player->myValue, 1000);
            engine::Camera* view = nullptr;
            for (engine::Camera* cam : engine::Camera::Active())
                if (!cam->settings.targetTexture && (!view || cam->settings.depth >= view->settings.depth))
                    view = cam;
            ASSERT_NE(view, nullptr);
            engine::Bounds digits;
            for (const auto& r : player->DigitRenderers)
                if (r && r->gameObject()->activeInHierarchy()) digits.Encapsulate(r->bounds());
            ASSERT_FALSE(digits.empty());
            const float width = static_cast<float>(engine::Camera::screenSize().x);
            float left = width, right = 0;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p{corner & 1 ? digits.max.x : digits.min.x, corner & 2 ? digits.max.y : digits.min.y,
                                  corner & 4 ? digits.max.z : digits.min.z};
                const float x = view->WorldToScreenPoint(p).x;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            EXPECT_GE(left, 0.0f) << "cut by the screen's left edge";
            EXPECT_LE(right, width) << "cut by the screen's right edge";
            if (dx == 0) {
                EXPECT_NEAR((left + right) / 2, width / 2, width * 0.02f) << "centred";
            }
            looked = true;
        });
        EXPECT_TRUE(looked);
    }
}

TEST(RunScenario, BulletsFlyForTheirRange) {
    // Range gates at the start set the bullets' lifetime; bullets of 0 leave the gates as they are.
    struct Case {
        std::optional<float> gate;
        double range;
    } cases[] = {{std::nullopt, 1.0}, {-60, 0.4}, {100, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        std::vector<json> objects{Finish(80)};
        if (c.gate) objects.push_back(Gate(0, 2, {GateKind::Range, *c.gate}));
        json s = PlayLevel(Level(objects), 3.5);
        s["store"] = Upgrades(0, 0);
        std::vector<json> frames;
        json r = RunSimTraced(s, frames);
        ASSERT_NEAR(r["player"]["range"].get<double>(), c.range, 1e-6);
        // From a second on, the bullets in the air are the ones armed since the gate.
        double oldest = 0;
        for (const json& f : frames) {
            if (f["time"].get<double>() < kPlayAt + 1.2) continue;
            const double playerZ = f["player"]["position"][2];
            for (const json& b : f["track"]["bullets"]) {
                const double left = b["myLifetime"];
                ASSERT_GE(left, -1e-6);
                ASSERT_LE(left, c.range + 1e-6);
                const double age = c.range - left;
                oldest = std::max(oldest, age);
                // It left the muzzle `age` seconds ago and has flown straight on since.
                const double ahead = b["position"][2].get<double>() - playerZ;
                // (Both move in physics steps of 0.02 s, the lifetime in frames: within one step.)
                EXPECT_NEAR(ahead, kMuzzle + (kBulletFlight - kRunSpeed) * age, 0.4) << "age " << age;
            }
        }
        EXPECT_GT(oldest, c.range - kFireInterval) << "bullets live their whole range";
    }
}

TEST(RunScenario, BulletsThroughAProjectileMultiplierFanOutAlongTheRoadAndHitTheEnemiesBehindIt) {
    // Enemies of -40 at x -2, 0 and 2, 12.5 ahead; bullets of 1. Through a multiplier at 8 on the
    // middle lane each bullet sends three more out, level and spreading, into all three enemies,
    // until the multiplier shuts when the player comes within 3 units of it.
    const auto run = [](bool multiplier, std::vector<json>& frames) {
        std::vector<json> objects{Enemy(-2, 12.5f, -40), Enemy(0, 12.5f, -40), Enemy(2, 12.5f, -40), Finish(60)};
        if (multiplier) objects.push_back(Entry("ProjectileMultiplier", 0, 8));
        json s = PlayLevel(Level(objects), 2.6);
        s["store"] = Upgrades(0, 1);
        return RunSimTraced(s, frames);
    };
    const auto values = [](const json& r) {
        std::map<int, int> byLane;
        for (const json& e : r["track"]["enemies"])
            byLane[static_cast<int>(std::lround(e["position"][0].get<double>()))] = e["myValue"];
        return byLane;
    };
    std::vector<json> frames;
    const std::map<int, int> plain = values(run(false, frames));
    const std::map<int, int> fanned = values(run(true, frames));
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(fanned.size(), 3u);
    EXPECT_EQ(plain.at(-2), -40);
    EXPECT_EQ(plain.at(2), -40);
    EXPECT_GT(fanned.at(0), plain.at(0)) << "the middle bullet of the fan hits the lane's enemy as well";
    EXPECT_GT(fanned.at(-2), -40) << "the fan's side bullets reach the neighbouring lanes";
    EXPECT_GT(fanned.at(2), -40);
    // Every bullet in the air, the fan's among them, flies at the player's bullets' height.
    size_t most = 0;
    for (const json& f : frames) {
        most = std::max(most, f["track"]["bullets"].size());
        for (const json& b : f["track"]["bullets"])
            EXPECT_NEAR(b["position"][1].get<double>(), dd::kMuzzleHeight, 1e-3) << "at " << f["time"];
    }
    EXPECT_GE(most, 4u) << "the fan was in the air";
}

TEST(RunScenario, AfterAReviveEveryBulletCarriesThreeLess) {
    // Revive offered on every level: a player of value 0 loses it to its first shot past the finish
    // line, takes the revive (a rewarded ad) and fires on with 3 more on its bullet value.
    json s = PlayLevel(Level({Finish(10)}), 7);
    s["store"] = Upgrades(0, 2);
    s["tuning"] = {{"Revive_Shown_Rate", 1}};
    TapUntilTaken(s, "buttonRevive", kPlayAt + 1.5, kPlayAt + 4, 0.5);
    std::vector<json> frames;
    json r = RunSimTraced(s, frames);
    EXPECT_EQ(CustomNames(r), std::vector<std::string>{"RW_Revive_LevelEnd"});
    EXPECT_EQ(r["player"]["myBulletValue"], 5);
    EXPECT_NEAR(r["player"]["fireRate"].get<double>(), 0.05, 1e-6);
    std::set<int> before, after;
    for (const json& f : frames) {
        auto& into = f["player"]["myBulletValue"] == 2 ? before : after;
        for (const json& b : f["track"]["bullets"]) into.insert(b["myDamage"].get<int>());
    }
    EXPECT_EQ(before, std::set<int>{2});
    EXPECT_EQ(after, std::set<int>{2}) << "armed with 5 - 3";
}

TEST(RunScenario, TheAutopilotPlaysAShippedLevelFromStartToFinish) {
    const json level = ShippedLevel(kFirstLevel);
    ASSERT_TRUE(level.contains("levelObjects"));
    float finishZ = -1;
    for (const json& e : level["levelObjects"]) {
        if (e["Object"] == "Finish") finishZ = e["RootTransfrom"]["LocalPosition"]["z"];
    }
    ASSERT_GT(finishZ, 0);
    json r = RunSim({{"resources", {{kFirstLevel, level}}},
                     {"autopilot", true},
                     {"until", {{"state", "End"}, {"seconds", 90}}}});
    ASSERT_EQ(r["stoppedBy"], "state") << r["warnings"];
    EXPECT_EQ(r["state"], "Win");
    EXPECT_TRUE(r["warnings"].empty()) << r["warnings"];
    EXPECT_EQ(NamesOf(Events(r, "analytics"), "type"),
              (std::vector<std::string>{"level_started", "level_completed"}));
    EXPECT_TRUE(r["player"]["isInFinish"].get<bool>());
    EXPECT_GT(PlayerAt(r, 2), finishZ);
    EXPECT_GE(r["player"]["gainMoneyContainer"].get<int>(), 0);
}

// A level without a finish ends as a dead zone ends a run: the number runs past the last road
// piece and the level fails, once (the run goes on for seconds after it, and no second failure
// follows).
TEST(RunScenario, ANumberThatRunsPastTheLastRoadPieceFailsTheLevelOnce) {
    json r = RunSim(PlayLevel(Level({Enemy(0, 10, 3)}, 40), 20));
    EXPECT_EQ(r["state"], "Fail");
    EXPECT_EQ(Events(r, "analytics", "level_failed").size(), 1u);
    const float z = r["player"]["position"][2];
    EXPECT_GT(z, 39.0f) << "failed before the road ended";
    EXPECT_LT(z, 45.0f) << "ran on past the road";
}

// The shipped fight level, as a granted fight offer starts it: the numbers of a row stand apart by
// more than their digits need, in both runners' lanes, and the autopilot wins the duel.
TEST(RunScenario, TheFightLevelKeepsItsNumbersApartAndTheAutopilotWinsIt) {
    json s{{"firstLoad", false},
           {"store", {{"LastLevel", 3}, {"FightLevelEnable", 1}}},
           {"script", json::array({{{"at", kPlayAt}, {"press", "buttonPlay"}}})},
           {"until", {{"seconds", 1.0}}}};
    const json start = RunSim(s);
    ASSERT_EQ(start["level"]["isFightLevel"], true);
    // An enemy number steps 0.4 a character: its digits, a minus and the currency symbol.
    const auto width = [](int v) { return 0.4f * static_cast<float>(std::to_string(v).size() + 1); };
    std::map<float, std::vector<std::pair<float, int>>> rows;
    for (const json& e : start["track"]["enemies"])
        rows[e["position"][2].get<float>()].push_back({e["position"][0].get<float>(), e["myValue"].get<int>()});
    ASSERT_FALSE(rows.empty());
    for (auto& [z, row] : rows) {
        ASSERT_EQ(row.size(), 4u) << z;  // a pair in each runner's lane
        std::sort(row.begin(), row.end());
        for (size_t i = 1; i < row.size(); ++i) {
            const float gap = row[i].first - row[i - 1].first - (width(row[i].second) + width(row[i - 1].second)) / 2;
            EXPECT_GE(gap, 0.3f) << "row at " << z << ": " << row[i - 1].second << " and " << row[i].second;
        }
    }
    s["autopilot"] = true;
    s["until"] = {{"panel", "fightEndPanel"}};
    const json end = RunSim(s);
    EXPECT_EQ(end["stoppedBy"], "panel") << "the duel comes to its end card";
    // The winner steps onto the podium past the finish; a beaten player falls where it stopped.
    EXPECT_NEAR(PlayerAt(end, 2), 72.5f, 0.01f) << "the player won the duel";
    EXPECT_NE(end["state"], "Fail");
}
