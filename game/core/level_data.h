// level_data: the level-data asset of the current format — an ordered list of track objects, each a
// template name with its placement and its own parameters as JSON text — and its file form.
//
// File form (content/<path>.json, loaded as the text asset <path>):
//   {"levelObjects": [{"Object": TEMPLATE, "ActiveSelf": bool, "ParametersJSON": "text",
//                      "RootTransfrom": T, "ChildTransfrom": T}, ...]}
//   T = {"LocalPosition": {"x","y","z"}, "LocalRotation": {"x","y","z","w"},
//        "LocalScale": {"x","y","z"}}
// "Object" is required; a missing field takes the default below. A file that does not parse gives
// no asset and one log line; an entry that is not an object, lacks "Object" or has a field of the
// wrong type is left out with one log line naming the file and the entry index, and the rest loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Halvex::Tools::LevelEditor {

// A placement relative to the parent.
struct TransformInfo {
    glm::vec3 LocalPosition{0};
    glm::quat LocalRotation{1, 0, 0, 0};  // w, x, y, z
    glm::vec3 LocalScale{1};
};

// One track object of a level.
struct LevelObject {
    std::string Object;  // template name
    bool ActiveSelf = true;
    std::string ParametersJSON;
    TransformInfo RootTransfrom;   // the built object
    TransformInfo ChildTransfrom;  // its first child, when it has one
    // Position of the entry in its file (for log lines); -1 for an entry made in code.
    int entryIndex = -1;
};

class LevelData {
public:
    std::vector<LevelObject> levelObjects;
    // Where the asset came from ("Levels/Level 3"), for log lines; empty for one made in code.
    std::string origin;

    // Parses the file form; nullptr (and one log line naming `origin`) when the text is not a JSON
    // object with a "levelObjects" array.
    static std::shared_ptr<LevelData> FromJson(std::string_view text, std::string_view origin);
    // Loads the text asset at `path` ("Levels/Level 0"); nullptr when there is none or it does not
    // parse (a missing asset is not logged: callers decide whether that is a fault).
    static std::shared_ptr<LevelData> Load(std::string_view path);
    // The file form, entries in order.
    std::string ToJson() const;
};

}  // namespace Halvex::Tools::LevelEditor
