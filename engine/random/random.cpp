#include "engine/random/random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

RandomGenerator Random::generator_{1};

void RandomGenerator::InitState(int32_t seed) {
    // splitmix64 spreads neighbouring seeds (1, 2, 3 ...) into unrelated states and never
    // produces the all-zero state xoshiro cannot leave.
    uint64_t x = static_cast<uint32_t>(seed);
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
          static_cast<uint32_t>(b >> 32)};
}

void RandomGenerator::SetState(const State& state) {
    if (state == State{}) {
        InitState(0);
        return;
    }
    s_ = state;
}

uint32_t RandomGenerator::NextUInt() {
    // xoshiro128** (Blackman and Vigna).
    const uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int32_t RandomGenerator::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
    // Lemire's multiply-and-reject: no modulo bias, and a retry only in the rare biased sliver.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    const float t = value();
    // This form cannot overflow for ends of opposite sign and gives each end exactly at t = 0 / 1;
    // the clamp covers the rounding in between.
    const float v = min * (1.0f - t) + max * t;
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

// Draws are taken one statement at a time: the order in which a constructor's arguments are
// evaluated is unspecified, and gcc and clang do differ on it.
glm::vec3 RandomGenerator::CubePoint() {
    const float x = value() * 2.0f - 1.0f;
    const float y = value() * 2.0f - 1.0f;
    const float z = value() * 2.0f - 1.0f;
    return {x, y, z};
}

glm::vec3 RandomGenerator::insideUnitSphere() {
    // Rejection from the cube keeps to exactly rounded arithmetic (no sin, cos or cbrt, whose
    // last bits differ between C libraries). About 1.9 tries on average.
    for (;;) {
        const glm::vec3 p = CubePoint();
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec3 RandomGenerator::onUnitSphere() {
    for (;;) {
        const glm::vec3 p = CubePoint();
        const float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
        // Points near the centre would magnify rounding into a biased direction.
        if (len2 <= 1.0f && len2 > 1e-4f) return p * (1.0f / std::sqrt(len2));
    }
}

glm::vec2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        const float x = value() * 2.0f - 1.0f;
        const float y = value() * 2.0f - 1.0f;
        const glm::vec2 p(x, y);
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace engine
