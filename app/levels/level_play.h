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
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dd::levels {

struct PlayedLevel {
    std::string path;    // "Levels/Level 62"
    int position = -1;   // play position
    int startValue = 0;  // the strength it was played from
    int bulletValue = 1;
    bool won = false;
    double seconds = 0;  // game time until the level ended (or the run gave up)
    int endValue = 0;    // the player's value at the end
    float reachedZ = 0;  // how far along the track the player got
};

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

// One line per level and a summary line; exit status 0 when every level was won, else 1.
int RunPlayValidation(const std::string& contentDir, int count, std::ostream& out,
                      PlayProcesses processes = PlayProcesses::PerLevel);

}  // namespace dd::levels
