/*
 * Maps an item kind and index to its store key, and reads or changes the state text kept there.
 * Status and Select both build their keys through Key, so they agree on where an item's state
 * lives, and the store is the state they share.
 */
#include "game/meta/shop_item_keys.h"

#include <algorithm>

#include "engine/debug/log.h"
#include "engine/store/store.h"
#include "game/core/keys.h"
#include "game/core/links.h"

namespace Halvex::Scripts::Main::ShopItemKeys {

namespace {

namespace Keys = Core::Keys;

// How far a kind's keys are scanned when no shop says how many items it has.
constexpr int kScanWithoutShop = 64;

}  // namespace

std::string Key(int itemType, int index) {
    switch (itemType) {
        case 0:
            return Keys::SkinPanelItem(index);
        case 1:
            return Keys::TrailPanelItem(index);
        case 2:
            return Keys::MoneyPanelItem(index);
        default:
            return Keys::PetPanelItem(index);
    }
}

std::string_view Status(int itemType, int index) {
    const std::string key = Key(itemType, index);
    const std::string s = engine::Store::Current().GetString(key, Keys::Locked);
    for (std::string_view known : {Keys::Locked, Keys::Unlocked, Keys::Obtained, Keys::Selected}) {
        // Returns the listed constant and not the text just read, because a view into the local
        // string s would dangle once the function returns.
        if (s == known) return known;
    }
    engine::Log::WarnOnce("shop-item-status:" + key + ":" + s,
                          "shop: \"{}\" holds \"{}\", not an item state; it reads as \"Locked\"", key, s);
    return Keys::Locked;
}

void Select(int itemType, int index) {
    engine::Store& store = engine::Store::Current();
    const int count = Core::ShopLink::ItemCount(static_cast<Core::ShopItemType>(std::clamp(itemType, 0, 3)));
    // The scan runs at least up to index even when the count is smaller. With no count and index
    // 70 it is max(64, 71) = 71, so items 0 to 70 are covered.
    const int scan = std::max(count > 0 ? count : kScanWithoutShop, index + 1);
    for (int i = 0; i < scan; ++i) {
        if (i != index && store.GetString(Key(itemType, i)) == Keys::Selected)
            store.SetString(Key(itemType, i), Keys::Obtained);
    }
    store.SetString(Key(itemType, index), Keys::Selected);
}

}  // namespace Halvex::Scripts::Main::ShopItemKeys
