#include "app/levels/progression.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/debug/log.h"
#include "game/track/finish_rules.h"

namespace dd::levels {

PlayOrder PlayOrder::FromLevelSort(const std::vector<std::string>& levelSort, int assetCount) {
    PlayOrder order;
    order.positionOf_.assign(std::max(0, assetCount), -1);
    for (size_t i = 0; i < levelSort.size(); ++i) {
        const std::string& piece = levelSort[i];
        int number = 0;
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, number);
        if (ec != std::errc() || ptr != end || number < 1 || number > assetCount) {
            engine::Log::Warn("levels: Level_Sort entry {} (\"{}\") names no level asset 1 … {}; skipped", i,
                              piece, assetCount);
            continue;
        }
        const int asset = number - 1;
        if (order.positionOf_[asset] >= 0) {
            engine::Log::Warn("levels: Level_Sort entry {} repeats asset {}; skipped", i, number);
            continue;
        }
        order.positionOf_[asset] = static_cast<int>(order.assetAt_.size());
        order.assetAt_.push_back(asset);
    }
    for (int asset = 0; asset < assetCount; ++asset) {
        if (order.positionOf_[asset] >= 0) continue;
        order.positionOf_[asset] = static_cast<int>(order.assetAt_.size());
        order.assetAt_.push_back(asset);
    }
    return order;
}

float DifficultyAt(int position, int count) {
    if (count <= 1) return 0;
    const float t = std::clamp(static_cast<float>(position) / static_cast<float>(count - 1), 0.0f, 1.0f);
    float d = 0.05f + 0.95f * std::pow(t, 0.85f);
    // Every tenth level is a little harder; the one after it lets the player breathe.
    if ((position + 1) % 10 == 0) d += 0.04f;
    if (position > 0 && position % 10 == 0) d -= 0.04f;
    return std::clamp(d, 0.0f, 1.0f);
}

// The model's careless runs are the game's own to the frame (careless_player.h), so what the game
// measures follows this line, but the last fifth of the game plays kinder than the model counts it
// (a mortar's numbers, which it never counts on, are there for careless players too): on the
// straight line 0.90 − 0.52 t, `levels validate --play` gave per band of 20 levels
// 95 84 79 74 63 63 57 50 52 56 42 %, the late bands rising again. The bend of the last fifth
// (− 0.16 t⁶) asks those levels for what the game then measures: 95 84 79 74 63 62 56 49 50 48 32
// against the line's 91 84 79 74 69 64 58 52 45 36 27. Ten plans a level make a band's share good
// to a few points either way. To refit: change the line, regenerate, play the levels and compare
// the bands again.
float CarelessTargetAt(int position, int count) {
    constexpr int kGentle = 5;
    if (position < kGentle || count <= kGentle + 1) return 1.0f;
    const float t = std::clamp(static_cast<float>(position - kGentle) / static_cast<float>(count - 1 - kGentle),
                               0.0f, 1.0f);
    return 0.90f - 0.52f * t - 0.16f * std::pow(t, 6.0f);
}

float TrackLengthAt(int position, int count, float roadPieceLength) {
    const float t =
        count <= 1 ? 0.0f
                   : std::clamp(static_cast<float>(position) / static_cast<float>(count - 1), 0.0f, 1.0f);
    const float length = 80.0f + 140.0f * std::pow(t, 1.15f);
    if (roadPieceLength <= 0) return std::round(length);
    return std::max(roadPieceLength, std::round(length / roadPieceLength) * roadPieceLength);
}

EconomyModel::EconomyModel(UpgradePrices prices, float moneyShare)
    : prices_(std::move(prices)), moneyShare_(moneyShare) {}

int PlayerStrength::startValue() const {
    return std::max(1, effectLevels[kUpgradeStart]) - 1;
}
int PlayerStrength::bulletValue() const {
    return std::max(1, effectLevels[kUpgradeBullet]);
}
int PlayerStrength::incomeLevel() const {
    return std::max(1, effectLevels[kUpgradeIncome]);
}

RunStart EconomyModel::Start(const RunTuning& tuning) const {
    RunStart s;
    s.value = strength_.startValue();
    s.bulletValue = strength_.bulletValue();
    s.fireRate = tuning.baseFireRate - static_cast<float>(strength_.fireRateLevel()) / 500.0f;
    s.range = tuning.baseRange + static_cast<float>(strength_.rangeLevel()) / 50.0f;
    return s;
}

int EconomyModel::LevelMoney(int moneyPickups, int finalValue) const {
    // What a money piece pays on average: the middle of its draw from "MoneyValue" (the upper
    // bound left out) plus the income level times its draw of 1 or 2.
    const std::vector<int32_t>& draw = prices_.moneyValue;
    const int lo = draw.empty() ? 15 : draw.front();
    const int hi = draw.size() < 2 ? lo + 1 : std::max(lo + 1, draw[1]);
    const int piece = static_cast<int>(std::floor(static_cast<float>(lo + hi - 1) / 2.0f +
                                                  1.5f * static_cast<float>(strength_.incomeLevel())));
    // Each level-end stage the finishing value passes holds a stack of money in the lane the
    // number runs down, taller the further along the row it stands.
    int stagePieces = 0;
    for (size_t stage = 0; stage < prices_.levelEndBlocks.size(); ++stage) {
        if (finalValue < prices_.levelEndBlocks[stage]) break;
        stagePieces += Halvex::Scripts::Main::MoneyStackSize(static_cast<int>(stage));
    }
    const int track = static_cast<int>(std::floor(moneyShare_ * static_cast<float>(moneyPickups))) * piece;
    return prices_.levelReward + track + stagePieces * piece;
}

int64_t EconomyModel::PriceOf(int upgrade) const {
    const std::vector<int32_t>& list = prices_.lists[static_cast<size_t>(upgrade)];
    const int level = strength_.buttonLevels[static_cast<size_t>(upgrade)];
    // Button level L buys with entry L − 1; level 20 is the top.
    if (level >= 20 || level < 1 || level - 1 >= static_cast<int>(list.size())) return -1;
    return list[static_cast<size_t>(level - 1)];
}

void EconomyModel::Buy(int upgrade) {
    const size_t i = static_cast<size_t>(upgrade);
    strength_.money -= PriceOf(upgrade);
    strength_.buttonLevels[i] += 1;
    const int increase = upgrade == kUpgradeBullet  ? prices_.bulletIncrease
                         : upgrade == kUpgradeStart ? prices_.startCountIncrease
                                                    : 1;
    // An effect level not yet stored counts as 1 when a purchase raises it.
    strength_.effectLevels[i] = std::max(1, strength_.effectLevels[i]) + increase;
}

void EconomyModel::FinishLevel(int moneyPickups, int finalValue) {
    strength_.money += LevelMoney(moneyPickups, finalValue);
    while (true) {
        int best = -1;
        int64_t bestPrice = 0;
        for (int i = 0; i < kUpgradeCount; ++i) {
            const int64_t p = PriceOf(i);
            if (p < 0 || p > strength_.money) continue;
            if (best < 0 || p < bestPrice) {
                best = i;
                bestPrice = p;
            }
        }
        if (best < 0) break;
        Buy(best);
    }
}

}  // namespace dd::levels
