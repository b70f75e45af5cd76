/*
 * Reads and writes the old level format and builds its levels as scene objects. FromJson checks
 * the text, turns each record into a LevelObject and returns null when the document as a whole is
 * unusable, while a bad record costs only itself. LoadData then empties the container and builds
 * the special items and the listed objects into it from named templates. The JSON readers leave a
 * field untouched when its key is absent, so the defaults in LevelObject decide what a sparse file
 * means.
 */
#include "game/tools/level_editor/old_level_editor.h"

#include <nlohmann/json.hpp>

#include "engine/config/json_text.h"
#include "engine/debug/log.h"
#include "engine/resources/resources.h"
#include "game/core/collectables.h"
#include "game/core/ilevel_object.h"
#include "game/core/level_editor.h"

namespace Halvex::Tools::LevelEditor::Old {

namespace {

using json = nlohmann::ordered_json;

// Returns false only for a value that is present but unusable; a missing key is a success that
// keeps what out already held. A JSON null counts as unusable here, unlike in Text.
bool Number(const json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return it->is_number() && FloatInRange(it->get<double>(), out);
}

// Components may be left out one by one: {"y": 5} read over the default scale of 1 gives (1, 5,
// 1).
bool Vec3(const json& obj, const char* key, glm::vec3& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return it->is_object() && Number(*it, "x", out.x) && Number(*it, "y", out.y) && Number(*it, "z", out.z);
}

bool Quat(const json& obj, const char* key, glm::quat& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return it->is_object() && Number(*it, "x", out.x) && Number(*it, "y", out.y) && Number(*it, "z", out.z) &&
           Number(*it, "w", out.w);
}

bool Text(const json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Why the record is bad, or empty once it is read.
std::string ReadObject(const json& entry, LevelObject& out) {
    if (!entry.is_object()) return "not an object";
    if (!Text(entry, "Object", out.Object)) return "\"Object\" is not text";
    if (!Text(entry, "parameters", out.parameters)) return "\"parameters\" is not text";
    // Reading stops at the first bad placement, with the earlier fields already written to out, so
    // a caller must drop or reset the record on failure.
    if (!Vec3(entry, "localPosition", out.localPosition) ||
        !Quat(entry, "localRotation", out.localRotation) || !Vec3(entry, "localScale", out.localScale) ||
        !Vec3(entry, "childPosition", out.childPosition) ||
        !Quat(entry, "childRotation", out.childRotation) || !Vec3(entry, "childScale", out.childScale)) {
        return "a placement is not {x,y,z} / {x,y,z,w} of numbers within the float range";
    }
    if (!Normalisable(out.localRotation) || !Normalisable(out.childRotation))
        return "a rotation is too large to be a rotation";
    return {};
}

json V3(const glm::vec3& v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
// Components go by name, so the w-first order of glm's quaternion constructor has no bearing on
// the file.
json Q(const glm::quat& q) {
    return json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
}

json WriteObject(const LevelObject& o) {
    json out = json::object();
    out["Object"] = o.Object;
    out["parameters"] = o.parameters;
    out["localPosition"] = V3(o.localPosition);
    out["localRotation"] = Q(o.localRotation);
    out["localScale"] = V3(o.localScale);
    out["childPosition"] = V3(o.childPosition);
    out["childRotation"] = Q(o.childRotation);
    out["childScale"] = V3(o.childScale);
    return out;
}

void Place(engine::GameObject* copy, const LevelObject& item) {
    engine::Transform* t = copy->transform();
    t->SetLocalPosition(item.localPosition);
    t->SetLocalRotation(item.localRotation);
    t->SetLocalScale(item.localScale);
}

}  // namespace

std::shared_ptr<LevelData> LevelData::FromJson(std::string_view text, std::string_view origin) {
    if (engine::JsonTooDeep(text)) {
        engine::Log::Error("old level \"{}\": nested deeper than {} levels; the level is not built", origin,
                           engine::kMaxJsonDepth);
        return nullptr;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value that the next
    // test catches.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("old level \"{}\": not a JSON object; the level is not built", origin);
        return nullptr;
    }
    auto data = std::make_shared<LevelData>();
    data->origin = std::string(origin);
    for (const char* special : {"collectibleItem", "keyPrefab"}) {
        auto it = doc.find(special);
        if (it == doc.end() || it->is_null()) continue;
        LevelObject& slot =
            std::string_view(special) == "keyPrefab" ? data->keyPrefab : data->collectibleItem;
        if (std::string why = ReadObject(*it, slot); !why.empty()) {
            engine::Log::Warn("old level \"{}\" {}: {}; none placed", origin, special, why);
            // Undoes a half-read record; the empty Object name then makes LoadSpecialItem build
            // nothing.
            slot = LevelObject{};
        }
    }
    auto list = doc.find("levelObjects");
    if (list != doc.end() && !list->is_array()) {
        engine::Log::Error("old level \"{}\": \"levelObjects\" is not a list; the level is not built",
                           origin);
        return nullptr;
    }
    // A file without the list is a valid level that has at most its special items.
    if (list == doc.end()) return data;
    for (size_t i = 0; i < list->size(); ++i) {
        LevelObject entry;
        std::string why = ReadObject((*list)[i], entry);
        if (why.empty() && entry.Object.empty()) why = "\"Object\" (the template name) is missing";
        if (!why.empty()) {
            engine::Log::Warn("old level \"{}\" entry {}: {}; skipped", origin, i, why);
            continue;
        }
        // The file position outlives skipped entries: if entry 1 of three is bad, the third lands
        // at index 1 of the vector but is still logged as entry 2.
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

// Writes the fields FromJson reads back; origin and entryIndex are left out because loading sets
// them.
std::string LevelData::ToJson() const {
    json doc = json::object();
    doc["collectibleItem"] = WriteObject(collectibleItem);
    doc["keyPrefab"] = WriteObject(keyPrefab);
    json list = json::array();
    for (const LevelObject& o : levelObjects) list.push_back(WriteObject(o));
    doc["levelObjects"] = std::move(list);
    return doc.dump(1);
}

std::vector<LevelObject> LevelEditor::Objects() const {
    return levelData ? levelData->levelObjects : std::vector<LevelObject>{};
}

// An empty name or a missing container gives nullptr without a log line; only an unknown template
// is reported.
engine::GameObject* LevelEditor::LoadSpecialItem(const LevelObject& item) {
    if (item.Object.empty()) return nullptr;
    engine::GameObject* container = levelObjects.Get();
    if (!container) return nullptr;
    engine::GameObject* copy = BuildLevelObject(item.Object, container);
    if (!copy) {
        engine::Log::Warn("old level \"{}\": no template named \"{}\" for a special item; none placed",
                          levelData ? levelData->origin : std::string(), item.Object);
        return nullptr;
    }
    copy->SetActive(false);
    if (!item.parameters.empty()) copy->SetName(item.parameters);
    Place(copy, item);
    return copy;
}

void LevelEditor::LoadData() {
    if (!levelData) return;
    engine::GameObject* container = levelObjects.Get();
    if (!container) {
        engine::Log::ErrorOnce("old-level-editor-container",
                               "old level editor \"{}\": no container for the level objects", name());
        return;
    }
    // Runs after both early returns, so a missing asset or container leaves the built objects
    // standing, and before the special items, which go into the same container and would otherwise
    // be cleared along with the old ones.
    Clear();
    // Both handles are assigned even when nothing is built, so a level without a key does not keep
    // the previous level's.
    collectableItem = LoadSpecialItem(levelData->collectibleItem);
    key = LoadSpecialItem(levelData->keyPrefab);
    for (size_t i = 0; i < levelData->levelObjects.size(); ++i) {
        const LevelObject& entry = levelData->levelObjects[i];
        engine::GameObject* copy = BuildLevelObject(entry.Object, container);
        if (!copy) {
            // Records not read from a file carry entryIndex -1 and are logged by their place in
            // the list.
            engine::Log::Warn("old level \"{}\" entry {}: no template named \"{}\"; skipped",
                              levelData->origin,
                              entry.entryIndex >= 0 ? entry.entryIndex : static_cast<int>(i), entry.Object);
            continue;
        }
        if (!entry.parameters.empty()) copy->SetName(entry.parameters);
        Place(copy, entry);
        // Only the first child takes the stored child placement, relative to the copy; for a
        // template without children it is ignored, and further children keep the template's own.
        if (copy->transform()->childCount() > 0) {
            engine::Transform* child = copy->transform()->GetChild(0);
            child->SetLocalPosition(entry.childPosition);
            child->SetLocalRotation(entry.childRotation);
            child->SetLocalScale(entry.childScale);
        }
    }
}

void LevelEditor::Clear() {
    ClearContainer(levelObjects.Get());
}

void LevelEditor::SetCollectable(int currentLevel, engine::GameObject* collectableObject) {
    PlaceSkinOrTrail(collectableObject, 1);
}

void LevelEditor::SetCollectablePet(int currentLevel, engine::GameObject* collectableObject) {
    PlacePet(collectableObject);
}

}  // namespace Halvex::Tools::LevelEditor::Old
