/*
 * Turns a level's list of entries into live objects under a container, and turns the container's
 * children back into entries. Loading empties the container, then builds, configures and places
 * one template copy per entry, so loading again replaces the level instead of adding to it. Each
 * copy carries a LevelObjectSource with its template name; saving and the search for the end of
 * the road rely on that component, so a copy can be renamed without losing its origin.
 */
#include "game/core/level_editor.h"

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/resources/resources.h"
#include "game/core/links.h"
#include "game/core/collectables.h"
#include "game/core/ilevel_object.h"

namespace Halvex::Tools::LevelEditor {

// Null means that the template is unknown or that instantiating gave nothing; LoadData logs either
// case and moves on to the next entry.
engine::GameObject* BuildLevelObject(const std::string& templateName, engine::GameObject* container) {
    if (!engine::Resources::HasTemplate(templateName)) return nullptr;
    engine::GameObject* copy = engine::Resources::Instantiate(templateName, container->transform());
    if (copy) copy->AddComponent<LevelObjectSource>()->templateName = templateName;
    return copy;
}

void ApplyTransform(engine::Transform* t, const TransformInfo& info) {
    t->SetLocalPosition(info.LocalPosition);
    t->SetLocalRotation(info.LocalRotation);
    t->SetLocalScale(info.LocalScale);
}

// Gives the greatest world z reached by a box collider of the container's active "Road" pieces, or
// nullopt when there is no such box. A direct child without a LevelObjectSource is passed over,
// whatever its name.
std::optional<float> RoadEndZ(const engine::GameObject* container) {
    if (!container) return std::nullopt;
    std::optional<float> end;
    const engine::Transform* t = container->transform();
    std::vector<engine::BoxCollider*> boxes;
    for (size_t i = 0; i < t->childCount(); ++i) {
        const engine::GameObject* piece = t->GetChild(i)->gameObject();
        const auto* source = piece->GetComponent<LevelObjectSource>();
        if (!piece->activeSelf() || !source || source->templateName != "Road") continue;
        boxes.clear();
        piece->GetComponentsInChildren(boxes, false);
        for (const engine::BoxCollider* box : boxes) {
            const engine::Mat4& m = box->transform()->localToWorldMatrix();
            const glm::vec3 half = 0.5f * box->size();
            // The three bits of `corner` pick the signs of x, y and z: 5 is binary 101, so +x, -y,
            // +z. All eight are tried because a rotated piece can have any of them farthest along
            // z.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local =
                    box->center() + glm::vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                              corner & 4 ? half.z : -half.z);
                const float z = (m * glm::vec4(local, 1)).z;
                // The empty optional takes the first corner whatever its sign, so a road with
                // corners at -12 and -4 ends at -4, not at 0.
                if (!end || z > *end) end = z;
            }
        }
    }
    return end;
}

void ClearContainer(engine::GameObject* container) {
    if (!container) return;
    // The children are copied out first, since destroying them inside the loop would change the
    // list being walked.
    std::vector<engine::GameObject*> children;
    children.reserve(container->transform()->childCount());
    for (engine::Transform* child : container->transform()->children()) children.push_back(child->gameObject());
    // One teardown for the lot: a level of many entries clears in time linear in its size.
    engine::Scene::active()->DestroyImmediate(children);
}

namespace {

TransformInfo ReadTransform(const engine::Transform* t) {
    return TransformInfo{t->localPosition(), t->localRotation(), t->localScale()};
}

// The last built entry of `container` holding a T, or null. Found through the scene's lists of
// components by type: asking each entry in turn would walk every object of the level twice.
template <class T>
engine::GameObject* LastEntryWith(engine::GameObject* container) {
    const engine::Transform* root = container->transform();
    const engine::Transform* last = nullptr;
    int lastIndex = -1;
    engine::Scene::active()->ForEachOfType<T>(
        [&](T* found) {
            // T can be an interface that is not itself a Component, so the cast crosses over to
            // the component side to reach the transform.
            const auto* c = dynamic_cast<const engine::Component*>(found);
            const engine::Transform* t = c ? c->transform() : nullptr;
            while (t && t->parent() != root) t = t->parent();
            // The climb ran past the top of the hierarchy: this T lives outside the container.
            if (!t) return;
            // Comparing sibling indices makes the visiting order irrelevant: finds under children
            // 7, 2 and 9 give child 9.
            if (const int index = t->GetSiblingIndex(); index > lastIndex) {
                lastIndex = index;
                last = t;
            }
        },
        true);
    return last ? last->gameObject() : nullptr;
}

}  // namespace

void LevelEditor::LoadData() {
    if (!levelData) return;
    engine::GameObject* container = levelObjects.Get();
    if (!container) {
        engine::Log::ErrorOnce("level-editor-container",
                               "level editor \"{}\": no container for the level objects", name());
        return;
    }
    Clear();
    // Both branches yield a temporary string, which the reference keeps alive until the function
    // returns.
    const std::string& origin =
        levelData->origin.empty() ? std::string("(unnamed level)") : levelData->origin;
    for (size_t i = 0; i < levelData->levelObjects.size(); ++i) {
        const LevelObject& entry = levelData->levelObjects[i];
        // Entries dropped while parsing shift the list: if entry 2 of the file was left out, entry
        // 3 sits at position 2 but is still logged as 3.
        const int index = entry.entryIndex >= 0 ? entry.entryIndex : static_cast<int>(i);
        engine::GameObject* copy = BuildLevelObject(entry.Object, container);
        if (!copy) {
            engine::Log::Warn("level \"{}\" entry {}: no template named \"{}\"; skipped", origin, index,
                              entry.Object);
            continue;
        }
        copy->SetName(entry.Object);
        if (auto* level = copy->GetComponentInChildren<ILevelObject>(true)) {
            if (!level->LoadParameters(entry.ParametersJSON)) {
                constexpr size_t kShown = 120;
                engine::Log::Warn(
                    "level \"{}\" entry {}: the parameters of \"{}\" do not fit it ({}{}); skipped", origin,
                    index, entry.Object, entry.ParametersJSON.substr(0, kShown),
                    entry.ParametersJSON.size() > kShown ? "..." : "");
                // Removed at once, so the rejected copy is not among the container's children when
                // the key and the collectable are looked up below.
                engine::DestroyImmediate(copy);
                continue;
            }
        }
        copy->SetActive(entry.ActiveSelf);
        // Placement follows LoadParameters, so the entry's transforms win over any that the
        // parameters set on the same objects.
        ApplyTransform(copy->transform(), entry.RootTransfrom);
        if (copy->transform()->childCount() > 0)
            ApplyTransform(copy->transform()->GetChild(0), entry.ChildTransfrom);
    }
    // With several holders the last child wins; with none, the field keeps its earlier value.
    if (engine::GameObject* found = LastEntryWith<Core::IChestKey>(container)) key = found;
    if (engine::GameObject* found = LastEntryWith<Core::ICollectableShopItem>(container)) collectableItem = found;
}

void LevelEditor::Clear() {
    ClearContainer(levelObjects.Get());
}

// Rewrites the list inside the existing LevelData, so other holders of that asset see the change
// and its origin stays. New records keep entryIndex -1, and a later load logs them by list
// position.
void LevelEditor::SaveData() {
    if (engine::Application::isPlaying()) return;
    engine::GameObject* container = levelObjects.Get();
    if (!container) return;
    if (!levelData) levelData = std::make_shared<Tools::LevelEditor::LevelData>();
    levelData->levelObjects.clear();
    for (engine::Transform* child : container->transform()->children()) {
        engine::GameObject* o = child->gameObject();
        LevelObject record;
        auto* source = o->GetComponent<LevelObjectSource>();
        // An object without a source is saved under its own name, which must match a template for
        // LoadData to build it again.
        record.Object = source ? source->templateName : o->name();
        record.ActiveSelf = o->activeSelf();
        if (auto* level = o->GetComponentInChildren<ILevelObject>(true))
            record.ParametersJSON = level->SaveParameters();
        record.RootTransfrom = ReadTransform(child);
        // Only the first child's placement is stored; without a child the record keeps the default
        // identity transform.
        if (child->childCount() > 0) record.ChildTransfrom = ReadTransform(child->GetChild(0));
        levelData->levelObjects.push_back(std::move(record));
    }
}

void LevelEditor::SetCollectable(int currentLevel, engine::GameObject* collectableObject) {
    PlaceSkinOrTrail(collectableObject, 1);
}

void LevelEditor::SetCollectablePet(int currentLevel, engine::GameObject* collectableObject) {
    PlacePet(collectableObject);
}

}  // namespace Halvex::Tools::LevelEditor
