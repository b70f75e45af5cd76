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
        : Path(from_, x1_, x2_, switchAt_, sideSpeed_, Toward(from_, x1_, switchAt_, sideSpeed_)) {}
    // The same path when where it turns is known already (every second leg of one first leg).
    Path(float from_, float x1_, float x2_, float switchAt_, float sideSpeed_, float mid_)
        : from(from_), x1(x1_), x2(x2_), switchAt(switchAt_), sideSpeed(sideSpeed_), mid(mid_) {}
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
        // A deep object is beside the body for as long as its depth and the body's overlap.
        const float overlap = std::max(kDepthOverlap, s.halfDepth + in.bodyHalfDepth);
        p.tIn = std::max(s.ahead - overlap, 0.0f) / speed;
        p.tOut = std::max(s.ahead + overlap, 0.0f) / speed;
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

// The candidate positions a plan tries: the current one and every step across the track.
constexpr int kMaxCandidates = 64;

// How a walk ends on the lane being tried once the body holds it, from the sighting where it
// settled, for the value and bonus carried there. Most ways of getting to a lane arrive with the
// same numbers (they touched nothing on the way, or the same things), and what follows is then the
// same: it is walked once and looked up after.
struct LaneEnd {
    uint32_t round = 0;  // the lane tried when it was kept (Scratch::round)
    int32_t value = 0;
    uint32_t bonusBits = 0;
    float score = 0;
    bool survives = true;
};

// Kept between plans so that planning allocates nothing once it has seen its busiest stretch.
struct Scratch {
    std::vector<Prepared> prepared;
    std::vector<Touch> touches;
    static constexpr size_t kSlots = 256;  // open addressing on the lane's bits; a plan reaches far fewer
    SettledLane lanes[kSlots];
    std::vector<LaneEnd> ends;  // per sighting where the body settles, for the lane being tried
    uint32_t round = 0;         // one per lane tried; an end from another round is stale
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

// Walks `w` on along the settled lane from sighting `settle` on.
void WalkSettled(const PlannerInput& in, std::span<const Sighting> ahead, const Prepared* prep, const Scratch& sc,
                 const SettledLane& held, size_t settle, Walk& w) {
    const Touch* t = sc.touches.data() + held.first;
    const Touch* end = t + held.count;
    while (t < end && t->index < settle) ++t;
    for (; t < end && !w.decided; ++t) Meet(in, ahead[t->index], prep[t->index], t->sure, t->inLine, w);
}

// A new lane to try: the ends kept for the last one no longer apply.
void NextRound(Scratch& sc, size_t sightings) {
    if (sc.ends.size() < sightings) sc.ends.resize(sightings);
    if (++sc.round == 0) {
        for (LaneEnd& e : sc.ends) e.round = 0;
        sc.round = 1;
    }
}

// Walks `w` on from sighting `settle` with the body holding the lane being tried (`held`: its
// touches, or null to walk `path` there), looked up when a walk with the same numbers has already
// settled there. A walk not yet decided is its value and bonus alone (the rest of its run state is
// as it began).
void FinishOnLane(const PlannerInput& in, std::span<const Sighting> ahead, const Prepared* prep, Scratch& sc,
                  const SettledLane* held, const Path& path, size_t settle, const Walk& from, float& score,
                  bool& survives) {
    LaneEnd& end = sc.ends[settle];
    const uint32_t bonusBits = BitsOf(from.bonus);
    if (end.round != sc.round || end.value != from.run.value || end.bonusBits != bonusBits) {
        Walk w = from;
        if (held) {
            WalkSettled(in, ahead, prep, sc, *held, settle, w);
        } else {
            WalkAlong(in, ahead, prep, path, settle, ahead.size(), w);
        }
        end.round = sc.round;
        end.value = from.run.value;
        end.bonusBits = bonusBits;
        end.score = w.Score();
        end.survives = w.survives;
    }
    score = end.score;
    survives = end.survives;
}

// The first sighting from `firstLeg` on whose reach after the turn covers `move` (reach[] rises):
// the sighting from which the body holds its second lane. Counted from the front, as it is nearly
// always one of the first: the body gets across quickly once it turns.
size_t SettleIndex(const float* reach, size_t count, float move, size_t firstLeg) {
    size_t k = 0;
    while (k < count && reach[k] < move) ++k;
    return firstLeg + k;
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
    const float* reach = sc.settleReach.data() + firstLeg;
    const size_t reachCount = ahead.size() - firstLeg;
    const size_t settledFrom = SettleIndex(reach, reachCount, 0.0f, firstLeg);

    // The first leg toward each candidate is the same whatever the second: walked once each.
    const bool turns = switchAt > 0;
    Walk nears[kMaxCandidates];
    float mids[kMaxCandidates];
    float bestHere[kMaxCandidates];
    bool survivesHere[kMaxCandidates];
    for (int i = 0; i < n; ++i) {
        const Path toward{in.bodyX, candidates[i], candidates[i], switchAt, in.sideSpeed};
        nears[i] = Start(in);
        WalkAlong(in, ahead, prep, toward, 0, firstLeg, nears[i]);
        mids[i] = toward.mid;
        bestHere[i] = -2 * kDeathCost;
        survivesHere[i] = false;
    }
    // A first leg that has decided its walk (a block that stops the run, the value lost) ends the
    // same whatever the second: only the move between the lanes tells its ways apart. The others
    // are walked on, each second lane in turn.
    const int secondLanes = turns ? n : 1;
    int open[kMaxCandidates];
    int opened = 0;
    for (int i = 0; i < n; ++i) {
        if (!nears[i].decided) {
            open[opened++] = i;
            continue;
        }
        const float x1 = candidates[i];
        const float endScore = nears[i].Score();
        for (int j = 0; j < secondLanes; ++j) {
            const float x2 = turns ? candidates[j] : x1;
            const float score = endScore - kMoveCost * std::fabs(x2 - x1) * 0.5f;
            if (score > bestHere[i]) {
                bestHere[i] = score;
                survivesHere[i] = nears[i].survives;
            }
        }
    }
    // Each candidate judged by the best way on from it after the nearest row. The second lane is
    // the outer loop, so that the ways that reach one lane are tried together and share its ends;
    // each first lane still sees its second lanes in their order.
    for (int j = 0; j < secondLanes; ++j) {
        NextRound(sc, ahead.size());
        const SettledLane* held = nullptr;
        bool heldKnown = false;
        Walk w;
        for (int k = 0; k < opened; ++k) {
            const int i = open[k];
            const float x1 = candidates[i];
            // Nothing near to pass first: the one lane is the whole way.
            const float x2 = turns ? candidates[j] : x1;
            const Path path{in.bodyX, x1, x2, switchAt, in.sideSpeed, mids[i]};
            // The walk so far: the first leg's own until something on the way is met.
            const Walk* at = &nears[i];
            // From `settle` on the body holds x2 (Path::At no longer clamps the move).
            const size_t settle = SettleIndex(reach, reachCount, std::fabs(x2 - path.mid), firstLeg);
            if (settle > firstLeg) {
                w = *at;
                WalkAlong(in, ahead, prep, path, firstLeg, settle, w);
                at = &w;
            }
            float endScore;
            bool endSurvives;
            if (!at->decided && settle < ahead.size()) {
                const float lane = path.mid + (x2 - path.mid);
                if (turns && BitsOf(lane) == BitsOf(x2)) {
                    if (!heldKnown) {
                        held = Settled(sc, ahead, settledFrom, x2);
                        heldKnown = true;
                    }
                    FinishOnLane(in, ahead, prep, sc, held, path, settle, *at, endScore, endSurvives);
                } else {
                    if (at != &w) w = *at;
                    if (const SettledLane* own = Settled(sc, ahead, settledFrom, lane)) {
                        WalkSettled(in, ahead, prep, sc, *own, settle, w);
                    } else {
                        WalkAlong(in, ahead, prep, path, settle, ahead.size(), w);
                    }
                    endScore = w.Score();
                    endSurvives = w.survives;
                }
            } else {
                endScore = at->Score();
                endSurvives = at->survives;
            }
            const float score = endScore - kMoveCost * std::fabs(x2 - x1) * 0.5f;
            if (score > bestHere[i]) {
                bestHere[i] = score;
                survivesHere[i] = endSurvives;
            }
        }
    }
    LanePlan best;
    best.score = -2 * kDeathCost;
    for (int i = 0; i < n; ++i) {
        const float x1 = candidates[i];
        const float here = bestHere[i] - kMoveCost * std::fabs(x1 - in.bodyX);
        if (here > best.score + 1e-3f) {
            best.targetX = x1;
            best.score = here;
            best.survives = survivesHere[i];
        }
    }
    return best;
}

}  // namespace Halvex::Scripts::Main
