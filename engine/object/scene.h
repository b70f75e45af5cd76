// Scene: the objects of the running game and the walk that calls their components.
//
// There is one active scene (Scene::active()). Scenes are numbered builder functions; loading one
// destroys every object not kept across loads (DontDestroyOnLoad) and builds it anew. Loads and
// end-of-frame destroys are requested at any time and carried out in the frame's last step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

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
    void DestroyObjectNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void RemoveObject(GameObject* o);
    void RunWalk(std::vector<Component*>& list, uint8_t bit, void (Component::*call)());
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
