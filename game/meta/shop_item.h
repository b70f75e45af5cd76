// ShopItem: one tile of a shop grid, showing item `itemIndex` of its kind. Its look follows the
// status it was last given (SetDefaultStatus):
//   Locked    locked background and lock icon
//   Unlocked  the lock icon only (a press previews it and offers it for an ad)
//   Obtained  the item's icon, nothing over it (a press wears it)
//   Selected  the item's icon with the select border (worn)
// A press on the tile (its button) goes to the shop's select operation of its kind. ShopTab is a
// tab button of the shop screen, with the open and closed looks the shop plays on it.
#pragma once

#include <functional>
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

// A tab button. Play("openShopButton") lifts it, grows it and warms its colour; "closeShopButton"
// lowers it back into the row, its size and cool colour again, each a short tween. `animate`
// false puts it in the look at once (how the screen is built).
class ShopTab : public engine::Component {
public:
    static constexpr float kLift = 18;       // canvas units the open tab rises
    static constexpr float kOpenScale = 1.1f;
    static constexpr float kOpenTime = 0.24f;
    static constexpr float kCloseTime = 0.18f;

    void Play(std::string_view clip, bool animate = true);
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
    bool rested_ = false;
    float restY_ = 0;
};

// How a shop screen comes and goes: Open fades its panel in while its sheet (the card) rises from
// below into place with a slight overshoot (its buttons take presses once it is in place); Close
// fades it out while the sheet drops, then hides the panel and runs `done`. A panel that is
// closing takes no taps; opening again midway turns it
// round; opening a panel that is up already does nothing. `closing()` is true from Close until the
// panel is hidden.
class ShopPanelMotion : public engine::Component {
public:
    static constexpr float kOpenTime = 0.25f;
    static constexpr float kCloseTime = 0.2f;
    static constexpr float kDrop = 260;  // canvas units below its place the sheet starts and ends

    engine::Ref<engine::GameObject> sheet;

    void Open();
    void Close(std::function<void()> done);
    bool closing() const { return closing_; }

private:
    bool rested_ = false;
    float restY_ = 0;
    bool closing_ = false;
};

// The page of a tab comes in from the side it lies on (a tab to the right slides in from the
// right) while it fades in.
void SlideInPage(engine::GameObject* page, int direction);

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
