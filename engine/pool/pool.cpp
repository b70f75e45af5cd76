/*
 * Keeps one record per built instance, found by object id, and one list of idle instances per
 * template name. Spawn takes from the idle list or builds, then marks the record, places the
 * object, activates it and tells its listeners; Despawn undoes this and returns the object to the
 * list. Everything hangs on a container object in the active scene. Root must run before a pool
 * index is looked up, because it discards all pools and records when that container is gone.
 */
#include "engine/pool/pool.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/resources.h"

namespace engine {

namespace {

struct Instance {
    int pool = -1;
    bool spawned = false;
    uint32_t spawnCount = 0;
    // Collected once in Build, so spawning needs no component search; components added later are
    // not in it.
    std::vector<Poolable*> listeners;
};

struct PoolData {
    std::string name;
    std::vector<Ref<GameObject>> idle;
    int live = 0;
};

struct State {
    Ref<GameObject> root;  // holds idle instances; gone with the scene it lived in
    std::vector<PoolData> pools;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, int, std::less<>> byName;
    std::unordered_map<uint64_t, Instance> instances;
};

State& S() {
    static State s;
    return s;
}

uint64_t Key(const GameObject* o) {
    ObjectId id = o->Id();
    // Index in the high half, generation in the low: 3 and 2 give 0x300000002. Ids that share an
    // index but not a generation stay apart.
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// Returns the pool container, starting afresh after a scene load took the old one.
Transform* Root() {
    State& s = S();
    if (!s.root) {
        s.pools.clear();
        s.byName.clear();
        s.instances.clear();
        GameObject* r = Scene::active()->CreateGameObject("[Pool]");
        r->SetActive(false);  // idle instances stay inactive under it
        s.root = r;
    }
    return s.root->transform();
}

int PoolIndex(std::string_view name) {
    State& s = S();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) return it->second;
    // The new pool's position is its index, which stays good until Root clears the list.
    int index = static_cast<int>(s.pools.size());
    s.pools.push_back(PoolData{std::string(name), {}, 0});
    s.pools.back().idle.reserve(64);
    s.byName.emplace(std::string(name), index);
    return index;
}

GameObject* Build(int pool) {
    State& s = S();
    Transform* root = Root();
    GameObject* o = Resources::Instantiate(s.pools[pool].name, root);
    if (!o) return nullptr;
    Instance& inst = s.instances[Key(o)];
    inst.pool = pool;
    std::vector<Component*> comps;
    o->GetComponentsInChildren<Component>(comps, true);
    for (Component* c : comps) {
        // Poolable is not a base of Component, so only a dynamic_cast can get from one to the
        // other.
        if (auto* p = dynamic_cast<Poolable*>(c)) inst.listeners.push_back(p);
    }
    return o;
}

}  // namespace

GameObject* Pool::Spawn(std::string_view name, const Vec3& position, const Quat& rotation, Transform* parent) {
    // Tested before PoolIndex, so an unknown name leaves no empty pool behind.
    if (!Resources::HasTemplate(name)) {
        Resources::Instantiate(name);  // reports the missing template once
        return nullptr;
    }
    Root();
    int pool = PoolIndex(name);
    State& s = S();
    GameObject* o = nullptr;
    auto& idle = s.pools[pool].idle;
    // An idle instance may have been destroyed meanwhile; its reference then gives null and the
    // entry is dropped.
    while (!idle.empty() && !o) {
        o = idle.back().Get();
        idle.pop_back();
    }
    if (!o) o = Build(pool);
    if (!o) return nullptr;
    Instance& inst = s.instances[Key(o)];
    // The record is updated before OnSpawned, so a listener that asks IsSpawned or SpawnCount sees
    // the new use.
    inst.spawned = true;
    ++inst.spawnCount;
    ++s.pools[pool].live;
    o->transform()->SetParent(parent, false);
    // The pose is set after the parent, which would otherwise shift it, and before activation, so
    // the object never becomes active at its old place.
    o->transform()->SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    for (Poolable* p : inst.listeners) p->OnSpawned();
    return o;
}

void Pool::Despawn(GameObject* o) {
    if (!o || o->isDestroyed()) return;
    State& s = S();
    auto it = s.instances.find(Key(o));
    if (it == s.instances.end()) {
        Destroy(o);
        return;
    }
    Instance& inst = it->second;
    // A second Despawn stops here. Without this, live would drop twice and the object would be
    // listed twice, so two spawns could share it.
    if (!inst.spawned) return;
    inst.spawned = false;
    // Listeners are told while the object still has its parent and has not yet been deactivated
    // here.
    for (Poolable* p : inst.listeners) p->OnDespawned();
    o->SetActive(false);
    o->transform()->SetParent(Root(), false);
    PoolData& pool = s.pools[inst.pool];
    --pool.live;
    pool.idle.push_back(Ref<GameObject>(o));
}

void Pool::Despawn(GameObject* o, float delay) {
    if (!o) return;
    Ref<GameObject> ref(o);
    // Remembers which use this is. If the count is 3 now and the object is despawned and spawned
    // again, it reads 4 when the delay ends and the call does nothing.
    uint32_t count = SpawnCount(o);
    Routines::Invoke(ObjectId{}, delay, [ref, count] {
        GameObject* g = ref.Get();
        if (g && SpawnCount(g) == count) Despawn(g);
    });
}

bool Pool::IsSpawned(const GameObject* o) {
    if (!o) return false;
    auto it = S().instances.find(Key(o));
    return it != S().instances.end() && it->second.spawned;
}

uint32_t Pool::SpawnCount(const GameObject* o) {
    if (!o) return 0;
    auto it = S().instances.find(Key(o));
    return it == S().instances.end() ? 0 : it->second.spawnCount;
}

void Pool::Warm(std::string_view name, int count) {
    if (!Resources::HasTemplate(name)) return;
    Root();
    int pool = PoolIndex(name);
    State& s = S();
    PoolData& data = s.pools[pool];
    // Handed-out instances count too: with 2 idle and 3 live, a count of 8 builds 3 more.
    const int held = static_cast<int>(data.idle.size()) + data.live;
    if (count <= held) return;
    data.idle.reserve(static_cast<size_t>(count));
    s.instances.reserve(s.instances.size() + static_cast<size_t>(count - held));
    for (int i = held; i < count; ++i) {
        GameObject* o = Build(pool);
        if (!o) return;
        o->SetActive(false);
        s.pools[pool].idle.push_back(Ref<GameObject>(o));
    }
}

int Pool::IdleCount(std::string_view name) {
    State& s = S();
    // After a scene load the old lists remain until Root next runs, so a missing container means 0
    // whatever they say.
    if (!s.root) return 0;
    auto it = s.byName.find(name);
    return it == s.byName.end() ? 0 : static_cast<int>(s.pools[it->second].idle.size());
}

int Pool::LiveCount(std::string_view name) {
    State& s = S();
    if (!s.root) return 0;
    auto it = s.byName.find(name);
    return it == s.byName.end() ? 0 : s.pools[it->second].live;
}

}  // namespace engine
