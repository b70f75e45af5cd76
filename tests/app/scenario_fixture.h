// Builders for whole-game scenario tests: hand-made levels out of the run's templates, scenarios
// around them, one call that plays a scenario through the runner, and readers for the result's
// events. The scenario tests of the game core and of the run share them, so each test states only
// what its case is about.
//
// A level is laid as the level tool writes one: the track runs +z from the player's start at z 0,
// road pieces under it from behind the start to well past the finish, and every entry carries
// its template's first-child placement (an enemy's turn to face the player, a gate's height), since
// the loader sets that child from the entry.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/game_report.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "scene/templates/run_templates.h"
#include "test_paths.h"

namespace scenario_fixture {

using json = nlohmann::json;

// ---- Level entries ------------------------------------------------------------------------------

inline json Vec(float x, float y, float z) {
    return json{{"x", x}, {"y", y}, {"z", z}};
}
inline json Quat(float x, float y, float z, float w) {
    return json{{"x", x}, {"y", y}, {"z", z}, {"w", w}};
}

inline json Placement(json position, json rotation = Quat(0, 0, 0, 1), json scale = Vec(1, 1, 1)) {
    return json{{"LocalPosition", std::move(position)},
                {"LocalRotation", std::move(rotation)},
                {"LocalScale", std::move(scale)}};
}

// The first child's placement of each template as the templates build it (scene/templates): the
// loader overwrites that child from the entry, so an entry must carry it back.
inline json ChildPlacement(std::string_view object) {
    if (object == "EnemyNumber" || object == "EnemyMux" || object == "SmallEnemy")
        return Placement(Vec(0, 0, 0), Quat(0, 1, 0, 0));  // faces -z
    if (object == "Gate") return Placement(Vec(0, 1.1f, 0));
    if (object == "Money")
        return Placement(Vec(0, 0.5f, 0), Quat(0.707107f, 0, 0, 0.707107f), Vec(0.5f, 0.08f, 0.5f));
    if (object == "Wall") return Placement(Vec(-1.6f, 0, 0));
    if (object == "ProjectileMultiplier") return Placement(Vec(0, 0.9f, 0), Quat(0.707107f, 0, 0, 0.707107f));
    return Placement(Vec(0, 0, 0));
}

// One LevelObject of a level file: `object` placed at (x, 0, z) with its parameter record.
inline json Entry(std::string_view object, float x, float z, const json& params = nullptr,
                  bool active = true) {
    return json{{"Object", object},
                {"ActiveSelf", active},
                {"ParametersJSON", params.is_null() ? std::string() : params.dump()},
                {"RootTransfrom", Placement(Vec(x, 0, z))},
                {"ChildTransfrom", ChildPlacement(object)}};
}

// An enemy number's record, keyed by field names; the fields not named keep the game's defaults.
struct EnemyDef {
    int myValue = 0;
    bool isArmored = false;
    int hitRequiredToBreakShield = 0;
    bool isFinishlineNumber = false;
};
inline json Enemy(float x, float z, const EnemyDef& d) {
    return Entry("EnemyNumber", x, z,
                 json{{"myValue", d.myValue},
                      {"canMove", false},
                      {"isMoving", false},
                      {"isLastInLevel", false},
                      {"isFinishlineNumber", d.isFinishlineNumber},
                      {"isArmored", d.isArmored},
                      {"isSmallNumber", false},
                      {"hitRequiredToBreakShield", d.hitRequiredToBreakShield}});
}
inline json Enemy(float x, float z, int value) {
    return Enemy(x, z, EnemyDef{value});
}

// A gate's record. Kinds as the game numbers them.
enum class GateKind { FireRate = 0, Range = 1, FinishGate = 2, JumperGate = 3, StairGate = 4, Merge = 6 };
struct GateDef {
    GateKind kind = GateKind::FireRate;
    float value = 0;  // the amount or threshold of the kind; the stair count for a stair gate
};
inline json Gate(float x, float z, const GateDef& d) {
    json p{{"myPowerType", static_cast<int>(d.kind)},
           {"fireRateGateValue", d.kind == GateKind::FireRate ? d.value : 0.0f},
           {"rangeGateValue", d.kind == GateKind::Range ? d.value : 0.0f},
           {"finishGateValue", d.kind == GateKind::FinishGate ? d.value : 0.0f},
           {"jumperGateValue", d.kind == GateKind::JumperGate ? d.value : 0.0f},
           {"stairGateValue", d.kind == GateKind::StairGate ? static_cast<int>(d.value) : 0},
           {"moveClamp", 0.0f},
           {"IsMoveable", false},
           {"isUpperGate", false}};
    return Entry("Gate", x, z, p);
}

// A multiplier enemy of `percent` (50 shows x1.5, -100 shows /2).
inline json Mux(float x, float z, float percent, bool isFinishlineNumber = false) {
    return Entry("EnemyMux", x, z,
                 json{{"myValue", percent},
                      {"canMove", false},
                      {"isMoving", false},
                      {"isLastInLevel", false},
                      {"isFinishlineNumber", isFinishlineNumber}});
}
// A small enemy number.
inline json Small(float x, float z, int value) {
    return Entry("SmallEnemy", x, z, json{{"myValue", value}});
}

inline json Money(float x, float z) {
    return Entry("Money", x, z);
}
inline json Finish(float z) {
    return Entry("Finish", 0, z);
}

// A level: the given track objects on a road that reaches past the level-end row.
inline json Level(const std::vector<json>& objects, float roadTo = 120) {
    json list = json::array();
    for (float z = -5; z < roadTo; z += 10) list.push_back(Entry("Road", 0, z));
    for (const json& o : objects) list.push_back(o);
    return json{{"levelObjects", list}};
}

// A shipped level file, read from the repository's content.
inline json ShippedLevel(std::string_view path) {
    std::ifstream in(std::string(dd::test::SourceDir()) + "/content/" + std::string(path) + ".json");
    json level = json::parse(in, nullptr, false);
    if (level.is_discarded()) ADD_FAILURE() << "no shipped level " << path;
    return level;
}

// ---- Scenarios ----------------------------------------------------------------------------------

// The first level's asset, which a fresh player plays.
inline constexpr const char* kFirstLevel = "Levels/Level 0";

// When the play button is pressed: the start screen takes touches once the start offer was chosen,
// "OfferDelay" (1 s) after the level was built.
inline constexpr double kPlayAt = 1.2;

// A scenario that plays `level` as the first level, from a start screen without the loading
// screen, pressing play at kPlayAt and stopping after `seconds`.
inline json PlayLevel(const json& level, double seconds) {
    return json{{"firstLoad", false},
                {"resources", {{kFirstLevel, level}}},
                {"script", json::array({{{"at", kPlayAt}, {"press", "buttonPlay"}}})},
                {"until", {{"seconds", seconds}}}};
}

// Adds a step to the scenario's script, after every step due no later (the runner takes steps in
// list order).
inline void Step(json& scenario, json step) {
    if (!scenario.contains("script")) scenario["script"] = json::array();
    json& script = scenario["script"];
    const double at = step["at"].get<double>();
    auto it = script.begin();
    while (it != script.end() && (*it)["at"].get<double>() <= at) ++it;
    script.insert(it, std::move(step));
}

inline void Drag(json& scenario, double at, float dx) {
    Step(scenario, {{"at", at}, {"drag", {{"dx", dx}, {"frames", 1}}}});
}

// Taps `button` every `every` seconds from `from` to `to`, as a tester taps until the screen
// answers. The presses it is not ready for only add warnings; `every` must be longer than the time
// the screen takes to put the button away once it acted, or one tap would act twice.
inline void TapUntilTaken(json& scenario, const std::string& button, double from, double to, double every) {
    for (double at = from; at <= to + 1e-9; at += every) Step(scenario, {{"at", at}, {"press", button}});
}

// After a win at about `wonAt`: close the level-end popup once it has grown in, then take the
// claim bar's multiplied claim, which shows a rewarded ad. The claim buttons stop taking presses
// at the first one.
inline void ClaimWithAd(json& scenario, double wonAt) {
    TapUntilTaken(scenario, "levelEndPopupNoThanks", wonAt + 2, wonAt + 7, 0.25);
    TapUntilTaken(scenario, "buttonDynamicClaim", wonAt + 3, wonAt + 8, 0.25);
}

// Plays a scenario through the runner and returns its result; a scenario the runner refuses is a
// test failure (its one-line reason is reported).
inline json RunSim(const json& scenario) {
    auto parsed = dd::ParseScenario(scenario.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "scenario refused: " << *error;
        return json{{"events", json::array()},   {"store", json::object()}, {"panels", json::array()},
                    {"warnings", json::array()}, {"level", nullptr},        {"player", nullptr},
                    {"track", nullptr}};
    }
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed)));
}

// The same, also keeping the game's part of the result ("level", "player", "money", "track")
// after every frame, with the frame's "time": for checks on how a state changes, not only where
// it ends.
inline json RunSimTraced(const json& scenario, std::vector<json>& frames) {
    frames.clear();
    auto parsed = dd::ParseScenario(scenario.dump());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "scenario refused: " << *error;
        return json::object();
    }
    auto hook = [&frames](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (f.last) return;
        nlohmann::ordered_json now;
        now["time"] = f.time;
        dd::ReportGame(now);
        frames.push_back(json::parse(now.dump()));
    };
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed), hook));
}

// ---- The run's timing ---------------------------------------------------------------------------

// The player runs kPlayerRunSpeed x the 0.02 s physics step units a second from z 0 once play
// starts, firing from 0.8 ahead of its body every 0.3 s (the player template's interval);
// bullets fly kBulletSpeed x 0.02 units a second.
inline constexpr double kRunSpeed = dd::kPlayerRunSpeed * 0.02;
inline constexpr double kBulletFlight = dd::kBulletSpeed * 0.02;
inline constexpr double kFireInterval = 0.3;
inline constexpr double kMuzzle = 0.8;

// ---- Reading the result -------------------------------------------------------------------------

// The events of one service, and of one type when given ("level_started", "custom" ...).
inline std::vector<json> Events(const json& result, std::string_view service, std::string_view type = {}) {
    std::vector<json> out;
    for (const json& e : result["events"]) {
        if (e.value("service", "") != service) continue;
        if (!type.empty() && e.value("type", "") != type) continue;
        out.push_back(e);
    }
    return out;
}

// Names of the custom analytics events, in order.
inline std::vector<std::string> CustomNames(const json& result) {
    std::vector<std::string> out;
    for (const json& e : Events(result, "analytics", "custom")) out.push_back(e["name"]);
    return out;
}

// Attribution tokens sent, in order.
inline std::vector<std::string> Tokens(const json& result) {
    std::vector<std::string> out;
    for (const json& e : Events(result, "attribution")) out.push_back(e["token"]);
    return out;
}

// Presets of the haptics that played, and names of the sounds, in order.
inline std::vector<std::string> Haptics(const json& result) {
    std::vector<std::string> out;
    for (const json& e : Events(result, "haptics")) out.push_back(e["preset"]);
    return out;
}
inline std::vector<std::string> Sounds(const json& result) {
    std::vector<std::string> out;
    for (const json& e : Events(result, "sound")) out.push_back(e["sound"]);
    return out;
}
// The sounds of what the number met: without the firing loop's shots.
inline std::vector<std::string> ContactSounds(const json& result) {
    std::vector<std::string> out = Sounds(result);
    std::erase(out, "Shooting");
    return out;
}

// The player's body position along one axis (0 x, 1 y, 2 z).
inline float PlayerAt(const json& result, int axis) {
    return result["player"]["position"][axis].get<float>();
}

}  // namespace scenario_fixture
