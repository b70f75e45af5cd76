// Small track-object templates and level files for the level tests.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "game/core/links.h"
#include "game/core/ilevel_object.h"

namespace dd_test {

// A collectable shop item that remembers what it was given.
class ProbeCollectable : public engine::Component, public Halvex::Core::ICollectableShopItem {
public:
    int itemID = -1;
    int itemType = -1;
    void SetCollectableItemData(int id, int type) override {
        itemID = id;
        itemType = type;
    }
};

class ProbeKey : public engine::Component, public Halvex::Core::IChestKey {};

// A track object with a parameter record {"myValue": int, "canMove": bool}.
class ProbeNumber : public engine::Component, public Halvex::Tools::LevelEditor::ILevelObject {
public:
    int32_t myValue = 0;
    bool canMove = false;
    bool LoadParameters(std::string_view json) override {
        Halvex::Tools::LevelEditor::ParameterReader r(json);
        r.Read("myValue", myValue).Read("canMove", canMove);
        return r.ok();
    }
    std::string SaveParameters() const override {
        return Halvex::Tools::LevelEditor::ParameterWriter()
            .Write("myValue", myValue)
            .Write("canMove", canMove)
            .ToJson();
    }
};

// "Block": one child; "Flat": no child; "Number": a ProbeNumber on its child; "Key" and
// "Collectable": the extras.
inline void RegisterProbeTemplates() {
    using engine::GameObject;
    using engine::Resources;
    using engine::Scene;
    using engine::Transform;
    Resources::RegisterTemplate("Block", [](Scene& s, Transform* parent) {
        GameObject* o = s.CreateGameObject("Block", parent);
        s.CreateGameObject("Body", o->transform());
        return o;
    });
    Resources::RegisterTemplate(
        "Flat", [](Scene& s, Transform* parent) { return s.CreateGameObject("Flat", parent); });
    Resources::RegisterTemplate("Number", [](Scene& s, Transform* parent) {
        GameObject* o = s.CreateGameObject("Number", parent);
        s.CreateGameObject("Digits", o->transform())->AddComponent<ProbeNumber>();
        return o;
    });
    Resources::RegisterTemplate("Key", [](Scene& s, Transform* parent) {
        GameObject* o = s.CreateGameObject("Key", parent);
        o->AddComponent<ProbeKey>();
        return o;
    });
    Resources::RegisterTemplate("Collectable", [](Scene& s, Transform* parent) {
        GameObject* o = s.CreateGameObject("Collectable", parent);
        o->AddComponent<ProbeCollectable>();
        return o;
    });
}

// One level-file entry.
inline std::string Entry(const std::string& object, bool active = true, const std::string& params = "",
                         float z = 0) {
    std::string escaped;
    for (char c : params) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return R"({"Object":")" + object + R"(","ActiveSelf":)" + (active ? "true" : "false") +
           R"(,"ParametersJSON":")" + escaped + R"(","RootTransfrom":{"LocalPosition":{"x":0,"y":0,"z":)" +
           std::to_string(z) +
           R"(},"LocalRotation":{"x":0,"y":0,"z":0,"w":1},"LocalScale":{"x":1,"y":1,"z":1}}})";
}

inline std::string Level(const std::vector<std::string>& entries) {
    std::string text = R"({"levelObjects":[)";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// A level whose only object is a template whose name tells the level apart: "Levels/Level 3"
// builds one "Flat" at z = 3.
inline void AddMarkedLevel(const std::string& path, float marker, bool withExtras = false) {
    std::vector<std::string> entries{Entry("Flat", true, "", marker)};
    if (withExtras) {
        entries.push_back(Entry("Key", false));
        entries.push_back(Entry("Collectable", false));
    }
    engine::Resources::SetTextOverride(path, Level(entries));
}

}  // namespace dd_test
