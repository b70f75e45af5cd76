// level_file: a level in the current level-data format, as the level tool writes it.
//
// A level file is {"levelObjects": [LevelObject, ...]}; a LevelObject names its template
// ("Object"), whether it starts active, its parameter record as JSON text ("ParametersJSON", keyed
// by the record's field names) and the local placement of the built object and of its first
// child ("RootTransfrom", "ChildTransfrom" — the field names are spelt as the game's loader
// reads them). The writer is deterministic: same level, same bytes.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dd::levels {

struct Placement {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    glm::vec3 scale{1.0f};

    bool operator==(const Placement&) const = default;
};

struct LevelEntry {
    std::string templateName;
    bool active = true;
    std::string parameters;  // JSON text of the object's record; empty for objects without one
    Placement root;
    Placement child;
};

struct LevelFile {
    std::vector<LevelEntry> objects;
};

// The file's text: JSON with one track object per line, so a regenerated level diffs object by
// object. Coordinates are written rounded to 1/1000 and rotations to 1e-6.
std::string WriteLevelJson(const LevelFile& level);

}  // namespace dd::levels
