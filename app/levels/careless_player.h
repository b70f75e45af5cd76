// careless_player: a player who does not look ahead. Beside the built-in player (a skilled one),
// it answers how a level treats someone who just drags about: at seeded random moments it drags
// the number to a random spot across the road, whatever stands there, and never plans.
//
// One plan drives both the level generator's run model (a lane path, so a level can be checked for
// careless players before it is written) and the real game (scenario drag steps, so
// `levels validate --play` measures what the model only estimates).
#pragma once

#include <cstdint>
#include <vector>

#include "app/levels/run_model.h"
#include "app/sim/scenario.h"

namespace dd::levels {

struct CarelessMove {
    float at = 0;    // seconds after the run starts
    float x = 0;     // where the drag takes the number
    int frames = 1;  // frames the drag takes
};

// Moves over `seconds` of running: one every 0.35 … 1.5 s, to a spot within ±(clamp − 0.4), each
// drag spread over 6 … 24 frames. The same seed gives the same plan.
std::vector<CarelessMove> CarelessPlan(uint64_t seed, float seconds, float clamp);

// The plan as the run model's path, move for move as the game plays the scenario below: the number
// runs at `runSpeed` from when the play press lands, each move starts where the number is when its
// drag starts and takes as long as the drag's frames (the first from the middle of the road).
std::vector<Waypoint> CarelessPath(const std::vector<CarelessMove>& plan, float runSpeed);

// A scenario of the careless player on the level the stored progress picks, as the first scene of
// a session (the loading screen covers the start screen's offers): it presses play as soon as it
// can, drags by the plan from `kCarelessRunFrom` seconds on (when play has landed), one finger held
// down — a drag of one unit sideways takes 1 / (frame time × `sensitivity`) pixels — and at the
// level's end says no to the revive and to the offer of an item picked up on the way. It stops
// when the level ends.
inline constexpr double kCarelessRunFrom = 5.0;
// When the run starts in that scenario: the loading screen has gone and the first press of play
// that can land has landed (278 frames in). The plan's moves come kCarelessRunFrom − this into the
// run, and the number follows each drag from the second frame after its step on (the step moves
// the finger as its frame begins; the body reads the finger on the next).
inline constexpr double kCarelessRunStartsAt = 278.0 / 60;
inline constexpr int kCarelessDragLagFrames = 2;
Scenario CarelessScenario(uint64_t seed, float seconds, const RunTuning& tuning);

}  // namespace dd::levels
