/*
 * Takes a card through one claim: SetDefaults arms it, GetItem asks for the ad, and
 * RewardedCallback applies the boost through SetItemEffect before it stores the raised level. The
 * caller must set itemType and itemPack before SetDefaults, because the amount label depends on
 * the kind and a claim uses both.
 */
#include "game/meta/offer_item.h"

#include <string>

#include "engine/debug/check.h"
#include "engine/services/analytics.h"
#include "engine/ui/text.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/sdk.h"
#include "game/player/player_controller.h"
#include "game/meta/offer_rules.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

void OfferItem::SetDefaults(int itemLevel, int amount) {
    lvlVal = itemLevel;
    itemAmount = amount;
    claimed_ = false;
    DD_ASSERT(lvlText && amountText && getButton && tickIcon, "an offer card is built with its labels and buttons");
    lvlText->SetText(OfferRules::LevelText(itemLevel));
    amountText->SetText(OfferRules::AmountText(itemType, amount));
    getButton->SetActive(true);
    tickIcon->SetActive(false);
}

void OfferItem::GetItem() {
    if (claimed_) return;
    if (auto* sdk = CORE::SDK.Get()) {
        // The answer comes later, so the callback holds a Ref and does nothing when that no longer
        // yields a card.
        sdk->ShowAds([self = engine::Ref<OfferItem>(this)](int result) {
            if (OfferItem* item = self.Get()) item->RewardedCallback(result);
        });
    }
}

void OfferItem::RewardedCallback(int result) {
    // A second grant for the same showing (a late callback, a repeated press) pays nothing.
    if (result != 1 || claimed_) return;
    // Set before the steps below, so a callback that arrives while they run is turned away by the
    // check above.
    claimed_ = true;
    DD_ASSERT(getButton && tickIcon, "an offer card is built with its claim button and its tick");
    getButton->SetActive(false);
    tickIcon->SetActive(true);
    SetItemEffect();
    // The boost has already used itemAmount, so the raise counts from the next showing: a card
    // claimed at level 3 pays the level 3 amount and stores 4, if the cap allows.
    lvlVal = OfferRules::RaiseCardLevel(itemPack, itemType, lvlVal);
    if (OfferLinks::checkOfferItemClick) OfferLinks::checkOfferItemClick(itemPack);
}

void OfferItem::SetItemEffect() {
    const int level = Core::GameData::LevelNumber();
    const std::string pack(PackName(itemPack));
    PlayerController* player = PlayerController::Instance.Get();
    switch (itemType) {
        case ItemTypes::StartCount:
            // PackOffer's first argument is 1 for a start card and 0 for a bullet card.
            if (player) player->PackOffer(1, itemAmount);
            engine::Analytics::Custom("RW_StartAs_" + pack, level);
            break;
        case ItemTypes::BulletCount:
            if (player) player->PackOffer(0, itemAmount);
            engine::Analytics::Custom("RW_BulletCount_" + pack, level);
            break;
        case ItemTypes::MultiShot:
            // The scene reload after the level clears it: one level only.
            if (auto* data = CORE::Data.Get()) data->isMultiShotEnabled = true;
            engine::Analytics::Custom("RW_MultiShot_Offer", level);
            break;
    }
}

}  // namespace Halvex::Scripts::Main
