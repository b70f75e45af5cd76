// level_convert: `digitdash levels convert IN_DIR OUT_DIR` — old-format level files (the older
// LevelData: "collectibleItem", "keyPrefab" and "levelObjects" with "parameters", "localPosition"
// …) fed through the game's own Converter: the old loader builds each level, the current loader
// saves what was built, and the result is written under the same file name in the current format.
#pragma once

#include <string>
#include <vector>

namespace dd::levels {

struct ConvertReport {
    int files = 0;                      // old-format files found
    int written = 0;                    // current-format files written
    int objects = 0;                    // track objects in the written files
    std::vector<std::string> problems;  // one line each: a file that does not parse, a skipped entry
};

ConvertReport ConvertLevels(const std::string& inDir, const std::string& outDir);

}  // namespace dd::levels
