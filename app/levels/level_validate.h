// level_validate: `digitdash levels validate` — every shipped level file loaded through the game's
// own loader path: the file parsed as level data, every entry's template looked up and built, and
// the built object's LoadParameters given the entry's record. An entry that does not parse, names
// no template, or carries a record its object refuses (or a field its record does not have, which
// the loader would silently ignore) is a problem, named by file and entry index, and so is what the
// kind itself says cannot play as meant, of its record or its placement (ILevelCheck: a bomb that
// never launches, a tube mouth off the road, a chest key placed active). A shipped level
// that is missing is a problem too: the level manager would build nothing for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dd::levels {

class ToolScene;

struct LevelProblem {
    std::string path;  // resource path, "Levels/Level 3"
    int entry = -1;    // index in the file's "levelObjects"; -1 for the file as a whole
    std::string what;
};

struct ValidateReport {
    int files = 0;
    int entries = 0;
    std::vector<LevelProblem> problems;
};

// "Levels/Level 3: entry 5: no template named \"Gte\"".
std::string FormatProblem(const LevelProblem& p);

// Checks one level's text as the loader would read the asset at `path`; adds to `report`.
void ValidateLevelText(ToolScene& tool, const std::string& path, std::string_view text,
                       ValidateReport& report);

// Checks every file in <contentDir>/Levels and <contentDir>/Extras, and that Levels/Level 0 …
// Level (levelCount − 1) and the bonus and fight levels exist.
ValidateReport ValidateContent(const std::string& contentDir, int levelCount);

}  // namespace dd::levels
