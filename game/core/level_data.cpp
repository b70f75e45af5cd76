#include "game/core/level_data.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "game/core/ilevel_object.h"

#include "engine/config/json_text.h"
#include "engine/debug/log.h"
#include "engine/resources/resources.h"

namespace Halvex::Tools::LevelEditor {

namespace {

// Ordered, so written files keep the field order of the format.
using json = nlohmann::ordered_json;

// ---- Reading ----
//
// The file is read in one pass of the JSON reader's events (no document is built): each entry's
// fields are noted as they come, and checked when the entry closes, in the order and with the
// words of the format above. A key given twice counts as its last value, as in a parsed document.

// What a field held: nothing, a value of the type it takes, or a value of another type.
enum class Held : uint8_t { Absent, Fine, Wrong };

struct RawNumber {
    Held held = Held::Absent;
    double value = 0;
};
// A "LocalPosition"-like object: its numbers x, y, z, w by index.
struct RawComponent {
    Held held = Held::Absent;
    RawNumber n[4];
};
// "RootTransfrom" or "ChildTransfrom": LocalPosition, LocalRotation, LocalScale by index.
struct RawTransform {
    Held held = Held::Absent;
    RawComponent c[3];
};
struct RawEntry {
    bool object = false;  // the entry is a JSON object
    Held name = Held::Absent;
    Held active = Held::Absent;
    Held parameters = Held::Absent;
    RawTransform t[2];
    LevelObject out;
};

constexpr const char* kTransformKeys[] = {"RootTransfrom", "ChildTransfrom"};
constexpr const char* kComponentKeys[] = {"LocalPosition", "LocalRotation", "LocalScale"};
constexpr const char* kNumberKeys[] = {"x", "y", "z", "w"};

template <size_t N>
int IndexOf(std::string_view key, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (key == names[i]) return static_cast<int>(i);
    return -1;
}

// Reads `count` numbers of a component into `out`; why one is bad, or empty (also when absent).
std::string Components(const RawComponent& raw, int component, size_t count, float* out) {
    const char* key = kComponentKeys[component];
    if (raw.held == Held::Absent) return {};
    if (raw.held == Held::Wrong) return std::string("\"") + key + "\" is not an object";
    for (size_t i = 0; i < count; ++i) {
        const RawNumber& n = raw.n[i];
        const char* why = nullptr;
        if (n.held == Held::Wrong)
            why = "is not a number";
        else if (n.held == Held::Fine && !FloatInRange(n.value, out[i]))
            why = "is beyond the float range";
        if (why) return std::string("\"") + key + "." + kNumberKeys[i] + "\" " + why;
    }
    return {};
}

// Why a transform record is bad, or empty when it is fine.
std::string ReadTransform(const RawTransform& raw, int which, TransformInfo& out) {
    const char* key = kTransformKeys[which];
    if (raw.held == Held::Absent) return {};
    if (raw.held == Held::Wrong) return std::string("\"") + key + "\" is not an object";
    const std::string prefix = std::string(key) + ".";
    if (std::string why = Components(raw.c[0], 0, 3, glm::value_ptr(out.LocalPosition)); !why.empty())
        return "\"" + prefix + why.substr(1);
    float q[4] = {out.LocalRotation.x, out.LocalRotation.y, out.LocalRotation.z, out.LocalRotation.w};
    if (std::string why = Components(raw.c[1], 1, 4, q); !why.empty()) return "\"" + prefix + why.substr(1);
    out.LocalRotation = glm::quat(q[3], q[0], q[1], q[2]);
    if (!Normalisable(out.LocalRotation))
        return "\"" + prefix + "LocalRotation\" is too large to be a rotation";
    if (std::string why = Components(raw.c[2], 2, 3, glm::value_ptr(out.LocalScale)); !why.empty())
        return "\"" + prefix + why.substr(1);
    return {};
}

// Why an entry is bad, or empty when it was read into its `out`.
std::string CheckEntry(RawEntry& e) {
    if (!e.object) return "not an object";
    if (e.name != Held::Fine) return "\"Object\" (the template name) is missing or not text";
    if (e.active == Held::Wrong) return "\"ActiveSelf\" is not true or false";
    if (e.parameters == Held::Wrong) return "\"ParametersJSON\" is not text";
    for (int t = 0; t < 2; ++t) {
        TransformInfo& into = t == 0 ? e.out.RootTransfrom : e.out.ChildTransfrom;
        if (std::string why = ReadTransform(e.t[t], t, into); !why.empty()) return why;
    }
    return {};
}

// The reader's event handler (nlohmann's SAX interface). It stops at the first event that makes
// the file unusable as a whole (the text is not an object), and at a syntax error.
class LevelReader {
public:
    using string_t = json::string_t;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using binary_t = json::binary_t;

    // How the "levelObjects" value came: not at all, as an array, or as something else.
    Held list = Held::Absent;
    std::vector<LevelObject> entries;
    // Entries left out: index and why, logged once the whole file has read.
    std::vector<std::pair<int, std::string>> skipped;

    bool null() { return Scalar(Kind::Other); }
    bool boolean(bool v) {
        bool_ = v;
        return Scalar(Kind::Bool);
    }
    bool number_integer(number_integer_t v) { return Number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) { return Number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) { return Number(v); }
    bool string(string_t& v) {
        string_ = &v;
        return Scalar(Kind::String);
    }
    bool binary(binary_t&) { return Scalar(Kind::Other); }

    bool start_object(std::size_t) {
        if (skip_ > 0) return ++skip_, true;
        switch (Next()) {
            case Slot::Root:
                Push(Scope::Top);
                return true;
            case Slot::List:
                list = Held::Wrong;
                break;
            case Slot::Item:
                entry_ = RawEntry{};
                entry_.object = true;
                Push(Scope::Entry);
                return true;
            case Slot::Transform:
                entry_.t[t_] = RawTransform{};
                entry_.t[t_].held = Held::Fine;
                Push(Scope::Transform);
                return true;
            case Slot::Component:
                entry_.t[t_].c[c_] = RawComponent{};
                entry_.t[t_].c[c_].held = Held::Fine;
                Push(Scope::Component);
                return true;
            default:
                Wrong();
                break;
        }
        ++skip_;
        return true;
    }
    bool end_object() {
        if (skip_ > 0) return --skip_, true;
        const Scope closed = scopes_[--depth_];
        if (closed == Scope::Entry) EndEntry();
        pending_ = Slot::Ignore;
        return true;
    }
    bool start_array(std::size_t) {
        if (skip_ > 0) return ++skip_, true;
        switch (Next()) {
            case Slot::Root:
                return false;  // not an object
            case Slot::List:
                list = Held::Fine;
                Push(Scope::List);
                return true;
            case Slot::Item:
                entry_ = RawEntry{};  // not an object
                pendingArrayItem_ = true;
                break;
            default:
                Wrong();
                break;
        }
        ++skip_;
        return true;
    }
    bool end_array() {
        if (skip_ > 0) {
            if (--skip_ == 0 && pendingArrayItem_) {
                pendingArrayItem_ = false;
                EndEntry();
            }
            return true;
        }
        --depth_;  // the list
        pending_ = Slot::Ignore;
        return true;
    }
    bool key(string_t& k) {
        if (skip_ > 0) return true;
        pending_ = Slot::Ignore;
        switch (depth_ ? scopes_[depth_ - 1] : Scope::Top) {
            case Scope::Top:
                if (k == "levelObjects") {
                    // A second "levelObjects" replaces the first.
                    list = Held::Absent;
                    entries.clear();
                    skipped.clear();
                    index_ = 0;
                    pending_ = Slot::List;
                }
                break;
            case Scope::Entry:
                if (k == "Object") {
                    pending_ = Slot::Name;
                } else if (k == "ActiveSelf") {
                    pending_ = Slot::Active;
                } else if (k == "ParametersJSON") {
                    pending_ = Slot::Parameters;
                } else if (int t = IndexOf(k, kTransformKeys); t >= 0) {
                    t_ = t;
                    pending_ = Slot::Transform;
                }
                break;
            case Scope::Transform:
                if (int c = IndexOf(k, kComponentKeys); c >= 0) {
                    c_ = c;
                    pending_ = Slot::Component;
                }
                break;
            case Scope::Component:
                if (int n = IndexOf(k, kNumberKeys); n >= 0) {
                    n_ = n;
                    pending_ = Slot::Number;
                }
                break;
            case Scope::List:
                break;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Scope : uint8_t { Top, List, Entry, Transform, Component };
    // What the next value is for.
    enum class Slot : uint8_t { Root, Ignore, List, Item, Name, Active, Parameters, Transform, Component, Number };
    enum class Kind : uint8_t { Bool, String, Number, Other };

    Slot Next() const {
        if (depth_ == 0) return root_ ? Slot::Ignore : Slot::Root;
        return scopes_[depth_ - 1] == Scope::List ? Slot::Item : pending_;
    }
    void Push(Scope s) {
        if (s == Scope::Top) root_ = true;
        scopes_[depth_++] = s;
        pending_ = Slot::Ignore;
    }
    // A value of the wrong kind for the field it is given to.
    void Wrong() {
        switch (Next()) {
            case Slot::Name:
                entry_.name = Held::Wrong;
                break;
            case Slot::Active:
                entry_.active = Held::Wrong;
                break;
            case Slot::Parameters:
                entry_.parameters = Held::Wrong;
                break;
            case Slot::Transform:
                entry_.t[t_].held = Held::Wrong;
                break;
            case Slot::Component:
                entry_.t[t_].c[c_].held = Held::Wrong;
                break;
            case Slot::Number:
                entry_.t[t_].c[c_].n[n_].held = Held::Wrong;
                break;
            default:
                break;
        }
    }
    bool Number(double v) {
        number_ = v;
        return Scalar(Kind::Number);
    }
    bool Scalar(Kind kind) {
        if (skip_ > 0) return true;
        const Slot slot = Next();
        switch (slot) {
            case Slot::Root:
                return false;  // not an object
            case Slot::List:
                list = Held::Wrong;
                break;
            case Slot::Item:
                entry_ = RawEntry{};  // not an object
                EndEntry();
                break;
            case Slot::Name:
                if (kind != Kind::String) return Wrong(), true;
                entry_.name = Held::Fine;
                entry_.out.Object.assign(*string_);
                break;
            case Slot::Active:
                if (kind != Kind::Bool) return Wrong(), true;
                entry_.active = Held::Fine;
                entry_.out.ActiveSelf = bool_;
                break;
            case Slot::Parameters:
                if (kind != Kind::String) return Wrong(), true;
                entry_.parameters = Held::Fine;
                entry_.out.ParametersJSON.assign(*string_);
                break;
            case Slot::Number:
                if (kind != Kind::Number) return Wrong(), true;
                entry_.t[t_].c[c_].n[n_] = {Held::Fine, number_};
                break;
            case Slot::Transform:
            case Slot::Component:
                Wrong();
                break;
            case Slot::Ignore:
                break;
        }
        if (slot != Slot::Item) pending_ = Slot::Ignore;
        return true;
    }
    void EndEntry() {
        const int i = index_++;
        if (std::string why = CheckEntry(entry_); !why.empty()) {
            skipped.emplace_back(i, std::move(why));
            return;
        }
        entry_.out.entryIndex = i;
        entries.push_back(std::move(entry_.out));
    }

    Scope scopes_[8] = {};
    int depth_ = 0;
    bool root_ = false;  // the top object has begun
    int skip_ = 0;       // depth inside a value that is not read
    bool pendingArrayItem_ = false;  // the value skipped is an entry that is an array
    Slot pending_ = Slot::Ignore;
    int t_ = 0, c_ = 0, n_ = 0;
    int index_ = 0;
    RawEntry entry_;
    bool bool_ = false;
    double number_ = 0;
    string_t* string_ = nullptr;
};

json WriteVec3(const glm::vec3& v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

json WriteTransform(const TransformInfo& t) {
    json out = json::object();
    out["LocalPosition"] = WriteVec3(t.LocalPosition);
    out["LocalRotation"] = json{{"x", t.LocalRotation.x},
                                {"y", t.LocalRotation.y},
                                {"z", t.LocalRotation.z},
                                {"w", t.LocalRotation.w}};
    out["LocalScale"] = WriteVec3(t.LocalScale);
    return out;
}

}  // namespace

std::shared_ptr<LevelData> LevelData::FromJson(std::string_view text, std::string_view origin) {
    if (engine::JsonTooDeep(text)) {
        engine::Log::Error("level \"{}\": nested deeper than {} levels; the level is not built", origin,
                           engine::kMaxJsonDepth);
        return nullptr;
    }
    LevelReader reader;
    if (!json::sax_parse(text.begin(), text.end(), &reader)) {
        engine::Log::Error("level \"{}\": not a JSON object; the level is not built", origin);
        return nullptr;
    }
    if (reader.list != Held::Fine) {
        engine::Log::Error("level \"{}\": no \"levelObjects\" list; the level is not built", origin);
        return nullptr;
    }
    for (const auto& [i, why] : reader.skipped)
        engine::Log::Warn("level \"{}\" entry {}: {}; skipped", origin, i, why);
    auto data = std::make_shared<LevelData>();
    data->origin = std::string(origin);
    data->levelObjects = std::move(reader.entries);
    return data;
}

std::shared_ptr<LevelData> LevelData::Load(std::string_view path) {
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return nullptr;
    return FromJson(*text, path);
}

std::string LevelData::ToJson() const {
    json list = json::array();
    for (const LevelObject& o : levelObjects) {
        json entry = json::object();
        entry["Object"] = o.Object;
        entry["ActiveSelf"] = o.ActiveSelf;
        entry["ParametersJSON"] = o.ParametersJSON;
        entry["RootTransfrom"] = WriteTransform(o.RootTransfrom);
        entry["ChildTransfrom"] = WriteTransform(o.ChildTransfrom);
        list.push_back(std::move(entry));
    }
    json doc = json::object();
    doc["levelObjects"] = std::move(list);
    return doc.dump(1);
}

}  // namespace Halvex::Tools::LevelEditor
