// The older level format and its loader. Levels are no longer played from it; the converter feeds
// old assets through this loader so the current loader can save them in the current format.
//
// File form: {"collectibleItem": O, "keyPrefab": O, "levelObjects": [O, ...]} with
//   O = {"Object": TEMPLATE, "parameters": NAME, "localPosition": {x,y,z},
//        "localRotation": {x,y,z,w}, "localScale": {x,y,z}, "childPosition": ..., "childRotation":
//        ..., "childScale": ...}
// An empty "Object" in collectibleItem or keyPrefab means the level has none of that kind. Bad
// data is handled as in the current format: no asset for a file that does not parse, one log line
// and a skipped entry for a bad entry or an unknown template.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"

namespace Halvex::Tools::LevelEditor::Old {

struct LevelObject {
    std::string Object;      // template name; empty: none
    std::string parameters;  // name for the built object; empty keeps the template's
    glm::vec3 localPosition{0};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1};
    glm::vec3 childPosition{0};
    glm::quat childRotation{1, 0, 0, 0};
    glm::vec3 childScale{1};
    int entryIndex = -1;  // position in its file, for log lines
};

class LevelData {
public:
    LevelObject collectibleItem;
    LevelObject keyPrefab;
    std::vector<LevelObject> levelObjects;
    std::string origin;

    static std::shared_ptr<LevelData> FromJson(std::string_view text, std::string_view origin);
    static std::shared_ptr<LevelData> Load(std::string_view path);
    std::string ToJson() const;
};

using LevelDataPtr = std::shared_ptr<LevelData>;

class LevelEditor : public engine::Component {
public:
    LevelDataPtr levelData;
    engine::Ref<engine::GameObject> levelObjects;
    engine::Ref<engine::GameObject> collectableItem;
    engine::Ref<engine::GameObject> key;

    const LevelDataPtr& LevelData() const { return levelData; }
    void SetLevelData(LevelDataPtr data) { levelData = std::move(data); }
    // The asset's list, or a new empty list when no asset is set.
    std::vector<LevelObject> Objects() const;

    void LoadData();
    void Clear();
    // Authoring tools only; the old format is never written back.
    void SaveData() {}
    // Builds a special item (collectable, key) inactive under the container; nullptr without a
    // template.
    engine::GameObject* LoadSpecialItem(const LevelObject& item);
    void SetCollectable(int currentLevel, engine::GameObject* collectableObject);
    void SetCollectablePet(int currentLevel, engine::GameObject* collectableObject);
};

}  // namespace Halvex::Tools::LevelEditor::Old
