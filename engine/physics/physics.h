// physics: the physics of the scene — its world, the step, queries — and the project-wide
// settings: the 32 named layers and which layers meet.
//
// Every Collider and Rigidbody lives in one world, world(). Simulate(step) is one physics step
// and is what the frame loop calls after FixedUpdate (Runtime::Hooks::physicsStep): the
// Transforms of colliders and rigid bodies go to the world (a moved Transform is a teleport), the
// world steps, dynamic and velocity-driven kinematic bodies write their pose back to their
// Transforms, then OnTriggerEnter / Stay / Exit run.
//
// Layers are a project setting shared by every world: a body sits on its object's layer (0..31)
// and two bodies only touch (contacts, trigger events) when the collision matrix lets their layers
// meet. Queries take a layer mask (bit i = layer i). Layer 0 is "Default"; the game names its own
// ("Projectile", "MutatedProjectile", ...) at start-up. Changing the matrix at run time is fine:
// every world re-filters its pairs before its next step.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached rigid body, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // Layer 2, skipped by raycasts that use the default mask.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    // Names layer `layer` (0..31); an empty name clears it. Out-of-range layers are logged and ignored.
    static void SetLayerName(int layer, std::string_view name);
    // The layer's name, empty when unnamed or out of range.
    static const std::string& LayerToName(int layer);
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers (unknown names add nothing).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    // Makes layers a and b stop (ignore = true) or start meeting. Symmetric.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Bit i set when `layer` meets layer i (0 for an out-of-range layer).
    static uint32_t CollisionMask(int layer);
    static bool LayersCollide(int a, int b);

    // Back to the built-in names and a matrix in which every layer meets every layer.
    static void ResetLayerSettings();
    // Rises whenever the matrix changes; worlds compare it to re-filter their pairs.
    static uint32_t matrixVersion();

    // The world of the scene's colliders and rigid bodies.
    static PhysicsWorld& world();
    // One physics step of `seconds` (see the top of this header).
    static void Simulate(float seconds);
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Enabled colliders on `layerMask` touching the sphere, into `out` (cleared first; no
    // allocation once it has room). Returns the count.
    static size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask = kAllLayers, bool queryTriggers = true);
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                                bool queryTriggers = true);
    // The nearest collider on `layerMask` along the ray, within maxDistance.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = kDefaultRaycastLayers, bool queryTriggers = true);

    // A fresh, empty world; colliders and rigid bodies still alive let go of their bodies and make
    // new ones when next enabled. For tests and tools.
    static void ResetWorld();
};

}  // namespace engine
