/*
 * Keeps the layer names and the collision matrix in one process-wide table, created on first use.
 * The matrix is one bit mask per layer, and edits write both halves so it stays symmetric. A
 * version number rises with matrix changes, so a reader can compare numbers instead of masks.
 */
#include "engine/physics/physics.h"

#include <array>

#include "engine/debug/log.h"

namespace engine {

namespace {

struct LayerSettings {
    std::array<std::string, Physics::kLayerCount> names;
    std::array<uint32_t, Physics::kLayerCount> masks{};
    uint32_t version = 1;

    LayerSettings() { Reset(); }
    void Reset() {
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        masks.fill(Physics::kAllLayers);
        // Counts on rather than restarting, so a number remembered from before a reset no longer
        // matches.
        ++version;
    }
};

LayerSettings& Settings() {
    static LayerSettings settings;
    return settings;
}

// Guards the shifts as well as the indexing: shifting 32 bits by a negative count or by 32 is
// undefined.
bool InRange(int layer) { return layer >= 0 && layer < Physics::kLayerCount; }

const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

void Physics::SetLayerName(int layer, std::string_view name) {
    if (!InRange(layer)) {
        Log::Warn("physics: cannot name layer {} (layers are 0..31)", layer);
        return;
    }
    Settings().names[layer] = std::string(name);
}

// The reference is to the live slot, so a later rename or reset shows through it.
const std::string& Physics::LayerToName(int layer) {
    return InRange(layer) ? Settings().names[layer] : EmptyName();
}

int Physics::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings; after a reset, an empty name would otherwise match layer
    // 3.
    if (name.empty()) return -1;
    const auto& names = Settings().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

// With the built-in names, "Default" and "Water" give 1 | 16 = 17.
uint32_t Physics::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!InRange(a) || !InRange(b)) {
        Log::Warn("physics: IgnoreLayerCollision({}, {}) is out of the layer range 0..31", a, b);
        return;
    }
    auto& s = Settings();
    const uint32_t oldA = s.masks[a], oldB = s.masks[b];
    if (ignore) {
        s.masks[a] &= ~(1u << b);
        s.masks[b] &= ~(1u << a);
    } else {
        s.masks[a] |= 1u << b;
        s.masks[b] |= 1u << a;
    }
    // Repeating a pair's current state leaves the version alone.
    if (s.masks[a] != oldA || s.masks[b] != oldB) ++s.version;
}

// Out-of-range layers give false here and in LayersCollide alike.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return InRange(a) && InRange(b) && !LayersCollide(a, b); }

uint32_t Physics::CollisionMask(int layer) { return InRange(layer) ? Settings().masks[layer] : 0u; }

bool Physics::LayersCollide(int a, int b) { return InRange(a) && InRange(b) && ((Settings().masks[a] >> b) & 1u); }

void Physics::ResetLayerSettings() { Settings().Reset(); }

uint32_t Physics::matrixVersion() { return Settings().version; }

}  // namespace engine
