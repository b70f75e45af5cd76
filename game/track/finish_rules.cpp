/*
 * Plain lookups that turn a stage or gate index into a colour, stack size or badge, and a gate
 * value into its banner text.
 */
#include "game/track/finish_rules.h"

namespace Halvex::Scripts::Main {

glm::vec4 ColorGradient::StageColor(int stageIndex) const {
    if (colorKeys.empty()) return glm::vec4(1);
    const int n = static_cast<int>(colorKeys.size());
    int k = stageIndex % n;
    // The remainder keeps the sign of the dividend: with 4 keys, -1 % 4 is -1, which becomes key
    // 3.
    if (k < 0) k += n;
    return colorKeys[static_cast<size_t>(k)];
}

int MoneyStackSize(int stageIndex) {
    if (stageIndex <= 4) return 1;
    if (stageIndex <= 6) return 2;
    if (stageIndex <= 9) return 3;
    if (stageIndex <= 14) return 4;
    if (stageIndex <= 19) return 5;
    return 6;
}

int ClubRankSpriteIndex(int gateValueIndex) {
    if (gateValueIndex <= 2) return 0;
    if (gateValueIndex >= 11) return 5;
    return (gateValueIndex - 1) / 2;
}

std::string ClubText(int gateValue) {
    return std::to_string(gateValue) + "s Club";
}

}  // namespace Halvex::Scripts::Main
