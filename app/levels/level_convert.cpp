/*
 * Converts a folder of old level files by driving the game's own editor components in a tool
 * scene. Each file is parsed into the converter's list, one Convert call handles the whole batch,
 * and the results are written under their old names. Log lines above Info level become the
 * report's problems, so a bad file is reported and the rest carry on.
 */
#include "app/levels/level_convert.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/levels/tool_scene.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "game/tools/level_editor/converter.h"
#include "game/core/level_editor.h"
#include "game/tools/level_editor/old_level_editor.h"

namespace dd::levels {

namespace {

namespace LE = Halvex::Tools::LevelEditor;
namespace fs = std::filesystem;

void KeepWarnings(const engine::Log::Capture& log, std::vector<std::string>& problems) {
    for (const engine::LogLine& line : log.lines()) {
        if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
    }
}

}  // namespace

ConvertReport ConvertLevels(const std::string& inDir, const std::string& outDir) {
    ConvertReport report;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(inDir, ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
    }
    if (ec) {
        report.problems.push_back("cannot read the folder \"" + inDir + "\": " + ec.message());
        return report;
    }
    // Directory order is unspecified; sorting keeps the order of conversion and of the problems
    // the same from run to run.
    std::sort(files.begin(), files.end());
    report.files = static_cast<int>(files.size());

    ToolScene tool;
    engine::GameObject* container = tool.NewContainer("Level Objects");
    engine::GameObject* editors = tool.NewContainer("Converter");
    auto* oldEditor = editors->AddComponent<LE::Old::LevelEditor>();
    auto* newEditor = editors->AddComponent<LE::LevelEditor>();
    auto* converter = editors->AddComponent<LE::Converter>();
    // Both editors share one container, so what the old editor builds there is what the new one
    // finds to save.
    oldEditor->levelObjects = container;
    newEditor->levelObjects = container;
    converter->LevelEditorOld = oldEditor;
    converter->LevelEditorNew = newEditor;

    std::vector<fs::path> names;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        // A fresh capture for each file, so KeepWarnings adds just the lines logged while this one
        // was parsed.
        engine::Log::Capture log;
        LE::Old::LevelDataPtr data =
            in ? LE::Old::LevelData::FromJson(text.str(), file.filename().string()) : nullptr;
        KeepWarnings(log, report.problems);
        if (!data) {
            if (!in) report.problems.push_back(file.filename().string() + ": cannot be read");
            continue;
        }
        converter->oldData.push_back(std::move(data));
        // An empty slot for the result. oldData, newData and names grow together, so index i means
        // the same file in all three; files that fail to parse enter none of them.
        converter->newData.push_back(nullptr);
        names.push_back(file.filename());
    }
    converter->maxIndex = static_cast<int>(converter->oldData.size());
    {
        engine::Log::Capture log;
        converter->Convert();
        KeepWarnings(log, report.problems);
    }

    // An error here is not reported by itself; it shows up below as files that cannot be written.
    fs::create_directories(outDir, ec);
    for (size_t i = 0; i < names.size() && i < converter->newData.size(); ++i) {
        const LE::LevelDataPtr& level = converter->newData[i];
        // A slot still null after Convert has no level to write, so written can be lower than
        // files.
        if (!level) continue;
        const fs::path out = fs::path(outDir) / names[i];
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << level->ToJson() << "\n";
        if (!file) {
            report.problems.push_back(out.string() + ": cannot be written");
            continue;
        }
        ++report.written;
        report.objects += static_cast<int>(level->levelObjects.size());
    }
    return report;
}

}  // namespace dd::levels
