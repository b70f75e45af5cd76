// finish_rules: the small rules the level-end row shares between its stages, kept apart from the
// components so they are plain functions a test can call: how many money pieces a stage stacks,
// which colour key a stage takes, which club rank a passed finish gate earns.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace Halvex::Scripts::Main {

// A colour gradient as the stage templates author it: colour keys in order, each with its alpha.
// Stages pick a key by their index, so the row cycles through the keys.
struct ColorGradient {
    std::vector<glm::vec4> colorKeys;

    // Key number (index mod the key count) for a stage index; white when the gradient is empty.
    glm::vec4 StageColor(int stageIndex) const;
};

// Money pieces in each stack of a stage: 1 up to stage 4, 2 for 5-6, 3 for 7-9, 4 for 10-14,
// 5 for 15-19, 6 from stage 20 on. Negative indices count as stage 0.
int MoneyStackSize(int stageIndex);

// Which of the six club rank sprites a gate value index earns: 1-2 → 0, 3-4 → 1, 5-6 → 2,
// 7-8 → 3, 9-10 → 4, 11 and above → 5 (an index of 0 or below reads as rank 0).
int ClubRankSpriteIndex(int gateValueIndex);

// The club banner's text: the gate value followed by "s Club".
std::string ClubText(int gateValue);

}  // namespace Halvex::Scripts::Main
