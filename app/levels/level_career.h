// level_career: `digitdash levels validate --career` — a whole career from a fresh install, played
// by the built-in player as one player would: each scene load is a scenario that starts from the
// store the last one left (money, levels won, upgrades, shop), where the autopilot spends on the
// start screen (the cheapest upgrade it can pay, while the money lasts), plays the level, claims
// plainly (or leads on from a fail) and the scene reloads. It answers whether the economy carries a
// player through the shipped levels: no level should be failed more than three times in a row.
// The career stops at a level's fourth fail in a row: the career has failed there, and what would
// follow it tells nothing a held career would.
//
// Each attempt runs with its own seed (attempt number + 1), so a retried level is not the same
// run again. The career plays the game's own content, or the resources given in its options.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace dd::levels {

inline constexpr int kCareerMaxFailsInRow = 3;
inline constexpr int kCareerBand = 20;

struct CareerLevel {
    int position = 0;  // play position (0-based): the level shown is position + 1
    int tries = 0;     // attempts until won (or given up)
    bool won = false;
    int moneyBefore = 0;  // money on the start screen of the first attempt, before spending
    int moneyAfter = 0;   // money after the last attempt (won or not)
    std::array<int, 5> buttonLevels{1, 1, 1, 1, 1};  // upgrade button levels after the last attempt
    double seconds = 0;                              // game time of all attempts
};

struct CareerReport {
    std::vector<CareerLevel> levels;
    int longestFailStreak = 0;
    int longestFailStreakAt = -1;  // play position
    bool stopped = false;          // a level failed more than kCareerMaxFailsInRow times in a row
    bool broken = false;           // an attempt gave no result to go on from
    double wallSeconds = 0;        // how long the career took to play
    std::string stopNote;          // with compareStopWithModel: whose the lost level is
};

struct CareerOptions {
    int count = -1;  // the first `count` levels of the play order; all shipped ones when < 0
    // Passed to every attempt as a scenario's "resources" and "tuning" are (tests: inline levels).
    std::vector<std::pair<std::string, std::string>> resources;
    std::vector<std::pair<std::string, std::string>> tuning;
    // On a stop, set the player's upgrades beside the strength the generator made the lost level
    // for (the shipped levels only: it replays the generator's player model).
    bool compareStopWithModel = false;
};

CareerReport PlayCareer(const CareerOptions& options,
                        const std::function<void(const CareerLevel&)>& progress = {});

// Whether the career held: every level won, none failed more than kCareerMaxFailsInRow times in a
// row.
bool CareerHeld(const CareerReport& report);
// One line per level.
std::string FormatCareerLevel(const CareerLevel& level);
// The table per band of kCareerBand levels (money held when the band's last level was played,
// upgrade button levels then, tries per level) and the summary line.
void PrintCareerTable(const CareerReport& report, std::ostream& out);

// Plays the career, prints each level as it is played and then the table; exit status 0 when the
// career held, else 1.
int RunCareerValidation(const CareerOptions& options, std::ostream& out);

}  // namespace dd::levels
