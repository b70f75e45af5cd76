#include "app/levels/level_file.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace dd::levels {

namespace {

using Json = nlohmann::ordered_json;

// Dividing the rounded integer (rather than multiplying by 0.001) gives the double nearest the
// decimal, which the writer then prints in its shortest form ("12.345", not "12.345000000000001").
double Round(float v, double perUnit) {
    double r = std::round(static_cast<double>(v) * perUnit) / perUnit;
    // Never write "-0": it reads the same but makes diffs noisy.
    return r == 0.0 ? 0.0 : r;
}

Json Vec(const glm::vec3& v) {
    return Json{{"x", Round(v.x, 1e3)}, {"y", Round(v.y, 1e3)}, {"z", Round(v.z, 1e3)}};
}

Json TransformJson(const Placement& p) {
    Json t;
    t["LocalPosition"] = Vec(p.position);
    t["LocalRotation"] = Json{{"x", Round(p.rotation.x, 1e6)},
                              {"y", Round(p.rotation.y, 1e6)},
                              {"z", Round(p.rotation.z, 1e6)},
                              {"w", Round(p.rotation.w, 1e6)}};
    t["LocalScale"] = Vec(p.scale);
    return t;
}

}  // namespace

std::string WriteLevelJson(const LevelFile& level) {
    std::string text = "{\"levelObjects\": [";
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelEntry& e = level.objects[i];
        Json o;
        o["Object"] = e.templateName;
        o["ActiveSelf"] = e.active;
        o["ParametersJSON"] = e.parameters;
        o["RootTransfrom"] = TransformJson(e.root);
        o["ChildTransfrom"] = TransformJson(e.child);
        text += i == 0 ? "\n" : ",\n";
        text += o.dump();
    }
    text += "\n]}\n";
    return text;
}

}  // namespace dd::levels
