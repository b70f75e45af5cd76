// progression: where each shipped level sits in a player's progress, and how strong that player is
// when they get there.
//
// Play order. The game plays the level assets in the order of the "Level_Sort" list (1-based asset
// numbers), not by asset number: asset 63 is the eighth level played. Everything that shapes a
// level's difficulty (its length, how hard its enemies are, which track objects it may use) is
// chosen by its PLAY position.
//
// Player model. A fresh player has value 0 (start value = "upgrade2_level" − 1) and bullet value 1
// ("upgrade0_level"); fire interval and range are the player template's values (the fire-rate and
// range upgrades move them by level / 500 s and level / 50 s, too little to plan for). After each
// level the player banks the plain level reward (the money collected on the track + 75, no ad
// multiplier) and the level-end money, and then buys upgrades while the money lasts, always the
// cheapest of the two upgrades that make a run stronger: start count (+"StartCount_Upgrade_
// Increase_Value" start value) and bullet count (+"Bullet_Upgrade_Increase_Value" per bullet), the
// start count first on a tie. Income, fire rate and range are never bought in the model. Money is
// counted cautiously: only `moneyShare` of the track's money pieces on the intended path, a money
// piece worth the lowest draw of "MoneyValue" plus the income bonus, and one money piece per
// level-end stage the player's finishing value passes.
#pragma once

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
// Track length in units (first track object to finish), 80 at the start, 220 at the end, grown
// slowly and kept a whole number of road pieces.
float TrackLengthAt(int position, int count, float roadPieceLength);

struct UpgradePrices {
    std::vector<int32_t> startCount;          // "UpgradePrice_Start_Count"
    std::vector<int32_t> bulletCount;         // "UpgradePrice_Bullet_Count"
    int32_t startCountIncrease = 10;          // "StartCount_Upgrade_Increase_Value"
    int32_t bulletIncrease = 1;               // "Bullet_Upgrade_Increase_Value"
    std::vector<int32_t> moneyValue{15, 30};  // "MoneyValue"
    std::vector<int32_t> levelEndBlocks;      // "LevelEndBlock_Values": what the finishing value passes
    int32_t levelReward = 75;                 // the plain claim adds this to the track's money
};

struct PlayerStrength {
    int startValue = 0;
    int bulletValue = 1;
    int startCountLevel = 1;  // button levels, 1 … 20
    int bulletCountLevel = 1;
    int64_t money = 0;  // in the wallet after buying
};

class EconomyModel {
public:
    explicit EconomyModel(UpgradePrices prices, float moneyShare = 0.6f);

    const PlayerStrength& strength() const { return strength_; }
    // The run start this strength gives, with the template's fire interval and range.
    RunStart Start(const RunTuning& tuning) const;
    // Money a level pays in the model for `moneyPickups` pieces met on the intended path and a
    // finishing value `finalValue`.
    int LevelMoney(int moneyPickups, int finalValue) const;
    // Banks a level's money and buys what it affords.
    void FinishLevel(int moneyPickups, int finalValue);

private:
    UpgradePrices prices_;
    float moneyShare_;
    PlayerStrength strength_;
};

}  // namespace dd::levels
