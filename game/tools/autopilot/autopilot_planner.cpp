#include "game/tools/autopilot/autopilot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
    float mid;  // where the body is at switchAt

    static float Toward(float from, float to, float seconds, float speed) {
        const float reach = speed * std::max(seconds, 0.0f);
        return from + std::clamp(to - from, -reach, reach);
    }
    Path(float from_, float x1_, float x2_, float switchAt_, float sideSpeed_)
        : from(from_), x1(x1_), x2(x2_), switchAt(switchAt_), sideSpeed(sideSpeed_),
          mid(Toward(from_, x1_, switchAt_, sideSpeed_)) {}
    float At(float t) const {
        if (t <= switchAt) return Toward(from, x1, t, sideSpeed);
        return Toward(mid, x2, t - switchAt, sideSpeed);
    }
};

// What a sighting asks of any path, worked out once per plan rather than once per path tried.
struct Prepared {
    float tIn, tOut;  // the body overlaps the object in depth from tIn to tOut
    float sureReach;  // within this across it surely touches
    float maybeReach;  // within this it may
    float shots;      // the shots that land on it when the body fires in line with it
};

void Prepare(const PlannerInput& in, std::span<const Sighting> ahead, std::vector<Prepared>& out) {
    out.clear();
    const float shotsPerSecond = in.fireRate > 0.01f ? 1.0f / in.fireRate : 100.0f;
    const float speed = std::max(in.runSpeed, 0.1f);
    for (const Sighting& s : ahead) {
        Prepared p;
        p.tIn = std::max(s.ahead - kDepthOverlap, 0.0f) / speed;
        p.tOut = std::max(s.ahead + kDepthOverlap, 0.0f) / speed;
        // Near the edge it may or may not touch: count it when that is the worse outcome.
        p.sureReach = s.halfWidth + in.bodyHalfWidth - in.margin;
        p.maybeReach = s.halfWidth + in.bodyHalfWidth + in.margin;
        p.shots = s.ahead > 0 ? std::floor(std::min(s.ahead, in.bulletReach) / speed * shotsPerSecond * kLandingShare)
                              : 0.0f;
        out.push_back(p);
    }
}

// A path walked so far: the value it carries and what the gates and pick-ups passed are worth,
// until something decides its score outright (a block that stops the run, the value lost).
struct Walk {
    Rules::RunState run;
    float bonus = 0;
    bool decided = false;
    bool survives = true;
    float score = 0;

    float Score() const { return decided ? score : static_cast<float>(run.value) + bonus; }
};

// What meeting sighting `s` does to the walk: `sure` when the body surely touches it (else it
// may), `inLine` when the body fires in line with it on the way in.
void Meet(const PlannerInput& in, const Sighting& s, const Prepared& p, bool sure, bool inLine, Walk& w) {
    // Shots fired from where the body is on the way in raise (or wear down) what they hit.
    const float shots = inLine ? p.shots : 0.0f;
    switch (s.kind) {
        case Sighting::Kind::Enemy: {
            float v = s.value;
            if (s.shootable) v += shots * static_cast<float>(in.myBulletValue);
            // A gain only counts when the body surely takes it; a loss whenever it might.
            if (v >= 0 && !sure) break;
            Rules::TouchEnemy(w.run, Rules::SaturatingTruncate(v));
            break;
        }
        case Sighting::Kind::Multiplier:
            if (s.value >= 0 && !sure) break;
            Rules::TouchMultiplier(w.run, s.value);
            break;
        case Sighting::Kind::FireRateGate:
            if (sure || s.value < 0) w.bonus += s.value * kFireRatePointWorth;
            break;
        case Sighting::Kind::RangeGate:
            if (sure || s.value < 0) w.bonus += s.value * kRangePointWorth;
            break;
        case Sighting::Kind::ValueGate:
            if (!Rules::CanPass(w.run.value, s.value)) w.bonus -= kObstacleCost;
            break;
        case Sighting::Kind::OtherGate:
            break;
        case Sighting::Kind::Money:
            if (sure) w.bonus += kMoneyWorth;
            break;
        case Sighting::Kind::Obstacle:
            w.bonus -= kObstacleCost;
            break;
        case Sighting::Kind::ReturnTube:
            // Only the shots that reach the mouth before it shuts count.
            if (s.ahead > kTubeShutDistance)
                w.bonus += std::floor(shots * (s.ahead - kTubeShutDistance) / s.ahead) *
                           static_cast<float>(in.myBulletValue) * kReturnedBulletWorth;
            break;
        case Sighting::Kind::TrackBlock: {
            // The shots that break it are spent; the enemy that drops out is met as it is.
            const int32_t left = Rules::BlockValueAfterShot(
                Rules::SaturatingTruncate(s.value), Rules::SaturatingTruncate(shots * in.myBulletValue));
            if (!Rules::BlockBreaks(left)) {
                w.bonus -= kObstacleCost;
                break;
            }
            if (s.inner >= 0 && !sure) break;
            Rules::TouchEnemy(w.run, Rules::SaturatingTruncate(s.inner));
            break;
        }
        case Sighting::Kind::Deadzone:
            Rules::FallIntoDeadzone(w.run);
            break;
        case Sighting::Kind::Pickup:
            if (sure) Rules::TakePickup(w.run);
            break;
        case Sighting::Kind::Ride:
            if (sure) Rules::RideOver(w.run);
            break;
        case Sighting::Kind::Block: {
            // A block still standing ends the run where it stands; every block shot open on the
            // way is a stage further and its money.
            const float left = s.value - shots * static_cast<float>(in.myBulletValue);
            if (left > 0) {
                w.bonus -= kObstacleCost - s.ahead;
                w.decided = true;
                w.score = static_cast<float>(w.run.value) + w.bonus;
                return;
            }
            w.bonus += kMoneyWorth * 3;
            break;
        }
    }
    if (Rules::IsLost(w.run)) {
        w.survives = false;
        w.decided = true;
        // Dying later is still better than dying sooner: the bullets may yet change it.
        w.score = -kDeathCost + s.ahead + static_cast<float>(w.run.value);
    }
}

// How far across the body is from sighting `s` while it sweeps [lo, hi].
float Gap(const Sighting& s, float lo, float hi) {
    return s.x < lo ? lo - s.x : (s.x > hi ? s.x - hi : 0.0f);
}

// Walks the sightings [from, to) along `path`, nearest first.
void WalkAlong(const PlannerInput& in, std::span<const Sighting> ahead, const Prepared* prep, const Path& path,
               size_t from, size_t to, Walk& w) {
    for (size_t i = from; i < to && !w.decided; ++i) {
        const Sighting& s = ahead[i];
        const Prepared& p = prep[i];
        // The x the body sweeps while it overlaps the object in depth decides a contact.
        const float atIn = path.At(p.tIn), atOut = path.At(p.tOut);
        float lo = std::min(atIn, atOut);
        float hi = std::max(atIn, atOut);
        if (path.switchAt > p.tIn && path.switchAt < p.tOut) {
            lo = std::min(lo, path.mid);
            hi = std::max(hi, path.mid);
        }
        const float dx = Gap(s, lo, hi);
        if (dx > p.maybeReach) continue;
        Meet(in, s, p, dx <= p.sureReach, s.ahead > 0 && std::fabs(s.x - atIn) <= s.halfWidth, w);
    }
}

Walk Start(const PlannerInput& in) {
    Walk w;
    // The value met later depends on what came before: the run rules carry it from one contact to
    // the next exactly as the player's contacts would.
    w.run.value = in.myValue;
    return w;
}

// When the path may turn to its second leg: once the nearest row of things is passed.
float SwitchTime(const PlannerInput& in, std::span<const Sighting> ahead) {
    const float speed = std::max(in.runSpeed, 0.1f);
    for (const Sighting& s : ahead) {
        if (s.ahead > kDepthOverlap) return (s.ahead + 2 * kDepthOverlap) / speed;
    }
    return 0;
}

// A sighting met by a body that has settled on its lane: once the body has had time to get from
// where it turned to the lane it turned for, it holds one x, and which sightings it meets there
// depends on that x alone. Worked out once per x a plan reaches, and shared by every way there.
struct Touch {
    uint32_t index;
    bool sure;
    bool inLine;
};
struct SettledLane {
    uint32_t bits = 0;  // the lane's x, bit for bit
    uint32_t first = 0, count = 0;  // its touches in the plan's list, nearest first
    uint32_t stamp = 0;  // the plan it belongs to
};

// Kept between plans so that planning allocates nothing once it has seen its busiest stretch.
struct Scratch {
    std::vector<Prepared> prepared;
    std::vector<Touch> touches;
    static constexpr size_t kSlots = 256;  // open addressing on the lane's bits; a plan reaches far fewer
    SettledLane lanes[kSlots];
    uint32_t stamp = 0;
    size_t used = 0;  // lanes kept for this plan
    std::vector<float> settleReach;  // per sighting: how far across the body can have gone after the turn
                                     // by the time it meets it (-1: met before the turn)

    // A new plan: nothing kept from the last one.
    void Begin() {
        touches.clear();
        used = 0;
        if (++stamp == 0) {
            for (SettledLane& l : lanes) l.stamp = 0;
            stamp = 1;
        }
    }
};
Scratch& PlannerScratch() {
    thread_local Scratch scratch;
    return scratch;
}

uint32_t BitsOf(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The touches of a body holding lane x from sighting `from` on (built once per plan and lane), or
// nullptr when the plan has reached too many lanes to keep (the caller then walks the way itself).
const SettledLane* Settled(Scratch& sc, std::span<const Sighting> ahead, size_t from, float x) {
    const uint32_t bits = BitsOf(x);
    size_t slot = (bits * 2654435761u) >> 24;
    while (sc.lanes[slot].stamp == sc.stamp && sc.lanes[slot].bits != bits) slot = (slot + 1) % Scratch::kSlots;
    SettledLane& lane = sc.lanes[slot];
    if (lane.stamp == sc.stamp) return &lane;
    if (sc.used >= Scratch::kSlots / 2) return nullptr;
    ++sc.used;
    lane.stamp = sc.stamp;
    lane.bits = bits;
    lane.first = static_cast<uint32_t>(sc.touches.size());
    for (size_t i = from; i < ahead.size(); ++i) {
        const Sighting& s = ahead[i];
        const Prepared& p = sc.prepared[i];
        const float dx = Gap(s, x, x);
        if (dx > p.maybeReach) continue;
        sc.touches.push_back(Touch{static_cast<uint32_t>(i), dx <= p.sureReach,
                                   s.ahead > 0 && std::fabs(s.x - x) <= s.halfWidth});
    }
    lane.count = static_cast<uint32_t>(sc.touches.size()) - lane.first;
    return &lane;
}

}  // namespace

float ScoreLane(const PlannerInput& in, std::span<const Sighting> ahead, float x, bool& survives) {
    std::vector<Prepared>& prep = PlannerScratch().prepared;
    Prepare(in, ahead, prep);
    const Path path{in.bodyX, x, x, 0, in.sideSpeed};
    Walk w = Start(in);
    WalkAlong(in, ahead, prep.data(), path, 0, ahead.size(), w);
    survives = w.survives;
    return w.Score() - kMoveCost * std::fabs(x - in.bodyX);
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
    Scratch& sc = PlannerScratch();
    sc.Begin();
    Prepare(in, ahead, sc.prepared);
    const Prepared* prep = sc.prepared.data();
    const float switchAt = SwitchTime(in, ahead);
    // What lies wholly before the turn is met on the first leg whatever the second: walked once per
    // lane, and every second leg goes on from there.
    size_t firstLeg = 0;
    if (switchAt > 0) {
        while (firstLeg < ahead.size() && prep[firstLeg].tOut <= switchAt) ++firstLeg;
    }
    // After the turn the body heads for its second lane; what it meets once it has got there is
    // looked up by that lane (Settled) instead of walked again for every way of getting there.
    sc.settleReach.clear();
    for (size_t i = 0; i < ahead.size(); ++i) {
        const float t = prep[i].tIn;
        sc.settleReach.push_back(i >= firstLeg && t > switchAt ? in.sideSpeed * std::max(t - switchAt, 0.0f) : -1.0f);
    }
    const auto reachFrom = sc.settleReach.begin() + static_cast<std::ptrdiff_t>(firstLeg);
    const size_t settledFrom =
        static_cast<size_t>(std::lower_bound(reachFrom, sc.settleReach.end(), 0.0f) - sc.settleReach.begin());

    LanePlan best;
    best.score = -2 * kDeathCost;
    for (int i = 0; i < n; ++i) {
        const float x1 = candidates[i];
        const Path toward{in.bodyX, x1, x1, switchAt, in.sideSpeed};
        Walk near = Start(in);
        WalkAlong(in, ahead, prep, toward, 0, firstLeg, near);
        // The lane to head for now, judged by the best way on from it after the nearest row.
        float bestHere = -2 * kDeathCost;
        bool survivesHere = false;
        for (int j = 0; j < n; ++j) {
            // Nothing near to pass first: the one lane is the whole way.
            const float x2 = switchAt > 0 ? candidates[j] : x1;
            const Path path{in.bodyX, x1, x2, switchAt, in.sideSpeed};
            Walk w = near;
            // From `settle` on the body holds x2 (Path::At no longer clamps the move).
            const float move = std::fabs(x2 - path.mid);
            const size_t settle = static_cast<size_t>(
                std::lower_bound(reachFrom, sc.settleReach.end(), move) - sc.settleReach.begin());
            WalkAlong(in, ahead, prep, path, firstLeg, settle, w);
            if (!w.decided && settle < ahead.size()) {
                const float lane = path.mid + (x2 - path.mid);
                if (const SettledLane* held = Settled(sc, ahead, settledFrom, lane)) {
                    const Touch* t = sc.touches.data() + held->first;
                    const Touch* end = t + held->count;
                    while (t < end && t->index < settle) ++t;
                    for (; t < end && !w.decided; ++t)
                        Meet(in, ahead[t->index], prep[t->index], t->sure, t->inLine, w);
                } else {
                    WalkAlong(in, ahead, prep, path, settle, ahead.size(), w);
                }
            }
            const float score = w.Score() - kMoveCost * std::fabs(x2 - x1) * 0.5f;
            if (score > bestHere) {
                bestHere = score;
                survivesHere = w.survives;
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
