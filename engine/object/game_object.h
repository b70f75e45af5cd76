// GameObject: a named object in the scene with a transform, a tag, a physics layer and components.
//
// An object is active in the hierarchy when it and all its parents are active. Deactivating
// disables its components (OnDisable) and ends their routines; activating again re-enables them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    // Moves the object from its old tag's list in the scene to the new one's.
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    // Adds a component; its Awake and OnEnable run now (or when the object becomes active, or at
    // the end of the current scene or template build).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // Depth first: this object, then its children in order. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children()) {
            if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* c : transform_.children())
            c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    // The same walk calling fn(T*) on each, with no list (for a walk made at every pool spawn). fn
    // must not add or remove components or objects.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) fn(t);
        }
        for (Transform* c : transform_.children())
            c->gameObject()->ForEachComponentInChildren<T>(fn, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object by name anywhere in the active scene.
    static GameObject* Find(std::string_view name);
    // The active objects with this tag in the active scene (the first one, or all of them in the
    // order a walk over the scene's objects meets them), read from the scene's tag lists.
    static GameObject* FindWithTag(std::string_view tag);
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

    bool isDestroyed() const { return destroyed_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive(bool parentActive);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;   // marked: goes at the end of the frame
    bool persistent_ = false;  // kept across scene loads
    bool tornDown_ = false;    // its OnDisable and OnDestroy calls have run (or are running)
    bool activationWatched_ = false;  // its switches count in Scene::watchedActivations
    size_t sceneIndex_ = 0;
    uint32_t tagList_ = 0;  // its place in the scene's tag lists (Scene::FileUnderTag)
    uint32_t tagSlot_ = 0;
    bool tagListed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
