// level_end_rules: the arithmetic of the level-end payout, apart from the screens that show it.
// The level reward R is the money gathered on the track plus a fixed 75; the claim bar's needle
// picks a multiplier for a rewarded ad by where it stands; every amount shown or paid is R or a
// multiple of it, rounded to the nearest whole number with halves going to the even neighbour.
#pragma once

#include <string>

namespace Halvex::Scripts::Main {

inline constexpr int kLevelRewardBase = 75;

// R: the money of a level.
int LevelReward(int gainMoneyContainer);

// The claim bar's multiplier for a needle at `degrees` about z (any angle; it is brought into
// [0, 360) first). 0° is the middle of the bar: within 7° → 3, up to 19.5° → 2.5, up to 32° → 2,
// beyond → 1.5, the same on both sides.
float ClaimMultiplierForAngle(float degrees);

// Nearest whole number, halves to the even neighbour (187.5 → 188, 112.5 → 112).
int RoundHalfToEven(double value);

// round(multiplier × reward), what the claim bar shows and the ad claim pays.
int ClaimAmount(float multiplier, int reward);

// "RW_ClaimX" with the multiplier written with one decimal ("RW_ClaimX2.5", "RW_ClaimX3.0").
std::string ClaimEventName(float multiplier);

}  // namespace Halvex::Scripts::Main
