// Every tuning parameter read the way the game reads it, so a fuzz target that changes the remote
// values reaches every parser behind them (numbers, "*" lists, the chest list).
#pragma once

#include "game/core/game_data.h"
#include "game/track/finish_chest_data.h"

namespace dd::fuzz {

// Takes no input of its own: the getters see whatever RemoteConfig holds at the time of the call,
// so a target clears and loads it first. A parameter added to GameData is covered only once its
// getter is named in one of these lists.
inline void ReadEveryTuningValue() {
    using G = Halvex::Core::GameData;
    // Every result flows into this volatile, so the compiler cannot drop a read as unused. The sum
    // itself means nothing and may wrap.
    volatile size_t sink = 0;
    // The loop variable is the getter, and calling it does the read. A braced list needs a single
    // element type, which is why getters with different signatures sit in separate loops.
    for (auto list : {G::Level_Sort, G::Spinner_Reward_Sort}) sink = sink + list().size();
    for (auto list :
         {G::UpgradePrice_Bullet_Count, G::UpgradePrice_Income, G::UpgradePrice_Start_Count,
          G::UpgradePrice_FireRate, G::UpgradePrice_Range, G::Offer_StartCounts, G::Offer_BulletCounts,
          G::Single_Offer_StartCounts, G::Single_Offer_BulletCounts,
          G::LevelEndBlock_Values, G::LevelEnd_Gate_Values, G::Chestroom_Get_Reward_Click_Count_Array,
          G::Chestroom_Reward_Sort}) {
        sink = sink + list().size();
    }
    // The money lists are parsed once per text and handed out by reference.
    for (auto list : {G::MoneyValue, G::MoneyValueWhileChest}) sink = sink + list().size();
    for (auto value : {G::Level_Loop_StartLevel,
                       G::MegaOffer_LevelRate,
                       G::SingleOffer_LevelRate,
                       G::MultiShot_LevelRate,
                       G::BonusOffer_LevelRate,
                       G::Fight_Offer_Rate,
                       G::Revive_Shown_Rate,
                       G::NoThanksWaitTime,
                       G::StartOffer_FireRate_Rate,
                       G::StartOffer_BulletCount_Rate,
                       G::StartOffer_Reward_Level,
                       G::Bullet_Upgrade_Increase_Value,
                       G::StartCount_Upgrade_Increase_Value,
                       G::SingleOffer_BulletCount_Rate,
                       G::BonusLevel_Given_Percent,
                       G::Best_Value_MoneyAmount,
                       G::LevelEnd_Gate_Rate,
                       G::Level_End_Speed,
                       G::ChestKey_Shown_Rate,
                       G::Collectable_Item_Rate,
                       G::Collectable_Pet_Rate}) {
        sink = sink + static_cast<size_t>(value());
    }
    for (auto value : {G::OfferDelay, G::LevelEndBlock_Rate, G::Rulo_Speed, G::Shake_Rate, G::Shake_Rate_DRD,
                       G::Vibration_Rate, G::Vibration_Rate_DRD}) {
        // Compared with zero instead of cast: a comparison is defined for every number, NaN
        // included, while casting a negative floating value to size_t is not.
        sink = sink + (value() > 0 ? 1 : 0);
    }
    for (auto flag : {G::Fight_Offer_Status, G::MoneyPack_Animation, G::Debugger, G::Best_Value_MoneyGift,
                      G::LevelEndBlock_Gate_Status, G::Finish_Chest_System, G::Finish_Chest_Text_Open,
                      G::Collectable_Pet_Status, G::Collectable_Pet_Leg_Status}) {
        sink = sink + (flag() ? 1 : 0);
    }
    // This getter hands back plain text, so the chest parser has to be called on it here to be
    // reached at all.
    sink = sink + Halvex::Scripts::Main::ParseChestData(G::FinishChest_JSON()).data.size();
}

}  // namespace dd::fuzz
