// value_math: the arithmetic of the player's value. The value is a 32-bit int that is score and
// life at once; a sum or product that would leave the int's range stops at the limit instead of
// wrapping round to the other sign (a wrapped value would end a winning run or revive a lost one).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Halvex::Scripts::Main {

// a + b, held at INT32_MIN / INT32_MAX.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// A single-precision result truncated toward zero, held at the int's limits (NaN reads 0).
inline int32_t SaturatingTruncate(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A multiplier enemy's percentage is held within +-201, so its factor never exceeds 3.01.
inline constexpr float kMuxPercentLimit = 201.0f;
inline float ClampMuxPercent(float percent) {
    if (std::isnan(percent)) return 0.0f;
    return percent < -kMuxPercentLimit  ? -kMuxPercentLimit
           : percent > kMuxPercentLimit ? kMuxPercentLimit
                                        : percent;
}

// What a percentage does to the value: multiply by 1 + p / 100 (p >= 0, shown "x") or divide by
// 1 - p / 100 (p < 0, shown "/"). The factor is single precision, as it is shown and applied.
struct MuxFactor {
    bool divides = false;
    float factor = 1.0f;
};
inline MuxFactor MuxFactorOf(float percent) {
    return percent >= 0 ? MuxFactor{false, 1.0f + percent / 100.0f}
                        : MuxFactor{true, 1.0f - percent / 100.0f};
}

// The value after a multiplier enemy of `percent` (held within +-201): multiplied or divided by
// its factor in single precision, truncated toward zero.
inline int32_t MultiplyByPercent(int32_t value, float percent) {
    const MuxFactor f = MuxFactorOf(ClampMuxPercent(percent));
    const float v = static_cast<float>(value);
    return SaturatingTruncate(f.divides ? v / f.factor : v * f.factor);
}

}  // namespace Halvex::Scripts::Main
