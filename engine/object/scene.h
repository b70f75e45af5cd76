// Scene: the objects of the running game and the walk that calls their components.
//
// There is one active scene (Scene::active()). Scenes are numbered builder functions; loading one
// destroys every object not kept across loads (DontDestroyOnLoad) and builds it anew. Loads and
// end-of-frame destroys are requested at any time and carried out in the frame's last step.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <array>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {

class Scene {
public:
    using Builder = std::function<void(Scene&)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene game code works in (the last one made, until it is gone).
    static Scene* active() { return active_; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Marks for destruction at the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    // Destroys now, children and components included.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    // Destroys many objects now, as one teardown: linear in their number, whereas destroying
    // them one by one sweeps the scene's lists and their parent's children once each.
    void DestroyImmediate(const std::vector<GameObject*>& objects);
    void DontDestroyOnLoad(GameObject* object);

    // Components added between BeginBuild and the matching EndBuild awake together at EndBuild,
    // so a builder can set every field before any Awake runs. Builds nest.
    void BeginBuild();
    void EndBuild();

    void RegisterScene(int index, Builder builder);
    // Requests a load at the end of the frame.
    void LoadScene(int index);
    // Loads at once (start-up, tests).
    void LoadSceneNow(int index);
    int sceneIndex() const { return sceneIndex_; }
    // Number of loads done so far (the first load counts 1).
    int loadCount() const { return loadCount_; }
    bool loadPending() const { return pendingLoad_ >= 0; }

    // The frame's steps, in order of use by the frame loop.
    void RunFixedUpdates();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Destroys what was marked, then performs a requested scene load.
    void EndOfFrame();
    // Application quit: OnApplicationQuit on every component.
    void Quit();
    void Pause(bool paused);

    // Trigger and collision delivery (the physics module calls these after its step).
    static void SendTriggerEnter(GameObject* to, Collider* other);
    static void SendTriggerStay(GameObject* to, Collider* other);
    static void SendTriggerExit(GameObject* to, Collider* other);
    static void SendCollision(GameObject* to, const Collision& c, int phase /*0 enter 1 stay 2 exit*/);

    // Lookup over every object of the scene.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    // Lookup by type. The scene keeps its components in one list per concrete type (a component
    // joins when it is attached and leaves when it is destroyed), so these visit only the
    // components that can match, never every object. The results come in the order a walk over the
    // scene's objects would meet them; T may be an interface a component implements.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        Component* best = nullptr;
        for (uint32_t i : ListsOf<T>()) {
            for (Component* c : typeLists_[i].items) {
                if (Listed(c, includeInactive) && (!best || WalksBefore(c, best))) best = c;
            }
        }
        return best ? dynamic_cast<T*>(best) : nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        std::vector<Component*>& found = findScratch_;
        found.clear();
        for (uint32_t i : ListsOf<T>()) {
            for (Component* c : typeLists_[i].items) {
                if (Listed(c, includeInactive)) found.push_back(c);
            }
        }
        std::sort(found.begin(), found.end(), WalksBefore);
        for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    }
    // Calls fn(T*) for every listed component of type T, in no particular order: no sort and no
    // allocation, for lookups that pick their own winner or do not care about the order.
    template <class T, class Fn>
    void ForEachOfType(Fn&& fn, bool includeInactive = false) const {
        for (uint32_t i : ListsOf<T>()) {
            for (Component* c : typeLists_[i].items) {
                if (Listed(c, includeInactive)) fn(dynamic_cast<T*>(c));
            }
        }
    }
    // Whether `a` comes before `b` in a walk over the scene's objects.
    static bool WalksBefore(const Component* a, const Component* b);

    // Lookup by tag. Every object sits in the list of its tag from the moment it is made; a retag
    // moves it to the new tag's list and freeing it takes it out, so these visit only the objects
    // that bear the tag. Destroyed objects (marked, still to go at the end of the frame) never
    // count, inactive ones only when asked. Results come in the order a walk over the scene's
    // objects would meet them, appended to `out`.
    GameObject* FindWithTag(std::string_view tag, bool includeInactive = false) const;
    void FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out,
                            bool includeInactive = false) const;
    // The objects bearing any of these tags, merged into one list in walk order.
    void FindObjectsWithTags(std::initializer_list<std::string_view> tags, std::vector<GameObject*>& out,
                             bool includeInactive = false) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }
    // Objects created since the scene was made (never falls): a cache of the scene's objects is
    // stale once this has moved.
    uint64_t objectsMade() const { return objectsMade_; }
    // Components of type T (or derived) attached since the scene was made, and objects renamed
    // since then (neither ever falls): a cache of components picked by type and name is stale once
    // either has moved.
    template <class T>
    uint64_t AttachedOfType() const {
        uint64_t n = 0;
        for (uint32_t i : ListsOf<T>()) n += typeLists_[i].attached;
        return n;
    }
    uint64_t renames() const { return renames_; }
    // Objects and components freed since the scene was made (never falls): a plain pointer to an
    // object or a component taken since is still good while this has not moved.
    uint64_t frees() const { return frees_; }
    // Objects that became active or inactive in the hierarchy since the scene was made (never
    // falls): which objects are active is as it was while this has not moved.
    uint64_t activations() const { return activations_; }
    // The same count for the objects put under watch only: a cache of a few objects' activity
    // (what a look down the track can see) is not made stale by the many it does not hold, such as
    // pooled bullets taken and put back every shot. An object stays under watch while it lives; its
    // children are not watched through it, but their own watch counts their parent's switches.
    void WatchActivation(GameObject* object);
    uint64_t watchedActivations() const { return watchedActivations_; }
    // Tells this scene from any other made before or after it (a cache's scene may be gone).
    uint64_t serial() const { return serial_; }

private:
    friend class GameObject;
    friend class Component;

    void QueueAwake(Component* c);
    void Awaken(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void AddTicks(Component* c);
    void RemoveTicks(Component* c);
    // Every list that holds components by pointer (ticks, starts, awakes, destroys).
    std::array<std::vector<Component*>*, 7> ComponentLists();
    void DestroyObjectNow(GameObject* o);
    void DestroyObjectsNow(const std::vector<GameObject*>& roots);
    void DropTornDownFromLists();
    void DestroyComponentNow(Component* c);
    void RemoveObject(GameObject* o);
    void RunWalk(std::vector<Component*>& list, uint8_t bit, void (Component::*call)());

    // ---- The tag lists ----
    struct TagList {
        std::string tag;
        std::vector<GameObject*> items;
    };
    // Files `o` under its current tag, leaving the list it was in.
    void FileUnderTag(GameObject* o);
    void RemoveFromTagList(GameObject* o);
    const TagList* TagListOf(std::string_view tag) const;
    static bool TagListed(const GameObject* o, bool includeInactive);
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // ---- The type lists ----
    struct TypeList {
        std::type_index type;
        std::vector<Component*> items;
        uint64_t attached = 0;  // members ever added
    };
    void AddToTypeList(Component* c);
    void RemoveFromTypeList(Component* c);
    static bool Listed(const Component* c, bool includeInactive);
    // Walk order (WalksBefore): by the object's place in the scene, then the component's place on
    // its object.
    // The lists whose type is T or derives from it. Whether a list's type matches is learnt from
    // its first member, once; a list still empty is asked again on the next lookup.
    template <class T>
    const std::vector<uint32_t>& ListsOf() const {
        struct Cache {
            uint64_t scene = 0;
            size_t seen = 0;
            std::vector<uint32_t> matching;
            std::vector<uint32_t> unknown;
        };
        static Cache cache;  // main thread only, like the scene
        if (cache.scene != serial_) {
            cache = Cache();
            cache.scene = serial_;
        }
        for (; cache.seen < typeLists_.size(); ++cache.seen)
            cache.unknown.push_back(static_cast<uint32_t>(cache.seen));
        for (size_t k = 0; k < cache.unknown.size();) {
            const TypeList& list = typeLists_[cache.unknown[k]];
            if (list.items.empty()) {
                ++k;
                continue;
            }
            if (dynamic_cast<T*>(list.items.front())) cache.matching.push_back(cache.unknown[k]);
            cache.unknown[k] = cache.unknown.back();
            cache.unknown.pop_back();
        }
        return cache.matching;
    }

    void Compact(std::vector<Component*>& list);

    static Scene* active_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    std::vector<Builder> builders_;
    int buildDepth_ = 0;
    int walkDepth_ = 0;
    bool listsDirty_ = false;
    int sceneIndex_ = -1;
    int loadCount_ = 0;
    int pendingLoad_ = -1;
    uint64_t nextSequence_ = 1;
    std::vector<TypeList> typeLists_;
    std::unordered_map<std::type_index, uint32_t> typeListOf_;
    mutable std::vector<Component*> findScratch_;
    std::vector<TagList> tagLists_;
    std::unordered_map<std::string, uint32_t, TagHash, std::equal_to<>> tagListOf_;
    uint64_t objectsMade_ = 0;
    uint64_t renames_ = 0;
    uint64_t frees_ = 0;
    uint64_t activations_ = 0;
    uint64_t watchedActivations_ = 0;
    uint64_t serial_ = 0;  // tells one scene from another in the lookup caches
};

// Shorthands on the active scene.
inline GameObject* CreateGameObject(std::string name, Transform* parent = nullptr) {
    return Scene::active()->CreateGameObject(std::move(name), parent);
}
inline void Destroy(GameObject* o, float delay = 0) {
    if (o) Scene::active()->Destroy(o, delay);
}
inline void Destroy(Component* c) {
    if (c) Scene::active()->Destroy(c);
}
inline void DestroyImmediate(GameObject* o) {
    if (o) Scene::active()->DestroyImmediate(o);
}
inline void DontDestroyOnLoad(GameObject* o) {
    if (o) Scene::active()->DontDestroyOnLoad(o);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Scene::active()->FindObjectOfType<T>(includeInactive);
}
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    Scene::active()->FindObjectsOfType<T>(out, includeInactive);
}

}  // namespace engine
