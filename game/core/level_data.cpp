#include "game/core/level_data.h"

#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>

#include "game/core/ilevel_object.h"

#include "engine/config/json_text.h"
#include "engine/debug/log.h"
#include "engine/resources/resources.h"

namespace Halvex::Tools::LevelEditor {

namespace {

// Ordered, so files keep the field order of the format.
using json = nlohmann::ordered_json;

// Reads a number field of an object into `out`; why it is bad, or empty (also when absent).
std::string Number(const json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (!it->is_number()) return "is not a number";
    if (!FloatInRange(it->get<double>(), out)) return "is beyond the float range";
    return {};
}

template <size_t N>
std::string Components(const json& obj, const char* key, const char* const (&names)[N], float* out) {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (!it->is_object()) return std::string("\"") + key + "\" is not an object";
    for (size_t i = 0; i < N; ++i) {
        if (std::string why = Number(*it, names[i], out[i]); !why.empty())
            return std::string("\"") + key + "." + names[i] + "\" " + why;
    }
    return {};
}

// Why a transform record is bad, or empty when it is fine.
std::string ReadTransform(const json& entry, const char* key, TransformInfo& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return {};
    if (!it->is_object()) return std::string("\"") + key + "\" is not an object";
    static constexpr const char* xyz[] = {"x", "y", "z"};
    static constexpr const char* xyzw[] = {"x", "y", "z", "w"};
    const std::string prefix = std::string(key) + ".";
    if (std::string why = Components(*it, "LocalPosition", xyz, glm::value_ptr(out.LocalPosition));
        !why.empty())
        return "\"" + prefix + why.substr(1);
    float q[4] = {out.LocalRotation.x, out.LocalRotation.y, out.LocalRotation.z, out.LocalRotation.w};
    if (std::string why = Components(*it, "LocalRotation", xyzw, q); !why.empty())
        return "\"" + prefix + why.substr(1);
    out.LocalRotation = glm::quat(q[3], q[0], q[1], q[2]);
    if (!Normalisable(out.LocalRotation))
        return "\"" + prefix + "LocalRotation\" is too large to be a rotation";
    if (std::string why = Components(*it, "LocalScale", xyz, glm::value_ptr(out.LocalScale)); !why.empty())
        return "\"" + prefix + why.substr(1);
    return {};
}

// Why an entry is bad, or empty when it was read into `out`.
std::string ReadEntry(const json& entry, LevelObject& out) {
    if (!entry.is_object()) return "not an object";
    auto object = entry.find("Object");
    if (object == entry.end() || !object->is_string())
        return "\"Object\" (the template name) is missing or not text";
    out.Object = object->get<std::string>();
    if (auto it = entry.find("ActiveSelf"); it != entry.end()) {
        if (!it->is_boolean()) return "\"ActiveSelf\" is not true or false";
        out.ActiveSelf = it->get<bool>();
    }
    if (auto it = entry.find("ParametersJSON"); it != entry.end()) {
        if (!it->is_string()) return "\"ParametersJSON\" is not text";
        out.ParametersJSON = it->get<std::string>();
    }
    if (std::string why = ReadTransform(entry, "RootTransfrom", out.RootTransfrom); !why.empty()) return why;
    if (std::string why = ReadTransform(entry, "ChildTransfrom", out.ChildTransfrom); !why.empty())
        return why;
    return {};
}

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
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("level \"{}\": not a JSON object; the level is not built", origin);
        return nullptr;
    }
    auto list = doc.find("levelObjects");
    if (list == doc.end() || !list->is_array()) {
        engine::Log::Error("level \"{}\": no \"levelObjects\" list; the level is not built", origin);
        return nullptr;
    }
    auto data = std::make_shared<LevelData>();
    data->origin = std::string(origin);
    data->levelObjects.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        LevelObject entry;
        if (std::string why = ReadEntry((*list)[i], entry); !why.empty()) {
            engine::Log::Warn("level \"{}\" entry {}: {}; skipped", origin, i, why);
            continue;
        }
        entry.entryIndex = static_cast<int>(i);
        data->levelObjects.push_back(std::move(entry));
    }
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
