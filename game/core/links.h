// links: what the game core asks of the parts built on top of it (the player, the shop, the track's
// collectables and chest keys, the fight level's opponent badge), so the core compiles, runs and is
// tested without them. Two kinds:
//
//  - Interfaces that a component of a later part implements, found on scene objects with
//    GetComponent / FindObjectOfType (a dynamic cast finds the interface on any component):
//    CollectableShopItem implements ICollectableShopItem, ChestKey implements IChestKey,
//    FakePlayerNameHandler implements IFakePlayerNameHandler.
//  - PlayerLink and ShopLink: slots the player and the shop fill with functions when their
//    component is created. Fill them with code that goes through the part's own static instance
//    (PlayerController::Instance, ShopController::instance), never with a captured `this`: the slot
//    outlives a scene load. An empty slot means "no such part in this scene".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/game_object.h"
#include "engine/render/texture.h"

namespace Halvex::Core {

// Shop item kinds as ShopController numbers them.
enum class ShopItemType : int { Skin = 0, Trail = 1, Money = 2, Pet = 3 };

// A collectable shop item placed on the track.
class ICollectableShopItem {
public:
    virtual ~ICollectableShopItem() = default;
    // Which item the collectable carries: its index in the shop list and its type (0 skin, 1 trail,
    // 3 pet).
    virtual void SetCollectableItemData(int itemID, int itemType) = 0;
};

// Marks a chest key placed on the track.
class IChestKey {
public:
    virtual ~IChestKey() = default;
};

// The fight level's opponent badge.
class IFakePlayerNameHandler {
public:
    virtual ~IFakePlayerNameHandler() = default;
    virtual void SetUI(std::shared_ptr<const engine::Texture> flag, const std::string& name) = 0;
};

// The player's numbers sent with the level-completed event.
struct PlayerLevelEnd {
    int myValue = 0;
    int gainMoneyContainer = 0;
    int myBulletValue = 0;
    // blockIndex + 1 of the level-end block strip the player's lastMultiplier lies under; empty
    // when no multiplier strip was reached or it is not under a ComboBlockHandler.
    std::optional<int> score;
};

class PlayerLink {
public:
    // PlayerController::Instance's numbers; empty when there is no player.
    static inline std::function<std::optional<PlayerLevelEnd>()> levelEnd;
    // PlayerController::Instance->StartFire().
    static inline std::function<void()> startFire;
    // StartFire() of the PlayerController on `object` (the fight level's "FakePlayer").
    static inline std::function<void(engine::GameObject* object)> startFireOn;
    // Sets PlayerController::Instance's fireRate and range (the bonus level's 0.08 and 3).
    static inline std::function<void(float fireRate, float range)> setFireRateAndRange;

    static void Reset() {
        levelEnd = nullptr;
        startFire = nullptr;
        startFireOn = nullptr;
        setFireRateAndRange = nullptr;
    }
};

class ShopLink {
public:
    // Length of ShopController::instance's item list of a type (skinPanelItems, trailPanelItems,
    // moneyPanelItems, petPanelItems); empty slot: no shop, every list counts 0.
    static inline std::function<int(ShopItemType type)> itemCount;
    // ShopController::instance's ChangeSelected…PanelItem(index) for the type; empty slot: no shop.
    static inline std::function<void(ShopItemType type, int index)> select;

    static int ItemCount(ShopItemType type) { return itemCount ? itemCount(type) : 0; }
    static void Reset() {
        itemCount = nullptr;
        select = nullptr;
    }
};

}  // namespace Halvex::Core
