// physics: project-wide physics settings — the 32 named layers and which layers meet.
//
// Layers are a project setting shared by every world: a body sits on one layer (0..31) and two
// bodies only touch (contacts, trigger events) when the collision matrix lets their layers meet.
// Queries take a layer mask (bit i = layer i). Layer 0 is "Default"; the game names its own
// ("Projectile", "MutatedProjectile", ...) at start-up. Changing the matrix at run time is fine:
// every world re-filters its pairs before its next step.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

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
};

}  // namespace engine
