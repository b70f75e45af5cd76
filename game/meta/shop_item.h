// ShopItem: one tile of a shop grid, showing item `itemIndex` of its kind. Its look follows the
// status it was last given (SetDefaultStatus):
//   Locked    locked background and lock icon
//   Unlocked  the lock icon only (a press previews it and offers it for an ad)
//   Obtained  the item's icon, nothing over it (a press wears it)
//   Selected  the item's icon with the select border (worn)
// A press on the tile (its button) goes to the shop's select operation of its kind. ShopTab is a
// tab button of the shop screen, with the open and closed looks the shop plays on it.
#pragma once

#include <string_view>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/meta/shop_controller.h"

class ShopItem : public engine::Component {
public:
    ShopController::ItemType itemType = ShopController::ItemType::Skin;
    engine::Ref<engine::GameObject> selectBorder;
    engine::Ref<engine::GameObject> unlockBG;
    engine::Ref<engine::GameObject> lockedBG;
    engine::Ref<engine::GameObject> itemIcon;
    engine::Ref<engine::GameObject> itemLockedIcon;
    int itemIndex = 0;
    ShopController::ItemStatus itemStatus = ShopController::ItemStatus::Locked;

    void Awake() override;
    void SetDefaultStatus(ShopController::ItemStatus status);
    void SetSelectBorder(bool on);
    // A press on the tile.
    void OnPress();
};

class ShopTab : public engine::Component {
public:
    // "openShopButton" or "closeShopButton".
    void Play(std::string_view clip);
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
};

// PetShopSystem: the pet screen's 3D scene — one model per pet, the chosen one shown.
class PetShopSystem : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> allPets;
    void SetSelectedPet(int index);
    // The pet shown, -1 for none.
    int shownPet() const { return shown_; }

private:
    int shown_ = -1;
};
