/*
 * Builds the generator's settings from the game's default tuning texts: each is looked up by key
 * and read as an integer, a list of integers or a list of strings. The seed and the run's numbers
 * come from the caller and are passed on unchanged.
 */
#include "app/levels/shipped.h"

#include <charconv>

#include "game/core/game_data.h"
#include "game/core/tuning.h"

namespace dd::levels {

namespace {

std::string Default(std::string_view key) {
    return Halvex::Core::GameData::DefaultTuningText(key);
}

std::vector<int32_t> IntList(std::string_view key) {
    return Halvex::Core::ParseIntList(Default(key), key);
}

// Parsing stops at the first character that is not part of the number, so "12x" gives 12. A text
// that does not start with a number, an empty one, or one beyond the int32 range gives `def`.
int32_t Int(std::string_view key, int32_t def) {
    const std::string text = Default(key);
    int32_t v = def;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() ? v : def;
}

}  // namespace

GeneratorConfig ShippedConfig(uint64_t seed, const RunTuning& tuning) {
    GeneratorConfig cfg;
    cfg.seed = seed;
    cfg.assetCount = kShippedLevelCount;
    cfg.levelSort = Halvex::Core::SplitList(Default("Level_Sort"));
    cfg.prices.lists = {IntList("UpgradePrice_Bullet_Count"), IntList("UpgradePrice_Income"),
                        IntList("UpgradePrice_Start_Count"), IntList("UpgradePrice_FireRate"),
                        IntList("UpgradePrice_Range")};
    cfg.prices.moneyValue = IntList("MoneyValue");
    cfg.prices.levelEndBlocks = IntList("LevelEndBlock_Values");
    cfg.prices.startCountIncrease = Int("StartCount_Upgrade_Increase_Value", 10);
    cfg.prices.bulletIncrease = Int("Bullet_Upgrade_Increase_Value", 1);
    cfg.tuning = tuning;
    return cfg;
}

}  // namespace dd::levels
