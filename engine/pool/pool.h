// pool: template instances that are reused instead of created and destroyed (bullets, floating
// texts, stair pieces). Spawn hands out an idle instance (or builds one), placed and activated;
// Despawn deactivates it and keeps it for the next Spawn. Components that implement Poolable hear
// both. Pools belong to the scene they were filled in: a scene load empties them.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/object/scene.h"

namespace engine {

// Mix into a Component to hear the pool's calls.
class Poolable {
public:
    virtual ~Poolable() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

class Pool {
public:
    // An instance of the template at a world position and rotation, under `parent` (or the scene
    // root). nullptr only when the template does not exist.
    static GameObject* Spawn(std::string_view templateName, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    // Back to its pool. An object that no pool handed out is destroyed instead; one already back in
    // its pool is left alone.
    static void Despawn(GameObject* instance);
    // Despawn after `delay` seconds of game time, unless it was despawned and handed out again
    // in between.
    static void Despawn(GameObject* instance, float delay);
    static bool IsSpawned(const GameObject* instance);
    // Rises each time the instance is handed out: lets a caller tell "my" use of an instance from a
    // later one.
    static uint32_t SpawnCount(const GameObject* instance);
    // Builds idle instances ahead of play until the pool holds `count` (idle and handed out), with
    // room to take all of them back, so neither a spawn nor a despawn up to that many allocates.
    static void Warm(std::string_view templateName, int count);
    static int IdleCount(std::string_view templateName);
    static int LiveCount(std::string_view templateName);
};

}  // namespace engine
