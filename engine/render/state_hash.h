// render/state_hash: a running 64-bit hash (FNV-1a) of what a picture is made from, for telling a
// picture that would come out the same as the last one drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>

namespace engine {

// Versions of meshes and textures come from one process-wide count, so a (pointer, version) pair
// never repeats, even when an asset is freed and another is made at the same address.
inline uint32_t NextAssetVersion() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

struct HashMix {
    uint64_t value = 1469598103934665603ull;

    void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Plain values and glm vectors and matrices, by their bytes.
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    void Add(const T& v) { AddBytes(&v, sizeof(T)); }
    void Add(std::string_view s) {
        Add(s.size());
        AddBytes(s.data(), s.size());
    }
};

}  // namespace engine
