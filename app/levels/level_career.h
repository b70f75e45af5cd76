// level_career: `digitdash levels validate --career` — a whole career from a fresh install, played
// by the built-in player as one player would: each scene load is a scenario that starts from the
// store the last one left (money, levels won, upgrades, shop), where the autopilot spends on the
// start screen (the cheapest upgrade it can pay, while the money lasts), plays the level, claims
// plainly (or leads on from a fail) and the scene reloads. It answers whether the economy carries a
// player through the shipped levels: no level should be failed more than three times in a row.
//
// Each attempt runs with its own seed (attempt number + 1), so a retried level is not the same
// run again. The career plays the game's own content.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dd::levels {

struct CareerLevel {
    int position = 0;  // play position (0-based): the level shown is position + 1
    int tries = 0;     // attempts until won (or given up)
    bool won = false;
    int moneyBefore = 0;  // money on the start screen of the first attempt, before spending
    int moneyAfter = 0;   // money when the level was won
    std::array<int, 5> buttonLevels{1, 1, 1, 1, 1};  // upgrade button levels when won
    double seconds = 0;                              // game time of all attempts
};

struct CareerReport {
    std::vector<CareerLevel> levels;
    int longestFailStreak = 0;
    int longestFailStreakAt = -1;  // play position
    bool gaveUp = false;           // a level failed kGiveUpAfter times in a row
};

inline constexpr int kCareerMaxFailsInRow = 3;
inline constexpr int kCareerGiveUpAfter = 12;

// Plays the first `count` levels of the career (all shipped ones when count < 0).
CareerReport PlayCareer(int count, const std::function<void(const CareerLevel&)>& progress = {});

// One line per level, the table per band of 20 levels, a summary line; exit status 0 when no
// level failed more than kCareerMaxFailsInRow times in a row, else 1.
int RunCareerValidation(int count, std::ostream& out);

}  // namespace dd::levels
