// keys: the names of the persisted progress in the key-value store, in one place, so a key is
// never spelt two ways. A family of keys (one per level, item or upgrade) is built by a function.
// Flags are ints where 1 means set. The default next to each key is what its readers assume when
// it was never written.
#pragma once

#include <string>
#include <string_view>

namespace Halvex::Core::Keys {

// Core and level flow.
inline constexpr std::string_view LastLevel = "LastLevel";                // int, 0
inline constexpr std::string_view Money = "Money";                        // int, 0
inline constexpr std::string_view LifetimePT = "LifetimePT";              // float, 0
inline constexpr std::string_view Vibration = "Vibration";                // flag, 1
inline constexpr std::string_view Sound = "Sound";                        // flag, 1
inline constexpr std::string_view FPS = "FPS";                            // flag, 0
inline constexpr std::string_view TutorialFinished = "TutorialFinished";  // flag, 0
inline constexpr std::string_view BonusOfferAvailable =
    "BonusOfferAvailable";                                                // int, 2 / 0 (see LevelManager)
inline constexpr std::string_view FightLevelEnable = "FightLevelEnable";  // flag, 0
inline constexpr std::string_view selectedFlag = "selectedFlag";          // int, 0
inline constexpr std::string_view selectedName = "selectedName";          // int, 0
inline constexpr std::string_view RW_Counter = "RW_Counter";              // int, 0
// The plain reward R of a won level whose claim has not paid yet: written in the frame of the win
// (with "LastLevel"), removed in the frame the claim pays. Found at a start, it is paid then: a
// game closed or killed between the win and the claim still pays the level once.
inline constexpr std::string_view UnclaimedLevelReward = "UnclaimedLevelReward";  // int, absent
// A currency transaction whose payment is stored but whose analytics event may not be sent yet
// (its fields as JSON): written in the commit that pays, removed once the event is sent. Found at
// a start, its event is sent then, unless the event file already ends with it (see transactions.h).
inline constexpr std::string_view PendingTransaction = "PendingTransaction";  // string, absent

// Meta economy and level end.
inline constexpr std::string_view first_bullet_offer = "first_bullet_offer";    // flag, 0
inline constexpr std::string_view FirstTimeInShop = "FirstTimeInShop";          // flag, 0
inline constexpr std::string_view ChestKeyCounter = "ChestKeyCounter";          // int, 0
inline constexpr std::string_view isChestAvailable = "isChestAvailable";        // flag, 0
inline constexpr std::string_view ChestLevel = "ChestLevel";                    // int, 0
inline constexpr std::string_view RewardSort = "RewardSort";                    // int, 0
inline constexpr std::string_view CurrentChestIndex = "CurrentChestIndex";      // int, 0
inline constexpr std::string_view CurrentChestHealth = "CurrentChestHealth";    // int, 0
inline constexpr std::string_view HighScoreTableBlock = "HighScoreTableBlock";  // int, 0
inline constexpr std::string_view BestPR = "BestPR";                            // int, 0
inline constexpr std::string_view LastCheckPointIndex = "LastCheckPointIndex";  // int, -1
inline constexpr std::string_view LastGateValueIndex = "LastGateValueIndex";    // int, 0

// Shop item status texts.
inline constexpr std::string_view Locked = "Locked";
inline constexpr std::string_view Unlocked = "Unlocked";
inline constexpr std::string_view Obtained = "Obtained";
inline constexpr std::string_view Selected = "Selected";

// "pt8", "pt12", "pt20", "pt40": a play-time milestone was sent (flag, 0).
inline constexpr std::string_view pt8 = "pt8";
inline constexpr std::string_view pt12 = "pt12";
inline constexpr std::string_view pt20 = "pt20";
inline constexpr std::string_view pt40 = "pt40";

// "KeyStatus" + n: the chest key of level n (n = level index + 1) was collected (flag, 0).
inline std::string KeyStatus(int levelNumber) {
    return "KeyStatus" + std::to_string(levelNumber);
}
// "upgrade" + i + "_levelbutton": purchase step of upgrade i (int, 1).
inline std::string UpgradeLevelButton(int upgrade) {
    return "upgrade" + std::to_string(upgrade) + "_levelbutton";
}
// "upgrade" + i + "_level": value level of upgrade i (int, 1; the player reads 3 and 4 with 0).
inline std::string UpgradeLevel(int upgrade) {
    return "upgrade" + std::to_string(upgrade) + "_level";
}
// pack + "_Level_" + t: level of an offer pack's item type t (int, 1).
inline std::string PackLevel(std::string_view pack, int itemType) {
    return std::string(pack) + "_Level_" + std::to_string(itemType);
}
// Shop item status keys (string, "Locked").
inline std::string SkinPanelItem(int i) {
    return "SkinPanelItem_" + std::to_string(i);
}
inline std::string TrailPanelItem(int i) {
    return "TrailPanelItem_" + std::to_string(i);
}
inline std::string MoneyPanelItem(int i) {
    return "MoneyPanelItem_" + std::to_string(i);
}
inline std::string PetPanelItem(int i) {
    return "PetPanelItem_" + std::to_string(i);
}

}  // namespace Halvex::Core::Keys
