#include "app/sim/recorder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/sim/game_report.h"
#include "engine/config/json_text.h"
#include "engine/config/remote_config.h"
#include "engine/object/scene.h"
#include "engine/platform/platform.h"
#include "engine/random/random.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace dd {

namespace {

using json = nlohmann::ordered_json;

// The seed of a recorded session (the scenario default, so a replay needs nothing else).
constexpr int kSeed = 1;

uint64_t KeyOf(const engine::Object* o) {
    const engine::ObjectId id = o->Id();
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

// The tuning values the command line gave: remote-config files first, then --tune overrides, as
// the remote configuration merges them.
json TuningFromCommandLine(int argc, const char* const* argv) {
    json tuning = json::object();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--remote-config") != 0) continue;
        std::ifstream in(argv[i + 1], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The game refused such a file (RemoteConfig::LoadJson); so does the recording.
        if (engine::JsonTooDeep(text.str())) continue;
        const json file = json::parse(text.str(), nullptr, false);
        if (!file.is_object()) continue;
        for (const auto& [key, value] : file.items()) {
            tuning[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view kv;
        if (arg == "--tune" && i + 1 < argc)
            kv = argv[i + 1];
        else if (arg.rfind("--tune=", 0) == 0)
            kv = arg.substr(7);
        const size_t eq = kv.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        tuning[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
    }
    return tuning;
}

json StoreSnapshot() {
    json out = json::object();
    for (const engine::StoreEntry& e : engine::Store::Current().Entries()) {
        switch (e.type) {
            case engine::StoreType::Int:
                out[e.key] = e.intValue;
                break;
            // A JSON number with a fraction part ("3000.0" too) seeds a float.
            case engine::StoreType::Float:
                out[e.key] = static_cast<double>(e.floatValue);
                break;
            case engine::StoreType::String:
                out[e.key] = e.stringValue;
                break;
        }
    }
    return out;
}

}  // namespace

SessionRecorder::SessionRecorder(std::string path, int argc, const char* const* argv, double dt)
    : path_(std::move(path)), dt_(dt) {
    settings_["seed"] = kSeed;
    settings_["dt"] = dt;
    settings_["tuning"] = TuningFromCommandLine(argc, argv);
}

SessionRecorder::~SessionRecorder() {
    if (updateToken_) engine::Input::onFingerUpdate.Unsubscribe(updateToken_);
    if (inactiveToken_) engine::Input::onFingerInactive.Unsubscribe(inactiveToken_);
}

void SessionRecorder::Begin() {
    engine::Random::InitState(kSeed);
    engine::Tweens::SetShakeSeed(static_cast<uint64_t>(kSeed));
    settings_["platform"] =
        engine::Platform::platform() == engine::RuntimePlatform::Android ? "android" : "desktop";
    settings_["device"] = {{"memoryMB", engine::Platform::systemMemoryMB()},
                           {"cpuMHz", engine::Platform::processorFrequencyMHz()}};
    settings_["store"] = StoreSnapshot();
    // The window plays with the built-in simulated ads at their defaults.
    settings_["ads"] = {{"ready", true}, {"testMode", false}, {"outcomes", {"finished"}}};
    settings_["firstLoad"] = true;
}

void SessionRecorder::Follow() {
    // After the screens' own subscription, so a finger's place on the UI is known here and a
    // tap's press has happened when its lift arrives.
    updateToken_ = engine::Input::onFingerUpdate.Subscribe([this](const engine::Finger& f) { OnFinger(f); });
    inactiveToken_ =
        engine::Input::onFingerInactive.Subscribe([this](const engine::Finger& f) { OnFingerLifted(f); });
}

void SessionRecorder::BeforeFrame() {
    SnapshotSelectables();
}

void SessionRecorder::AfterFrame() {
    ++frame_;
}

void SessionRecorder::SnapshotSelectables() {
    engine::Scene* scene = engine::Scene::active();
    if (!scene) return;
    selectables_.clear();
    std::vector<engine::Button*> buttons;
    scene->FindObjectsOfType(buttons, true);
    for (engine::Button* b : buttons) {
        Tracked t;
        t.presses = b->pressCount();
        t.name = b->gameObject()->name();
        selectables_[KeyOf(b)] = t;
    }
    std::vector<engine::Toggle*> toggles;
    scene->FindObjectsOfType(toggles, true);
    for (engine::Toggle* g : toggles) {
        Tracked t;
        t.toggle = true;
        t.isOn = g->isOn();
        t.name = g->gameObject()->name();
        selectables_[KeyOf(g)] = t;
    }
}

// Called right after the screens handled a lift: what the tap pressed is pressed now, before
// anything it starts (a scene load) can take the button away.
void SessionRecorder::RecordTaps() {
    engine::Scene* scene = engine::Scene::active();
    if (!scene) return;
    std::vector<engine::Button*> buttons;
    scene->FindObjectsOfType(buttons, true);
    for (engine::Button* b : buttons) {
        auto it = selectables_.find(KeyOf(b));
        if (it == selectables_.end() || b->pressCount() == it->second.presses) continue;
        script_.push_back({{"at", Now()}, {"tap", it->second.name}});
        it->second.presses = b->pressCount();
    }
    std::vector<engine::Toggle*> toggles;
    scene->FindObjectsOfType(toggles, true);
    for (engine::Toggle* g : toggles) {
        auto it = selectables_.find(KeyOf(g));
        if (it == selectables_.end() || g->isOn() == it->second.isOn) continue;
        script_.push_back({{"at", Now()}, {"tap", it->second.name}});
        it->second.isOn = g->isOn();
    }
}

void SessionRecorder::OnFinger(const engine::Finger& f) {
    if (f.began) {
        if (engine::UI::IsPointerOnUI(f.index)) {
            uiFingers_.push_back(f.index);
            return;
        }
        // Only a finger put down while the level runs steers; elsewhere a finger does nothing but
        // tap the screens (a replayed finger goes down at the screen's centre, not where this
        // one did, so it must not be replayed where it could tap something else).
        if (GameStateName() != "OnGame") return;
        if (steeringFinger_ >= 0) return;  // the scenario has one finger: the first one steers
        steeringFinger_ = f.index;
        script_.push_back({{"at", Now()}, {"drag", {{"dx", f.screenDelta.x}, {"frames", 1}}}});
        return;
    }
    if (f.index != steeringFinger_ || f.screenDelta.x == 0) return;
    script_.push_back({{"at", Now()}, {"drag", {{"dx", f.screenDelta.x}, {"frames", 1}}}});
}

void SessionRecorder::OnFingerLifted(const engine::Finger& f) {
    // Whatever a lift pressed is recorded, whether or not the finger went down on the screens: a
    // button still growing in when the finger went down takes the press at the lift.
    RecordTaps();
    auto ui = std::find(uiFingers_.begin(), uiFingers_.end(), f.index);
    // A tap within one frame never had an update: the screens saw it go down now.
    if (ui != uiFingers_.end() || f.began) {
        if (ui != uiFingers_.end()) uiFingers_.erase(ui);
        return;
    }
    if (f.index != steeringFinger_) return;
    script_.push_back({{"at", Now()}, {"release", true}});
    steeringFinger_ = -1;
}

nlohmann::ordered_json SessionRecorder::Scenario() const {
    json s = settings_;
    json script = script_;
    script.push_back({{"at", Now()}, {"quit", true}});
    s["script"] = std::move(script);
    s["until"] = {{"seconds", Now() + 1}};
    return s;
}

bool SessionRecorder::Finish(std::ostream& err) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << Scenario().dump(1) << "\n";
    if (!out) {
        err << "digitdash: cannot write the recording to " << path_ << "\n";
        return false;
    }
    return true;
}

}  // namespace dd
