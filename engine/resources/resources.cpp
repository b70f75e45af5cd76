/*
 * Keeps templates, typed assets and text overrides in one process-wide store and serves them by
 * name. Instantiating looks up a builder and runs it between the active scene's BeginBuild and
 * EndBuild, placing the object before the build ends. Text comes from an override if one is set,
 * otherwise from a .json file under the content root. Templates and assets that are not found are
 * reported to stderr once per name, while missing text just returns nothing.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace engine {

namespace {

struct Store {
    std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
    // By path and type; looked up by a path view, so a load makes no key string.
    struct AssetOrder {
        using is_transparent = void;
        // Accepts pairs holding either a string or a string_view. Paths are compared first and
        // types break ties, so one path can hold an asset of each type.
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view pa = a.first, pb = b.first;
            return pa != pb ? pa < pb : a.second < b.second;
        }
    };
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>, AssetOrder> assets;
    std::map<std::string, std::string, std::less<>> textOverrides;
    std::string contentRoot = "content";
    std::set<std::string, std::less<>> reportedMissing;
};

Store& R() {
    // Created on first use, so code that runs during static initialisation can already register
    // things.
    static Store s;
    return s;
}

void ReportOnce(std::string_view what, std::string_view name) {
    // The kind is part of the key, so a missing template and a missing asset of the same name are
    // both reported.
    std::string key = std::string(what) + ":" + std::string(name);
    if (R().reportedMissing.insert(key).second) {
        // A string_view need not end in a null, so the lengths are passed explicitly.
        std::fprintf(stderr, "resources: no %.*s named \"%.*s\"\n", static_cast<int>(what.size()), what.data(),
                     static_cast<int>(name.size()), name.data());
    }
}

}  // namespace

void Resources::RegisterTemplate(std::string name, TemplateBuilder builder) {
    // Registering a name again replaces its builder.
    R().templates[std::move(name)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view name) { return R().templates.find(name) != R().templates.end(); }

namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// Builds a template under `parent`; the pose, when given, is set before the build ends, so the
// new object's first engine calls already see it where it was asked for.
GameObject* Build(std::string_view name, Transform* parent, const Pose* pose) {
    auto it = R().templates.find(name);
    Scene* scene = Scene::active();
    if (it == R().templates.end() || !scene) {
        ReportOnce("template", name);
        return nullptr;
    }
    scene->BeginBuild();
    GameObject* o = it->second(*scene, parent);
    if (o) {
        // Covers builders that ignore the parent they were given. The pose is applied after this,
        // so attaching cannot undo it.
        if (parent && o->transform()->parent() != parent) o->transform()->SetParent(parent, false);
        if (pose) o->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    }
    // Reached even when the builder returns null, so each BeginBuild is matched.
    scene->EndBuild();
    return o;
}

}  // namespace

GameObject* Resources::Instantiate(std::string_view name, Transform* parent) {
    return Build(name, parent, nullptr);
}

GameObject* Resources::Instantiate(std::string_view name, const Vec3& position, const Quat& rotation,
                                   Transform* parent) {
    const Pose pose{position, rotation};
    return Build(name, parent, &pose);
}

std::vector<std::string> Resources::TemplateNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : R().templates) out.push_back(k);
    return out;
}

void Resources::RegisterAny(std::string path, std::type_index type, std::shared_ptr<void> asset) {
    // The type is stored with the pointer because Load casts the void pointer back; the key
    // ensures it is cast to the type it was registered as.
    R().assets[{std::move(path), type}] = std::move(asset);
}

std::shared_ptr<void> Resources::LoadAny(std::string_view path, std::type_index type) {
    auto it = R().assets.find(std::pair<std::string_view, std::type_index>(path, type));
    if (it == R().assets.end()) {
        ReportOnce("asset", path);
        return nullptr;
    }
    return it->second;
}

void Resources::SetContentRoot(std::string dir) { R().contentRoot = std::move(dir); }
const std::string& Resources::contentRoot() { return R().contentRoot; }

void Resources::SetTextOverride(std::string path, std::string text) {
    R().textOverrides[std::move(path)] = std::move(text);
}

void Resources::ClearTextOverrides() { R().textOverrides.clear(); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto& r = R();
    // Overrides are looked up by the exact path before the checks below, and need no file on disk.
    if (auto it = r.textOverrides.find(path); it != r.textOverrides.end()) return it->second;
    // Paths are resource names chosen by the game, never outside input; still, refuse anything that
    // would climb out of the content folder.
    std::string p(path);
    // Refuses ".." anywhere in the path, so a name such as "a..b" is turned away too.
    if (p.find("..") != std::string::npos || (!p.empty() && p[0] == '/')) return std::nullopt;
    // Opened at the end so that tellg gives the size, and in binary so that size matches the bytes
    // read.
    std::ifstream in(std::filesystem::path(r.contentRoot) / (p + ".json"), std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // Read in one go at the file's size (a level loads while the player waits).
    if (const std::streamoff size = in.tellg(); size >= 0 && in.seekg(0)) {
        std::string text(static_cast<size_t>(size), '\0');
        in.read(text.data(), size);
        // Trims the text to what was really read, in case the file came up shorter than its size.
        text.resize(static_cast<size_t>(in.gcount()));
        return text;
    }
    // Fallback when the size cannot be told or the seek fails: clear the error state, then copy
    // the stream through a buffer.
    in.clear();
    in.seekg(0);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Resources::ListText(std::string_view folder) {
    // A set, so a name found both as an override and on disk is listed once, and the result is
    // sorted.
    std::set<std::string> names;
    std::string prefix = std::string(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (auto& [k, v] : R().textOverrides) {
        // rfind at position 0 is a starts-with test. For "Levels/", "Levels/Level 0" is kept and
        // "Levels/Old/A" is dropped for its second slash.
        if (k.rfind(prefix, 0) == 0 && k.find('/', prefix.size()) == std::string::npos) names.insert(k);
    }
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(R().contentRoot) / std::string(folder);
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing, and the overrides are still returned.
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".json") names.insert(prefix + e.path().stem().string());
    }
    return {names.begin(), names.end()};
}

// The content root is kept. Emptying reportedMissing lets the same missing names be reported
// again.
void Resources::Clear() {
    auto& r = R();
    r.templates.clear();
    r.assets.clear();
    r.textOverrides.clear();
    r.reportedMissing.clear();
}

}  // namespace engine
