// The parameter record of one track object ("ParametersJSON" of a level entry). Input: the
// template's name on the first line, the record after it. A record the object takes must come
// back from SaveParameters as a record it takes again, unchanged: the level tool writes levels
// that way, and a value it cannot write back (an infinity saved as null) would break the file.
#include <cstdlib>
#include <map>

#include "app/levels/tool_scene.h"
#include "engine/object/scene.h"
#include "engine/resources/resources.h"
#include "fuzz/fuzz_input.h"
#include "game/core/ilevel_object.h"
#include "game/core/level_editor.h"

namespace LE = Halvex::Tools::LevelEditor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: at exit the engine's own statics may already be gone.
    static dd::levels::ToolScene& tool = *new dd::levels::ToolScene;
    static engine::GameObject* container = tool.NewContainer("Level Objects");
    // One built copy per template, reused: the record is what varies.
    static std::map<std::string, LE::ILevelObject*, std::less<>> objects;
    dd::fuzz::QuietInput quiet;
    const auto [name, record] = dd::fuzz::FirstLine(dd::fuzz::Text(data, size));

    auto it = objects.find(name);
    if (it == objects.end()) {
        const std::vector<std::string> names = engine::Resources::TemplateNames();
        if (std::find(names.begin(), names.end(), name) == names.end()) return 0;
        engine::GameObject* copy = LE::BuildLevelObject(std::string(name), container);
        LE::ILevelObject* object = copy ? copy->GetComponentInChildren<LE::ILevelObject>(true) : nullptr;
        it = objects.emplace(std::string(name), object).first;
    }
    LE::ILevelObject* object = it->second;
    if (!object) return 0;
    if (!object->LoadParameters(record)) return 0;
    const std::string saved = object->SaveParameters();
    if (!object->LoadParameters(saved) || object->SaveParameters() != saved) {
        fprintf(stderr, "record taken but not written back: %s\n", saved.c_str());
        abort();
    }
    return 0;
}
