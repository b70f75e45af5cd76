/*
 * Turns scenario text into a checked Scenario, or into one line saying which field is wrong. The
 * text is first parsed to a JSON tree, then ParseScenario walks it with small typed readers that
 * take a value and its field path. A reader that refuses its value throws through Fail, and
 * ParseScenario catches that and returns the message, so the first problem found ends the parse.
 * Fields that are absent keep the defaults of Scenario.
 */
#include "app/sim/scenario.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/config/json_text.h"

namespace dd {

namespace {

// Keyed objects by lookup, not in file order: a scenario's store may hold 100k keys, and an
// ordered object finds each key by a linear search (100k keys took half a minute to parse).
using json = nlohmann::json;

// Not derived from a standard exception. The walk over the tree catches this type only, so a
// json::exception raised there would escape ParseScenario; that is why the readers check a value's
// type before calling get.
struct ParseError {
    std::string message;
};

// Being noreturn lets a reader such as TuningText end in Fail without returning a value.
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw ParseError{"field \"" + field + "\": " + what};
}

// Refuses misspelt fields instead of silently ignoring them. Callers check with Object first,
// because key() is only valid on an object's iterator. An unknown "foo" is reported as
// "device.foo" inside device, and as plain "foo" at the top level, where `where` is empty.
void OnlyFields(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    std::set<std::string> ok(allowed.begin(), allowed.end());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!ok.count(it.key())) Fail(where.empty() ? it.key() : where + "." + it.key(), "unknown field");
    }
}

double Number(const json& v, const std::string& field) {
    // Integers pass too, so "dt": 1 is as good as 1.0.
    if (!v.is_number()) Fail(field, "expected a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "expected a finite number");
    return d;
}

int Integer(const json& v, const std::string& field) {
    // The test is on how the number was written: 3 is accepted, 3.0 is a float and is refused.
    if (!v.is_number_integer()) Fail(field, "expected an integer");
    // Read unsigned first: one above the signed 64-bit range must not wrap into a negative number.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                               : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
        Fail(field, "out of the 32-bit range");
    // Both branches above have limited the value to 32 bits, so neither conversion can change it.
    return static_cast<int>(v.get<int64_t>());
}

// A number within [lo, hi]; the bounds keep a run finite and its arithmetic exact.
double Bounded(const json& v, const std::string& field, double lo, double hi, const char* range) {
    const double d = Number(v, field);
    // Both ends are allowed. `range` is only the wording of the message and must be kept in step
    // with lo and hi by the caller.
    if (d < lo || d > hi) Fail(field, std::string("must be ") + range);
    return d;
}

bool Bool(const json& v, const std::string& field) {
    if (!v.is_boolean()) Fail(field, "expected true or false");
    return v.get<bool>();
}

std::string String(const json& v, const std::string& field) {
    if (!v.is_string()) Fail(field, "expected a string");
    return v.get<std::string>();
}

// Returns the same reference it was given, so a caller can check and bind in one line; it stays
// valid as long as the parsed tree does.
const json& Object(const json& v, const std::string& field) {
    if (!v.is_object()) Fail(field, "expected an object");
    return v;
}

// A tuning value as the remote service delivers it: text; numbers and booleans become their text.
std::string TuningText(const json& v, const std::string& field) {
    // Taken with get, since dump would put quotes around the text. Numbers do go through dump: 0.5
    // becomes "0.5".
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number()) return v.dump();
    Fail(field, "expected text, a number or a boolean");
}

// A run is at most a million frames (at 1/60 s, more than four hours of game time); frames are at
// least a millisecond and runs at most an hour of game time.
constexpr int kMaxFrames = 1000000;
constexpr double kMinDt = 0.001;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxDragPixels = 100000;

// Reads one script entry; `where` is its path, such as "script[2]", and starts every message. The
// fields a kind does not use keep their defaults.
ScenarioStep ParseStep(const json& s, const std::string& where) {
    Object(s, where);
    ScenarioStep step;
    // Tested before the lookup because `s` is const: operator[] cannot insert a missing key there,
    // and using it on one is undefined. The other optional fields follow the same pattern.
    if (!s.contains("at")) Fail(where + ".at", "missing");
    step.at = Number(s["at"], where + ".at");
    // Only the sign is checked, not the order between steps; the runner takes them as listed.
    if (step.at < 0) Fail(where + ".at", "must not be negative");
    const char* actions[] = {"press", "tap", "drag", "release", "key", "quit"};
    int found = 0;
    // Counts keys whatever their values, so a step with both "tap" and "drag" gives 2 and is
    // refused, as is one with none. Exactly one match is what lets the last `else` below mean
    // quit.
    for (const char* a : actions) found += s.contains(a) ? 1 : 0;
    if (found != 1) Fail(where, "needs exactly one action of press, tap, drag, release, key, quit");
    // Comes after the action count, so a step with only an unknown action such as "swipe" is
    // reported as lacking an action, not as having an unknown field.
    OnlyFields(s, where, {"at", "press", "tap", "drag", "release", "key", "quit"});
    if (s.contains("press")) {
        step.kind = ScenarioStep::Kind::Press;
        step.name = String(s["press"], where + ".press");
    } else if (s.contains("tap")) {
        step.kind = ScenarioStep::Kind::Tap;
        step.name = String(s["tap"], where + ".tap");
    } else if (s.contains("drag")) {
        step.kind = ScenarioStep::Kind::Drag;
        const json& d = Object(s["drag"], where + ".drag");
        OnlyFields(d, where + ".drag", {"dx", "frames"});
        if (!d.contains("dx")) Fail(where + ".drag.dx", "missing");
        step.dx = static_cast<float>(
            Bounded(d["dx"], where + ".drag.dx", -kMaxDragPixels, kMaxDragPixels, "within ±100000 pixels"));
        // A drag without "frames" lasts one frame.
        step.frames = d.contains("frames") ? Integer(d["frames"], where + ".drag.frames") : 1;
        if (step.frames < 1 || step.frames > kMaxFrames)
            Fail(where + ".drag.frames", "must be from 1 to 1000000");
    } else if (s.contains("release")) {
        step.kind = ScenarioStep::Kind::Release;
        // "release": false is refused, since the step would otherwise release the finger despite
        // what it says. Quit follows the same rule.
        if (!Bool(s["release"], where + ".release")) Fail(where + ".release", "must be true");
    } else if (s.contains("key")) {
        step.kind = ScenarioStep::Kind::Key;
        step.name = String(s["key"], where + ".key");
    } else {
        step.kind = ScenarioStep::Kind::Quit;
        if (!Bool(s["quit"], where + ".quit")) Fail(where + ".quit", "must be true");
    }
    return step;
}

}  // namespace

std::variant<Scenario, std::string> ParseScenario(std::string_view text) {
    // Works on the raw text, before any tree is built from it.
    if (engine::JsonTooDeep(text)) {
        return "scenario: not valid JSON (nested deeper than " + std::to_string(engine::kMaxJsonDepth) +
               " levels)";
    }
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond the range of a double (1e400).
        return std::string("scenario: not valid JSON (") + e.what() + ")";
    }
    try {
        Scenario sc;
        // Valid JSON need not be an object: a bare list or number gets past the parser and is
        // refused here.
        Object(root, "scenario");
        OnlyFields(root, "",
                   {"seed", "dt", "platform", "device", "store", "tuning", "ads", "firstLoad", "resources",
                    "script", "autopilot", "until"});
        if (root.contains("seed")) sc.seed = Integer(root["seed"], "seed");
        if (root.contains("dt")) {
            sc.dt = Bounded(root["dt"], "dt", kMinDt, 1, "from 0.001 to 1 second");
        }
        if (root.contains("platform")) {
            sc.platform = String(root["platform"], "platform");
            if (sc.platform != "desktop" && sc.platform != "android")
                Fail("platform", "must be \"desktop\" or \"android\"");
        }
        if (root.contains("device")) {
            const json& d = Object(root["device"], "device");
            OnlyFields(d, "device", {"memoryMB", "cpuMHz"});
            // Either fact may be left out and becomes 0. An empty "device" object therefore still
            // sets the device, to 0 and 0, whereas leaving "device" out sets nothing.
            int mem = d.contains("memoryMB") ? Integer(d["memoryMB"], "device.memoryMB") : 0;
            int cpu = d.contains("cpuMHz") ? Integer(d["cpuMHz"], "device.cpuMHz") : 0;
            sc.device = std::make_pair(mem, cpu);
        }
        if (root.contains("store")) {
            const json& st = Object(root["store"], "store");
            for (auto it = st.begin(); it != st.end(); ++it) {
                StoreSeed seed;
                seed.key = it.key();
                const json& v = it.value();
                std::string field = "store." + it.key();
                // How the number is written decides the stored type: 3000 seeds an Int and 3000.0
                // a Float. SessionRecorder relies on this when it writes the store down. Booleans,
                // null, lists and objects fall through to the error.
                if (v.is_number_integer()) {
                    seed.type = StoreSeed::Type::Int;
                    seed.intValue = Integer(v, field);
                } else if (v.is_number_float()) {
                    seed.type = StoreSeed::Type::Float;
                    const double d = Number(v, field);
                    // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, and
                    // converting such a value is undefined.
                    if (std::abs(d) > std::numeric_limits<float>::max())
                        Fail(field, "out of the 32-bit float range");
                    seed.floatValue = static_cast<float>(d);
                } else if (v.is_string()) {
                    seed.type = StoreSeed::Type::String;
                    seed.stringValue = v.get<std::string>();
                } else {
                    Fail(field, "expected an integer, a number or a string");
                }
                sc.store.push_back(std::move(seed));
            }
        }
        if (root.contains("tuning")) {
            const json& t = Object(root["tuning"], "tuning");
            for (auto it = t.begin(); it != t.end(); ++it) {
                // The keys come in sorted order, not file order, because this json type keeps its
                // objects sorted.
                sc.tuning.emplace_back(it.key(), TuningText(it.value(), "tuning." + it.key()));
            }
        }
        if (root.contains("ads")) {
            const json& a = Object(root["ads"], "ads");
            OnlyFields(a, "ads", {"ready", "testMode", "outcomes"});
            if (a.contains("ready")) sc.adsReady = Bool(a["ready"], "ads.ready");
            if (a.contains("testMode")) sc.adsTestMode = Bool(a["testMode"], "ads.testMode");
            if (a.contains("outcomes")) {
                const json& o = a["outcomes"];
                // An empty list is refused, so a given list always supplies at least one outcome;
                // leaving "outcomes" out keeps the default.
                if (!o.is_array() || o.empty()) Fail("ads.outcomes", "expected a non-empty list");
                // Drops the defaults, so only the listed outcomes remain, in the order given.
                sc.adOutcomes.clear();
                for (size_t i = 0; i < o.size(); ++i) {
                    std::string f = "ads.outcomes[" + std::to_string(i) + "]";
                    std::string v = String(o[i], f);
                    if (v != "finished" && v != "skipped" && v != "failed") {
                        Fail(f, "must be \"finished\", \"skipped\" or \"failed\"");
                    }
                    sc.adOutcomes.push_back(v);
                }
            }
        }
        if (root.contains("firstLoad")) sc.firstLoad = Bool(root["firstLoad"], "firstLoad");
        if (root.contains("resources")) {
            const json& r = Object(root["resources"], "resources");
            for (auto it = r.begin(); it != r.end(); ++it) {
                if (!it.value().is_object())
                    Fail("resources." + it.key(), "expected a JSON asset (an object)");
                // Turned back into text because the runner hands each asset to the engine as a
                // text override. It is the parsed content written out again, so spacing and key
                // order may differ from the file.
                sc.resources.emplace_back(it.key(), it.value().dump());
            }
        }
        if (root.contains("script")) {
            const json& s = root["script"];
            if (!s.is_array()) Fail("script", "expected a list of steps");
            // Indexes in messages count from 0, so the first step is "script[0]".
            for (size_t i = 0; i < s.size(); ++i)
                sc.script.push_back(ParseStep(s[i], "script[" + std::to_string(i) + "]"));
        }
        if (root.contains("autopilot")) sc.autopilot = Bool(root["autopilot"], "autopilot");
        if (root.contains("until")) {
            const json& u = Object(root["until"], "until");
            OnlyFields(u, "until", {"state", "reloads", "panel", "seconds"});
            if (u.contains("state")) {
                std::string s = String(u["state"], "until.state");
                // "End" is no state of the game: the runner takes it as either Win or Fail.
                if (s != "Win" && s != "Fail" && s != "End")
                    Fail("until.state", "must be \"Win\", \"Fail\" or \"End\"");
                sc.untilState = s;
            }
            if (u.contains("reloads")) {
                sc.untilReloads = Integer(u["reloads"], "until.reloads");
                // The runner stops once the count reaches this number, so 0 would be met after the
                // very first frame.
                if (*sc.untilReloads < 1) Fail("until.reloads", "must be at least 1");
            }
            // Any string is accepted. A panel that never appears does not stop the run, which then
            // goes on to another condition or the time limit.
            if (u.contains("panel")) sc.untilPanel = String(u["panel"], "until.panel");
            if (u.contains("seconds")) {
                sc.untilSeconds = Number(u["seconds"], "until.seconds");
                if (sc.untilSeconds <= 0 || sc.untilSeconds > kMaxSeconds)
                    Fail("until.seconds", "must be above 0 and at most 3600");
            }
        }
        // Stands outside the "until" block because dt alone can break the limit against the
        // default time. The separate bounds are not enough: dt 0.001 with 3600 s passes both, yet
        // makes 3,600,000 frames, while 500 s at that dt makes 500,000 and is accepted.
        if (sc.untilSeconds / sc.dt > kMaxFrames) {
            Fail("until.seconds", "with this dt the run would take more than 1000000 frames");
        }
        return sc;
    } catch (const ParseError& e) {
        // Gives, for example: scenario: field "until.reloads": must be at least 1.
        return "scenario: " + e.message;
    }
}

}  // namespace dd
