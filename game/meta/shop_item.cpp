#include "game/meta/shop_item.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.Get()) g->SetActive(on);
}

}  // namespace

void ShopItem::Awake() {
    if (auto* b = gameObject()->GetComponent<engine::Button>()) {
        engine::Ref<ShopItem> self(this);
        b->onClick.Subscribe([self] {
            if (ShopItem* s = self.Get()) s->OnPress();
        });
    }
}

void ShopItem::SetDefaultStatus(ShopController::ItemStatus status) {
    using S = ShopController::ItemStatus;
    itemStatus = status;
    switch (status) {
        case S::Locked:
            SetActive(lockedBG, true);
            SetActive(unlockBG, true);
            SetActive(itemLockedIcon, true);
            SetActive(itemIcon, true);  // dimmed under the locked background
            break;
        case S::Unlocked:
            SetActive(lockedBG, false);
            SetActive(unlockBG, true);
            SetActive(itemLockedIcon, true);
            SetActive(itemIcon, true);
            break;
        case S::Obtained:
            SetActive(lockedBG, false);
            SetActive(unlockBG, true);
            SetActive(itemLockedIcon, false);
            SetActive(selectBorder, false);
            SetActive(itemIcon, true);
            break;
        case S::Selected:
            SetActive(lockedBG, false);
            SetActive(unlockBG, false);
            SetActive(itemLockedIcon, false);
            SetActive(itemIcon, true);
            SetActive(selectBorder, true);
            break;
    }
}

void ShopItem::SetSelectBorder(bool on) {
    SetActive(selectBorder, on);
}

void ShopItem::OnPress() {
    ShopController* shop = ShopController::instance.Get();
    if (!shop) return;
    using T = ShopController::ItemType;
    switch (itemType) {
        case T::Skin:
            shop->SelectSkinPanelItem(itemIndex, itemStatus, itemType);
            break;
        case T::Trail:
            shop->SelectTrailPanelItem(itemIndex, itemStatus, itemType);
            break;
        case T::Money:
            shop->SelectMoneyPanelItem(itemIndex, itemStatus, itemType);
            break;
        case T::Pet:
            shop->SelectPetPanelItem(itemIndex, itemStatus, itemType);
            break;
    }
}

void ShopTab::Play(std::string_view clip) {
    const bool open = clip == "openShopButton";
    open_ = open;
    engine::Tweens::Kill(transform());
    engine::DoScale(transform(), open ? 1.08f : 1.0f, 0.12f).SetEase(engine::Ease::OutBack);
    if (auto* img = gameObject()->GetComponent<engine::Image>()) {
        img->color = open ? glm::vec4(1.0f, 0.72f, 0.22f, 1) : glm::vec4(0.22f, 0.30f, 0.55f, 1);
    }
}

void PetShopSystem::SetSelectedPet(int index) {
    for (const auto& p : allPets) SetActive(p, false);
    shown_ = -1;
    if (index >= 0 && index < static_cast<int>(allPets.size())) {
        SetActive(allPets[static_cast<size_t>(index)], true);
        shown_ = index;
    }
}
