// resources: what the game loads by path — object templates (builder functions registered by the
// scene layer: "Gate", "EnemyNumber", "Bullet" …), shared assets (materials, meshes, data), and
// text assets such as level files, read from the content folder on disk or from an override.
//
// Templates are built fresh for every instance; their components awake together once the whole
// object is built, so a builder sets every field first. Assets are shared, never copied.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object/scene.h"

namespace engine {

class Resources {
public:
    using TemplateBuilder = std::function<GameObject*(Scene& scene, Transform* parent)>;

    static void RegisterTemplate(std::string name, TemplateBuilder builder);
    static bool HasTemplate(std::string_view name);
    // Builds a new instance of a template under `parent`; nullptr (and one log line) when unknown.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view name, const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr);
    static std::vector<std::string> TemplateNames();

    // Shared assets by path and type.
    template <class T>
    static void RegisterAsset(std::string path, std::shared_ptr<T> asset) {
        RegisterAny(std::move(path), std::type_index(typeid(T)), std::static_pointer_cast<void>(asset));
    }
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAny(path, std::type_index(typeid(T))));
    }

    // Text assets: "Levels/Level 3" reads <content>/Levels/Level 3.json unless an override is set.
    static void SetContentRoot(std::string dir);
    static const std::string& contentRoot();
    static void SetTextOverride(std::string path, std::string text);
    // Drops every override (a new automated run starts from the shipped content).
    static void ClearTextOverrides();
    static std::optional<std::string> LoadText(std::string_view path);
    // Paths of the text assets directly inside a folder ("Levels" → "Levels/Level 0", …), overrides
    // included, sorted by name.
    static std::vector<std::string> ListText(std::string_view folder);

    static void Clear();  // tests

private:
    static void RegisterAny(std::string path, std::type_index type, std::shared_ptr<void> asset);
    static std::shared_ptr<void> LoadAny(std::string_view path, std::type_index type);
};

}  // namespace engine
