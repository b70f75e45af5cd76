// A level file, as `levels validate` and the game's loader read it: the validator checks it, then
// the loader builds whatever it accepts into a container and clears it again.
#include "app/levels/level_validate.h"
#include "app/levels/tool_scene.h"
#include "engine/object/scene.h"
#include "fuzz/fuzz_input.h"
#include "game/core/level_data.h"
#include "game/core/level_editor.h"

namespace LE = Halvex::Tools::LevelEditor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: at exit the engine's own statics may already be gone.
    static dd::levels::ToolScene& tool = *new dd::levels::ToolScene;
    dd::fuzz::QuietInput quiet;
    const std::string_view text = dd::fuzz::Text(data, size);

    dd::levels::ValidateReport report;
    dd::levels::ValidateLevelText(tool, "Levels/Fuzz", text, report);

    if (LE::LevelDataPtr level = LE::LevelData::FromJson(text, "Levels/Fuzz")) {
        engine::GameObject* container = tool.NewContainer("Level Objects");
        engine::GameObject* holder = tool.NewContainer("Level Editor");
        auto* editor = holder->AddComponent<LE::LevelEditor>();
        editor->levelObjects = container;
        editor->levelData = level;
        editor->LoadData();
        editor->Clear();
        tool.scene().DestroyImmediate(holder);
        tool.scene().DestroyImmediate(container);
        tool.Flush();
    }
    return 0;
}
