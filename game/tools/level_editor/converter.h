// Converter: an authoring tool that rewrites old-format levels in the current format. Both loaders
// build into one container, so the current loader's SaveData records what the old loader built.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/core/level_editor.h"
#include "game/tools/level_editor/old_level_editor.h"

namespace Halvex::Tools::LevelEditor {

class Converter : public engine::Component {
public:
    std::vector<Old::LevelDataPtr> oldData;
    // Same order as oldData; an empty slot gets a new asset.
    std::vector<LevelDataPtr> newData;
    engine::Ref<Old::LevelEditor> LevelEditorOld;
    engine::Ref<LevelEditor> LevelEditorNew;
    int maxIndex = 0;

    // For each pair i below maxIndex: load old i, save it as new i, clear. Stops (one log line) at
    // the first index either list does not have.
    void Convert();
};

}  // namespace Halvex::Tools::LevelEditor
