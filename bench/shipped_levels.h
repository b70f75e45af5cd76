// shipped_levels: the benchmarks' way to the shipped level files. The densest level is picked when
// a benchmark starts, by counting each level's entries, so it stays the densest whatever the
// generator last wrote.
//
// The content folder is found from the working folder upwards (or DD_CONTENT_DIR names it).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/core/level_data.h"

namespace dd_bench {

inline std::filesystem::path ContentDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("DD_CONTENT_DIR")) return env;
    for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "content" / "Levels")) return dir / "content";
        if (dir == dir.parent_path()) break;
    }
    return "content";
}

struct ShippedLevel {
    std::string path;  // resource path, "Levels/Level 12"
    std::string text;  // the file as shipped
    size_t entries = 0;
};

// The regular level with the most entries (none found: entries 0).
inline ShippedLevel DensestLevel() {
    namespace fs = std::filesystem;
    ShippedLevel best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ContentDir() / "Levels", ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        auto data = Halvex::Tools::LevelEditor::LevelData::FromJson(s.str(), e.path().stem().string());
        if (data && data->levelObjects.size() > best.entries) {
            best = {"Levels/" + e.path().stem().string(), s.str(), data->levelObjects.size()};
        }
    }
    return best;
}

}  // namespace dd_bench
