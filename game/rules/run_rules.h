// run_rules: the arithmetic of a run, in one place. The player's contacts, the autopilot's planner
// and the level tool's run model all change the run's numbers through these functions, so what a
// gate or an enemy does to the number cannot drift apart between the game and the tools that
// predict it.
//
// Pure functions on a small run state: no engine types, no scene, nothing stored.
//
// The value is a 32-bit int that is score and life at once; a sum or product that would leave the
// int's range stops at the limit instead of wrapping round to the other sign (a wrapped value would
// end a winning run or revive a lost one).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Halvex::Rules {

// The shape the number runs in: the rolling form does not fire.
enum class Form { Number, Rolling };

// The run's numbers, as the player holds them.
struct RunState {
    int32_t value = 0;        // myValue: score and life; below 0 the run ends
    int32_t bulletValue = 1;  // myBulletValue: what each bullet carries
    float fireRate = 0.3f;    // seconds between shots
    float range = 1.0f;       // seconds a bullet lives
    Form form = Form::Number;
    int32_t stack = 0;  // small numbers collected and not yet merged into the value
    bool fell = false;  // fell into a dead zone: the run is over whatever the value
};

// The status limits: fire interval and range stay inside these after every gate.
inline constexpr float kMinFireRate = 0.05f;
inline constexpr float kMaxFireRate = 2.0f;
inline constexpr float kMinRange = 0.4f;
inline constexpr float kMaxRange = 5.0f;
// A multiplier enemy's percentage stays inside [-201, 201] (factors up to x3.01 and /3.01).
inline constexpr float kMaxMultiplierPercent = 201.0f;

// ---- Value arithmetic ----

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

// A multiplier enemy's percentage as it is stored: held within [-201, 201], so its factor never
// exceeds 3.01 (NaN reads 0).
inline float ClampMuxPercent(float percent) {
    if (std::isnan(percent)) return 0.0f;
    return std::clamp(percent, -kMaxMultiplierPercent, kMaxMultiplierPercent);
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

// ---- What the player's contacts do ----

// A passable enemy number adds its value (a negative one takes it away).
inline void TouchEnemy(RunState& s, int32_t enemyValue) {
    s.value = SaturatingAdd(s.value, enemyValue);
}

// A multiplier enemy multiplies (percent >= 0) or divides the value.
inline void TouchMultiplier(RunState& s, float percent) {
    s.value = MultiplyByPercent(s.value, percent);
}

// Both limits hold after any status change, whichever of the two it changed.
inline void ClampStatus(RunState& s) {
    s.range = std::clamp(s.range, kMinRange, kMaxRange);
    s.fireRate = std::clamp(s.fireRate, kMinFireRate, kMaxFireRate);
}

// A fire-rate gate of `points`: each point shortens the interval by 1/80 s (negative lengthens).
inline void PassFireRateGate(RunState& s, float points) {
    s.fireRate -= points / 80.0f;
    ClampStatus(s);
}

// A range gate of `points`: each point lengthens a bullet's life by 1/100 s.
inline void PassRangeGate(RunState& s, float points) {
    s.range += points / 100.0f;
    ClampStatus(s);
}

// A gate that asks for a value (a finish gate, a jumper gate, a level-end door): passed from
// `threshold` on.
constexpr bool CanPass(int32_t value, float threshold) {
    return static_cast<float>(value) >= threshold;
}
constexpr bool CanPass(int32_t value, int32_t threshold) {
    return value >= threshold;
}

// A small number joins the stack; a merge gate or the finish adds the stack to the value.
inline void CollectSmallNumber(RunState& s, int32_t smallValue) {
    s.stack = SaturatingAdd(s.stack, smallValue);
}
inline void MergeStack(RunState& s) {
    s.value = SaturatingAdd(s.value, s.stack);
    s.stack = 0;
}

// A roll gate turns the number into the rolling form; the roll finisher turns it back.
inline void EnterRoll(RunState& s) {
    s.form = Form::Rolling;
}
inline void LeaveRoll(RunState& s) {
    s.form = Form::Number;
}
constexpr bool Fires(const RunState& s) {
    return s.form == Form::Number;
}

// A dead zone ends the run whatever the value.
inline void FallIntoDeadzone(RunState& s) {
    s.fell = true;
}

// A chest key and a collectable shop item are worth nothing to the run's numbers (the key fills
// the chest room's counter, the item is tried on): taking one changes nothing here.
inline void TakePickup(RunState&) {}

// Trampolines and rails carry the number on and set it down on the road again, its numbers as
// they were.
inline void RideOver(RunState&) {}

// How fast the rides carry the number on. None of them fires, and what stands on the road under
// a pipe or a jump pad's arc is not met.
// A pipe: along its path at kPipeRideSpeed, then down onto the road kPipeSlideLength further on
// in kPipeSlideTime, down the middle.
inline constexpr float kPipeRideSpeed = 8.0f;
inline constexpr float kPipeSlideLength = 20.0f;
inline constexpr float kPipeSlideTime = 2.5f;
// A jump pad: onto its target in kJumpPadFlightTime, however far the target stands.
inline constexpr float kJumpPadFlightTime = 1.2f;

// The run is lost once the value is below zero, or the number fell into a dead zone.
constexpr bool IsLost(const RunState& s) {
    return s.value < 0 || s.fell;
}

// ---- What bullets do to track objects ----

// a - b, held at INT32_MIN / INT32_MAX.
constexpr int32_t SaturatingSubtract(int32_t a, int32_t b) {
    const int64_t diff = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (diff < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(diff);
}

// A block on the track loses each bullet's damage; at 0 or below it breaks, and the enemy number
// locked inside drops out onto the road (from then on an enemy number like any other).
constexpr int32_t BlockValueAfterShot(int32_t blockValue, int32_t damage) {
    return SaturatingSubtract(blockValue, damage);
}
constexpr bool BlockBreaks(int32_t blockValue) {
    return blockValue <= 0;
}
constexpr bool BlockBreaks(float blockValue) {
    return blockValue <= 0;
}

// A bullet that came back through a U-tube adds its damage to the value.
inline void TakeReturnedBullet(RunState& s, int32_t damage) {
    s.value = SaturatingAdd(s.value, damage);
}

// A projectile multiplier sends one more bullet of the same value out of each of its spawn points
// for every bullet that flies through it. They fly level, at the height the player's bullets fly,
// for kFanBulletLife seconds, each away from the multiplier's centre: spawn point i stands
// kFanSide[i] across and kFanAhead[i] along the track from it, so the fan spreads out ahead.
inline constexpr int kFanBullets = 3;
inline constexpr float kFanBulletLife = 0.35f;
// The multiplier shuts once the player is nearer than this along the track.
inline constexpr float kFanShutDistance = 3.0f;
inline constexpr std::array<float, kFanBullets> kFanSide{-0.3f, 0.0f, 0.3f};
inline constexpr std::array<float, kFanBullets> kFanAhead{0.7f, 0.8f, 0.7f};

// The most of the player's bullets in flight at once: one every kMinFireRate for the kMaxRange
// seconds each lives, and a fan behind every one of them that passes a multiplier. The bullet
// pool is filled to this when a level starts, so no shot builds a bullet while the number runs.
inline constexpr int kMostBulletsInFlight = static_cast<int>(kMaxRange / kMinFireRate) + 1 +
                                            kFanBullets * (static_cast<int>(kFanBulletLife / kMinFireRate) + 1);

// Where fan bullet i is across the track once it is `along` units past the multiplier's centre.
constexpr float FanBulletX(float multiplierX, int i, float along) {
    return multiplierX + kFanSide[static_cast<size_t>(i)] / kFanAhead[static_cast<size_t>(i)] * along;
}

// How far along the track fan bullet i reaches past the multiplier's centre, at `bulletSpeed`.
inline float FanBulletReach(int i, float bulletSpeed) {
    const float side = kFanSide[static_cast<size_t>(i)];
    const float ahead = kFanAhead[static_cast<size_t>(i)];
    return ahead + bulletSpeed * kFanBulletLife * ahead / std::sqrt(side * side + ahead * ahead);
}

// A stair gate builds one stair per bullet: the stairs still to build, never below zero.
constexpr int32_t StairsLeftAfterShot(int32_t stairsLeft) {
    return stairsLeft > 1 ? stairsLeft - 1 : 0;
}

}  // namespace Halvex::Rules
