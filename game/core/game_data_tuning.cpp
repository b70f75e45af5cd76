// The remote tuning parameters of GameData: each key with its type and built-in default.
#include <map>
#include <string>
#include <vector>

#include "engine/config/remote_config.h"
#include "engine/platform/platform.h"
#include "game/core/game_data.h"
#include "game/core/tuning.h"

namespace Halvex::Core {

namespace {

using engine::RemoteConfig;

// The order in which the 215 level-data assets are played (1-based asset numbers).
std::string LevelSortDefault() {
    // The literal and the loops together hold each number from 1 to 215 once: 39 entries here,
    // then 25 to 36, 64, 37 to 41, 67, 68, 42 to 50, 75, 51 to 60 and 80 to 215. A number added by
    // hand must be taken out of the range that already covers it, or an asset plays twice.
    // Position and number differ early on: the eighth level played is asset 63, not 8.
    std::vector<int> order = {1,  2,  3,  4,  5,  6,  7,  63, 66, 61, 70, 8,  9,  10, 11, 69, 12, 72, 74, 71,
                              62, 13, 14, 15, 73, 16, 17, 18, 65, 19, 20, 21, 76, 22, 23, 24, 77, 78, 79};
    for (int i = 25; i <= 36; ++i) order.push_back(i);
    order.push_back(64);
    for (int i = 37; i <= 41; ++i) order.push_back(i);
    order.push_back(67);
    order.push_back(68);
    for (int i = 42; i <= 50; ++i) order.push_back(i);
    order.push_back(75);
    for (int i = 51; i <= 60; ++i) order.push_back(i);
    // The 79 entries before this loop are exactly the numbers 1 to 79, so from here on an asset's
    // position equals its number.
    for (int i = 80; i <= 215; ++i) order.push_back(i);
    std::string text;
    for (size_t i = 0; i < order.size(); ++i) {
        // The separator goes in front of every entry but the first. A trailing one would give the
        // split list an empty last piece, since empty pieces are kept.
        if (i) text += '*';
        text += std::to_string(order[i]);
    }
    return text;
}

// Twenty rising prices, shared as the default of five keys. The compiler joins the two literals,
// so the "*" that ends the first one is what keeps 29400 and 30400 apart.
constexpr const char* kUpgradePrices =
    "400*700*1200*1900*3000*5000*8350*13700*15000*19400*19900*20400*21400*22500*23400*24500*26000*29400*"
    "30400*35400";

// Built-in defaults of the list and text parameters, as the remote service would deliver them.
const std::map<std::string, std::string, std::less<>>& ListDefaults() {
    // Built on the first call and constant afterwards, so LevelSortDefault runs once and
    // references to the texts stay valid. std::less<> lets find take a string_view without making
    // a std::string. The Spinner_Reward_Sort text ends in a separator, so its split has 14 filled
    // pieces and then an empty one.
    static const std::map<std::string, std::string, std::less<>> defaults = {
        {"Level_Sort", LevelSortDefault()},
        {"UpgradePrice_Bullet_Count", kUpgradePrices},
        {"UpgradePrice_Income", kUpgradePrices},
        {"UpgradePrice_Start_Count", kUpgradePrices},
        {"UpgradePrice_FireRate", kUpgradePrices},
        {"UpgradePrice_Range", kUpgradePrices},
        {"Offer_StartCounts", "250*400*600*750*900"},
        {"Offer_BulletCounts", "8*15*25*50*100"},
        {"Single_Offer_StartCounts", "200*300*400*500*600"},
        {"Single_Offer_BulletCounts", "3*6*12*15*18"},
        {"MoneyValue", "15*30"},
        {"MoneyValueWhileChest", "70*100"},
        {"LevelEndBlock_Values",
         "5*8*12*25*50*70*90*150*190*250*290*320*380*450*510*550*590*620*690*720*790*820*890*920*950*999*"
         "1500*2500*2900*3500*4500*5200*5900*6500*7500*9000*10250*11000*18000*25000*32000*50000*55000*62000*"
         "70000*75000*82000*90000*92000*95000*99000*99999"},
        {"LevelEnd_Gate_Values", "200*500*1000*1500*2500*5000*8000*15000*20000*40000*50000*75000*90000"},
        {"FinishChest_JSON", ""},
        {"Chestroom_Get_Reward_Click_Count_Array",
         "2*4*5*5*2*6*7*8*9*5*3*9*5*2*6*7*8*9*5*3*9*5*2*6*7*8*9*5*3*9*5*2*6*7*8"},
        {"Chestroom_Reward_Sort", "1*2*3*4*5*6*7*8*9*10*11*12*13*14*2000"},
        {"Spinner_Reward_Sort",
         "0:750*0:1000*1:皮:2*2:足迹:1*3:过*0:10000*3:过*0:500*0:250*0:100*0:150*0:500*0:1000*0:350*"},
    };
    return defaults;
}

// Built-in defaults of the scalar parameters, as text.
const std::map<std::string, std::string, std::less<>>& ScalarDefaults() {
    // Each text must parse as the type its getter reads, because Int, Float and Bool dereference
    // the parsed default without testing it. When a parameter changes type, change its text here
    // and its getter together.
    static const std::map<std::string, std::string, std::less<>> defaults = {
        {"Level_Loop_StartLevel", "5"},
        {"OfferDelay", "1"},
        {"MegaOffer_LevelRate", "5"},
        {"SingleOffer_LevelRate", "3"},
        {"MultiShot_LevelRate", "7"},
        {"BonusOffer_LevelRate", "4"},
        {"Fight_Offer_Status", "true"},
        {"Fight_Offer_Rate", "3"},
        {"Revive_Shown_Rate", "4"},
        {"NoThanksWaitTime", "2"},
        {"StartOffer_FireRate_Rate", "25"},
        {"StartOffer_BulletCount_Rate", "50"},
        {"StartOffer_Reward_Level", "2"},
        {"MoneyPack_Animation", "false"},
        {"Debugger", "false"},
        {"Bullet_Upgrade_Increase_Value", "1"},
        {"StartCount_Upgrade_Increase_Value", "10"},
        {"SingleOffer_BulletCount_Rate", "70"},
        {"BonusLevel_Given_Percent", "40"},
        {"Best_Value_MoneyGift", "true"},
        {"Best_Value_MoneyAmount", "50"},
        {"LevelEndBlock_Gate_Status", "false"},
        {"LevelEnd_Gate_Rate", "5"},
        {"LevelEndBlock_Rate", "5"},
        {"Level_End_Speed", "150"},
        {"Finish_Chest_System", "false"},
        {"Finish_Chest_Text_Open", "true"},
        {"ChestKey_Shown_Rate", "3"},
        {"Collectable_Item_Rate", "5"},
        {"Collectable_Pet_Rate", "6"},
        {"Collectable_Pet_Status", "true"},
        {"Collectable_Pet_Leg_Status", "true"},
        {"Rulo_Speed", "1"},
        {"Shake_Rate", "0.15"},
        {"Shake_Rate_DRD", "0.25"},
        {"Vibration_Rate", "0.25"},
        {"Vibration_Rate_DRD", "0.5"},
    };
    return defaults;
}

// The lookup is not tested, so the key must be in ListDefaults. A getter for a new list parameter
// needs its table entry first.
const std::string& ListDefault(std::string_view key) {
    return ListDefaults().find(key)->second;
}

// The default is handed over as text, so a delivered list and the built-in one go through the same
// split. Pieces stay strings: "1*2*3" gives "1", "2" and "3".
std::vector<std::string> TextList(std::string_view key) {
    return SplitList(RemoteConfig::GetString(key, ListDefault(key)));
}

// Fetches and parses the text on every call, so a caller that loops over the values should keep
// the returned list instead of calling the getter for each index.
std::vector<int32_t> IntList(std::string_view key) {
    return ParseIntList(RemoteConfig::GetString(key, ListDefault(key)), key);
}

// A list read while playing (the money range, at every pick-up): parsed again only when its text
// changed, so a read allocates nothing.
const std::vector<int32_t>& ParsedIntList(std::string_view key) {
    // The flag tells an entry that was never parsed from one whose text is unchanged. Without it,
    // a first text equal to the freshly constructed one would skip the parse.
    struct Parsed {
        std::string text;
        std::vector<int32_t> values;
        bool done = false;
    };
    // One entry per key, kept until the program ends. Map nodes do not move when another key is
    // added, so a reference returned for MoneyValue survives the first read of
    // MoneyValueWhileChest. Nothing here locks, so reads must not run on several threads at once.
    static std::map<std::string, Parsed, std::less<>> parsed;
    auto it = parsed.find(key);
    // The std::string for the key is made only on the first read; later reads find the entry by
    // string_view.
    if (it == parsed.end()) it = parsed.emplace(std::string(key), Parsed{}).first;
    Parsed& p = it->second;
    const std::string_view text = RemoteConfig::GetText(key, ListDefault(key));
    // With the default "15*30" the first read parses {15, 30} and the second finds the same text
    // and goes straight to the return. If "20*40" is delivered later, the next read sees the
    // difference and parses again.
    if (!p.done || p.text != text) {
        // The entry keeps its own copy of the text, so the next comparison does not depend on how
        // long the view stays valid.
        p.text.assign(text);
        p.values = ParseIntList(text, key);
        p.done = true;
    }
    // The caller gets the cached list itself. A later read that finds new text replaces the values
    // in place, so do not hold iterators or element references across reads.
    return p.values;
}

// The typed defaults are the parsed texts above: one table, so a read and DefaultTuningText agree.
int32_t Int(std::string_view key) {
    // The default is looked up and parsed on every call, even when a remote value exists, because
    // it is an argument of GetInt. The key must be in ScalarDefaults with a text that parses as an
    // integer.
    return RemoteConfig::GetInt(key, *RemoteConfig::ParseInt(ScalarDefaults().find(key)->second));
}
float Float(std::string_view key) {
    // Same rule as Int, with the text parsed as a float: "0.15" and a whole "1" both serve as
    // defaults.
    return RemoteConfig::GetFloat(key, *RemoteConfig::ParseFloat(ScalarDefaults().find(key)->second));
}
bool Bool(std::string_view key) {
    // Same rule as Int; the defaults are spelled "true" and "false".
    return RemoteConfig::GetBool(key, *RemoteConfig::ParseBool(ScalarDefaults().find(key)->second));
}

}  // namespace

std::string GameData::DefaultTuningText(std::string_view key) {
    // No key is in both tables, so the order of the two lookups does not matter. Unlike
    // ListDefault, this tests the result and so accepts any key.
    if (auto it = ListDefaults().find(key); it != ListDefaults().end()) return it->second;
    if (auto it = ScalarDefaults().find(key); it != ScalarDefaults().end()) return it->second;
    return {};
}

// The pieces are asset numbers still in text form, in playing order.
std::vector<std::string> GameData::Level_Sort() {
    return TextList("Level_Sort");
}
// The key is spelled both here and in the default table, and the two must match to the letter,
// since the lookup behind Int does not test for a missing entry. The same holds for every getter
// below.
int32_t GameData::Level_Loop_StartLevel() {
    return Int("Level_Loop_StartLevel");
}
// Read as a float although the default is the whole number "1", so a fraction of a second can be
// delivered.
float GameData::OfferDelay() {
    return Float("OfferDelay");
}
int32_t GameData::MegaOffer_LevelRate() {
    return Int("MegaOffer_LevelRate");
}
int32_t GameData::SingleOffer_LevelRate() {
    return Int("SingleOffer_LevelRate");
}
int32_t GameData::MultiShot_LevelRate() {
    return Int("MultiShot_LevelRate");
}
int32_t GameData::BonusOffer_LevelRate() {
    return Int("BonusOffer_LevelRate");
}
bool GameData::Fight_Offer_Status() {
    return Bool("Fight_Offer_Status");
}
int32_t GameData::Fight_Offer_Rate() {
    return Int("Fight_Offer_Rate");
}
int32_t GameData::Revive_Shown_Rate() {
    return Int("Revive_Shown_Rate");
}
int32_t GameData::NoThanksWaitTime() {
    return Int("NoThanksWaitTime");
}
int32_t GameData::StartOffer_FireRate_Rate() {
    return Int("StartOffer_FireRate_Rate");
}
int32_t GameData::StartOffer_BulletCount_Rate() {
    return Int("StartOffer_BulletCount_Rate");
}
int32_t GameData::StartOffer_Reward_Level() {
    return Int("StartOffer_Reward_Level");
}
bool GameData::MoneyPack_Animation() {
    return Bool("MoneyPack_Animation");
}
bool GameData::Debugger() {
    return Bool("Debugger");
}

// The five price lists start out equal but have separate keys, so a remote value for one leaves
// the other four alone.
std::vector<int32_t> GameData::UpgradePrice_Bullet_Count() {
    return IntList("UpgradePrice_Bullet_Count");
}
std::vector<int32_t> GameData::UpgradePrice_Income() {
    return IntList("UpgradePrice_Income");
}
std::vector<int32_t> GameData::UpgradePrice_Start_Count() {
    return IntList("UpgradePrice_Start_Count");
}
std::vector<int32_t> GameData::UpgradePrice_FireRate() {
    return IntList("UpgradePrice_FireRate");
}
std::vector<int32_t> GameData::UpgradePrice_Range() {
    return IntList("UpgradePrice_Range");
}
int32_t GameData::Bullet_Upgrade_Increase_Value() {
    return Int("Bullet_Upgrade_Increase_Value");
}
int32_t GameData::StartCount_Upgrade_Increase_Value() {
    return Int("StartCount_Upgrade_Increase_Value");
}
// The start-count and bullet-count lists have five entries each by default, here and in the
// Single_Offer pair. They are delivered under separate keys, so their lengths can differ: check an
// index against each list.
std::vector<int32_t> GameData::Offer_StartCounts() {
    return IntList("Offer_StartCounts");
}
std::vector<int32_t> GameData::Offer_BulletCounts() {
    return IntList("Offer_BulletCounts");
}
std::vector<int32_t> GameData::Single_Offer_StartCounts() {
    return IntList("Single_Offer_StartCounts");
}
std::vector<int32_t> GameData::Single_Offer_BulletCounts() {
    return IntList("Single_Offer_BulletCounts");
}
int32_t GameData::SingleOffer_BulletCount_Rate() {
    return Int("SingleOffer_BulletCount_Rate");
}
// Returns a reference into the cache of ParsedIntList, unlike the other list getters; copy the
// list if it must stay the same across later reads.
const std::vector<int32_t>& GameData::MoneyValue() {
    return ParsedIntList("MoneyValue");
}
const std::vector<int32_t>& GameData::MoneyValueWhileChest() {
    return ParsedIntList("MoneyValueWhileChest");
}
int32_t GameData::BonusLevel_Given_Percent() {
    return Int("BonusLevel_Given_Percent");
}
bool GameData::Best_Value_MoneyGift() {
    return Bool("Best_Value_MoneyGift");
}
int32_t GameData::Best_Value_MoneyAmount() {
    return Int("Best_Value_MoneyAmount");
}

// The built-in list has 52 rising values, but a delivered one may have another length, so take
// bounds from the returned size.
std::vector<int32_t> GameData::LevelEndBlock_Values() {
    return IntList("LevelEndBlock_Values");
}
std::vector<int32_t> GameData::LevelEnd_Gate_Values() {
    return IntList("LevelEnd_Gate_Values");
}
bool GameData::LevelEndBlock_Gate_Status() {
    return Bool("LevelEndBlock_Gate_Status");
}
int32_t GameData::LevelEnd_Gate_Rate() {
    return Int("LevelEnd_Gate_Rate");
}
float GameData::LevelEndBlock_Rate() {
    return Float("LevelEndBlock_Rate");
}
int32_t GameData::Level_End_Speed() {
    return Int("Level_End_Speed");
}
bool GameData::Finish_Chest_System() {
    return Bool("Finish_Chest_System");
}
// Passed on as raw text, neither split nor parsed. Its default sits in the list table because that
// table also holds plain text.
std::string GameData::FinishChest_JSON() {
    return RemoteConfig::GetString("FinishChest_JSON", ListDefault("FinishChest_JSON"));
}
bool GameData::Finish_Chest_Text_Open() {
    return Bool("Finish_Chest_Text_Open");
}

std::vector<int32_t> GameData::Chestroom_Get_Reward_Click_Count_Array() {
    return IntList("Chestroom_Get_Reward_Click_Count_Array");
}
std::vector<int32_t> GameData::Chestroom_Reward_Sort() {
    return IntList("Chestroom_Reward_Sort");
}
// Only "*" separates pieces, so the ":" fields inside one stay together: "0:750" arrives as a
// single piece for the caller to take apart.
std::vector<std::string> GameData::Spinner_Reward_Sort() {
    return TextList("Spinner_Reward_Sort");
}
int32_t GameData::ChestKey_Shown_Rate() {
    return Int("ChestKey_Shown_Rate");
}
int32_t GameData::Collectable_Item_Rate() {
    return Int("Collectable_Item_Rate");
}
int32_t GameData::Collectable_Pet_Rate() {
    return Int("Collectable_Pet_Rate");
}
bool GameData::Collectable_Pet_Status() {
    return Bool("Collectable_Pet_Status");
}
bool GameData::Collectable_Pet_Leg_Status() {
    return Bool("Collectable_Pet_Leg_Status");
}

float GameData::Rulo_Speed() {
    return Float("Rulo_Speed");
}
float GameData::Shake_Rate() {
    return Float("Shake_Rate");
}
float GameData::Shake_Rate_DRD() {
    return Float("Shake_Rate_DRD");
}
float GameData::Vibration_Rate() {
    return Float("Vibration_Rate");
}
float GameData::Vibration_Rate_DRD() {
    return Float("Vibration_Rate_DRD");
}

// Only the chosen key is read. With the defaults this gives 0.25 on Android and 0.15 elsewhere.
float GameData::ShakeRateForPlatform() {
    return engine::Platform::platform() == engine::RuntimePlatform::Android ? Shake_Rate_DRD() : Shake_Rate();
}
// With the defaults this gives 0.5 on Android and 0.25 elsewhere.
float GameData::VibrationRateForPlatform() {
    return engine::Platform::platform() == engine::RuntimePlatform::Android ? Vibration_Rate_DRD()
                                                                            : Vibration_Rate();
}

}  // namespace Halvex::Core
