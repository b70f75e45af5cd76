// progression: where each shipped level sits in a player's progress, and how strong that player is
// when they get there.
//
// Play order. The game plays the level assets in the order of the "Level_Sort" list (1-based asset
// numbers), not by asset number: asset 63 is the eighth level played. Everything that shapes a
// level's difficulty (its length, how hard its enemies are, which track objects it may use) is
// chosen by its PLAY position.
//
// Player model. The player spends as the built-in player does on the start screen (a simple
// player): after each level it buys the cheapest of the five upgrades the money pays, again and
// again while the money lasts, the lowest index first on a tie (bullet count, income, start count,
// fire rate, range). A fresh player has value 0 (start value = "upgrade2_level" − 1) and bullet
// value 1 ("upgrade0_level"); the fire-rate and range effect levels ("upgrade3_level",
// "upgrade4_level", read as 0 until the first purchase stores 2) shorten the fire interval by
// level / 500 s and lengthen the range by level / 50 s; the income effect level adds to every money
// piece. After each level the player banks the plain level reward (the money collected on the
// track + 75, no ad multiplier) and the level-end money. A money piece is worth what it pays on
// average (the middle of the "MoneyValue" draw plus the income level times 1.5), and each level-end
// stage the finishing value passes pays the stack of pieces in the number's lane (one piece on the
// first stages, more further along the row). The caution is in what is counted: only `moneyShare`
// of the track's money pieces on the intended path, and the model's own finishing value, which is
// well below what a player who shoots every positive number on the way ends with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/levels/run_model.h"

namespace dd::levels {

class PlayOrder {
public:
    // `levelSort` is the tuning list (1-based asset numbers as text). Entries that are not integers
    // in 1 … assetCount, or repeat an earlier entry, are skipped with one log line each; assets the
    // list does not name are played after it, in asset order.
    static PlayOrder FromLevelSort(const std::vector<std::string>& levelSort, int assetCount);

    int count() const { return static_cast<int>(assetAt_.size()); }
    // 0-based asset index ("Levels/Level k") played at 0-based position p.
    int assetAt(int position) const { return assetAt_.at(position); }
    int positionOf(int asset) const { return positionOf_.at(asset); }

private:
    std::vector<int> assetAt_;
    std::vector<int> positionOf_;
};

// 0 … 1 over the play order: a steady climb with a short breather after every tenth level and a
// slightly harder level just before it. Monotone apart from those small steps.
float DifficultyAt(int position, int count);
// The share of careless players (random drags, no planning) a level should let through, as the run
// model counts them: all of them on the first five levels, then from nine in ten falling evenly to
// under two in five on the last.
float CarelessTargetAt(int position, int count);
// Track length in units (first track object to finish), 80 at the start, 220 at the end, grown
// slowly and kept a whole number of road pieces.
float TrackLengthAt(int position, int count, float roadPieceLength);

// Upgrade indices, as the start screen numbers its buttons.
inline constexpr int kUpgradeBullet = 0, kUpgradeIncome = 1, kUpgradeStart = 2, kUpgradeFireRate = 3,
                     kUpgradeRange = 4, kUpgradeCount = 5;

struct UpgradePrices {
    // "UpgradePrice_Bullet_Count", "UpgradePrice_Income", "UpgradePrice_Start_Count",
    // "UpgradePrice_FireRate", "UpgradePrice_Range", by upgrade index.
    std::array<std::vector<int32_t>, kUpgradeCount> lists;
    int32_t startCountIncrease = 10;          // "StartCount_Upgrade_Increase_Value"
    int32_t bulletIncrease = 1;               // "Bullet_Upgrade_Increase_Value"
    std::vector<int32_t> moneyValue{15, 30};  // "MoneyValue"
    std::vector<int32_t> levelEndBlocks;      // "LevelEndBlock_Values": what the finishing value passes
    int32_t levelReward = 75;                 // the plain claim adds this to the track's money
};

struct PlayerStrength {
    // Button levels ("upgrade" + i + "_levelbutton", 1 … 20) and effect levels ("upgrade" + i +
    // "_level") by upgrade index, as the store holds them; 0 stands for a key not yet written.
    std::array<int, kUpgradeCount> buttonLevels{1, 1, 1, 1, 1};
    std::array<int, kUpgradeCount> effectLevels{0, 0, 0, 0, 0};
    int64_t money = 0;  // in the wallet after buying

    int startValue() const;   // "upgrade2_level" − 1
    int bulletValue() const;  // "upgrade0_level"
    int incomeLevel() const;  // "upgrade1_level"
    int fireRateLevel() const { return effectLevels[kUpgradeFireRate]; }
    int rangeLevel() const { return effectLevels[kUpgradeRange]; }
};

class EconomyModel {
public:
    explicit EconomyModel(UpgradePrices prices, float moneyShare = 0.6f);

    const PlayerStrength& strength() const { return strength_; }
    // The run start this strength gives: the template's fire interval and range moved by the
    // fire-rate and range levels.
    RunStart Start(const RunTuning& tuning) const;
    // Money a level pays in the model for `moneyPickups` pieces met on the intended path and a
    // finishing value `finalValue`.
    int LevelMoney(int moneyPickups, int finalValue) const;
    // Banks a level's money and buys what it affords.
    void FinishLevel(int moneyPickups, int finalValue);

private:
    int64_t PriceOf(int upgrade) const;  // -1 at the top level or past the list
    void Buy(int upgrade);

    UpgradePrices prices_;
    float moneyShare_;
    PlayerStrength strength_;
};

}  // namespace dd::levels
