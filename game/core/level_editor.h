// LevelEditor: the level loader. Builds a level-data asset into the scene under one container
// object, gives every track object its parameters, and remembers the level's collectable shop item
// and chest key so the level manager can switch them on. SaveData is the authoring tools' way back:
// it writes what the container holds as records LoadData builds into the same scene again.
//
// Bad data never stops a level: an entry whose template does not exist, or whose parameters the
// track object refuses (ILevelObject::LoadParameters false), is left out with one log line naming
// the level and the entry index, and everything else is built.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/core/level_data.h"

namespace Halvex::Tools::LevelEditor {

using LevelDataPtr = std::shared_ptr<LevelData>;

// Put on every object a loader builds: the template it was built from, which its name need not
// tell (the old format renames objects), so SaveData writes the right template back.
class LevelObjectSource : public engine::Component {
public:
    std::string templateName;
};

// Builds one copy of `templateName` under `container`, tagged with its source; nullptr when there
// is no such template (no log line: the caller names the entry).
engine::GameObject* BuildLevelObject(const std::string& templateName, engine::GameObject* container);
// Applies a placement to a transform.
void ApplyTransform(engine::Transform* t, const TransformInfo& info);
// The far end (largest world z) of the road pieces ("Road") built under `container`: where the
// track ends for a number that runs on. Nothing when no active road piece stands there.
std::optional<float> RoadEndZ(const engine::GameObject* container);
// Removes every child of `container` at once.
void ClearContainer(engine::GameObject* container);

class LevelEditor : public engine::Component {
public:
    // The asset to load.
    LevelDataPtr levelData;
    // The container the level is built under; set on the scene object.
    engine::Ref<engine::GameObject> levelObjects;
    // The built collectable shop item and chest key of the current level, if any. Only ever set by
    // LoadData, never reset: after a second load without them they read empty once the first
    // level's objects are gone.
    engine::Ref<engine::GameObject> collectableItem;
    engine::Ref<engine::GameObject> key;

    const LevelDataPtr& LevelData() const { return levelData; }
    void SetLevelData(LevelDataPtr data) { levelData = std::move(data); }

    // Clears the container and builds levelData into it, in order. Nothing happens without an asset.
    void LoadData();
    // Removes every child of the container at once (not at the end of the frame): a new level is
    // built in the same frame.
    void Clear();
    // Authoring tools only (does nothing while the game plays): replaces levelData's list (a new
    // asset when there is none) with one record per child of the container, in child order.
    void SaveData();
    // Gives the collectable a skin or trail (searches from index 1); the level number does not
    // influence the choice.
    void SetCollectable(int currentLevel, engine::GameObject* collectableObject);
    // Gives the collectable a pet.
    void SetCollectablePet(int currentLevel, engine::GameObject* collectableObject);
};

}  // namespace Halvex::Tools::LevelEditor
