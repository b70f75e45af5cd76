// level_play: `digitdash levels validate --play` — every shipped level played by the built-in
// player (the autopilot) from the strength the level was made for, as a player of that point of
// the game would reach it. It answers the question the generator's model only estimates: can the
// level actually be won, through the game's own rules, contacts and steering?
//
// For the level at play position p (asset Level_Sort[p] - 1) the run is a scenario: stored
// progress LastLevel = p (so the level manager picks that level, and the revive offer comes when
// it would), the start-count and bullet-count upgrade levels of the model's player at that point,
// the level file from the content folder, the autopilot on, no loading screen, until the level
// ends. A level counts as won when the game state reaches Win.
//
// Beside it the careless player (careless_player.h) plays each level from the same strength, once
// for each of kCarelessSeeds seeds; a careless run counts as won when the level is won. The report adds, per band of 20 levels,
// the careless win share and the share of levels that use each kind of track object.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/levels/progression.h"

namespace dd::levels {

// The strength a level was made for: the generator's player model at its play position.
struct IntendedStrength {
    int position = -1;
    int startValue = 0;
    int bulletValue = 1;
    PlayerStrength strength;
};
// By asset index, the generator's player model replayed over the shipped seed (a few seconds).
std::map<int, IntendedStrength> IntendedStrengths();

struct PlayedLevel {
    std::string path;    // "Levels/Level 62"
    int position = -1;   // play position
    int startValue = 0;  // the strength it was played from
    int bulletValue = 1;
    bool won = false;
    double seconds = 0;              // game time until the level ended (or the run gave up)
    int endValue = 0;                // the player's value at the end
    float reachedZ = 0;              // how far along the track the player got
    int carelessWon = 0;             // careless runs won, of kCarelessSeeds
    std::vector<int> carelessLostAt;  // where the careless runs that lost ended (track z)
    std::vector<std::string> kinds;  // the kinds of track object the level uses (KindsOf)
};

inline constexpr int kCarelessSeeds = 10;

// The kinds of track object a level file uses: its templates (without the road and the finish),
// enemy numbers told apart as armoured, running or plain, gates by what they change.
std::vector<std::string> KindsOf(const std::string& levelJson);

struct PlayReport {
    std::vector<PlayedLevel> levels;  // in play order
    int won() const;
};

// How the levels are spread over processes.
enum class PlayProcesses {
    PerLevel,  // each level in a child process of its own, one per core at a time (the fast way)
    One,       // every level one after another in this process (the soak: what one long session
               // leaves behind, memory and sanitizer findings, shows here)
};

// Plays the first `count` levels of the play order (all of them when count < 0) from `contentDir`.
// `progress` hears each level as it is done.
PlayReport PlayShippedLevels(const std::string& contentDir, int count = -1,
                             const std::function<void(const PlayedLevel&)>& progress = {},
                             PlayProcesses processes = PlayProcesses::PerLevel);

// One line per level, the careless share and the kinds' shares per band of 20 levels, and a summary
// line; exit status 0 when the autopilot won every level, else 1.
int RunPlayValidation(const std::string& contentDir, int count, std::ostream& out,
                      PlayProcesses processes = PlayProcesses::PerLevel);

}  // namespace dd::levels
