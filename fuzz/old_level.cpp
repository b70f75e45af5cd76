// An old-format level file, as `levels convert` reads it: parsed, built by the old loader and saved
// by the current one. What the converter writes must load again as current-format level data with
// every object it built: a coordinate written as null would lose the entry.
#include <cstdlib>

#include "app/levels/tool_scene.h"
#include "engine/object/scene.h"
#include "fuzz/fuzz_input.h"
#include "game/tools/level_editor/converter.h"
#include "game/core/level_editor.h"
#include "game/tools/level_editor/old_level_editor.h"

namespace LE = Halvex::Tools::LevelEditor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: at exit the engine's own statics may already be gone.
    static dd::levels::ToolScene& tool = *new dd::levels::ToolScene;
    dd::fuzz::QuietInput quiet;
    LE::Old::LevelDataPtr old = LE::Old::LevelData::FromJson(dd::fuzz::Text(data, size), "Fuzz.json");
    if (!old) return 0;

    engine::GameObject* container = tool.NewContainer("Level Objects");
    engine::GameObject* editors = tool.NewContainer("Converter");
    auto* oldEditor = editors->AddComponent<LE::Old::LevelEditor>();
    auto* newEditor = editors->AddComponent<LE::LevelEditor>();
    auto* converter = editors->AddComponent<LE::Converter>();
    oldEditor->levelObjects = container;
    newEditor->levelObjects = container;
    converter->LevelEditorOld = oldEditor;
    converter->LevelEditorNew = newEditor;
    converter->oldData.push_back(old);
    converter->newData.push_back(nullptr);
    converter->maxIndex = 1;
    converter->Convert();

    if (const LE::LevelDataPtr& saved = converter->newData[0]) {
        const std::string text = saved->ToJson();
        LE::LevelDataPtr again = LE::LevelData::FromJson(text, "Fuzz.json");
        if (!again || again->levelObjects.size() != saved->levelObjects.size()) {
            fprintf(stderr, "converted level does not load back:\n%s\n", text.c_str());
            abort();
        }
    }
    tool.scene().DestroyImmediate(editors);
    tool.scene().DestroyImmediate(container);
    tool.Flush();
    return 0;
}
