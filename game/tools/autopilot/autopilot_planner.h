// autopilot_planner: where the built-in player steers, decided from what lies ahead.
//
// The autopilot (autopilot.h) looks down the track, turns every object within sight into a
// Sighting (where it stands across the track, how far ahead, what running into it would do) and
// asks PlanLane for the sideways position to head for. The planner tries candidate positions
// across the track; for each it walks the sightings that a body there would touch, nearest first,
// and keeps the value the player would end with, what the gates it passes are worth and what
// obstacles it hits. A path whose value drops below zero loses to any path that survives. The
// planner looks only at numbers, so it is tested without a scene.
#pragma once

#include <span>

namespace Halvex::Scripts::Main {

struct Sighting {
    enum class Kind {
        Enemy,         // a passable enemy number: adds `value`
        Multiplier,    // a multiplier enemy: `value` percent (negative divides)
        FireRateGate,  // `value` fire-rate points (positive shortens the interval)
        RangeGate,     // `value` range points
        ValueGate,     // a jumper or finish gate: passable from `value` on, else it throws the player back
        OtherGate,     // stair, roll and merge gates, a pipe's mouth: harmless
        Money,         // a money piece
        Obstacle,      // a shield, wall or block that throws the player back
        Block,         // a level-end block of `value`: shot open it is passed, else the run ends there
        ReturnTube,    // a U-tube's open mouth: bullets shot into it come back into the value
        TrackBlock,    // a block on the track of `value` with an enemy of `inner` inside: shot open, the
                       // enemy drops out in its place; standing, it throws the player back
        Deadzone,      // a pit: running into it ends the run
        Pickup,        // a chest key or a collectable shop item: worth nothing to the value
        Ride,          // a trampoline or a rail: carries the number on, its value as it was
    };
    Kind kind = Kind::Enemy;
    float x = 0;  // centre across the track (world x)
    float halfWidth = 0.5f;
    // Half its depth along the track, for what is deeper than a number (a pit, a track block): the
    // body overlaps it from `ahead` - halfDepth - bodyHalfDepth to `ahead` + halfDepth +
    // bodyHalfDepth. 0 for a number's depth or less.
    float halfDepth = 0;
    float ahead = 0;  // distance ahead of the body along the track (a little below 0: beside it)
    float value = 0;
    bool shootable = false;  // bullets raise its value (a plain enemy number)
    float inner = 0;         // a track block's enemy number
};

struct PlannerInput {
    float bodyX = 0;  // where the body is now
    float clamp = 3;  // the body's sideways limit
    float bodyHalfWidth = 0.4f;
    float bodyHalfDepth = 0.3f;
    // Extra room kept from the edge of anything it means to miss (and taken when it means to hit):
    // a pick-up spins and punches the body, which widens its box for a moment.
    float margin = 0.25f;
    int myValue = 0;
    int myBulletValue = 1;
    float fireRate = 0.3f;   // seconds between shots
    float bulletReach = 10;  // how far ahead a bullet counts (its speed times its range)
    float runSpeed = 10;     // units per second forward
    float sideSpeed = 12;    // units per second sideways at most
};

struct LanePlan {
    float targetX = 0;
    float score = 0;
    bool survives = true;
};

// `ahead` must be ordered nearest first (the value met later depends on what came before).
// Candidate positions are taken every `step` units across [-clamp, clamp], plus the current one.
LanePlan PlanLane(const PlannerInput& in, std::span<const Sighting> ahead, float step = 0.25f);

// The score of heading for one candidate position (what PlanLane compares): the body gets there at
// sideSpeed, so what stands near on the way is met where the body will be when it gets there.
// `survives` is set false when the value would drop below zero on the way.
float ScoreLane(const PlannerInput& in, std::span<const Sighting> ahead, float x, bool& survives);

}  // namespace Halvex::Scripts::Main
