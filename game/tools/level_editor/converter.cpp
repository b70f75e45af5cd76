/*
 * Converts old levels pair by pair, building each with the old editor and saving the result
 * through the new one.
 */
#include "game/tools/level_editor/converter.h"

#include "engine/debug/log.h"

namespace Halvex::Tools::LevelEditor {

void Converter::Convert() {
    if (!LevelEditorOld || !LevelEditorNew) {
        engine::Log::Error("converter: both level editors must be set");
        return;
    }
    for (int i = 0; i < maxIndex; ++i) {
        // Checked on each pass, so pairs before a gap are already converted: with maxIndex 5 and
        // three pairs, 0 to 2 are done before it stops.
        if (i >= static_cast<int>(oldData.size()) || i >= static_cast<int>(newData.size())) {
            engine::Log::Error("converter: no level pair {} ({} old, {} new); stopped", i, oldData.size(),
                               newData.size());
            return;
        }
        LevelEditorOld->levelData = oldData[i];
        LevelEditorNew->levelData = newData[i];
        LevelEditorOld->LoadData();
        LevelEditorNew->SaveData();
        // SaveData makes an asset when the slot was empty: keep it in the list.
        newData[i] = LevelEditorNew->levelData;
        LevelEditorNew->Clear();
    }
}

}  // namespace Halvex::Tools::LevelEditor
