// OfferItem: one card of an offer pack — its level label, its boost label, the claim button and the
// tick shown once claimed. A claim watches a rewarded ad; a granted ad applies the boost to the
// level about to start, raises the card's stored level (up to the cap) and tells the pack's screen.
//
// A card pays once per showing: after a grant its button is gone and any later callback or press
// does nothing until the card is shown again (SetDefaults). A refused or failed ad changes nothing.
//
// The screens are above this folder: the card reaches them through OfferLinks, a slot the screens
// fill when they are created (through their own static registration, never a captured `this`).
#pragma once

#include <functional>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/meta/offer_types.h"

namespace engine {
class RichText;
}

namespace Halvex::Scripts::Main {

class OfferLinks {
public:
    // UIManager::CheckOfferItemClick: a card of this pack was claimed.
    static inline std::function<void(ItemPacks)> checkOfferItemClick;
    static void Reset() { checkOfferItemClick = nullptr; }
};

class OfferItem : public engine::Component {
public:
    engine::Ref<engine::RichText> lvlText;
    engine::Ref<engine::RichText> amountText;
    engine::Ref<engine::GameObject> getButton;
    engine::Ref<engine::GameObject> tickIcon;
    int itemAmount = 0;
    int lvlVal = 0;
    ItemTypes itemType = ItemTypes::StartCount;
    ItemPacks itemPack = ItemPacks::MegaPack;

    // A new showing: the level and amount, their labels, the claim button back.
    void SetDefaults(int itemLevel, int itemAmount);
    // The claim button: asks for a rewarded ad.
    void GetItem();
    void RewardedCallback(int result);
    bool claimed() const { return claimed_; }

private:
    void SetItemEffect();
    bool claimed_ = false;
};

}  // namespace Halvex::Scripts::Main
