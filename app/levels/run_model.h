// run_model: a small model of one run along a track, used by the level generator to choose enemy
// values and to prove that a level can be won by the player it is meant for.
//
// The model plays the "intended path": the player runs along +z at a fixed speed, holds the lane
// of each stretch of the track (a list of waypoints) and fires straight ahead at its fire
// interval. A shot hits the nearest object ahead in its lane that takes bullets (enemy numbers,
// multipliers, small numbers, fire-rate / range / stair gates, blocks, shields) if it lies within
// the bullet's reach (bullet speed × range); a projectile multiplier it passes on the way sends the
// fan of the run rules on, each fan bullet hitting the nearest such object on its line within its
// reach, while the multiplier is still open (it shuts as the player comes near). Running into an object applies the game's contact
// rule for its kind: enemy values add, multipliers multiply or divide (truncated), gates change
// the fire interval and range with the game's clamps, money adds to the level's money, a roll
// gate stops the firing for the rolling stretch, a merge gate (or the finish) adds the stacked
// small numbers. An armoured enemy whose shield still stands, or a block with value left, throws
// the player back: the model counts that as the path being blocked — also when the shield broke
// too shortly before the player got there, since a broken shield takes a moment to sink away.
//
// It errs on the player's side of caution where real play is uncertain:
//  - only `shotEfficiency` of the shots are counted (the finger drifts, bullets meet something
//    else first), and shots at objects closer than `minShotDistance` are dropped (the bullet would
//    arrive after the contact);
//  - a moving gate is never assumed caught, but is assumed to soak up shots in its lane;
//  - runners are met where their run takes them: 60 units over 40 s, eased out (quadratic), the
//    way the enemy's move tween runs.
// Everything is deterministic and numbers only: no scene is needed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dd::levels {

// The numbers of the run that levels are laid out for. The defaults are the run templates' own
// (the level tool reads them from the templates it builds).
struct RunTuning {
    float runSpeed = 7;            // player's forward speed, units per second (350 x the 0.02 s step)
    float bulletSpeed = 25;        // units per second (1250 x the step)
    float baseFireRate = 0.3f;     // seconds between shots before upgrades and gates
    float baseRange = 1.0f;        // bullet lifetime in seconds before upgrades and gates
    float clamp = 3;               // the body's sideways limit
    float swipeSensitivity = 1;    // a drag moves the body frame time x pixels x this
    float bodyHalfWidth = 0.55f;   // the player's contact half width
    float bodyHalfDepth = 0.3f;    // and half its depth along the track
    float enemyHalfWidth = 0.65f;  // an enemy number's contact half width
    float gateHalfWidth = 0.75f;   // one gate; a pair stands side by side, centres 1.5 apart
    float moneyHalfWidth = 0.4f;
    float fanHalfWidth = 0.8f;  // a projectile multiplier's trigger
    float blockHalfWidth = 0.75f;
    float launcherHalfWidth = 0.75f;    // a mortar or a positive bomb
    float launcherSinkDistance = 2.0f;  // a launcher sinks when the player comes this near
    float deadzoneHalfWidth = 1.5f;
    float deadzoneHalfDepth = 1.5f;
    float jumpPadHalfWidth = 1.0f;
    float wallHalfWidth = 1.4f;   // one side of a wall (its sides stand at x = +-1.6)
    float runnerDistance = 60;    // a running enemy covers 60 units in 40 s, with the tween's
    float runnerTime = 40;        // default easing (fast first, slowing down); then it is hidden
    float rollLength = 22;        // the roll finisher stands this far past a roll gate
    int shieldPieces = 20;        // pieces of an armoured enemy's shield
    int shieldBreakAt = 15;       // the shield drops when at most this many remain
    float shieldDropTime = 0.5f;  // a broken shield sinks this long and still throws the player
                                  // back meanwhile; a broken block's number drops as long
    float uTubeMouthX = -1.1f;    // the U-tube's mouth beside its centre, and its half width
    float uTubeMouthHalfWidth = 0.45f;
    float uTubeShutDistance = 4;    // the mouth shuts once the player is this near
    float uTubeReturnTime = 3.25f;  // a bullet's way round (1.25 s) and its chase back at the most
    float pipeMouthHalfWidth = 0.8f;
    float pipeLength = 14;      // how far along the track the pipe's path reaches
    float pipePathLength = 15;  // the path's own length, ridden at the run rules' pipe speed

    // Model caution (see the header comment).
    float shotEfficiency = 0.75f;
    float minShotDistance = 1.0f;
    // Where the model's steering and the real one may part: a harmful object is touched from this
    // much further away than the boxes say, a helpful one only from this much nearer. A path that
    // is the real one to the frame (a careless player's plan) plays with none.
    float steeringSlack = 0.15f;
};

enum class ObjKind {
    Enemy,         // EnemyNumber: value adds on contact, bullets add their damage
    Multiplier,    // EnemyMux: `amount` percent
    SmallEnemy,    // joins the stack; merged by a merge gate or at the finish
    FireRateGate,  // `amount` fire-rate points
    RangeGate,     // `amount` range points
    StairGate,     // `value` stairs, one per bullet
    RollGate,      // rolling form: no firing for rollLength units
    MergeGate,     // adds the stack to the value
    JumperGate,    // passable from `amount` on; otherwise throws the player back
    Money,
    Wall,
    Block,      // InGameBlock: `value` shot down, then `innerValue` drops out as an enemy
    BulletFan,  // ProjectileMultiplier: each bullet through it sends the run rules' fan on behind it
    UTube,      // bullets into its mouth (uTubeMouthX beside `x`) come back into the value
    Pipe,       // its mouth at `x`: the number rides over the next pipeLength units, no firing,
                // and slides on down the middle of the road (both at the run rules' pace)
    Mortar,        // soaks up the shots in its lane; the numbers it fires are not counted on
    PositiveBomb,  // soaks up `value` shots, then its rocket turns a row 100 units on positive
                   // (not counted on either); both sink when the player comes within 2 units
    Deadzone,      // a pit: running into it fails the level
    ChestKey,
    Collectable,
    JumperPlatform,  // a jump pad: throws the player `amount` units on; nothing on the way is met and
                     // no shot is counted in the air
    InGameJumper,    // throws the digits up in place (`amount` the height) while the run goes on
    Rail,            // a rail ridden for `amount` units
    VelocityChanger, // a pad sliding `amount` across the road at the start; nothing is met on it
    Finish,
    FinishBonus,
    FightFinish,
    FakePlayer,
};

// Objects that stand on the road at the player's height and are met by contact.
struct TrackObject {
    ObjKind kind = ObjKind::Enemy;
    float x = 0;
    float z = 0;
    int value = 0;       // enemy, small number, block, stair count, bullets a launcher needs
    float amount = 0;    // gate points, multiplier percent, jumper threshold
    int innerValue = 0;  // a block's enemy number; a mortar's small numbers
    int innerCount = 0;  // a mortar's regular numbers
    bool armored = false;
    int shieldHits = 0;   // hitRequiredToBreakShield
    bool runner = false;  // runs toward the player once play starts
    float meetZ = 0;      // a runner: where the layout means it to be met
    bool moving = false;  // a gate that moves side to side
    float moveClamp = 0;
    bool finishLineNumber = false;
    bool active = true;
    int group = -1;  // gates standing side by side: passing one switches the others off
};

struct Waypoint {
    float z = 0;  // from here the player moves over to x, which it reaches `transit` units later
    float x = 0;
    float transit = -1;  // this move's own transit, when it has one (>= 0); else the path's
};

// The player's strength at the start of a run.
struct RunStart {
    int value = 0;
    int bulletValue = 1;
    float fireRate = 0.3f;
    float range = 0.5f;
};

struct ObjectOutcome {
    float shots = 0;       // counted bullets it took (fractions: see shotEfficiency)
    bool touched = false;  // the player ran into it
    int valueBefore = 0;   // the player's value just before the contact (or when passed by)
    int valueAfter = 0;    // and just after it
    float atZ = -1;        // where the player was when it met the object (-1: never)
    bool blocked = false;  // it threw the player back
};

struct RunResult {
    bool blocked = false;     // the path ran into something that throws the player back
    bool reachedEnd = false;  // the run reached `endZ` (or a finish) with a value of 0 or more
    int minValue = 0;         // lowest value after any contact (the start value before any)
    int minAfterLoss = 0;     // lowest value right after a contact that lowered it (the final
                              // value when nothing did)
    int losses = 0;           // contacts that lowered the value
    int finalValue = 0;       // with the stacked small numbers merged when a finish was reached
    int stack = 0;            // small numbers still stacked (not merged) at the end
    float fireRate = 0;       // at the end
    float range = 0;
    int moneyPickups = 0;                 // money pieces collected
    float seconds = 0;                    // how long the run took, to its end or where it was lost
    std::vector<ObjectOutcome> outcomes;  // one per object, same order
};

// Runs the intended path over `objects` from z = 0 up to `endZ` (or the first finish object,
// whichever comes first). `path` must be ordered by z; before its first waypoint the player is at
// x = 0.
RunResult SimulateRun(const RunTuning& tuning, const RunStart& start, const std::vector<TrackObject>& objects,
                      const std::vector<Waypoint>& path, float endZ);

// How far a running enemy has come `time` seconds after play started.
float RunnerTravel(const RunTuning& tuning, float time);

// The player's x at track position z on `path`: it holds each lane until the next waypoint, then
// moves over to the next lane in `transit` units (or the waypoint's own).
float PathX(const std::vector<Waypoint>& path, float z, float transit = 3.0f);

// PathX along one run, asked at positions that never go back: the waypoints whose move is over are
// walked once, not at every step. It gives PathX's values to the bit.
class PathWalk {
public:
    explicit PathWalk(const std::vector<Waypoint>& path, float transit = 3.0f) : path_(path), transit_(transit) {}
    float At(float z);  // z at least the last one asked

private:
    const std::vector<Waypoint>& path_;
    float transit_;
    size_t settled_ = 0;    // waypoints whose move is over at the last z asked
    float settledX_ = 0;    // the x they leave the number at
};

// The run rules (game/rules/run_rules.h) as the generator asks them, one number at a time: a
// fire-rate or range gate on a status, and a multiplier enemy of `percent` (held to its stored
// limits) on a value.
float ApplyFireRateGate(float fireRate, float amount);
float ApplyRangeGate(float range, float amount);
int ApplyMultiplier(int value, float percent);

}  // namespace dd::levels
