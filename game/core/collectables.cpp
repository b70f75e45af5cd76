/*
 * Picks the next locked shop item and puts it on a level's collectable. The stored status keys are
 * the only memory of what has been handed out, so each search carries on where earlier ones
 * stopped. The two public placers search, compare the index with the shop's list and leave the
 * object untouched when nothing is left.
 */
#include "game/core/collectables.h"

#include <string>

#include "engine/random/random.h"
#include "engine/store/store.h"
#include "game/core/keys.h"
#include "game/core/links.h"

namespace Halvex::Tools::LevelEditor {

using Core::ShopItemType;
using Core::ShopLink;

namespace {

void Place(engine::GameObject* collectableObject, int id, ShopItemType type) {
    collectableObject->SetActive(true);
    if (auto* item = collectableObject->GetComponentInChildren<Core::ICollectableShopItem>(true)) {
        item->SetCollectableItemData(id, static_cast<int>(type));
    }
}

}  // namespace

// Any status other than "Locked" is stepped over. With SkinPanelItem_0 and _1 unlocked and _2
// never written, a search from 0 stores "Unlocked" under _2 and returns 2.
int UnlockFirstLocked(std::string_view prefix, int start) {
    engine::Store& store = engine::Store::Current();
    int i = start;
    // Ends at the first key never written at the latest, which counts as "Locked".
    while (store.GetString(std::string(prefix) + std::to_string(i), Core::Keys::Locked) != Core::Keys::Locked)
        ++i;
    store.SetString(std::string(prefix) + std::to_string(i), Core::Keys::Unlocked);
    return i;
}

bool PlaceSkinOrTrail(engine::GameObject* collectableObject, int firstIndex) {
    if (!collectableObject) return false;
    const int skin = UnlockFirstLocked("SkinPanelItem_", firstIndex);
    const int trail = UnlockFirstLocked("TrailPanelItem_", firstIndex);
    // Indexes count from 0: in a list of 9 skins the last is 8, so a result of 9 means none was
    // left.
    const bool skinsUsedUp = skin > ShopLink::ItemCount(ShopItemType::Skin) - 1;
    const bool trailsUsedUp = trail > ShopLink::ItemCount(ShopItemType::Trail) - 1;
    if (skinsUsedUp && trailsUsedUp) return false;
    // The random draw happens only while both kinds are left; otherwise the choice is forced and
    // no random number is used.
    bool takeTrail;
    if (skinsUsedUp)
        takeTrail = true;
    else if (trailsUsedUp)
        takeTrail = false;
    else
        takeTrail = engine::Random::Range(0, 2) == 1;
    if (takeTrail)
        Place(collectableObject, trail, ShopItemType::Trail);
    else
        Place(collectableObject, skin, ShopItemType::Skin);
    return true;
}

bool PlacePet(engine::GameObject* collectableObject) {
    if (!collectableObject) return false;
    const int pet = UnlockFirstLocked("PetPanelItem_", 0);
    if (pet > ShopLink::ItemCount(ShopItemType::Pet) - 1) return false;
    Place(collectableObject, pet, ShopItemType::Pet);
    return true;
}

}  // namespace Halvex::Tools::LevelEditor
