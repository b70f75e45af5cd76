#include "game/main/autopilot_planner.h"

#include <algorithm>
#include <cmath>

namespace Halvex::Scripts::Main {

namespace {

// What a gate point is worth against a point of value: a fire-rate point shortens the interval by
// 1/80 s, a range point lengthens the bullets' life by 1/100 s; both pay off over the rest of
// the level in shots, so they weigh a few value points each.
constexpr float kFireRatePointWorth = 3.0f;
constexpr float kRangePointWorth = 1.5f;
constexpr float kMoneyWorth = 2.0f;
constexpr float kObstacleCost = 60.0f;
constexpr float kDeathCost = 1.0e6f;
// A small pull toward where the body already is, so equal lanes do not make it wander.
constexpr float kMoveCost = 0.5f;

}  // namespace

float ScoreLane(const PlannerInput& in, std::span<const Sighting> ahead, float x, bool& survives) {
    survives = true;
    double value = in.myValue;
    float bonus = 0;
    const float shotsPerSecond = in.fireRate > 0.01f ? 1.0f / in.fireRate : 100.0f;
    const float speed = std::max(in.runSpeed, 0.1f);
    for (const Sighting& seen : ahead) {
        // Where the body will be when it reaches this sighting.
        const float t = std::max(seen.ahead, 0.0f) / speed;
        const float reach = in.sideSpeed * t;
        const float xAt = in.bodyX + std::clamp(x - in.bodyX, -reach, reach);
        const float dx = std::fabs(seen.x - xAt);
        // Near the edge it may or may not touch: count it when that is the worse outcome.
        const bool sure = dx <= seen.halfWidth + in.bodyHalfWidth - in.margin;
        const bool maybe = dx <= seen.halfWidth + in.bodyHalfWidth + in.margin;
        if (!maybe) continue;
        const Sighting* s = &seen;
        switch (s->kind) {
            case Sighting::Kind::Enemy: {
                double v = s->value;
                // Shots fired from this lane before the body reaches it raise the enemy's value;
                // a few of them are still in the air when it arrives.
                if (s->shootable && s->ahead > 0 && dx <= s->halfWidth) {
                    const float reachTime = std::min(s->ahead, in.bulletReach) / speed;
                    v += std::floor(reachTime * shotsPerSecond * 0.75f) * in.myBulletValue;
                }
                // A gain only counts when the body surely takes it; a loss whenever it might.
                if (v >= 0 && !sure) break;
                value += v;
                break;
            }
            case Sighting::Kind::Multiplier:
                if (s->value >= 0 && !sure) break;
                if (s->value >= 0) value = std::trunc(value * (1.0 + s->value / 100.0));
                else value = std::trunc(value / (1.0 - s->value / 100.0));
                break;
            case Sighting::Kind::FireRateGate:
                if (sure || s->value < 0) bonus += s->value * kFireRatePointWorth;
                break;
            case Sighting::Kind::RangeGate:
                if (sure || s->value < 0) bonus += s->value * kRangePointWorth;
                break;
            case Sighting::Kind::ValueGate:
                if (value < s->value) bonus -= kObstacleCost;
                break;
            case Sighting::Kind::OtherGate: break;
            case Sighting::Kind::Money:
                if (sure) bonus += kMoneyWorth;
                break;
            case Sighting::Kind::Obstacle: bonus -= kObstacleCost; break;
            case Sighting::Kind::Block: {
                float left = s->value;
                if (s->ahead > 0 && dx <= s->halfWidth) {
                    const float reachTime = std::min(s->ahead, in.bulletReach) / speed;
                    left -= std::floor(reachTime * shotsPerSecond * 0.75f) * in.myBulletValue;
                }
                // A block still standing ends the run where it stands; every block shot open
                // on the way is a stage further and its money.
                if (left > 0) {
                    bonus -= kObstacleCost - s->ahead;
                    return static_cast<float>(value) + bonus - kMoveCost * std::fabs(x - in.bodyX);
                }
                bonus += kMoneyWorth * 3;
                break;
            }
        }
        if (value < 0) {
            survives = false;
            // Dying later is still better than dying sooner: the bullets may yet change it.
            return -kDeathCost + s->ahead + static_cast<float>(value);
        }
    }
    return static_cast<float>(value) + bonus - kMoveCost * std::fabs(x - in.bodyX);
}

LanePlan PlanLane(const PlannerInput& in, std::span<const Sighting> ahead, float step) {
    LanePlan best;
    best.targetX = std::clamp(in.bodyX, -in.clamp, in.clamp);
    best.score = ScoreLane(in, ahead, best.targetX, best.survives);
    if (step <= 0) return best;
    for (float x = -in.clamp; x <= in.clamp + 1e-4f; x += step) {
        bool survives = true;
        const float score = ScoreLane(in, ahead, x, survives);
        if (score > best.score + 1e-3f) {
            best.targetX = x;
            best.score = score;
            best.survives = survives;
        }
    }
    return best;
}

}  // namespace Halvex::Scripts::Main
