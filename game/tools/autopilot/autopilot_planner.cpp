#include "game/tools/autopilot/autopilot_planner.h"

#include <algorithm>
#include <cmath>

#include "game/rules/run_rules.h"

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
// What a bullet sent back by a U-tube is worth against a point of value now: it comes back a few
// seconds later, when the way ahead may have changed.
constexpr float kReturnedBulletWorth = 0.5f;
// A U-tube's mouth shuts once the body is this near.
constexpr float kTubeShutDistance = 4.0f;
// A small pull toward where the body already is, so equal lanes do not make it wander.
constexpr float kMoveCost = 0.5f;
// Half the body's depth plus half a track object's: while the gap along the track is within this
// the two overlap in depth, and a sideways move there still runs into the object.
constexpr float kDepthOverlap = 0.55f;
// Of the shots fired while an object is within reach, the share that lands before the body
// arrives (the rest are still flying).
constexpr float kLandingShare = 0.75f;

// The body's sideways path: toward x1 at the side speed, and from `switchAt` seconds on toward x2.
struct Path {
    float from, x1, x2, switchAt, sideSpeed;

    static float Toward(float from, float to, float seconds, float speed) {
        const float reach = speed * std::max(seconds, 0.0f);
        return from + std::clamp(to - from, -reach, reach);
    }
    float At(float t) const {
        if (t <= switchAt) return Toward(from, x1, t, sideSpeed);
        return Toward(Toward(from, x1, switchAt, sideSpeed), x2, t - switchAt, sideSpeed);
    }
};

float Score(const PlannerInput& in, std::span<const Sighting> ahead, const Path& path, bool& survives) {
    survives = true;
    // The value met later depends on what came before: the run rules carry it from one contact to
    // the next exactly as the player's contacts would.
    Rules::RunState run;
    run.value = in.myValue;
    float bonus = 0;
    const float shotsPerSecond = in.fireRate > 0.01f ? 1.0f / in.fireRate : 100.0f;
    const float speed = std::max(in.runSpeed, 0.1f);
    for (const Sighting& s : ahead) {
        // The body overlaps the object in depth from tIn to tOut; the x it sweeps then is what
        // decides a contact.
        const float tIn = std::max(s.ahead - kDepthOverlap, 0.0f) / speed;
        const float tOut = std::max(s.ahead + kDepthOverlap, 0.0f) / speed;
        float lo = std::min(path.At(tIn), path.At(tOut));
        float hi = std::max(path.At(tIn), path.At(tOut));
        if (path.switchAt > tIn && path.switchAt < tOut) {
            lo = std::min(lo, path.At(path.switchAt));
            hi = std::max(hi, path.At(path.switchAt));
        }
        const float dx = s.x < lo ? lo - s.x : (s.x > hi ? s.x - hi : 0.0f);
        // Near the edge it may or may not touch: count it when that is the worse outcome.
        const bool sure = dx <= s.halfWidth + in.bodyHalfWidth - in.margin;
        const bool maybe = dx <= s.halfWidth + in.bodyHalfWidth + in.margin;
        if (!maybe) continue;
        // Shots fired from where the body is on the way in raise (or wear down) what they hit.
        const bool inLine = s.ahead > 0 && std::fabs(s.x - path.At(tIn)) <= s.halfWidth;
        const float shots =
            inLine ? std::floor(std::min(s.ahead, in.bulletReach) / speed * shotsPerSecond * kLandingShare)
                   : 0.0f;
        switch (s.kind) {
            case Sighting::Kind::Enemy: {
                float v = s.value;
                if (s.shootable) v += shots * static_cast<float>(in.myBulletValue);
                // A gain only counts when the body surely takes it; a loss whenever it might.
                if (v >= 0 && !sure) break;
                Rules::TouchEnemy(run, Rules::SaturatingTruncate(v));
                break;
            }
            case Sighting::Kind::Multiplier:
                if (s.value >= 0 && !sure) break;
                Rules::TouchMultiplier(run, s.value);
                break;
            case Sighting::Kind::FireRateGate:
                if (sure || s.value < 0) bonus += s.value * kFireRatePointWorth;
                break;
            case Sighting::Kind::RangeGate:
                if (sure || s.value < 0) bonus += s.value * kRangePointWorth;
                break;
            case Sighting::Kind::ValueGate:
                if (!Rules::CanPass(run.value, s.value)) bonus -= kObstacleCost;
                break;
            case Sighting::Kind::OtherGate:
                break;
            case Sighting::Kind::ReturnTube:
                // Only the shots that reach the mouth before it shuts count.
                if (s.ahead > kTubeShutDistance)
                    bonus += std::floor(shots * (s.ahead - kTubeShutDistance) / s.ahead) *
                             static_cast<float>(in.myBulletValue) * kReturnedBulletWorth;
                break;
            case Sighting::Kind::Money:
                if (sure) bonus += kMoneyWorth;
                break;
            case Sighting::Kind::Obstacle:
                bonus -= kObstacleCost;
                break;
            case Sighting::Kind::TrackBlock: {
                // The shots that break it are spent; the enemy that drops out is met as it is.
                const int32_t left = Rules::BlockValueAfterShot(
                    Rules::SaturatingTruncate(s.value), Rules::SaturatingTruncate(shots * in.myBulletValue));
                if (!Rules::BlockBreaks(left)) {
                    bonus -= kObstacleCost;
                    break;
                }
                if (s.inner >= 0 && !sure) break;
                Rules::TouchEnemy(run, Rules::SaturatingTruncate(s.inner));
                break;
            }
            case Sighting::Kind::Deadzone:
                Rules::FallIntoDeadzone(run);
                break;
            case Sighting::Kind::Pickup:
                if (sure) Rules::TakePickup(run);
                break;
            case Sighting::Kind::Ride:
                if (sure) Rules::RideOver(run);
                break;
            case Sighting::Kind::Block: {
                // A block still standing ends the run where it stands; every block shot open
                // on the way is a stage further and its money.
                const float left = s.value - shots * static_cast<float>(in.myBulletValue);
                if (left > 0) {
                    bonus -= kObstacleCost - s.ahead;
                    return static_cast<float>(run.value) + bonus;
                }
                bonus += kMoneyWorth * 3;
                break;
            }
        }
        if (Rules::IsLost(run)) {
            survives = false;
            // Dying later is still better than dying sooner: the bullets may yet change it.
            return -kDeathCost + s.ahead + static_cast<float>(run.value);
        }
    }
    return static_cast<float>(run.value) + bonus;
}

// When the path may turn to its second leg: once the nearest row of things is passed.
float SwitchTime(const PlannerInput& in, std::span<const Sighting> ahead) {
    const float speed = std::max(in.runSpeed, 0.1f);
    for (const Sighting& s : ahead) {
        if (s.ahead > kDepthOverlap) return (s.ahead + 2 * kDepthOverlap) / speed;
    }
    return 0;
}

}  // namespace

float ScoreLane(const PlannerInput& in, std::span<const Sighting> ahead, float x, bool& survives) {
    const Path path{in.bodyX, x, x, 0, in.sideSpeed};
    return Score(in, ahead, path, survives) - kMoveCost * std::fabs(x - in.bodyX);
}

LanePlan PlanLane(const PlannerInput& in, std::span<const Sighting> ahead, float step) {
    // The current position and every `step` across the track (a fixed buffer: no allocation).
    constexpr int kMaxCandidates = 64;
    float candidates[kMaxCandidates];
    int n = 0;
    candidates[n++] = std::clamp(in.bodyX, -in.clamp, in.clamp);
    if (step > 0) {
        for (float x = -in.clamp; x <= in.clamp + 1e-4f && n < kMaxCandidates; x += step) candidates[n++] = x;
    }
    const float switchAt = SwitchTime(in, ahead);
    LanePlan best;
    best.score = -2 * kDeathCost;
    for (int i = 0; i < n; ++i) {
        const float x1 = candidates[i];
        // The lane to head for now, judged by the best way on from it after the nearest row.
        float bestHere = -2 * kDeathCost;
        bool survivesHere = false;
        for (int j = 0; j < n; ++j) {
            // Nothing near to pass first: the one lane is the whole way.
            const float x2 = switchAt > 0 ? candidates[j] : x1;
            bool survives = true;
            const Path path{in.bodyX, x1, x2, switchAt, in.sideSpeed};
            const float score = Score(in, ahead, path, survives) - kMoveCost * std::fabs(x2 - x1) * 0.5f;
            if (score > bestHere) {
                bestHere = score;
                survivesHere = survives;
            }
            if (switchAt <= 0) break;  // nothing near: one leg is all there is
        }
        bestHere -= kMoveCost * std::fabs(x1 - in.bodyX);
        if (bestHere > best.score + 1e-3f) {
            best.targetX = x1;
            best.score = bestHere;
            best.survives = survivesHere;
        }
    }
    return best;
}

}  // namespace Halvex::Scripts::Main
