/*
 * Plays a Scenario from start to stop without a window and reports the result as JSON. RunScenario
 * resets the engine's global state, builds the game, applies tuning and stored values, then starts
 * it and steps it with a fixed dt. Before each frame the script steps that are due are carried out
 * or queued, and after it the stop conditions are tested. The engine state is global, so runs must
 * follow one another and not overlap.
 */
#include "app/sim/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game/game_app.h"
#include "app/sim/game_report.h"
#include "engine/config/remote_config.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/services/services.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace dd {

namespace {

using json = nlohmann::ordered_json;

// A fresh, isolated game for one scenario: nothing of the player's own data is touched.
void Prepare(const Scenario& sc) {
    // These subsystems are process-wide, so whatever an earlier run left in them would carry over.
    // Each reset comes before the settings of the same subsystem, which leaves this scenario's
    // values as the last ones applied.
    engine::Services::Reset();
    engine::Physics::ResetWorld();
    engine::Input::Reset();
    engine::Input::SetScreenSize(1080, 1920);
    engine::Random::InitState(sc.seed);
    engine::Tweens::Reset();
    engine::Tweens::SetShakeSeed(static_cast<uint64_t>(sc.seed));
    engine::Platform::Reset();
    engine::Platform::SetPlatform(sc.platform == "android" ? engine::RuntimePlatform::Android
                                                           : engine::RuntimePlatform::Desktop);
    // Without a device in the scenario, the facts stay as Platform::Reset left them.
    if (sc.device) engine::Platform::SetDeviceFacts(sc.device->first, sc.device->second);
    engine::SimulatedAdsDef ads;
    ads.ready = sc.adsReady;
    ads.testMode = sc.adsTestMode;
    // The scenario's list replaces the default outcomes instead of being added to them. Names that
    // RewardedOutcomeFromName does not know are dropped.
    ads.outcomes.clear();
    for (const std::string& o : sc.adOutcomes) {
        if (auto v = engine::RewardedOutcomeFromName(o)) ads.outcomes.push_back(*v);
    }
    engine::RewardedAds::simulated().Configure(ads);
    // Only this scenario's replacements: an earlier run's must not leak into this one.
    engine::Resources::ClearTextOverrides();
    for (const auto& [path, text] : sc.resources) engine::Resources::SetTextOverride(path, text);
}

// Needs the current store, so it runs after the GameApp is constructed, and before Start so that
// the game begins with these values. Seeds are set on top of what the store holds: in an existing
// data folder, keys the scenario does not name keep their values.
void SeedStore(const Scenario& sc) {
    engine::Store& store = engine::Store::Current();
    for (const StoreSeed& s : sc.store) {
        switch (s.type) {
            case StoreSeed::Type::Int:
                store.SetInt(s.key, s.intValue);
                break;
            case StoreSeed::Type::Float:
                store.SetFloat(s.key, s.floatValue);
                break;
            case StoreSeed::Type::String:
                store.SetString(s.key, s.stringValue);
                break;
        }
    }
    store.EndFrame();
}

json StoreJson() {
    json out = json::object();
    // The entries come sorted and unique: appended as they are, not looked up key by key (an
    // ordered object's lookup is linear, which made a big store quadratic).
    auto& entries = out.get_ref<json::object_t&>();
    for (const engine::StoreEntry& e : engine::Store::Current().Entries()) {
        switch (e.type) {
            case engine::StoreType::Int:
                // emplace_back belongs to the vector beneath the ordered object and does not look
                // for duplicates, so the entries' uniqueness is what keeps the JSON keys unique.
                entries.emplace_back(e.key, e.intValue);
                break;
            case engine::StoreType::Float:
                entries.emplace_back(e.key, e.floatValue);
                break;
            case engine::StoreType::String:
                entries.emplace_back(e.key, e.stringValue);
                break;
        }
    }
    return out;
}

// Feeds the script's finger drags and key presses to the engine's input, frame by frame.
class ScriptedInputDriver {
public:
    void Drag(float dx, int frames) { input_.Drag(dx, frames); }
    void Release() { input_.Release(); }
    bool Key(const std::string& name) { return input_.PressKey(name); }
    void BeforeFrame() { input_.Step(); }

private:
    engine::ScriptedInput input_;
};

void ApplyTuning(const std::vector<std::pair<std::string, std::string>>& tuning, bool keep) {
    // With `keep`, values loaded before the run (as RunHeadless does) survive, and the scenario's
    // own tuning is set over them.
    if (!keep) engine::RemoteConfig::Clear();
    for (const auto& [key, text] : tuning) engine::RemoteConfig::Set(key, text);
}

// Rounds game time for the result so that float noise does not make replays differ in print.
double Round3(double t) {
    // For example 1.23456 becomes 1234.56, rounds to 1235 and is returned as 1.235.
    return std::round(t * 1000.0) / 1000.0;
}

}  // namespace

std::string RunScenario(const Scenario& sc, const ScenarioFrameHook& afterFrame) {
    Prepare(sc);
    GameAppDef def;
    def.dataDir = sc.dataDir;
    // An empty dataDir means a store in memory and no event file, so such a run keeps no progress.
    def.inMemoryStore = sc.dataDir.empty();
    def.writeEventFile = !sc.dataDir.empty();
    def.firstLoad = sc.firstLoad;
    GameApp app(def);
    // The tuning values are what the remote service delivers for this run.
    ApplyTuning(sc.tuning, sc.keepRemoteConfig);
    SeedStore(sc);
    SetFirstLoad(sc.firstLoad);
    SetAutopilot(sc.autopilot);
    app.Start();

    json warnings = json::array();
    std::string stoppedBy = "seconds";
    size_t next = 0;
    const float dt = static_cast<float>(sc.dt);
    // The small subtraction absorbs division noise: a quotient of 10.0000000000001 gives 10
    // frames, not 11, while 10.5 still rounds up to 11.
    const long long maxFrames = static_cast<long long>(std::ceil(sc.untilSeconds / sc.dt - 1e-9));
    long long frame = 0;
    bool quit = false;
    ScriptedInputDriver input;
    // Taps land as a finger's do: inside the frame's input step, after the engine's dispatch.
    std::vector<std::string> taps;
    auto& hooks = app.runtime().hooks();
    // Wraps the hook already installed: `dispatch` copies the old one before the assignment
    // replaces it. The other captures are references to locals of RunScenario, so `frame` shows
    // the current frame and the hook must not run after this function ends.
    hooks.input = [dispatch = hooks.input, &taps, &warnings, &frame, &sc] {
        if (dispatch) dispatch();
        for (const std::string& name : taps) {
            std::string why;
            if (!PressButton(name, why)) {
                char at[32];
                std::snprintf(at, sizeof at, "t=%.3f", frame * sc.dt);
                warnings.push_back(std::string(at) + ": tap \"" + name + "\": " + why);
            }
        }
        // Emptied even when a press failed, so each tap is tried once and not repeated in the next
        // frame.
        taps.clear();
    };
    for (; frame < maxFrames && !quit; ++frame) {
        const double now = frame * sc.dt;
        // Steps are taken strictly in list order, each on the first frame whose time has reached
        // its `at`: with dt 0.1, a step at 0.25 runs before the frame at 0.3. A step listed after
        // a later one waits for it. The tolerance keeps a step timed as frame x dt from slipping a
        // frame through rounding.
        while (next < sc.script.size() && sc.script[next].at <= now + 1e-9) {
            const ScenarioStep& step = sc.script[next++];
            switch (step.kind) {
                // A press acts at once, before the frame's input step; a tap is only queued here
                // and pressed by the input hook during app.Frame.
                case ScenarioStep::Kind::Press: {
                    std::string why;
                    if (!PressButton(step.name, why)) {
                        char at[32];
                        std::snprintf(at, sizeof at, "t=%.3f", now);
                        warnings.push_back(std::string(at) + ": press \"" + step.name + "\": " + why);
                    }
                    break;
                }
                case ScenarioStep::Kind::Drag:
                    input.Drag(step.dx, step.frames);
                    break;
                case ScenarioStep::Kind::Release:
                    input.Release();
                    break;
                case ScenarioStep::Kind::Key:
                    if (!input.Key(step.name)) warnings.push_back("key \"" + step.name + "\": no such key");
                    break;
                case ScenarioStep::Kind::Tap:
                    taps.push_back(step.name);
                    break;
                case ScenarioStep::Kind::Quit:
                    quit = true;
                    break;
            }
        }
        // Tested after the loop above, so other steps due at this time have still been handled,
        // though taps queued among them get no frame to land in. The frame itself is not played
        // and not counted.
        if (quit) {
            app.Quit();
            stoppedBy = "quit";
            break;
        }
        input.BeforeFrame();
        app.Frame(dt);
        if (afterFrame) afterFrame(app, ScenarioFrame{(frame + 1) * sc.dt, frame + 1, false});
        const std::string state = GameStateName();
        // "End" accepts either outcome. The conditions are tested in the order state, reloads,
        // panel, and the first that holds names stoppedBy.
        if (sc.untilState &&
            ((*sc.untilState == "End" && (state == "Win" || state == "Fail")) || state == *sc.untilState)) {
            stoppedBy = "state";
            // `break` skips the loop's own increment, so the frame just played is counted here.
            ++frame;
            break;
        }
        if (sc.untilReloads && app.reloads() >= *sc.untilReloads) {
            stoppedBy = "reloads";
            ++frame;
            break;
        }
        if (sc.untilPanel) {
            auto shown = ShownPanels();
            if (std::find(shown.begin(), shown.end(), *sc.untilPanel) != shown.end()) {
                stoppedBy = "panel";
                ++frame;
                break;
            }
        }
    }

    // Repeats the final frame's number with `last` set; after a quit at time 0 that number is 0.
    // The game is still alive for the hook.
    if (afterFrame) afterFrame(app, ScenarioFrame{frame * sc.dt, frame, true});

    json result;
    result["stoppedBy"] = stoppedBy;
    std::string state = GameStateName();
    result["state"] = state.empty() ? json(nullptr) : json(state);
    result["time"] = Round3(engine::Time::time());
    result["frames"] = frame;
    result["reloads"] = app.reloads();
    ReportGame(result);
    result["store"] = StoreJson();
    json events = json::array();
    // Each event is stored as JSON text and is parsed so that it appears in the result as an
    // object, not as a quoted string.
    for (const engine::ServiceEvent& e : engine::ServiceLog::Events()) events.push_back(json::parse(e.json));
    result["events"] = std::move(events);
    result["panels"] = ShownPanels();
    result["warnings"] = std::move(warnings);
    return result.dump(2);
}

bool LoadScenarioFile(const std::string& path, Scenario& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "digitdash sim: cannot read " << path << "\n";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The variant holds either the scenario or the error text; `out` is assigned only on success,
    // so a failed load leaves it as it was.
    auto parsed = ParseScenario(ss.str());
    if (auto* e = std::get_if<std::string>(&parsed)) {
        err << *e << "\n";
        return false;
    }
    out = std::move(std::get<Scenario>(parsed));
    return true;
}

int RunSimCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    Scenario sc;
    if (!LoadScenarioFile(path, sc, err)) return 2;
    out << RunScenario(sc) << "\n";
    return 0;
}

}  // namespace dd
