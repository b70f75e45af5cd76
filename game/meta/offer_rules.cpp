/*
 * Turns tuning lists and stored levels into the levels, amounts, texts and choices of the offer
 * screens. A card is opened with CardLevel and then CardAmount for that level; a claim ends in
 * RaiseCardLevel. No state is kept here: lists and levels are read again on each call, so a
 * changed list also moves the cap. Random draws come in as arguments, which makes the choices
 * repeatable.
 */
#include "game/meta/offer_rules.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/config/remote_config.h"
#include "engine/debug/log.h"
#include "engine/store/store.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/tuning.h"

namespace Halvex::Scripts::Main::OfferRules {

namespace {

using Core::GameData;

std::string ListText(std::string_view key) {
    return engine::RemoteConfig::GetString(key, GameData::DefaultTuningText(key));
}

// Entry `i` of a "*"-list if it is a whole number above 0.
std::optional<int> SoundEntry(const std::vector<std::string>& pieces, size_t i) {
    // A list shorter than the level asks for is an expected case, answered with no value so that
    // CardAmount can fall back.
    if (i >= pieces.size()) return std::nullopt;
    auto v = engine::RemoteConfig::ParseInt(pieces[i]);
    if (!v || *v <= 0) return std::nullopt;
    return *v;
}

}  // namespace

int LevelCap() {
    // A list of three entries caps the cards at level 3. The floor of 1 also keeps the range valid
    // for std::clamp in CardLevel, which needs its low bound not above its high one.
    return std::max<int>(1, static_cast<int>(Core::SplitList(ListText("Offer_StartCounts")).size()));
}

int CardLevel(ItemPacks pack, ItemTypes type) {
    const std::string key = Core::Keys::PackLevel(PackName(pack), static_cast<int>(type));
    const int stored = engine::Store::Current().GetInt(key, 1);
    const int cap = LevelCap();
    const int level = std::clamp(stored, 1, cap);
    if (level != stored) {
        // The stored number is part of the log key, so a different bad level gets a line of its
        // own. The store is left as it is; only the returned level is corrected.
        engine::Log::WarnOnce("offer-level:" + key + ":" + std::to_string(stored),
                              "offers: \"{}\" holds level {}, outside 1..{}; the card shows level {}", key,
                              stored, cap, level);
    }
    return level;
}

int RaiseCardLevel(ItemPacks pack, ItemTypes type, int currentLevel) {
    // Counts from the level the card holds, not from the store. With a cap of 10, level 9 becomes
    // 10 and level 10 is written as 10 again.
    const int next = std::min(currentLevel + 1, LevelCap());
    engine::Store::Current().SetInt(Core::Keys::PackLevel(PackName(pack), static_cast<int>(type)), next);
    return next;
}

std::string_view AmountKey(ItemPacks pack, ItemTypes type) {
    if (type == ItemTypes::MultiShot) return {};
    const bool bullets = type == ItemTypes::BulletCount;
    if (pack == ItemPacks::SinglePack)
        return bullets ? "Single_Offer_BulletCounts" : "Single_Offer_StartCounts";
    return bullets ? "Offer_BulletCounts" : "Offer_StartCounts";
}

int CardAmount(ItemPacks pack, ItemTypes type, int level) {
    const std::string_view key = AmountKey(pack, type);
    if (key.empty()) return 0;
    // Raising the level to 1 before subtracting keeps the index from going below 0, which the
    // unsigned cast would turn into a huge number.
    const size_t i = static_cast<size_t>(std::max(level, 1) - 1);
    if (auto v = SoundEntry(Core::SplitList(ListText(key)), i)) return *v;
    const std::vector<std::string> defaults = Core::SplitList(GameData::DefaultTuningText(key));
    // Level 12 on a built-in list of 10 gives i = 11 and reads index 9, the last entry. If that
    // list were empty, size() - 1 would wrap, min would keep i, and SoundEntry's bound check would
    // lead to 1.
    const int fallback = SoundEntry(defaults, std::min(i, defaults.size() - 1)).value_or(1);
    engine::Log::WarnOnce("offer-amount:" + std::string(key) + ":" + ListText(key) + ":" + std::to_string(i),
                          "offers: \"{}\" has no amount above 0 at entry {} (\"{}\"); the card offers {}",
                          key, i + 1, ListText(key), fallback);
    return fallback;
}

ItemTypes SingleCardFor(int r) {
    // With a rate of 30, draws 0 to 29 give a bullet card and 30 to 99 a start card.
    return r < GameData::SingleOffer_BulletCount_Rate() ? ItemTypes::BulletCount : ItemTypes::StartCount;
}

std::string LevelText(int level) {
    return "等级 " + std::to_string(level);
}

std::string AmountText(ItemTypes type, int amount) {
    if (type == ItemTypes::BulletCount) {
        // The label shows the sum, not the bonus alone: amount 5 at stored level 3 reads "射击+8".
        const int bullet = engine::Store::Current().GetInt(Core::Keys::UpgradeLevel(0), 1);
        return "射击+" + std::to_string(amount + bullet);
    }
    return "开始于 " + std::to_string(amount);
}

// The offer's index and the upgrade it raises are separate numberings: offer 0 raises upgrade 3,
// offer 1 upgrade 0, offer 2 upgrade 1.
StartOffer StartOfferFor(int index) {
    switch (index) {
        case 0:
            return {0, 3, "射速", "射速"};
        case 2:
            return {2, 1, "收益", "Income"};
        default:
            return {1, 0, "子弹数", "BulletCount"};
    }
}

int ChooseStartOffer(int r, bool firstOfferShown) {
    if (!firstOfferShown) return 1;
    // The rates are laid end to end and income takes the rest. With 40 and 35, draws 0 to 39 give
    // fire rate, 40 to 74 bullet count and 75 to 99 income; rates that add up to 100 leave income
    // no draw.
    const int fire = GameData::StartOffer_FireRate_Rate();
    if (r < fire) return 0;
    if (r < fire + GameData::StartOffer_BulletCount_Rate()) return 1;
    return 2;
}

int StartOfferRewardLevel() {
    const int k = GameData::StartOffer_Reward_Level();
    if (k >= 1) return k;
    engine::Log::WarnOnce("start-offer-reward:" + std::to_string(k),
                          "offers: \"StartOffer_Reward_Level\" {} adds no level; the start offer adds 1", k);
    return 1;
}

}  // namespace Halvex::Scripts::Main::OfferRules
