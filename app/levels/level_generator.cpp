#include "app/levels/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "app/levels/careless_player.h"
#include "app/levels/level_rng.h"
#include "game/player/player_movement_controller.h"
#include "game/rules/run_rules.h"

namespace dd::levels {

// ---- TemplateCatalog ----

void TemplateCatalog::Add(std::string name, std::optional<Placement> child) {
    templates_[std::move(name)] = child;
}

bool TemplateCatalog::Has(std::string_view name) const {
    return templates_.find(name) != templates_.end();
}

Placement TemplateCatalog::ChildOf(std::string_view name) const {
    auto it = templates_.find(name);
    if (it == templates_.end() || !it->second) return Placement{};
    return *it->second;
}

std::vector<std::string> TemplateCatalog::names() const {
    std::vector<std::string> out;
    for (const auto& [name, child] : templates_) out.push_back(name);
    return out;
}

std::string LevelPath(int asset) {
    return "Levels/Level " + std::to_string(asset);
}

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<float, 3> kLanes3{-2.0f, 0.0f, 2.0f};
constexpr std::array<float, 2> kLanes2{-1.5f, 1.5f};
constexpr float kFirstSegmentZ = 14;
constexpr float kFinishRunUp = 8;  // free road between the last segment and the finish
constexpr float kLaneChangeLead = 0.6f;
constexpr int kFanFrom = 14;  // play position from which bullet fans stand before rows
// A positive bomb's rocket flies this far down the road before it bursts, and turns every
// negative number within kBombRadius positive: the bomb needs a track of that much room ahead,
// which the tracks have from about this play position on.
constexpr float kBombFlight = 100;
constexpr float kBombRadius = 5;
constexpr int kBombFrom = 92;
// Seeded careless plans the run model plays on each level; the first levels, which let every one
// through, are checked on more: a plan that none of a few happens to take still loses there.
constexpr int kCarelessModelRuns = 32;
constexpr int kGentleCarelessRuns = 4 * kCarelessModelRuns;
constexpr float kJumpLength = 12;  // a jump pad's target, straight ahead
constexpr float kRailLength = 12;
// A sliding pad comes this far across the road in kSliderTime seconds from the level's start.
constexpr float kSliderTravel = 3.5f;
constexpr float kSliderTime = 2.0f;
constexpr float kSliderEdge = 2.0f;  // where a pad for the middle lane starts: the road's edge lane

// The PowerType numbers of the gate record.
enum GatePower {
    FIRERATE = 0,
    RANGE = 1,
    FINISHGATE = 2,
    JUMPERGATE = 3,
    STAIRGATE = 4,
    ROLLGATE = 5,
    MERGEGATE = 6
};

enum class Seg {
    Positives,
    Negatives,
    Gates,
    MovingGate,
    Money,
    Walls,
    Runners,
    Armored,
    Multipliers,
    Block,
    Merge,
    Roll,
    Stair,
    Mortar,
    Bomb,
    Deadzone,
    JumpPad,
    InPlaceJumper,
    Rail,
    UTube,
    Pipe,
    Slider
};

// Which kinds the registered templates allow.
struct Kinds {
    bool road, enemy, gate, money, wall, mux, small, block, fan, mortar, bomb, deadzone, jumpPad, jumper, rail,
        uTube, pipe, slider, key, collectable,
        finish, finishBonus, fightFinish, fakePlayer, stair, roll;

    explicit Kinds(const TemplateCatalog& c)
        : road(c.Has(Templates::Road)),
          enemy(c.Has(Templates::EnemyNumber)),
          gate(c.Has(Templates::Gate)),
          money(c.Has(Templates::Money)),
          wall(c.Has(Templates::Wall)),
          mux(c.Has(Templates::EnemyMux)),
          small(c.Has(Templates::SmallEnemyNumber)),
          block(c.Has(Templates::InGameBlock)),
          fan(c.Has(Templates::ProjectileMultiplier)),
          mortar(c.Has(Templates::Mortar)),
          bomb(c.Has(Templates::PositiveBomb)),
          deadzone(c.Has(Templates::Deadzone)),
          jumpPad(c.Has(Templates::JumperPlatform)),
          jumper(c.Has(Templates::InGameJumper)),
          rail(c.Has(Templates::Rail)),
          uTube(c.Has(Templates::UTube)),
          pipe(c.Has(Templates::Pipe)),
          slider(c.Has(Templates::VelocityChanger)),
          key(c.Has(Templates::ChestKey)),
          collectable(c.Has(Templates::CollectableShopItem)),
          finish(c.Has(Templates::Finish)),
          finishBonus(c.Has(Templates::FinishBonus)),
          fightFinish(c.Has(Templates::FightFinish)),
          fakePlayer(c.Has(Templates::FakePlayer)),
          stair(c.Has(Templates::Gate) && c.Has(Templates::Stair)),
          roll(c.Has(Templates::Gate)) {}
};

// The play position from which a segment kind may appear; the first level at that position
// always shows it, so kinds are met one at a time.
int UnlockPosition(Seg s) {
    switch (s) {
        case Seg::Positives:
        case Seg::Negatives:
            return 0;
        case Seg::Gates:
            return 1;
        case Seg::Money:
            return 2;
        case Seg::Walls:
            return 5;
        case Seg::MovingGate:
            return 8;
        case Seg::Slider:
            return 10;
        case Seg::UTube:
            return 24;
        case Seg::Pipe:
            return 38;
        case Seg::Runners:
            return 12;
        case Seg::Stair:
            return 15;
        case Seg::Armored:
            return 18;
        case Seg::Merge:
            return 22;
        case Seg::Multipliers:
            return 26;
        case Seg::InPlaceJumper:
            return 20;
        case Seg::Deadzone:
            return 29;
        case Seg::JumpPad:
            return 35;
        case Seg::Rail:
            return 44;
        case Seg::Block:
            return 32;
        case Seg::Roll:
            return 40;
        case Seg::Mortar:
            return 50;
        case Seg::Bomb:
            return kBombFrom;
    }
    return 0;
}

// Pits come back at an even pace once they are in: every kPitEvery-th level holds one, none in
// between. A pit is what careless players fall into most, so where they stand decides how hard a
// stretch of the game feels; left to chance, a run of levels without one plays easier than those
// around it. One in ten: every twenty levels hold two (one in eight left some with three, a
// careless player's share there a few points below its neighbours').
constexpr int kPitEvery = 10;
bool PitLevel(int position) {
    return position >= UnlockPosition(Seg::Deadzone) && (position - UnlockPosition(Seg::Deadzone)) % kPitEvery == 0;
}

// A positive bomb needs the road clear for its rocket's flight ahead, which only the opening of a
// level leaves: every kBombEvery-th level from the bomb's own opens with one.
constexpr int kBombEvery = 10;
bool BombLevel(int position) {
    return position >= kBombFrom && (position - kBombFrom) % kBombEvery == 0;
}

// How far past its start a segment may reach (its longest layout).
float Depth(Seg s, const RunTuning& t) {
    switch (s) {
        case Seg::Positives:
            return 7.5f;
        case Seg::Negatives:
            return 5.0f;  // a column, or the reward behind the row
        case Seg::Money:
            return 9.6f;
        case Seg::Walls:
            return 5.0f;
        case Seg::Armored:
            return 5.5f;
        case Seg::Merge:
            return 10.5f;
        case Seg::Roll:
            return t.rollLength + 1;
        case Seg::Mortar:
            return 10.0f;
        case Seg::Deadzone:
            return 1.5f;
        case Seg::JumpPad:
            return kJumpLength + 1;
        case Seg::InPlaceJumper:
            return 6.0f;
        case Seg::Rail:
            return kRailLength + 1;
        case Seg::UTube:
            return 3.5f;
        case Seg::Pipe:
            return t.pipeLength + Halvex::Rules::kPipeSlideLength + 1;
        case Seg::Slider:
            return 2.5f * 2 + 1;
        default:
            return 0.5f;
    }
}

bool IsPressure(Seg s) {
    return s == Seg::Negatives || s == Seg::Runners || s == Seg::Armored || s == Seg::Multipliers ||
           s == Seg::Block;
}

struct Builder {
    const GeneratorConfig& cfg;
    const Kinds& kinds;
    LevelRng& rng;
    RunStart start;
    float d = 0;
    int position = 0;
    std::vector<TrackObject> objects;
    std::vector<Waypoint> path;
    float lane = 0;
    int groups = 0;
    float length = 0;  // where the finish stands

    Builder(const GeneratorConfig& c, const Kinds& k, LevelRng& r) : cfg(c), kinds(k), rng(r) {}

    RunResult Simulate(float endZ) const { return SimulateRun(cfg.tuning, start, objects, path, endZ); }
    int ValueAt(float z) const { return Simulate(z).finalValue; }

    int Add(const TrackObject& o) {
        objects.push_back(o);
        return static_cast<int>(objects.size()) - 1;
    }
    void HeadFor(float fromZ, float x) {
        if (!path.empty() && path.back().x == x) return;
        path.push_back({fromZ, x});
        lane = x;
    }

    // A positive value worth collecting for a player at `value`: a few points early, about a tenth
    // of the value later, more for a stronger bullet.
    int Positive(int value, float scale = 1.0f) {
        const float base = (2.0f + 5.0f * d) * std::sqrt(static_cast<float>(std::max(1, start.bulletValue))) +
                           0.10f * static_cast<float>(std::max(0, value));
        return std::max(1, static_cast<int>(std::lround(base * scale * rng.Float(0.6f, 1.4f))));
    }
    // The value of the enemy the intended path meets: most of what the shots it takes add, plus a
    // share of the player's value that grows with difficulty.
    int IntendedNegative(float shots, int value) {
        const float damage = shots * static_cast<float>(start.bulletValue);
        const float risk = (0.06f + 0.34f * d) * rng.Float(0.7f, 1.3f);
        const float v = damage * rng.Float(0.55f, 1.05f) + static_cast<float>(std::max(0, value)) * risk;
        return -std::max(1, static_cast<int>(std::lround(v)));
    }
    // A worse choice beside it: it costs more than the intended one — early on a mistake hurts,
    // late in the game it may end the run.
    int WorseNegative(float shots, int value, int intended) {
        const float damage = shots * static_cast<float>(start.bulletValue);
        const float v = damage * rng.Float(1.0f, 1.4f) +
                        static_cast<float>(std::max(1, value)) * rng.Float(0.3f, 0.5f + 0.4f * d);
        return std::min(intended - 2, -std::max(2, static_cast<int>(std::lround(v))));
    }

    float Gap() { return std::max(6.5f, rng.Float(7.5f, 10.5f) * (1.0f - 0.15f * d)); }

    // ---- Segments: each lays its objects from z0 on and returns where it ends. ----

    float Positives(float z0, float prevEnd) {
        const int v = ValueAt(z0 - 1);
        if (rng.Chance(0.6f)) {
            const float x = kLanes3[rng.Int(0, 2)];
            HeadFor(prevEnd + kLaneChangeLead, x);
            const int n = rng.Int(2, d > 0.5f ? 4 : 3);
            float z = z0;
            for (int i = 0; i < n; ++i, z += 2.5f)
                Add({.kind = ObjKind::Enemy, .x = x, .z = z, .value = Positive(v)});
            return z - 2.5f;
        }
        // Two lanes: a column of two beside one bigger number; the bigger total is the pick.
        const int side = rng.Int(0, 1);
        const float xa = kLanes2[side], xb = kLanes2[1 - side];
        const int a1 = Positive(v), a2 = Positive(v);
        const int b = std::max(1, static_cast<int>(std::lround((a1 + a2) * rng.Float(0.45f, 0.8f))));
        HeadFor(prevEnd + kLaneChangeLead, xa);
        Add({.kind = ObjKind::Enemy, .x = xa, .z = z0, .value = a1});
        Add({.kind = ObjKind::Enemy, .x = xa, .z = z0 + 2.5f, .value = a2});
        Add({.kind = ObjKind::Enemy, .x = xb, .z = z0 + 1.25f, .value = b});
        return z0 + 2.5f;
    }

    // A row of negatives across the track; `runners` makes them run at the player; `full` lays it
    // over all three lanes.
    float Negatives(float z0, float prevEnd, bool runners, bool full = false) {
        const bool three = full || (d > 0.25f ? rng.Chance(0.65f) : rng.Chance(0.3f));
        const int lanes = three ? 3 : 2;
        const int pick = rng.Int(0, lanes - 1);
        const auto laneX = [&](int i) { return three ? kLanes3[i] : kLanes2[i]; };
        // A runner meets the player at z0: it starts further on, by its own run over that time —
        // never behind the finish, so near the end the row stands still.
        float startZ = z0;
        if (runners) startZ = z0 + RunnerTravel(cfg.tuning, z0 / cfg.tuning.runSpeed);
        if (startZ > length - kFinishRunUp) {
            runners = false;
            startZ = z0;
        }
        HeadFor(prevEnd + kLaneChangeLead, laneX(pick));
        std::vector<int> row;
        for (int i = 0; i < lanes; ++i) {
            row.push_back(Add({.kind = ObjKind::Enemy,
                               .x = laneX(i),
                               .z = startZ,
                               .value = -1,
                               .runner = runners,
                               .meetZ = z0}));
        }
        // A bullet fan in front of the right choice, where the player is already in its lane.
        if (!runners && kinds.fan && position >= kFanFrom && z0 - 4.5f >= prevEnd + kLaneChangeLead + 3.5f &&
            rng.Chance(0.3f)) {
            Add({.kind = ObjKind::BulletFan, .x = laneX(pick), .z = z0 - 4.5f});
        }
        int second = -1;
        if (!runners && d > 0.2f && rng.Chance(0.25f + 0.3f * d)) {
            second = Add({.kind = ObjKind::Enemy, .x = laneX(pick), .z = z0 + 3.0f, .value = -1});
        }
        RunResult r = Simulate(z0 + 5);
        const ObjectOutcome& front = r.outcomes[row[pick]];
        objects[row[pick]].value = IntendedNegative(front.shots, front.valueBefore);
        for (int i = 0; i < lanes; ++i) {
            if (i == pick) continue;
            objects[row[i]].value = WorseNegative(front.shots, front.valueBefore, objects[row[pick]].value);
        }
        // The next lane change waits until the runners have gone by.
        if (runners) return z0 + 1.5f;
        if (second >= 0) {
            r = Simulate(z0 + 5);
            const ObjectOutcome& o = r.outcomes[second];
            objects[second].value = IntendedNegative(o.shots, o.valueBefore);
            return z0 + 3.0f;
        }
        if (!runners && kinds.money && rng.Chance(0.5f)) {
            // Coins behind the right choice.
            for (float dz : {2.0f, 3.5f, 5.0f}) Add({.kind = ObjKind::Money, .x = laneX(pick), .z = z0 + dz});
            return z0 + 5.0f;
        }
        return z0;
    }

    TrackObject GateObject(int power, float amount, float x, float z) {
        TrackObject g{.kind = power == FIRERATE ? ObjKind::FireRateGate : ObjKind::RangeGate, .x = x, .z = z};
        g.amount = amount;
        return g;
    }
    float GoodAmount(int power) {
        return power == FIRERATE ? static_cast<float>(rng.Int(3, 8) + static_cast<int>(std::lround(4 * d)))
                                 : static_cast<float>(rng.Int(6, 15) + static_cast<int>(std::lround(10 * d)));
    }
    float BadAmount(int power) {
        return power == FIRERATE
                   ? -static_cast<float>(rng.Int(3, 8) + static_cast<int>(std::lround(6 * d)))
                   : -static_cast<float>(rng.Int(5, 12) + static_cast<int>(std::lround(10 * d)));
    }

    // A gate pair stands side by side (each gate switches its neighbour off), somewhere across the
    // road; the player may also run past it.
    float Gates(float z0, float prevEnd) {
        const float gx = cfg.tuning.gateHalfWidth;
        const float centre = std::clamp(kLanes3[rng.Int(0, 2)] * 0.75f, -(cfg.tuning.clamp - 2 * gx),
                                        cfg.tuning.clamp - 2 * gx);
        const int goodSide = rng.Int(0, 1);
        const float xs[2] = {centre - gx, centre + gx};
        const int group = groups++;
        int goodPower = rng.Chance(0.55f) ? FIRERATE : RANGE;
        float goodAmount = GoodAmount(goodPower);
        int otherPower = goodPower;
        float otherAmount = BadAmount(goodPower);
        if (rng.Chance(0.25f)) {
            // Both good: fire rate against range, the pick is the fire rate.
            goodPower = FIRERATE;
            goodAmount = GoodAmount(FIRERATE);
            otherPower = RANGE;
            otherAmount = GoodAmount(RANGE);
        }
        HeadFor(prevEnd + kLaneChangeLead, xs[goodSide]);
        TrackObject good = GateObject(goodPower, goodAmount, xs[goodSide], z0);
        TrackObject other = GateObject(otherPower, otherAmount, xs[1 - goodSide], z0);
        good.group = other.group = group;
        Add(good);
        Add(other);
        return z0;
    }

    float MovingGate(float z0) {
        const int power = rng.Chance(0.6f) ? FIRERATE : RANGE;
        TrackObject g = GateObject(power, GoodAmount(power), 0, z0);
        g.moving = true;
        g.moveClamp = std::min(rng.Float(1.2f, 2.0f), cfg.tuning.clamp - cfg.tuning.gateHalfWidth);
        Add(g);
        return z0;
    }

    float Money(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        const int n = rng.Int(4, 7);
        float z = z0;
        for (int i = 0; i < n; ++i, z += 1.6f) Add({.kind = ObjKind::Money, .x = x, .z = z});
        return z - 1.6f;
    }

    // A wall across the road: touching one side sends the player to x = -0.75 or +0.75 (and the
    // other side goes away). Behind it the two sides hold a reward and a loss.
    float Walls(float z0, float prevEnd) {
        const int good = rng.Int(0, 1);
        const float side[2] = {-0.75f, 0.75f};
        const float lane[2] = {-1.0f, 1.0f};
        HeadFor(prevEnd + kLaneChangeLead, side[good]);
        Add({.kind = ObjKind::Wall, .x = 0, .z = z0});
        const int v = ValueAt(z0 - 1);
        int a = -1, b = -1;
        if (kinds.money && rng.Chance(0.4f)) {
            for (float dz : {2.5f, 3.7f, 4.9f}) Add({.kind = ObjKind::Money, .x = lane[good], .z = z0 + dz});
        } else {
            a = Add({.kind = ObjKind::Enemy, .x = lane[good], .z = z0 + 2.5f, .value = Positive(v)});
            Add({.kind = ObjKind::Enemy, .x = lane[good], .z = z0 + 5.0f, .value = Positive(v)});
        }
        b = Add({.kind = ObjKind::Enemy, .x = lane[1 - good], .z = z0 + 2.5f, .value = -1});
        RunResult r = Simulate(z0 + 6);
        const int before = r.outcomes[a >= 0 ? a : b].valueBefore;
        objects[b].value = WorseNegative(r.outcomes[b].shots, before, -1);
        return z0 + 5.0f;
    }

    // A shielded positive beside a negative: shoot the shield away and the big number is yours.
    float Armored(float z0, float prevEnd) {
        const int side = rng.Int(0, 1);
        const float xa = kLanes2[side], xb = kLanes2[1 - side];
        const size_t pathBefore = path.size();
        const float laneBefore = lane;
        HeadFor(prevEnd + kLaneChangeLead, xa);
        const int a =
            Add({.kind = ObjKind::Enemy, .x = xa, .z = z0, .value = 1, .armored = true, .shieldHits = 999});
        const int b = Add({.kind = ObjKind::Enemy, .x = xb, .z = z0, .value = -1});
        RunResult r = Simulate(z0 + 2);
        const ObjectOutcome& oa = r.outcomes[a];
        const int pieces = std::max(1, cfg.tuning.shieldPieces);
        const int removable = std::max(1, pieces - cfg.tuning.shieldBreakAt);
        if (oa.shots >= 3) {
            const int bullets = std::max(1, static_cast<int>(std::floor(0.5f * oa.shots)));
            objects[a].shieldHits = std::max(1, bullets * pieces / removable);
            objects[a].value = Positive(oa.valueBefore, 2.5f);
            objects[b].value =
                WorseNegative(oa.shots, oa.valueBefore, IntendedNegative(oa.shots, oa.valueBefore));
            return z0;
        }
        // Too close to shoot through: the negative is the way, the shield stays up.
        path.resize(pathBefore);
        lane = laneBefore;
        HeadFor(prevEnd + kLaneChangeLead, xb);
        objects[a].shieldHits = 40;
        objects[a].value = Positive(oa.valueBefore, 2.5f);
        r = Simulate(z0 + 2);
        objects[b].value = IntendedNegative(r.outcomes[b].shots, r.outcomes[b].valueBefore);
        return z0;
    }

    float Multipliers(float z0, float prevEnd) {
        const int side = rng.Int(0, 1);
        const float xa = kLanes2[side], xb = kLanes2[1 - side];
        HeadFor(prevEnd + kLaneChangeLead, xa);
        TrackObject good{.kind = ObjKind::Multiplier, .x = xa, .z = z0};
        good.amount = static_cast<float>(5 * rng.Int(5, 20));  // x1.25 … x2
        TrackObject bad{.kind = ObjKind::Multiplier, .x = xb, .z = z0};
        bad.amount = rng.Chance(0.7f) ? -static_cast<float>(10 * rng.Int(5, 15))  // /1.5 … /2.5
                                      : static_cast<float>(5 * rng.Int(1, 3));    // a weak multiplier
        if (bad.amount > 0 && bad.amount >= good.amount) bad.amount = good.amount - 10;
        Add(good);
        Add(bad);
        return z0;
    }

    // A block to shoot open with a reward inside, beside negatives.
    float Block(float z0, float prevEnd) {
        const int pick = rng.Int(0, 2);
        HeadFor(prevEnd + kLaneChangeLead, kLanes3[pick]);
        std::vector<int> row;
        for (int i = 0; i < 3; ++i) {
            if (i == pick) {
                row.push_back(Add({.kind = ObjKind::Block, .x = kLanes3[i], .z = z0, .value = 1 << 20}));
            } else {
                row.push_back(Add({.kind = ObjKind::Enemy, .x = kLanes3[i], .z = z0, .value = -1}));
            }
        }
        RunResult r = Simulate(z0 + 2);
        const ObjectOutcome& o = r.outcomes[row[pick]];
        const float damage = o.shots * static_cast<float>(start.bulletValue);
        objects[row[pick]].value = std::max(1, static_cast<int>(std::floor(0.55f * damage)));
        objects[row[pick]].innerValue = Positive(o.valueBefore, 1.5f);
        for (int i = 0; i < 3; ++i) {
            if (i != pick) objects[row[i]].value = WorseNegative(o.shots, o.valueBefore, -1);
        }
        return z0;
    }

    float Merge(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        const int n = rng.Int(3, 5);
        const int v = ValueAt(z0 - 1);
        float z = z0;
        for (int i = 0; i < n; ++i, z += 1.8f) {
            Add({.kind = ObjKind::SmallEnemy, .x = x, .z = z, .value = std::max(1, Positive(v, 0.4f))});
        }
        Add({.kind = ObjKind::MergeGate, .x = x, .z = z + 1.5f});
        return z + 1.5f;
    }

    // A roll gate; the rolling stretch behind it holds numbers to roll over (no shooting there).
    float Roll(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        Add({.kind = ObjKind::RollGate, .x = x, .z = z0});
        const int v = ValueAt(z0 - 1);
        for (float dz : {6.0f, 11.0f, 16.0f})
            Add({.kind = ObjKind::Enemy, .x = x, .z = z0 + dz, .value = Positive(v)});
        return z0 + cfg.tuning.rollLength + 1;
    }

    // A mortar in the middle of the road: shooting it fires reward numbers onto the road ahead
    // (the first at once, then every fifth bullet once charged), which land 5, 7, 9 … units past
    // it; that stretch is kept free. The rewards are not counted on.
    float Mortar(float z0, float prevEnd) {
        HeadFor(prevEnd + kLaneChangeLead, 0);
        const int small = rng.Int(0, 2);
        const int regular = rng.Int(1, 2);
        TrackObject m{.kind = ObjKind::Mortar, .x = 0, .z = z0, .value = rng.Int(1, 3)};
        m.innerValue = small;
        m.innerCount = regular;
        Add(m);
        return z0 + 5.0f + 2.0f * static_cast<float>(small + regular - 1);
    }

    // A positive bomb in the middle of the road, charged by the shots it takes; its rocket turns
    // the row of negatives laid kBombFlight units on positive. The row is laid out (and checked)
    // as a plain row: the bomb is a gift, not a need.
    float Bomb(float z0, float prevEnd) {
        HeadFor(prevEnd + kLaneChangeLead, 0);
        const int bomb = Add({.kind = ObjKind::PositiveBomb, .x = 0, .z = z0, .value = 99});
        const RunResult r = Simulate(z0 + 1);
        objects[bomb].value = std::clamp(static_cast<int>(std::floor(0.6f * r.outcomes[bomb].shots)), 1, 6);
        return z0;
    }

    // A pit over the outer part of one side of the road, the intended path on the other side: a
    // careless drag into it ends the run; a player near the middle stays clear of it.
    float Deadzone(float z0, float prevEnd) {
        // On the side away from where the player is, so nobody has to cross in front of it.
        const float side = lane > 0.5f ? -1.0f : lane < -0.5f ? 1.0f : rng.Chance(0.5f) ? 1.0f : -1.0f;
        HeadFor(prevEnd + kLaneChangeLead, -side * 1.5f);
        Add({.kind = ObjKind::Deadzone, .x = side * 2.25f, .z = z0});
        return z0 + 1.5f;
    }

    // A jump pad in the middle of the road over a row of negatives: the pad throws the number
    // over the row; a drag that misses the pad meets it.
    float JumpPad(float z0, float prevEnd) {
        HeadFor(prevEnd + kLaneChangeLead, 0);
        TrackObject pad{.kind = ObjKind::JumperPlatform, .x = 0, .z = z0};
        pad.amount = kJumpLength;
        Add(pad);
        const int v = ValueAt(z0 - 1);
        std::vector<int> row;
        for (float x : kLanes3)
            row.push_back(Add({.kind = ObjKind::Enemy, .x = x, .z = z0 + 0.5f * kJumpLength, .value = -1}));
        // The middle number, over the pad, is the mildest: a player who reads the row rather than
        // the pad still heads for the pad.
        const RunResult r = Simulate(z0 + kJumpLength);
        objects[row[1]].value = IntendedNegative(r.outcomes[row[1]].shots, v);
        for (int i : {row[0], row[2]})
            objects[i].value = WorseNegative(r.outcomes[i].shots, v, objects[row[1]].value);
        return z0 + kJumpLength + 1;
    }

    // An in-place jumper on the intended path, the road after it free while the digits hop.
    float InPlaceJumper(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        TrackObject j{.kind = ObjKind::InGameJumper, .x = x, .z = z0};
        j.amount = static_cast<float>(rng.Int(2, 3));
        Add(j);
        return z0 + 6.0f;
    }

    // A rail on the intended path, ridden to its end; nothing stands beside it.
    float Rail(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        TrackObject rail{.kind = ObjKind::Rail, .x = x, .z = z0};
        rail.amount = kRailLength;
        Add(rail);
        return z0 + kRailLength + 1;
    }

    // A U-tube with its mouth on the intended lane: the shots that go in before it shuts come back
    // into the value, and the number runs through it.
    float UTube(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 1)];  // the tube stands to the right of its mouth
        HeadFor(prevEnd + kLaneChangeLead, x);
        Add({.kind = ObjKind::UTube, .x = x - cfg.tuning.uTubeMouthX, .z = z0});
        return z0 + 3.5f;
    }

    // A pipe in the middle of the road over a row of negatives: the number rides over the row and
    // slides down onto the road behind it; a drag that misses the mouth meets the row.
    float Pipe(float z0, float prevEnd) {
        HeadFor(prevEnd + kLaneChangeLead, 0);
        Add({.kind = ObjKind::Pipe, .x = 0, .z = z0});
        const int v = ValueAt(z0 - 1);
        const float rowZ = z0 + 0.5f * cfg.tuning.pipeLength;
        std::vector<int> row;
        for (float x : kLanes3) row.push_back(Add({.kind = ObjKind::Enemy, .x = x, .z = rowZ, .value = -1}));
        const RunResult r = Simulate(rowZ + 1);
        objects[row[1]].value = IntendedNegative(r.outcomes[row[1]].shots, v);
        for (int i : {row[0], row[2]})
            objects[i].value = WorseNegative(r.outcomes[i].shots, v, objects[row[1]].value);
        return z0 + cfg.tuning.pipeLength + Halvex::Rules::kPipeSlideLength + 1;
    }

    // A column of positives on a lane, the first standing on a sliding pad that comes in from the
    // side of the road and stops under it, as if it had brought it there.
    float Slider(float z0, float prevEnd) {
        const float x = kLanes3[rng.Int(0, 2)];
        HeadFor(prevEnd + kLaneChangeLead, x);
        const float from = x > 0   ? x - kSliderTravel
                           : x < 0 ? x + kSliderTravel
                                   : (rng.Chance(0.5f) ? kSliderEdge : -kSliderEdge);
        TrackObject pad{.kind = ObjKind::VelocityChanger, .x = from, .z = z0};
        pad.amount = x - from;
        Add(pad);
        const int v = ValueAt(z0 - 1);
        const int n = rng.Int(2, 3);
        float z = z0;
        for (int i = 0; i < n; ++i, z += 2.5f) Add({.kind = ObjKind::Enemy, .x = x, .z = z, .value = Positive(v)});
        return z - 2.5f;
    }

    // A stair gate off the intended path: shooting it builds a staircase.
    float Stair(float z0) {
        float x = kLanes3[rng.Int(0, 2)];
        if (std::fabs(x - lane) < 1.0f) x = lane > 0 ? kLanes3[0] : kLanes3[2];
        Add({.kind = ObjKind::StairGate, .x = x, .z = z0, .value = rng.Int(4, 8)});
        return z0;
    }
};

// ---- Level files ----

Json EnemyRecord(const TrackObject& o) {
    Json j;
    j["myValue"] = o.value;
    j["canMove"] = o.runner;
    j["isMoving"] = false;
    j["isLastInLevel"] = false;
    j["isFinishlineNumber"] = o.finishLineNumber;
    j["isArmored"] = o.armored;
    j["isSmallNumber"] = false;
    j["hitRequiredToBreakShield"] = o.armored ? std::max(1, o.shieldHits) : 0;
    return j;
}

Json GateRecord(int power, const TrackObject& o) {
    Json j;
    j["myPowerType"] = power;
    j["fireRateGateValue"] = power == FIRERATE ? o.amount : 0.0f;
    j["rangeGateValue"] = power == RANGE ? o.amount : 0.0f;
    j["finishGateValue"] = 0.0f;
    j["jumperGateValue"] = power == JUMPERGATE ? o.amount : 0.0f;
    j["stairGateValue"] = power == STAIRGATE ? o.value : 0;
    j["moveClamp"] = o.moving ? std::round(o.moveClamp * 100.0f) / 100.0f : 0.0f;
    j["IsMoveable"] = o.moving;
    j["isUpperGate"] = false;
    return j;
}

struct Writer {
    const GeneratorConfig& cfg;
    const TemplateCatalog& catalog;
    LevelFile file;

    void Put(std::string_view name, const glm::vec3& pos, std::string params = {}, bool active = true,
             const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
        if (!catalog.Has(name)) return;
        LevelEntry e;
        e.templateName = std::string(name);
        e.active = active;
        e.parameters = std::move(params);
        e.root.position = pos;
        e.root.rotation = rot;
        e.child = catalog.ChildOf(name);
        file.objects.push_back(std::move(e));
    }

    void Road(float fromZ, float toZ) {
        const float len = cfg.roadPieceLength > 0 ? cfg.roadPieceLength : 10.0f;
        for (float z = fromZ; z < toZ; z += len)
            Put(Templates::Road, {0, 0, cfg.roadOriginAtStart ? z : z + len / 2});
    }

    void Object(const TrackObject& o) {
        // What the checks took out is not in the level: it plays as the model played it. The key
        // and the collectable lie switched off until the level manager places them.
        if (!o.active && o.kind != ObjKind::ChestKey && o.kind != ObjKind::Collectable) return;
        const glm::vec3 pos(o.x, 0, o.z);
        switch (o.kind) {
            case ObjKind::Enemy:
                Put(Templates::EnemyNumber, pos, EnemyRecord(o).dump(), o.active);
                break;
            case ObjKind::Multiplier: {
                Json j;
                j["myValue"] = o.amount;
                j["canMove"] = o.runner;
                j["isMoving"] = false;
                j["isLastInLevel"] = false;
                j["isFinishlineNumber"] = o.finishLineNumber;
                Put(Templates::EnemyMux, pos, j.dump(), o.active);
                break;
            }
            case ObjKind::SmallEnemy:
                Put(Templates::SmallEnemyNumber, pos, Json{{"myValue", o.value}}.dump());
                break;
            case ObjKind::FireRateGate:
                Put(Templates::Gate, pos, GateRecord(FIRERATE, o).dump());
                break;
            case ObjKind::RangeGate:
                Put(Templates::Gate, pos, GateRecord(RANGE, o).dump());
                break;
            case ObjKind::StairGate:
                Put(Templates::Gate, pos, GateRecord(STAIRGATE, o).dump());
                break;
            case ObjKind::RollGate:
                Put(Templates::Gate, pos, GateRecord(ROLLGATE, o).dump());
                break;
            case ObjKind::MergeGate:
                Put(Templates::Gate, pos, GateRecord(MERGEGATE, o).dump());
                break;
            case ObjKind::JumperGate:
                Put(Templates::Gate, pos, GateRecord(JUMPERGATE, o).dump());
                break;
            case ObjKind::Money:
                Put(Templates::Money, pos);
                break;
            case ObjKind::Wall:
                Put(Templates::Wall, pos);
                break;
            case ObjKind::Block:
                Put(Templates::InGameBlock, pos,
                    Json{{"myValue", o.value}, {"myNumberValue", o.innerValue}}.dump());
                break;
            case ObjKind::BulletFan:
                Put(Templates::ProjectileMultiplier, pos);
                break;
            case ObjKind::Mortar:
                Put(Templates::Mortar, pos,
                    Json{{"hitRequiredToBlast", o.value},
                         {"smallNumberCount", o.innerValue},
                         {"regularNumberCount", o.innerCount}}
                        .dump());
                break;
            case ObjKind::PositiveBomb:
                Put(Templates::PositiveBomb, pos, Json{{"hitRequiredToBlast", o.value}}.dump());
                break;
            case ObjKind::Deadzone:
                Put(Templates::Deadzone, pos);
                break;
            case ObjKind::VelocityChanger:
                Put(Templates::VelocityChanger, pos,
                    Json{{"targetDir", {{"x", o.amount < 0 ? -1.0f : 1.0f}, {"y", 0.0f}, {"z", 0.0f}}},
                         {"speed", std::fabs(o.amount) / kSliderTime},
                         {"changeTime", kSliderTime}}
                        .dump());
                break;
            case ObjKind::JumperPlatform:
                Put(Templates::JumperPlatform, pos,
                    Json{{"jumpPower", 3.0f},
                         {"targetPlatform", {{"x", 0.0f}, {"y", 0.5f}, {"z", o.amount}}}}
                        .dump());
                break;
            case ObjKind::InGameJumper:
                Put(Templates::InGameJumper, pos, Json{{"jumpPower", o.amount}}.dump());
                break;
            case ObjKind::Rail:
                Put(Templates::Rail, pos);
                break;
            case ObjKind::ChestKey:
                Put(Templates::ChestKey, pos, {}, false);
                break;
            case ObjKind::Collectable:
                Put(Templates::CollectableShopItem, pos, {}, false);
                break;
            case ObjKind::Finish:
                Put(Templates::Finish, pos);
                break;
            case ObjKind::FinishBonus:
                Put(Templates::FinishBonus, pos);
                break;
            case ObjKind::FightFinish:
                Put(Templates::FightFinish, pos);
                break;
            case ObjKind::FakePlayer:
                Put(Templates::FakePlayer, pos);
                break;
            case ObjKind::UTube:
                Put(Templates::UTube, pos);
                break;
            case ObjKind::Pipe:
                Put(Templates::Pipe, pos);
                break;
        }
    }
};

// ---- Checking and softening ----

int MarginFor(const RunStart& start) {
    return 1 + start.value / 10;
}

bool Won(const RunResult& r, int margin) {
    return r.reachedEnd && !r.blocked && (r.losses == 0 || r.minAfterLoss >= margin);
}

// Makes the first contact that breaks the margin (or blocks the path) easier. False when there was
// nothing left to soften.
// `blocking`: a path thrown back counts as a fault (the intended path must not be; a careless
// player just bounces off and runs on).
// `pits`: a pit it fell into may be taken out. Careless players keep theirs: running into the pit
// is what the pit is there to teach, and nothing else about it can be made easier.
bool SoftenFirstFault(std::vector<TrackObject>& objects, const RunResult& r, int margin, bool blocking = true,
                      bool pits = true) {
    int culprit = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjectOutcome& o = r.outcomes[i];
        if (!o.touched || (!pits && objects[i].kind == ObjKind::Deadzone)) continue;
        const bool fault =
            (blocking && o.blocked) || (o.valueAfter < o.valueBefore && o.valueAfter < margin);
        if (fault && (culprit < 0 || o.atZ < r.outcomes[culprit].atZ)) culprit = static_cast<int>(i);
    }
    if (culprit < 0) return false;
    TrackObject& o = objects[culprit];
    switch (o.kind) {
        case ObjKind::Enemy:
            if (r.outcomes[culprit].blocked) {
                if (o.shieldHits > 1) {
                    o.shieldHits /= 2;
                } else {
                    o.armored = false;
                }
            } else if (o.value < -1) {
                o.value /= 2;
            } else {
                o.value = 1;
            }
            return true;
        case ObjKind::Multiplier:
            o.amount = o.amount < -10 ? std::trunc(o.amount / 2) : 10.0f;
            return true;
        case ObjKind::Block:
            if (o.value > 1) {
                o.value /= 2;
            } else {
                o.kind = ObjKind::Enemy;
                o.value = std::max(1, o.innerValue);
            }
            return true;
        case ObjKind::JumperGate:
            o.amount = 0;
            return true;
        default:
            o.active = false;
            return true;
    }
}

struct Laid {
    std::vector<TrackObject> objects;
    RunResult result;
    int softenings = 0;
    int margin = 0;
    float carelessShare = 1;
    int carelessSoftenings = 0;
    int carelessHardenings = 0;
    std::vector<Waypoint> lanePath;  // the intended path it was checked on
};

// Runners start further on than where they are met, so before the level starts one may stand in
// something laid there. Such a row stands still where it was to be met instead.
void FreeRunnerStarts(std::vector<TrackObject>& objects) {
    std::vector<float> crowded;
    for (const TrackObject& r : objects) {
        if (!r.runner) continue;
        for (const TrackObject& o : objects) {
            if (o.runner && o.meetZ == r.meetZ) continue;
            if (std::fabs(o.z - r.z) < 1.6f && std::fabs(o.x - r.x) < 1.5f) crowded.push_back(r.meetZ);
        }
    }
    for (TrackObject& r : objects) {
        if (r.runner && std::count(crowded.begin(), crowded.end(), r.meetZ)) {
            r.runner = false;
            r.z = r.meetZ;
        }
    }
}

Laid Check(const GeneratorConfig& cfg, const RunStart& start, std::vector<TrackObject> objects,
           const std::vector<Waypoint>& path, float endZ) {
    FreeRunnerStarts(objects);
    Laid laid;
    laid.margin = MarginFor(start);
    for (int i = 0; i < 400; ++i) {
        laid.result = SimulateRun(cfg.tuning, start, objects, path, endZ);
        if (Won(laid.result, laid.margin)) break;
        if (!SoftenFirstFault(objects, laid.result, laid.margin)) break;
        ++laid.softenings;
    }
    laid.objects = std::move(objects);
    laid.lanePath = path;
    return laid;
}

GeneratedLevel Assemble(const GeneratorConfig& cfg, const TemplateCatalog& catalog, Laid laid,
                        const std::vector<TrackObject>& extras, float roadFrom, float roadTo) {
    GeneratedLevel out;
    Writer w{cfg, catalog, {}};
    w.Road(roadFrom, roadTo);
    std::vector<TrackObject> all = laid.objects;
    all.insert(all.end(), extras.begin(), extras.end());
    // The file lists objects along the track, as a designer would read it.
    std::stable_sort(all.begin(), all.end(),
                     [](const TrackObject& a, const TrackObject& b) { return a.z < b.z; });
    for (const TrackObject& o : all) {
        w.Object(o);
        if ((o.kind == ObjKind::Enemy || o.kind == ObjKind::Block) && o.value < 0 && o.active) {
            out.report.negativeTotal += o.value;
        }
    }
    out.file = std::move(w.file);
    out.report.margin = laid.margin;
    out.report.minAfterLoss = laid.result.minAfterLoss;
    out.report.finalValue = laid.result.finalValue;
    out.report.moneyPickups = laid.result.moneyPickups;
    out.report.softenings = laid.softenings;
    out.report.carelessShare = laid.carelessShare;
    out.report.carelessSoftenings = laid.carelessSoftenings;
    out.report.carelessHardenings = laid.carelessHardenings;
    out.report.won = Won(laid.result, laid.margin);
    out.report.objects = static_cast<int>(out.file.objects.size());
    out.objects = std::move(laid.objects);
    return out;
}

// The kinds every level may hold; a level that brings in a new kind holds only these beside it.
bool IsBasic(Seg s) {
    return s == Seg::Positives || s == Seg::Negatives || s == Seg::Gates || s == Seg::Money;
}

Seg PickSegment(LevelRng& rng, const Kinds& k, int position, bool pressure, Seg lastRelief, bool needGates,
                bool needMoney, const std::vector<Seg>& mustShow, const std::vector<Seg>& introduced,
                bool bombFits) {
    const auto allowed = [&](Seg s) {
        if (position < UnlockPosition(s)) return false;
        if (!introduced.empty() && !IsBasic(s) &&
            std::find(introduced.begin(), introduced.end(), s) == introduced.end())
            return false;
        switch (s) {
            case Seg::Positives:
            case Seg::Negatives:
            case Seg::Runners:
            case Seg::Armored:
                return k.enemy;
            case Seg::Gates:
            case Seg::MovingGate:
                return k.gate;
            case Seg::Money:
                return k.money;
            case Seg::Walls:
                return k.wall && k.enemy;
            case Seg::Multipliers:
                return k.mux;
            case Seg::Block:
                return k.block;
            case Seg::Merge:
                return k.small && k.gate;
            case Seg::Roll:
                return k.roll && k.enemy;
            case Seg::Stair:
                return k.stair;
            case Seg::Mortar:
                return k.mortar;
            case Seg::Bomb:
                return k.bomb && k.enemy && bombFits;
            case Seg::Deadzone:
                return k.deadzone && PitLevel(position);
            case Seg::JumpPad:
                return k.jumpPad && k.enemy;
            case Seg::InPlaceJumper:
                return k.jumper;
            case Seg::Rail:
                return k.rail;
            case Seg::UTube:
                return k.uTube;
            case Seg::Pipe:
                return k.pipe && k.enemy;
            case Seg::Slider:
                return k.slider && k.enemy;
        }
        return false;
    };
    for (Seg s : mustShow) {
        if (IsPressure(s) == pressure && allowed(s)) return s;
    }
    if (!pressure) {
        if (needGates && allowed(Seg::Gates)) return Seg::Gates;
        if (needMoney && allowed(Seg::Money)) return Seg::Money;
        const std::array<Seg, 17> kinds{Seg::Positives, Seg::Gates,   Seg::Money,   Seg::Walls,    Seg::MovingGate,
                                        Seg::Merge,     Seg::Roll,    Seg::Stair,   Seg::Mortar,   Seg::Bomb,
                                        Seg::Deadzone,  Seg::JumpPad, Seg::InPlaceJumper, Seg::Rail, Seg::UTube,
                                        Seg::Pipe,      Seg::Slider};
        std::array<float, 17> w{3.0f, 2.5f, 2.0f, 1.2f, 1.0f, 1.0f, 0.6f, 0.6f, 0.5f,
                                0.5f, 0.6f, 0.6f, 0.4f, 0.5f, 0.6f, 0.5f, 0.5f};
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (!allowed(kinds[i]) || (kinds[i] == lastRelief && kinds[i] != Seg::Positives)) w[i] = 0;
        }
        return kinds[rng.Pick(w)];
    }
    const std::array<Seg, 5> kinds{Seg::Negatives, Seg::Runners, Seg::Armored, Seg::Multipliers, Seg::Block};
    std::array<float, 5> w{4.0f, 1.2f, 1.2f, 1.0f, 1.0f};
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (!allowed(kinds[i])) w[i] = 0;
    }
    return kinds[rng.Pick(w)];
}

// The careless players the run model lets loose on a level, as lane paths: kCarelessModelRuns
// seeded plans, or kGentleCarelessRuns where every one is to get through (`target` 1).
std::vector<std::vector<Waypoint>> CarelessPaths(const GeneratorConfig& cfg, float endZ, uint64_t seed, float target) {
    const int runs = target >= 1 ? kGentleCarelessRuns : kCarelessModelRuns;
    std::vector<std::vector<Waypoint>> paths;
    for (int k = 0; k < runs; ++k) {
        const uint64_t planSeed = LevelRng::Stream(seed, static_cast<uint64_t>(k)).NextU64();
        paths.push_back(CarelessPath(CarelessPlan(planSeed, endZ / cfg.tuning.runSpeed + 1, cfg.tuning.clamp),
                                     cfg.tuning.runSpeed));
    }
    return paths;
}
// A careless path is the game's own to the frame (careless_player.h): every shot it fires counts
// and its contacts are the boxes' own.
RunTuning CarelessTuning(const GeneratorConfig& cfg) {
    RunTuning tuning = cfg.tuning;
    tuning.shotEfficiency = 1;
    tuning.steeringSlack = 0;
    return tuning;
}

// A careless run counts as through when it reaches the finish with twice the intended path's
// margin left after its losses. Softening stops as soon as enough of the model's runs get through,
// so a run that only scrapes through in the model stands for others that do not: measured on fresh
// plans, levels softened to a bare finish let a tenth fewer of them through than the model's own.
// Where every run is to get through (`target` 1) the plans are many instead: a margin on a fresh
// player's value would leave no negative number standing.
int CarelessMargin(const RunStart& start, float target) {
    return target >= 1 ? 0 : 2 * MarginFor(start);
}
bool CarelessThrough(const RunResult& r, const RunStart& start, float target) {
    return r.reachedEnd && (r.losses == 0 || r.minAfterLoss >= CarelessMargin(start, target));
}

// Softens what kills careless players in the run model, earliest first, until `target` of the
// seeded plans get through (or nothing is left to soften). Softening only
// raises values, so a plan once through stays through and only the losing ones are run again. The
// intended path only gets easier.
void CarelessCheck(const GeneratorConfig& cfg, const RunStart& start, Laid& laid, float endZ, uint64_t seed,
                   float target) {
    const RunTuning tuning = CarelessTuning(cfg);
    std::vector<std::vector<Waypoint>> losing = CarelessPaths(cfg, endZ, seed, target);
    const int runs = static_cast<int>(losing.size());
    for (int i = 0;; ++i) {
        // The losing runs by where they were lost, earliest first.
        std::vector<std::pair<float, RunResult>> lost;
        std::erase_if(losing, [&](const std::vector<Waypoint>& path) {
            RunResult r = SimulateRun(tuning, start, laid.objects, path, endZ);
            if (CarelessThrough(r, start, target)) return true;
            float at = std::numeric_limits<float>::max();
            for (const ObjectOutcome& o : r.outcomes) {
                if (o.touched && o.valueAfter < 0) at = std::min(at, o.atZ);
            }
            lost.emplace_back(at, std::move(r));
            return false;
        });
        std::stable_sort(lost.begin(), lost.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        laid.carelessShare = static_cast<float>(runs - static_cast<int>(losing.size())) / static_cast<float>(runs);
        if (laid.carelessShare + 1e-4f >= target || lost.empty() || i >= 300) return;
        // A run lost in a pit has nothing to soften: the next one is softened instead.
        const auto softened = std::find_if(lost.begin(), lost.end(), [&](const auto& l) {
            return SoftenFirstFault(laid.objects, l.second, CarelessMargin(start, target), false, false);
        });
        if (softened == lost.end()) return;
        ++laid.carelessSoftenings;
    }
}

// The other way round: a level that lets more careless players through than its place in the
// game asks (by more than one model run) makes its wrong choices dearer. Every negative number the
// intended path does not meet costs a quarter more a step, until the share is down to the target
// or kMaxHardenings steps are taken. The intended path never meets them, so it plays as before;
// should it not (a number it shoots on the way), the level stays as it was.
constexpr int kMaxHardenings = 6;
void HardenForCareless(const GeneratorConfig& cfg, const RunStart& start, Laid& laid, float endZ, uint64_t seed,
                       float target) {
    const RunTuning tuning = CarelessTuning(cfg);
    const std::vector<std::vector<Waypoint>> paths = CarelessPaths(cfg, endZ, seed, target);
    const std::vector<TrackObject> before = laid.objects;
    const RunResult intended = SimulateRun(cfg.tuning, start, laid.objects, laid.lanePath, endZ);
    const auto share = [&] {
        int through = 0;
        for (const std::vector<Waypoint>& path : paths)
            through += CarelessThrough(SimulateRun(tuning, start, laid.objects, path, endZ), start, target) ? 1 : 0;
        return static_cast<float>(through) / static_cast<float>(paths.size());
    };
    const float slack = 1.0f / static_cast<float>(paths.size());
    float now = laid.carelessShare;
    int steps = 0;
    while (now > target + slack + 1e-4f && steps < kMaxHardenings) {
        const std::vector<TrackObject> last = laid.objects;
        bool any = false;
        for (size_t i = 0; i < laid.objects.size(); ++i) {
            TrackObject& o = laid.objects[i];
            if (o.kind != ObjKind::Enemy || !o.active || o.value >= 0 || intended.outcomes[i].touched) continue;
            o.value = o.value * 5 / 4 - 1;
            any = true;
        }
        if (!any) break;
        // A step that would leave the share further from the target than it is is not taken.
        const float after = share();
        if (std::fabs(after - target) >= now - target) {
            laid.objects = last;
            break;
        }
        ++steps;
        now = after;
    }
    if (steps == 0) return;
    const RunResult again = SimulateRun(cfg.tuning, start, laid.objects, laid.lanePath, endZ);
    if (Won(again, laid.margin) != Won(intended, laid.margin) || again.finalValue != intended.finalValue) {
        laid.objects = before;
        return;
    }
    laid.result = again;
    laid.carelessShare = now;
    laid.carelessHardenings = steps;
}

GeneratedLevel GenerateRegular(const GeneratorConfig& cfg, const TemplateCatalog& catalog, const Kinds& kinds,
                               int asset, int position, int count, const RunStart& start) {
    LevelRng rng = LevelRng::Stream(cfg.seed, static_cast<uint64_t>(asset) + 1);
    Builder b(cfg, kinds, rng);
    b.start = start;
    b.position = position;
    b.d = DifficultyAt(position, count);
    const float length = TrackLengthAt(position, count, cfg.roadPieceLength);
    b.length = length;

    // A level that brings in a kind shows it alone (beside the basic kinds), a little easier.
    std::vector<Seg> mustShow;
    for (Seg s : {Seg::Gates, Seg::Money, Seg::Walls, Seg::MovingGate, Seg::Runners, Seg::Stair, Seg::Armored,
                  Seg::Merge, Seg::Multipliers, Seg::Deadzone, Seg::Block, Seg::Roll, Seg::Mortar, Seg::Bomb,
                  Seg::JumpPad, Seg::InPlaceJumper, Seg::Rail, Seg::UTube, Seg::Pipe, Seg::Slider}) {
        if (UnlockPosition(s) == position) mustShow.push_back(s);
    }
    for (Seg s : {Seg::Deadzone, Seg::Bomb}) {
        const bool due = s == Seg::Deadzone ? PitLevel(position) : BombLevel(position);
        if (due && std::find(mustShow.begin(), mustShow.end(), s) == mustShow.end()) mustShow.push_back(s);
    }
    std::vector<Seg> introduced;
    for (Seg s : mustShow) {
        if (!IsBasic(s)) introduced.push_back(s);
    }
    if (!introduced.empty()) b.d = std::max(0.0f, b.d - 0.05f);
    float bombRow = -1;  // where the rocket of a bomb laid before will burst

    std::vector<TrackObject> extras;
    bool keyPlaced = !kinds.key, collectablePlaced = !kinds.collectable;
    float prevEnd = 4;
    float z = kFirstSegmentZ;
    bool pressureNext = false;
    bool first = true;
    bool positivesNext = false;
    bool haveGates = false, haveMoney = false;
    Seg lastRelief = Seg::Positives;
    while (true) {
        // The key and the collectable (inactive until the level manager places them) lie on the
        // intended path between segments, where nothing else is.
        if (!keyPlaced && z > 0.4f * length) {
            extras.push_back({.kind = ObjKind::ChestKey, .x = b.lane, .z = prevEnd + 2.0f, .active = false});
            keyPlaced = true;
        }
        if (!collectablePlaced && z > 0.7f * length) {
            extras.push_back(
                {.kind = ObjKind::Collectable, .x = b.lane, .z = prevEnd + 2.0f, .active = false});
            collectablePlaced = true;
        }
        Seg s;
        const bool bombFits = bombRow < 0 && z + kBombFlight + 1 <= length - kFinishRunUp;
        const bool bombDue = std::find(mustShow.begin(), mustShow.end(), Seg::Bomb) != mustShow.end();
        if (first && kinds.bomb && kinds.enemy && bombDue && bombFits) {
            s = Seg::Bomb;  // a bomb's level opens with it, the one place its flight fits
            positivesNext = true;
        } else if ((first || positivesNext) && kinds.enemy) {
            s = Seg::Positives;  // every level opens with something to collect (after its bomb)
            positivesNext = false;
        } else {
            s = PickSegment(rng, kinds, position, pressureNext && kinds.enemy, lastRelief,
                            !haveGates && position >= 1 && z > 0.3f * length, !haveMoney && z > 0.5f * length,
                            mustShow, introduced, bombFits);
        }
        // The row a bomb's rocket is meant for comes where the rocket bursts: nothing else may
        // reach that far first.
        bool bombTarget = false;
        if (bombRow > 0 && z + Depth(s, cfg.tuning) + 2.0f > bombRow - kBombRadius) {
            s = Seg::Negatives;
            z = std::max(z, bombRow);
            bombTarget = true;
            bombRow = 0;
        }
        // Nothing starts that would not end before the finish's run-up; a long segment that does
        // not fit gives way to a short one.
        const float room = length - kFinishRunUp - z;
        if (room < 3.5f) break;
        if (Depth(s, cfg.tuning) > room) {
            if (!kinds.enemy) break;
            s = Seg::Negatives;
        }
        // The gates come before a ride as long as the pipe: it would leave no room for them.
        if (s == Seg::Pipe && !haveGates && position >= 1 && kinds.gate) s = Seg::Gates;
        std::erase(mustShow, s);
        first = false;
        float end = z;
        switch (s) {
            case Seg::Positives:
                end = b.Positives(z, prevEnd);
                break;
            case Seg::Negatives:
                end = b.Negatives(z, prevEnd, false, bombTarget);
                break;
            case Seg::Runners:
                end = b.Negatives(z, prevEnd, true);
                break;
            case Seg::Gates:
                end = b.Gates(z, prevEnd);
                break;
            case Seg::MovingGate:
                end = b.MovingGate(z);
                break;
            case Seg::Money:
                end = b.Money(z, prevEnd);
                break;
            case Seg::Walls:
                end = b.Walls(z, prevEnd);
                break;
            // The shield has to be shot away and sink before the player gets there: a longer run-up.
            case Seg::Armored:
                end = b.Armored(z + 5, prevEnd);
                break;
            case Seg::Multipliers:
                end = b.Multipliers(z, prevEnd);
                break;
            case Seg::Block:
                end = b.Block(z, prevEnd);
                break;
            case Seg::Merge:
                end = b.Merge(z, prevEnd);
                break;
            case Seg::Roll:
                end = b.Roll(z, prevEnd);
                break;
            case Seg::Stair:
                end = b.Stair(z);
                break;
            case Seg::Mortar:
                end = b.Mortar(z, prevEnd);
                break;
            case Seg::Bomb:
                end = b.Bomb(z, prevEnd);
                bombRow = z + kBombFlight;
                break;
            case Seg::Deadzone:
                end = b.Deadzone(z, prevEnd);
                break;
            case Seg::JumpPad:
                end = b.JumpPad(z, prevEnd);
                break;
            case Seg::InPlaceJumper:
                end = b.InPlaceJumper(z, prevEnd);
                break;
            case Seg::Rail:
                end = b.Rail(z, prevEnd);
                break;
            case Seg::UTube:
                end = b.UTube(z, prevEnd);
                break;
            case Seg::Pipe:
                end = b.Pipe(z, prevEnd);
                break;
            case Seg::Slider:
                end = b.Slider(z, prevEnd);
                break;
        }
        haveGates = haveGates || s == Seg::Gates;
        haveMoney = haveMoney || s == Seg::Money;
        if (!IsPressure(s)) lastRelief = s;
        // Mostly one after the other; harder levels sometimes put two pressures in a row.
        pressureNext = IsPressure(s) ? rng.Chance(0.35f * b.d) : true;
        prevEnd = end;
        z = end + b.Gap();
    }
    // The model always ends at a finish (it merges the stack there); the file has one when the
    // template exists.
    b.Add({.kind = ObjKind::Finish, .x = 0, .z = length});

    Laid laid = Check(cfg, start, std::move(b.objects), b.path, length + 1);
    const uint64_t carelessSeed = LevelRng::Stream(cfg.seed, 300000 + static_cast<uint64_t>(asset)).NextU64();
    CarelessCheck(cfg, start, laid, length + 1, carelessSeed, CarelessTargetAt(position, count));
    HardenForCareless(cfg, start, laid, length + 1, carelessSeed, CarelessTargetAt(position, count));
    GeneratedLevel level =
        Assemble(cfg, catalog, std::move(laid), extras, -cfg.roadPieceLength, length + cfg.roadPieceLength);
    level.report.path = LevelPath(asset);
    level.report.asset = asset;
    level.report.position = position;
    level.report.difficulty = b.d;
    level.report.length = length;
    level.report.start = start;
    level.report.lanePlan = b.path;
    return level;
}

// The bonus level: a fast-firing run (the bonus level sets fire interval 0.08 and range 3) over
// money and positive numbers, good gates only, ending at the money shower.
GeneratedLevel GenerateBonus(const GeneratorConfig& cfg, const TemplateCatalog& catalog, const Kinds& kinds,
                             RunStart start) {
    LevelRng rng = LevelRng::Stream(cfg.seed, 100001);
    start.fireRate = 0.08f;
    start.range = 3.0f;
    Builder b(cfg, kinds, rng);
    b.start = start;
    b.d = 0.3f;
    const float length = 120;
    float prevEnd = 4, z = kFirstSegmentZ;
    for (int i = 0; z + 8 < length - kFinishRunUp; ++i) {
        float end = z;
        const int kind = i % 3;
        if (kind == 1 && kinds.gate) {
            const float gx = cfg.tuning.gateHalfWidth;
            const int side = rng.Int(0, 1);
            TrackObject fr = b.GateObject(FIRERATE, b.GoodAmount(FIRERATE), side ? gx : -gx, z);
            TrackObject rg = b.GateObject(RANGE, b.GoodAmount(RANGE), side ? -gx : gx, z);
            fr.group = rg.group = b.groups++;
            b.HeadFor(prevEnd + kLaneChangeLead, fr.x);
            b.Add(fr);
            b.Add(rg);
        } else if (kind == 2 && kinds.money) {
            // Money across all three lanes: wherever the finger goes, it pays.
            const int n = rng.Int(4, 6);
            for (float x : kLanes3) {
                for (int k = 0; k < n; ++k) b.Add({.kind = ObjKind::Money, .x = x, .z = z + 1.6f * k});
            }
            end = z + 1.6f * (n - 1);
        } else if (kinds.enemy) {
            end = b.Positives(z, prevEnd);
        }
        prevEnd = end;
        z = end + 7;
    }
    std::vector<TrackObject> extras;
    b.Add({.kind = kinds.finishBonus || !kinds.finish ? ObjKind::FinishBonus : ObjKind::Finish,
           .x = 0,
           .z = length});
    Laid laid = Check(cfg, start, std::move(b.objects), b.path, length + 1);
    GeneratedLevel level =
        Assemble(cfg, catalog, std::move(laid), extras, -cfg.roadPieceLength, length + cfg.roadPieceLength);
    level.report.path = std::string(kBonusLevelPath);
    level.report.length = length;
    level.report.start = start;
    return level;
}

// The fight level's layout. Two runners race side by side, each on a half of the road: the player
// where the scene puts it (x = 0), the opponent one half-road to its left. Each steers within
// +-kFightReach of its lane's middle, and each lane holds its own copy of the same pairs of numbers,
// one on either side of that middle. Numbers grow a character step per digit, plus one for a minus
// and one for the currency symbol behind them; two numbers side by side must keep a gap between
// their widest values, or they read as one number.
constexpr float kFightRoadWidth = 7.0f;        // a road piece's width
constexpr float kFightReach = Halvex::Tools::Player::PlayerMovementController::kFightSwipeClamp;
constexpr float kEnemyCharStep = 0.4f;         // an enemy number's row steps 0.4 a character
constexpr float kRunnerCharStep = 0.4f * 1.3f;  // a runner's number is drawn 1.3 times larger
constexpr float kNumberGap = 0.4f;             // the least space between numbers side by side

int NumberChars(int64_t v) {
    int chars = v < 0 ? 2 : 1;  // the minus sign, the currency symbol
    for (int64_t a = v < 0 ? -v : v; ; a /= 10) {
        ++chars;
        if (a < 10) break;
    }
    return chars;
}

// Lays the duel's rows with the pairs `pairSpacing` apart in each lane.
Laid LayFightRows(const GeneratorConfig& cfg, const Kinds& kinds, const RunStart& start, float pairSpacing,
                  float finishZ) {
    LevelRng rng = LevelRng::Stream(cfg.seed, 100002);
    const float side = pairSpacing / 2;
    Builder b(cfg, kinds, rng);
    b.start = start;
    b.d = 0.35f;
    b.HeadFor(0, -std::min(side, kFightReach));
    if (kinds.enemy) {
        int i = 0;
        for (float z = 12; z < finishZ - 10; z += 9, ++i) {
            const int v = b.ValueAt(z - 1);
            if (i % 2 == 0) {
                b.Add({.kind = ObjKind::Enemy, .x = -side, .z = z, .value = b.Positive(v)});
                b.Add({.kind = ObjKind::Enemy, .x = side, .z = z, .value = b.Positive(v, 0.5f)});
                continue;
            }
            const int ia = b.Add({.kind = ObjKind::Enemy, .x = -side, .z = z, .value = -1});
            const int ic = b.Add({.kind = ObjKind::Enemy, .x = side, .z = z, .value = -1});
            RunResult r = b.Simulate(z + 1);
            b.objects[ia].value = b.IntendedNegative(r.outcomes[ia].shots, r.outcomes[ia].valueBefore);
            b.objects[ic].value =
                b.WorseNegative(r.outcomes[ia].shots, r.outcomes[ia].valueBefore, b.objects[ia].value);
        }
    }
    // Without the duel's own finish the plain one ends the level.
    b.Add({.kind = kinds.fightFinish || !kinds.finish ? ObjKind::FightFinish : ObjKind::Finish,
           .x = 0,
           .z = finishZ});
    return Check(cfg, start, std::move(b.objects), b.path, finishZ + 1);
}

// The widest each of the duel's numbers gets, in characters: an enemy's value rises by every bullet
// it takes, on whichever side of the pair a runner keeps to; a runner's value is at most what the
// best number of every row adds up to.
struct FightWidths {
    int enemyChars = 0;
    int runnerChars = 0;
};
FightWidths WidestFightNumbers(const GeneratorConfig& cfg, const RunStart& start, const Laid& laid,
                               float endZ) {
    std::vector<RunResult> runs;
    for (float x : {-kFightReach, kFightReach})
        runs.push_back(SimulateRun(cfg.tuning, start, laid.objects, {{0, x}}, endZ));
    FightWidths w;
    std::map<float, int64_t> bestOfRow;
    for (size_t i = 0; i < laid.objects.size(); ++i) {
        const TrackObject& o = laid.objects[i];
        if (o.kind != ObjKind::Enemy) continue;
        float shots = 0;
        for (const RunResult& r : runs) shots = std::max(shots, r.outcomes[i].shots);
        const int64_t raised = o.value + static_cast<int64_t>(std::ceil(shots)) * std::max(1, start.bulletValue);
        w.enemyChars = std::max({w.enemyChars, NumberChars(o.value), NumberChars(raised)});
        int64_t& best = bestOfRow[o.z];
        best = std::max(best, std::max<int64_t>(0, raised));
    }
    int64_t most = std::max(0, start.value);
    for (const auto& [z, best] : bestOfRow) most += best;
    w.runnerChars = NumberChars(most);
    return w;
}

// The fight level: a short duel. The player (value 0 in a fight, steering within +-0.8) and the
// opponent run side by side over the same numbers; whoever has more at the finish wins.
GeneratedLevel GenerateFight(const GeneratorConfig& cfg, const TemplateCatalog& catalog, const Kinds& kinds,
                             RunStart start) {
    start.value = 0;
    constexpr float kFinishZ = 70;
    // A pair stands at the edges of a runner's reach, so steering fully to one side meets one of
    // them, unless their widest values need the pair further apart.
    float pairSpacing = 2 * kFightReach;
    Laid laid = LayFightRows(cfg, kinds, start, pairSpacing, kFinishZ);
    FightWidths widths = WidestFightNumbers(cfg, start, laid, kFinishZ + 1);
    for (int pass = 0; pass < 4; ++pass) {
        const float needed = kEnemyCharStep * static_cast<float>(widths.enemyChars) + kNumberGap;
        if (needed <= pairSpacing) break;
        pairSpacing = needed;
        laid = LayFightRows(cfg, kinds, start, pairSpacing, kFinishZ);
        widths = WidestFightNumbers(cfg, start, laid, kFinishZ + 1);
    }
    // The lanes are half a road apart, further when their pairs or the runners' numbers need it.
    const float laneSpacing =
        std::max({kFightRoadWidth / 2,
                  pairSpacing + kEnemyCharStep * static_cast<float>(widths.enemyChars) + kNumberGap,
                  2 * kFightReach + kRunnerCharStep * static_cast<float>(widths.runnerChars) + kNumberGap});
    const float opponentX = -laneSpacing;
    // The opponent runs over a copy of the checked numbers.
    std::vector<TrackObject> extras;
    if (kinds.fakePlayer) {
        extras.push_back({.kind = ObjKind::FakePlayer, .x = opponentX, .z = 0});
        // The opponent's own finish: a runner switches off the finish it crosses.
        if (kinds.fightFinish) extras.push_back({.kind = ObjKind::FightFinish, .x = opponentX, .z = kFinishZ});
        for (const TrackObject& o : laid.objects) {
            if (o.kind != ObjKind::Enemy) continue;
            TrackObject copy = o;
            copy.x += opponentX;
            extras.push_back(copy);
        }
    }
    GeneratedLevel level =
        Assemble(cfg, catalog, std::move(laid), extras, -cfg.roadPieceLength, kFinishZ + cfg.roadPieceLength);
    // The road runs between the two lanes, one half under each runner, widened when the outer
    // numbers of the pairs would stand over its edges.
    if (kinds.fakePlayer) {
        const float span = laneSpacing + pairSpacing + kEnemyCharStep * static_cast<float>(widths.enemyChars);
        const float widen = std::max(1.0f, span / kFightRoadWidth);
        for (LevelEntry& e : level.file.objects) {
            if (e.templateName != Templates::Road) continue;
            e.root.position.x = opponentX / 2;
            e.root.scale.x = widen;
        }
    }
    level.report.path = std::string(kFightLevelPath);
    level.report.length = kFinishZ;
    level.report.start = start;
    return level;
}

}  // namespace

GeneratedSet GenerateAll(const GeneratorConfig& config, const TemplateCatalog& catalog) {
    const Kinds kinds(catalog);
    const PlayOrder order = PlayOrder::FromLevelSort(config.levelSort, config.assetCount);
    EconomyModel economy(config.prices);
    std::vector<GeneratedLevel> byAsset(config.assetCount);
    for (int p = 0; p < order.count(); ++p) {
        const int asset = order.assetAt(p);
        GeneratedLevel level =
            GenerateRegular(config, catalog, kinds, asset, p, order.count(), economy.Start(config.tuning));
        level.report.strength = economy.strength();
        economy.FinishLevel(level.report.moneyPickups, level.report.finalValue);
        byAsset[asset] = std::move(level);
    }
    GeneratedSet set;
    set.levels = std::move(byAsset);
    // The special levels are offered from the first levels on: laid out for an early player.
    EconomyModel early(config.prices);
    set.levels.push_back(GenerateBonus(config, catalog, kinds, early.Start(config.tuning)));
    set.levels.push_back(GenerateFight(config, catalog, kinds, early.Start(config.tuning)));
    return set;
}

}  // namespace dd::levels
