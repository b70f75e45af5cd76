// offer_rules: the numbers behind the offer cards and the start offer, kept apart from the screens
// so each rule is read and tested on its own.
//
// A card's level is stored under its pack's name, "_Level_" and its type number (1 when absent)
// and picks entry level - 1 of its amount list. Every card is capped at the length of
// "Offer_StartCounts". Bad data never reaches the player:
//   - a stored level below 1 or above the cap reads as the nearest of the two (one log line);
//   - an amount entry that is missing, not a number or not above 0 reads as the same entry of the
//     built-in list (the nearest entry of it when the level lies past its end), one log line.
#pragma once

#include <string>
#include <string_view>

#include "game/meta/offer_types.h"

namespace Halvex::Scripts::Main::OfferRules {

// The level cap of every card: the number of entries of "Offer_StartCounts" (at least 1).
int LevelCap();

// The stored level of a card, within 1 .. LevelCap().
int CardLevel(ItemPacks pack, ItemTypes type);
// Stores a card's level after a claim: one up, at most the cap.
int RaiseCardLevel(ItemPacks pack, ItemTypes type, int currentLevel);

// The amount list a card of this pack and kind reads ("Offer_StartCounts", "Offer_BulletCounts",
// "Single_Offer_StartCounts", "Single_Offer_BulletCounts"); empty for the multishot card.
std::string_view AmountKey(ItemPacks pack, ItemTypes type);
// Entry level - 1 of the card's amount list (see the fallbacks above); 0 for the multishot card.
int CardAmount(ItemPacks pack, ItemTypes type, int level);

// The single pack's card for a draw r in 0..99: a bullet card when r < "SingleOffer_BulletCount_Rate".
ItemTypes SingleCardFor(int r);

// The card's texts: "等级 N"; "射击+" (amount + stored bullet level) for a bullet card, "开始于 "
// amount for any other card.
std::string LevelText(int level);
std::string AmountText(ItemTypes type, int amount);

// ---- The start offer ----
struct StartOffer {
    int index;                   // lastOpenedStartOfferIndex
    int upgrade;                 // lastOpenedStartOfferRealIndex: the upgrade it raises
    std::string_view name;       // startOfferNameText
    std::string_view analytics;  // the "Offer Type" of "RW_Upgrade_Offer"
};
// The table: 0 fire rate, 1 bullet count, 2 income. An index outside it reads as 1.
StartOffer StartOfferFor(int index);
// The offer for a draw r in 0..99; the very first start offer of an install is always 1.
int ChooseStartOffer(int r, bool firstOfferShown);
// The levels a start offer adds ("StartOffer_Reward_Level"; below 1 reads as 1, one log line).
int StartOfferRewardLevel();

}  // namespace Halvex::Scripts::Main::OfferRules
