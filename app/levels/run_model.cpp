#include "app/levels/run_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/rules/run_rules.h"

namespace dd::levels {

namespace {

constexpr float kDt = 0.01f;
constexpr float kBulletHalfWidth = 0.1f;
// Half the depth of the player's box and an object's together: the stretch of the run over which
// the two overlap along the track. A player that steers while passing can touch the object
// anywhere in it.
constexpr float kContactDepth = 0.55f;
// A pit is deeper than a number: the player's box overlaps it for its depth and the box's own.
float ContactDepth(const RunTuning& t, const TrackObject& o) {
    return o.kind == ObjKind::Deadzone ? std::max(kContactDepth, t.deadzoneHalfDepth + t.bodyHalfDepth)
                                       : kContactDepth;
}

struct LiveObject {
    float value = 0;       // enemy / small / block value, stair count, gate or multiplier amount
    float shieldLeft = 0;  // counted bullets until an armoured enemy's shield drops
    float brokeAt = -1;    // when the shield broke or the block opened
    bool gone = false;     // collected, passed, switched off or hidden
    bool brokenBlock = false;
    bool met = false;  // the player has reached it (its value before is recorded)
};

// Whether running into the object now would hurt (so the model reckons with touching it from a
// little further away).
bool Harmful(const TrackObject& o, const LiveObject& s) {
    switch (o.kind) {
        case ObjKind::Enemy:
            return s.value < 0 || s.shieldLeft > 0;
        case ObjKind::Multiplier:
            return s.value < 0;
        case ObjKind::Block:
            return !s.brokenBlock || s.value < 0;
        case ObjKind::FireRateGate:
        case ObjKind::RangeGate:
            return s.value < 0;
        case ObjKind::JumperGate:
        case ObjKind::Deadzone:
            return true;
        default:
            return false;
    }
}

bool TakesBullets(const TrackObject& o, const LiveObject& s) {
    switch (o.kind) {
        case ObjKind::Enemy:
        case ObjKind::Multiplier:
        case ObjKind::SmallEnemy:
        case ObjKind::FireRateGate:
        case ObjKind::RangeGate:
        case ObjKind::StairGate:
        case ObjKind::Block:
        case ObjKind::UTube:
        case ObjKind::Pipe:  // its mouth uses the bullet up
        case ObjKind::Mortar:
        case ObjKind::PositiveBomb:
            return true;
        default:
            (void)s;
            return false;
    }
}

float HalfWidth(const RunTuning& t, const TrackObject& o, const LiveObject& s) {
    switch (o.kind) {
        case ObjKind::Enemy:
            return o.armored && s.shieldLeft > 0 ? t.enemyHalfWidth + 0.2f : t.enemyHalfWidth;
        case ObjKind::Multiplier:
            return t.enemyHalfWidth;
        case ObjKind::SmallEnemy:
            return t.enemyHalfWidth * 0.75f;
        case ObjKind::FireRateGate:
        case ObjKind::RangeGate:
        case ObjKind::StairGate:
        case ObjKind::RollGate:
        case ObjKind::MergeGate:
        case ObjKind::JumperGate:
            return t.gateHalfWidth;
        case ObjKind::Money:
            return t.moneyHalfWidth;
        case ObjKind::Block:
            return s.brokenBlock ? t.enemyHalfWidth : t.blockHalfWidth;
        case ObjKind::Wall:
            return t.wallHalfWidth;
        case ObjKind::UTube:
            return t.uTubeMouthHalfWidth;
        case ObjKind::Pipe:
            return t.pipeMouthHalfWidth;
        case ObjKind::Mortar:
        case ObjKind::PositiveBomb:
            return t.launcherHalfWidth;
        case ObjKind::Deadzone:
            return t.deadzoneHalfWidth;
        case ObjKind::JumperPlatform:
            return t.jumpPadHalfWidth;
        default:
            return 0.5f;
    }
}

float CurrentZ(const RunTuning& t, const TrackObject& o, float time) {
    return o.runner ? o.z - RunnerTravel(t, time) : o.z;
}

// Where a moving gate may be: anywhere in its travel, so it is treated as covering all of it.
float LaneDistance(const RunTuning& t, const TrackObject& o, float px) {
    if (o.moving) return std::max(0.0f, std::fabs(px - o.x) - o.moveClamp);
    // A U-tube takes bullets and is passed through at its mouth, beside its centre.
    const float x = o.kind == ObjKind::UTube ? o.x + t.uTubeMouthX : o.x;
    return std::fabs(px - x);
}

}  // namespace

float RunnerTravel(const RunTuning& tuning, float time) {
    if (tuning.runnerTime <= 0) return tuning.runnerDistance;
    const float u = std::clamp(time / tuning.runnerTime, 0.0f, 1.0f);
    return tuning.runnerDistance * (1.0f - (1.0f - u) * (1.0f - u));  // the tween's out-quad
}

float ApplyFireRateGate(float fireRate, float amount) {
    Halvex::Rules::RunState s;
    s.fireRate = fireRate;
    Halvex::Rules::PassFireRateGate(s, amount);
    return s.fireRate;
}

float ApplyRangeGate(float range, float amount) {
    Halvex::Rules::RunState s;
    s.range = range;
    Halvex::Rules::PassRangeGate(s, amount);
    return s.range;
}

int ApplyMultiplier(int value, float percent) {
    Halvex::Rules::RunState s;
    s.value = value;
    Halvex::Rules::TouchMultiplier(s, percent);
    return s.value;
}

float PathX(const std::vector<Waypoint>& path, float z, float transit) {
    return PathWalk(path, transit).At(z);
}

float PathWalk::At(float z) {
    float x = settledX_;
    bool settling = true;
    for (size_t i = settled_; i < path_.size(); ++i) {
        if (z < path_[i].z) break;
        const float from = x;
        const float transit = path_[i].transit >= 0 ? path_[i].transit : transit_;
        const float k = transit > 0 ? std::min(1.0f, (z - path_[i].z) / transit) : 1.0f;
        x = from + (path_[i].x - from) * k;
        // A waypoint whose move is over at z is over further on too, and so is what it adds.
        if (settling && k == 1.0f) {
            settled_ = i + 1;
            settledX_ = x;
        } else {
            settling = false;
        }
    }
    return x;
}

RunResult SimulateRun(const RunTuning& tuning, const RunStart& start, const std::vector<TrackObject>& objects,
                      const std::vector<Waypoint>& path, float endZ) {
    RunResult r;
    r.outcomes.resize(objects.size());
    std::vector<LiveObject> live(objects.size());
    float finishZ = endZ;
    bool hasFinish = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        const TrackObject& o = objects[i];
        LiveObject& s = live[i];
        s.value = (o.kind == ObjKind::FireRateGate || o.kind == ObjKind::RangeGate ||
                   o.kind == ObjKind::Multiplier || o.kind == ObjKind::JumperGate)
                      ? o.amount
                      : static_cast<float>(o.value);
        if (o.kind == ObjKind::Multiplier) s.value = Halvex::Rules::ClampMuxPercent(s.value);
        if (o.armored) {
            // Bullets until at most shieldBreakAt pieces remain: each bullet takes pieces / hits.
            const int pieces = std::max(1, tuning.shieldPieces);
            const float perPiece = static_cast<float>(std::max(1, o.shieldHits)) / pieces;
            s.shieldLeft = std::ceil(std::max(0, pieces - tuning.shieldBreakAt) * perPiece - 1e-4f);
            if (s.shieldLeft < 1) s.shieldLeft = 1;
        }
        if (!o.active || o.kind == ObjKind::ChestKey || o.kind == ObjKind::Collectable ||
            o.kind == ObjKind::FakePlayer) {
            s.gone = true;
        }
        if (o.kind == ObjKind::Finish || o.kind == ObjKind::FinishBonus || o.kind == ObjKind::FightFinish) {
            if (o.z <= finishZ) {
                finishZ = o.z;
                hasFinish = true;
            }
            s.gone = true;
        }
    }

    namespace R = Halvex::Rules;
    R::RunState run;
    run.value = start.value;
    run.bulletValue = start.bulletValue;
    run.fireRate = start.fireRate;
    run.range = start.range;
    float rollingUntil = -1;
    // A jump pad's flight: from flyingFrom to flyingUntil in the run rules' flight time.
    float flyingFrom = -1, flyingUntil = -1;
    // A pipe ride: over the pipe from rideFrom to rideTo (nothing below is met), then the slide back
    // to the road down the middle up to slideTo; no firing from rideFrom to slideTo.
    float rideFrom = -1, rideTo = -1, slideTo = -1;
    // The forward speed where the number is: a ride carries it on at its own pace.
    const auto speedAt = [&](float z) {
        if (z >= flyingFrom && z < flyingUntil) return (flyingUntil - flyingFrom) / R::kJumpPadFlightTime;
        if (z >= rideFrom && z < rideTo)
            return R::kPipeRideSpeed * tuning.pipeLength / std::max(tuning.pipePathLength, tuning.pipeLength);
        if (z >= rideTo && z < slideTo) return R::kPipeSlideLength / R::kPipeSlideTime;
        return tuning.runSpeed;
    };
    // The stretch run at one speed: from segZ at segTime on. Positions come from it, not from
    // adding up steps, so rounding does not drift over a long run.
    float segZ = 0, segTime = 0, segSpeed = tuning.runSpeed;
    // Bullets on their way back from a U-tube: when each arrives and what it carries.
    std::vector<std::pair<float, float>> returning;
    float returnedCarry = 0;
    float nextShot = 0;
    r.minValue = run.value;
    int minAfterLoss = std::numeric_limits<int>::max();
    r.losses = 0;

    // What a step looks at: every object not gone within reach of the number, in the order of
    // `objects` so that ties go as over the whole list. Shots look as far as a bullet and a fan
    // behind it fly, contacts only as far as a box or a sinking launcher reaches. Runners come
    // towards the number, so they are in from the start; the rest come in by their place.
    float fanReach = 0;
    for (int b = 0; b < R::kFanBullets; ++b) fanReach = std::max(fanReach, R::FanBulletReach(b, tuning.bulletSpeed));
    float nearReach = tuning.launcherSinkDistance;
    for (const TrackObject& o : objects) nearReach = std::max(nearReach, ContactDepth(tuning, o));
    std::vector<uint32_t> runners, coming;
    for (uint32_t i = 0; i < objects.size(); ++i) {
        if (live[i].gone) continue;
        (objects[i].runner ? runners : coming).push_back(i);
    }
    std::stable_sort(coming.begin(), coming.end(),
                     [&](uint32_t a, uint32_t b) { return objects[a].z < objects[b].z; });
    struct Window {
        std::vector<uint32_t> in;
        size_t next = 0;  // the first of `coming` not taken in yet
        int sinceSweep = 0;
    };
    Window shotWindow{runners}, contactWindow{runners};
    // Objects gone are skipped where they are met, so sweeping them out is only to keep the
    // window short: done when something comes in, or now and then.
    const auto refresh = [&](Window& w, float horizon) {
        if (w.next >= coming.size() || objects[coming[w.next]].z > horizon) {
            if (++w.sinceSweep >= 32) {
                w.sinceSweep = 0;
                std::erase_if(w.in, [&](uint32_t i) { return live[i].gone; });
            }
            return;
        }
        w.sinceSweep = 0;
        std::erase_if(w.in, [&](uint32_t i) { return live[i].gone; });
        for (; w.next < coming.size() && objects[coming[w.next]].z <= horizon; ++w.next) {
            if (!live[coming[w.next]].gone) w.in.push_back(coming[w.next]);
        }
        std::sort(w.in.begin(), w.in.end());
    };
    PathWalk lane(path);

    const auto lose = [&] {
        r.finalValue = run.value;
        r.minAfterLoss = run.value;
        ++r.losses;
        r.fireRate = run.fireRate;
        r.range = run.range;
        r.reachedEnd = false;
        return r;
    };

    for (int step = 0;; ++step) {
        const float time = static_cast<float>(step) * kDt;
        const float pz = segZ + segSpeed * (time - segTime);
        if (const float v = speedAt(pz); v != segSpeed) {
            segZ = pz;
            segTime = time;
            segSpeed = v;
        }
        const bool riding = pz >= rideFrom && pz < slideTo;
        const float px = riding && pz >= rideTo ? 0.0f : lane.At(pz);
        r.seconds = time;
        if (pz >= finishZ) break;


        // Bullets back from a U-tube add their value as they reach the number.
        for (auto it = returning.begin(); it != returning.end();) {
            if (it->first > time) {
                ++it;
                continue;
            }
            returnedCarry += it->second;
            it = returning.erase(it);
            const float whole = std::floor(returnedCarry);
            if (whole >= 1) {
                R::TakeReturnedBullet(run, static_cast<int32_t>(whole));
                returnedCarry -= whole;
            }
        }

        // Shots.
        if (time + 1e-6f >= nextShot) {
            nextShot = time + run.fireRate;
            if (pz >= rollingUntil && pz >= flyingUntil && !riding) {
                refresh(shotWindow, pz + std::max(tuning.bulletSpeed * run.range + fanReach, nearReach) + 1.0f);
                const std::vector<uint32_t>& window = shotWindow.in;
                const float reach = tuning.bulletSpeed * run.range;
                int target = -1;
                float best = std::numeric_limits<float>::max();
                for (const uint32_t i : window) {
                    const TrackObject& o = objects[i];
                    LiveObject& s = live[i];
                    if (s.gone || !TakesBullets(o, s)) continue;
                    const float dz = CurrentZ(tuning, o, time) - pz;
                    if (dz < tuning.minShotDistance || dz > reach || dz >= best) continue;
                    if (LaneDistance(tuning, o, px) >= HalfWidth(tuning, o, s) + kBulletHalfWidth) continue;
                    // A U-tube's mouth shuts once the number is near: only a bullet that gets
                    // there before counts.
                    if (o.kind == ObjKind::UTube &&
                        dz - tuning.runSpeed * dz / tuning.bulletSpeed < tuning.uTubeShutDistance)
                        continue;
                    best = dz;
                    target = static_cast<int>(i);
                }
                // One counted bullet of the player's value lands on object t.
                const auto hit = [&](int t) {
                    const TrackObject& o = objects[t];
                    LiveObject& s = live[t];
                    const float w = tuning.shotEfficiency;
                    r.outcomes[t].shots += w;
                    const float damage = w * static_cast<float>(start.bulletValue);
                    switch (o.kind) {
                        case ObjKind::Enemy:
                            if (s.shieldLeft > 0) {
                                s.shieldLeft -= w;
                                // The bullet that drops the shield already counts.
                                if (s.shieldLeft <= 0) {
                                    s.value += damage;
                                    s.brokeAt = time;
                                }
                            } else {
                                s.value += damage;
                            }
                            if (o.finishLineNumber && s.value >= 0) s.gone = true;
                            break;
                        case ObjKind::Multiplier:
                            s.value = R::ClampMuxPercent(s.value + damage);
                            if (o.finishLineNumber && s.value >= 0) s.gone = true;
                            break;
                        case ObjKind::SmallEnemy:
                        case ObjKind::FireRateGate:
                        case ObjKind::RangeGate:
                            s.value += damage;
                            break;
                        case ObjKind::StairGate:
                            s.value = std::max(0.0f, s.value - w);
                            break;
                        case ObjKind::UTube:
                            returning.emplace_back(time + best / tuning.bulletSpeed + tuning.uTubeReturnTime,
                                                   damage);
                            break;
                        case ObjKind::PositiveBomb:
                            // Launched: its trigger goes, later bullets fly on.
                            s.value -= w;
                            if (s.value <= 0) s.gone = true;
                            break;
                        case ObjKind::Block:
                            if (s.brokenBlock) {
                                // The number that dropped out is an enemy number now.
                                s.value += damage;
                            } else {
                                s.value -= damage;
                                if (R::BlockBreaks(s.value)) {
                                    s.brokenBlock = true;
                                    s.brokeAt = time;
                                    s.value = static_cast<float>(o.innerValue);
                                }
                            }
                            break;
                        default:
                            break;
                    }
                };
                // The nearest projectile multiplier in the lane before the target sends the run
                // rules' fan on into the lanes behind it, if it is still open when the bullet gets
                // there (the player comes on while the bullet flies).
                int fanAt = -1;
                float fanDz = target >= 0 ? best : reach;
                for (const uint32_t f : window) {
                    const TrackObject& fan = objects[f];
                    if (fan.kind != ObjKind::BulletFan || live[f].gone) continue;
                    const float dz = fan.z - pz;
                    if (dz < R::kFanShutDistance) {
                        live[f].gone = true;
                        continue;
                    }
                    if (dz > fanDz || LaneDistance(tuning, fan, px) >= tuning.fanHalfWidth + kBulletHalfWidth) continue;
                    if (dz - tuning.runSpeed * dz / tuning.bulletSpeed < R::kFanShutDistance) continue;
                    fanDz = dz;
                    fanAt = static_cast<int>(f);
                }
                for (int b = 0; fanAt >= 0 && b < R::kFanBullets; ++b) {
                    const TrackObject& fan = objects[static_cast<size_t>(fanAt)];
                    const float fanReach = R::FanBulletReach(b, tuning.bulletSpeed);
                    int hitBy = -1;
                    float nearest = std::numeric_limits<float>::max();
                    for (const uint32_t i : window) {
                        const TrackObject& o = objects[i];
                        const LiveObject& s = live[i];
                        if (s.gone || !TakesBullets(o, s)) continue;
                        const float along = CurrentZ(tuning, o, time) - fan.z;
                        if (along <= R::kFanAhead[static_cast<size_t>(b)] || along > fanReach || along >= nearest)
                            continue;
                        if (LaneDistance(tuning, o, R::FanBulletX(fan.x, b, along)) >= HalfWidth(tuning, o, s) + kBulletHalfWidth)
                            continue;
                        nearest = along;
                        hitBy = static_cast<int>(i);
                    }
                    if (hitBy >= 0) hit(hitBy);
                }
                if (target >= 0) hit(target);
            }
        }

        // Contacts.
        refresh(contactWindow, pz + nearReach + 1.0f);
        for (const uint32_t i : contactWindow.in) {
            const TrackObject& o = objects[i];
            LiveObject& s = live[i];
            if (s.gone) continue;
            if (o.runner && time >= tuning.runnerTime) {
                s.gone = true;
                continue;
            }
            const float oz = CurrentZ(tuning, o, time);
            if (o.kind == ObjKind::Mortar || o.kind == ObjKind::PositiveBomb) {
                // A launcher sinks into the road as the player comes near; nothing is touched.
                if (pz > oz - tuning.launcherSinkDistance) s.gone = true;
                continue;
            }
            const float depth = ContactDepth(tuning, o);
            if (pz < oz - depth) continue;
            if (pz < flyingUntil) {
                // In the air: what passes below is not met.
                if (pz > oz + depth) s.gone = true;
                continue;
            }
            // Passed over in the pipe.
            if (pz >= rideFrom && pz < rideTo && oz > rideFrom && oz < rideTo) {
                s.gone = true;
                continue;
            }
            ObjectOutcome& out = r.outcomes[i];
            if (!s.met) {
                s.met = true;
                out.valueBefore = run.value;
                out.valueAfter = run.value;
                out.atZ = pz;
            }
            if (pz > oz + depth || o.moving) {  // passed by (a moving gate is never assumed caught)
                s.gone = true;
                continue;
            }
            const float slack = Harmful(o, s) ? tuning.steeringSlack : -tuning.steeringSlack;
            if (LaneDistance(tuning, o, px) >= HalfWidth(tuning, o, s) + tuning.bodyHalfWidth + slack)
                continue;
            out.touched = true;
            out.valueBefore = run.value;
            out.atZ = pz;
            switch (o.kind) {
                case ObjKind::Enemy:
                    if (s.shieldLeft > 0 || (o.armored && time - s.brokeAt < tuning.shieldDropTime)) {
                        out.blocked = true;
                        r.blocked = true;
                        break;
                    }
                    R::TouchEnemy(run, static_cast<int>(std::floor(s.value)));
                    break;
                case ObjKind::Multiplier:
                    R::TouchMultiplier(run, R::ClampMuxPercent(s.value));
                    break;
                case ObjKind::SmallEnemy:
                    R::CollectSmallNumber(run, static_cast<int>(std::floor(s.value)));
                    break;
                case ObjKind::FireRateGate:
                case ObjKind::RangeGate:
                case ObjKind::StairGate:
                case ObjKind::RollGate:
                case ObjKind::MergeGate:
                case ObjKind::JumperGate:
                    if (o.kind == ObjKind::FireRateGate) R::PassFireRateGate(run, s.value);
                    if (o.kind == ObjKind::RangeGate) R::PassRangeGate(run, s.value);
                    if (o.kind == ObjKind::RollGate) rollingUntil = o.z + tuning.rollLength;
                    if (o.kind == ObjKind::MergeGate) R::MergeStack(run);
                    if (o.kind == ObjKind::JumperGate && !R::CanPass(run.value, s.value)) {
                        out.blocked = true;
                        r.blocked = true;
                    }
                    if (o.group >= 0) {
                        for (size_t j = 0; j < objects.size(); ++j) {
                            if (objects[j].group == o.group) live[j].gone = true;
                        }
                    }
                    break;
                case ObjKind::Money:
                    ++r.moneyPickups;
                    break;
                case ObjKind::JumperPlatform:
                    R::RideOver(run);
                    if (pz >= flyingUntil) {
                        flyingFrom = pz;
                        flyingUntil = o.z + o.amount;
                    }
                    break;
                case ObjKind::Pipe:
                    if (pz >= slideTo) {
                        rideFrom = o.z;
                        rideTo = o.z + tuning.pipeLength;
                        slideTo = rideTo + R::kPipeSlideLength;
                    }
                    break;
                case ObjKind::Deadzone:
                    // The level fails whatever the value.
                    R::FallIntoDeadzone(run);
                    out.valueAfter = -1;
                    s.gone = true;
                    return lose();
                case ObjKind::Block:
                    if (!s.brokenBlock) {
                        out.blocked = true;
                        r.blocked = true;
                        break;
                    }
                    // A number still dropping out of its block may be missed: counted only if it
                    // would cost (it is meant as a reward).
                    if (time - s.brokeAt >= tuning.shieldDropTime || s.value < 0) {
                        R::TouchEnemy(run, static_cast<int>(std::floor(s.value)));
                    }
                    break;
                case ObjKind::InGameJumper:
                case ObjKind::Rail:
                    R::RideOver(run);
                    break;
                default:
                    break;
            }
            s.gone = true;
            out.valueAfter = run.value;
            if (run.value < out.valueBefore) {
                minAfterLoss = std::min(minAfterLoss, run.value);
                ++r.losses;
            }
            r.minValue = std::min(r.minValue, run.value);
            if (R::IsLost(run)) return lose();
        }
    }

    // The finish merges the run.stack.
    if (hasFinish) R::MergeStack(run);
    r.stack = run.stack;
    r.finalValue = run.value;
    r.minAfterLoss = std::min(minAfterLoss, run.value);
    r.fireRate = run.fireRate;
    r.range = run.range;
    r.reachedEnd = run.value >= 0;
    return r;
}

}  // namespace dd::levels
