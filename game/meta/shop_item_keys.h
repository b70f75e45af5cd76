// shop_item_keys: the shop's item states as the store keeps them — "SkinPanelItem_" + index and its
// kin, holding "Locked", "Unlocked", "Obtained" or "Selected" — for the parts that hand items out
// (the level-end offer, the finish chest, the chest room, the wheel).
#pragma once

#include <string>
#include <string_view>

namespace Halvex::Scripts::Main::ShopItemKeys {

// 0 skin, 1 trail, 2 money style, 3 pet (ShopController's numbering); any other reads as a pet.
std::string Key(int itemType, int index);

// The stored state; absent reads "Locked". A text that is none of the four reads as "Locked"
// (one log line): an unknown state is never taken for an owned item.
std::string_view Status(int itemType, int index);
inline bool IsOwned(int itemType, int index) {
    const std::string_view s = Status(itemType, index);
    return s == "Obtained" || s == "Selected";
}

// The shop's selection rule on the keys: the kind's selected item becomes "Obtained" and `index`
// "Selected" (at most one selected item per kind). The live shop, when the scene has one, refreshes
// the looks; this writes the same keys when it has none.
void Select(int itemType, int index);

}  // namespace Halvex::Scripts::Main::ShopItemKeys
