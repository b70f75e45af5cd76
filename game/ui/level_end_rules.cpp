#include "game/ui/level_end_rules.h"

#include <climits>
#include <cmath>

#include <fmt/format.h>

namespace Halvex::Scripts::Main {

int LevelReward(int gainMoneyContainer) {
    // Money gathered is never near the limit in play, but a damaged value must not wrap.
    if (gainMoneyContainer > INT_MAX - kLevelRewardBase) return INT_MAX;
    return gainMoneyContainer + kLevelRewardBase;
}

float ClaimMultiplierForAngle(float degrees) {
    double a = std::fmod(static_cast<double>(degrees), 360.0);
    if (a < 0) a += 360.0;
    if (!std::isfinite(a)) a = 0;
    if (a <= 7.0 || a > 353.0) return 3.0f;
    if (a <= 19.5 || a > 340.5) return 2.5f;
    if (a <= 32.0 || a > 328.0) return 2.0f;
    return 1.5f;
}

int RoundHalfToEven(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode is to nearest-even
}

int ClaimAmount(float multiplier, int reward) {
    return RoundHalfToEven(static_cast<double>(multiplier) * static_cast<double>(reward));
}

std::string ClaimEventName(float multiplier) {
    return fmt::format("RW_ClaimX{:.1f}", multiplier);
}

}  // namespace Halvex::Scripts::Main
