/*
 * Draws the shop's tiles and tabs, moves its screens and pages, and swaps the pet model on show. A
 * tile keeps the status ShopController last gave it and hands it back on a press; the controller
 * decides what happens and refreshes the tile. The motions stop earlier tweens on the same object
 * before starting new ones and measure from a rest position recorded once, so quick repeated
 * presses still end in the right place.
 */
#include "game/meta/shop_item.h"

#include "engine/debug/check.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/selectable.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.Get()) g->SetActive(on);
}

}  // namespace

// Subscribes through a reference, so a click that arrives after the tile is gone does nothing. An
// object without a Button simply takes no presses.
void ShopItem::Awake() {
    if (auto* b = gameObject()->GetComponent<engine::Button>()) {
        engine::Ref<ShopItem> self(this);
        b->onClick.Subscribe([self] {
            if (ShopItem* s = self.Get()) s->OnPress();
        });
    }
}

// Switches the tile's layers to match the status. Locked and Unlocked do not touch the border, so
// the caller clears it first, as RefreshKind does.
void ShopItem::SetDefaultStatus(ShopController::ItemStatus status) {
    using S = ShopController::ItemStatus;
    // OnPress passes this copy on and does not read the store, so a tile has to be refreshed after
    // its stored status changes.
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
    DD_ASSERT(shop, "a shop tile is pressed inside its shop");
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

namespace {

constexpr glm::vec4 kTabOpen{1.0f, 0.72f, 0.22f, 1};
constexpr glm::vec4 kTabClosed{0.22f, 0.30f, 0.55f, 1};

// Fades need a CanvasGroup. A panel built without one gets it at the first motion and keeps it for
// later ones.
engine::CanvasGroup* GroupOf(engine::GameObject* o) {
    auto* g = o->GetComponent<engine::CanvasGroup>();
    return g ? g : o->AddComponent<engine::CanvasGroup>();
}

}  // namespace

// Any clip name other than "openShopButton" closes the tab. Without animation the end values are
// set directly; otherwise position, scale and colour run there as tweens.
void ShopTab::Play(std::string_view clip, bool animate) {
    const bool open = clip == "openShopButton";
    open_ = open;
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    auto* img = gameObject()->GetComponent<engine::Image>();
    // Recorded only once, before the tab is first moved. Reading it again on an open tab would
    // take the lifted position as rest and add kLift on top at every opening.
    if (rect && !rested_) {
        restY_ = rect->anchoredPosition().y;
        rested_ = true;
    }
    engine::Tweens::Kill(gameObject());
    engine::Tweens::Kill(transform());
    const float y = restY_ + (open ? kLift : 0.0f);
    const float scale = open ? kOpenScale : 1.0f;
    const glm::vec4 color = open ? kTabOpen : kTabClosed;
    if (!animate) {
        if (rect) {
            rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
            transform()->SetLocalScale(engine::Vec3(scale, scale, 1));
        }
        if (img) img->color = color;
        return;
    }
    const float time = open ? kOpenTime : kCloseTime;
    const engine::Ease ease = open ? engine::Ease::OutBack : engine::Ease::OutQuad;
    if (rect) {
        engine::DoAnchorPosY(rect, y, time).SetEase(ease);
        engine::DoScale(rect, scale, time).SetEase(ease);
    }
    // The colour takes 0.8 of the time, so it settles before the movement does.
    if (img) engine::DoColor(img, color, time * 0.8f).SetEase(engine::Ease::OutQuad);
}

void ShopPanelMotion::Open() {
    engine::GameObject* panel = gameObject();
    // Already up: a second press on the opening button changes nothing.
    if (panel->activeInHierarchy() && !closing_) return;
    engine::CanvasGroup* group = GroupOf(panel);
    engine::Tweens::Kill(panel);
    // Also cancels a close in progress: the completion in Close checks this flag, so it will
    // neither hide the reopened panel nor run its callback.
    closing_ = false;
    // Taps land on the screen only once its sheet is in place: a tap during the rise would find
    // the tiles and tabs elsewhere than where the finger meant them. The taps are still taken (and
    // dropped), never passed to the screen behind.
    group->interactable = false;
    group->blocksRaycasts = true;
    panel->SetActive(true);
    group->alpha = 0;
    engine::DoFade(group, 1, kOpenTime * 0.6f).SetEase(engine::Ease::OutQuad);
    engine::Ref<ShopPanelMotion> self(this);
    auto arrived = [self] {
        ShopPanelMotion* m = self.Get();
        // If Close began while the sheet was rising, the screen must stay closed to input.
        if (!m || m->closing_) return;
        if (auto* g = m->gameObject()->GetComponent<engine::CanvasGroup>()) g->interactable = true;
    };
    engine::GameObject* s = sheet.Get();
    DD_ASSERT(s, "a shop screen is built with its sheet");
    auto* rect = s->GetComponent<engine::RectTransform>();
    // With no rect there is nothing to move and no tween to wait for, so taps are allowed at once.
    if (!rect) {
        arrived();
        return;
    }
    engine::Tweens::Kill(s);
    engine::Tweens::Kill(s->transform());
    if (!rested_) {
        restY_ = rect->anchoredPosition().y;
        rested_ = true;
    }
    // Starts kDrop away from rest and runs back to restY_. The rest position must be recorded
    // before this line, or the shifted one would be kept.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, restY_ - kDrop});
    engine::DoAnchorPosY(rect, restY_, kOpenTime).SetEase(engine::Ease::OutBack).OnComplete(arrived);
}

void ShopPanelMotion::Close(std::function<void()> done) {
    engine::GameObject* panel = gameObject();
    // Already hidden, so there is no fade to wait for and the callback runs at once. Callers can
    // count on it either way.
    if (!panel->activeSelf()) {
        if (done) done();
        return;
    }
    engine::CanvasGroup* group = GroupOf(panel);
    engine::Tweens::Kill(panel);
    // From here on closing() can tell IsOpen that the screen no longer counts, although the panel
    // stays active until the fade ends.
    closing_ = true;
    group->interactable = false;
    // Unlike Open, this lets taps through, because the start panel behind is shown again while
    // this one is still fading.
    group->blocksRaycasts = false;
    engine::GameObject* s = sheet.Get();
    DD_ASSERT(s, "a shop screen is built with its sheet");
    if (auto* rect = s->GetComponent<engine::RectTransform>()) {
        engine::Tweens::Kill(s);
        engine::Tweens::Kill(s->transform());
        if (!rested_) {
            restY_ = rect->anchoredPosition().y;
            rested_ = true;
        }
        engine::DoAnchorPosY(rect, restY_ - kDrop, kCloseTime).SetEase(engine::Ease::InQuad);
    }
    engine::Ref<ShopPanelMotion> self(this);
    engine::DoFade(group, 0, kCloseTime).SetEase(engine::Ease::InQuad).OnComplete([self, done] {
        ShopPanelMotion* m = self.Get();
        // Reopened meanwhile: the panel stays up and done is dropped, so for the shop the camera
        // stays on.
        if (!m || !m->closing_) return;
        m->closing_ = false;
        // Hidden before done runs, so the callback can switch off the camera or scene without the
        // panel still showing.
        m->gameObject()->SetActive(false);
        if (done) done();
    });
}

// Direction 1 starts the page at x = 140 and -1 at x = -140; both run to x = 0, so a page's rest
// position must be 0. The fade takes the same 0.22 seconds.
void SlideInPage(engine::GameObject* page, int direction) {
    DD_ASSERT(page, "a shop page to slide in is one of the shop's panels");
    constexpr float kSlide = 140, kTime = 0.22f;
    engine::Tweens::Kill(page);
    auto* rect = page->GetComponent<engine::RectTransform>();
    if (rect) {
        rect->SetAnchoredPosition({kSlide * static_cast<float>(direction), rect->anchoredPosition().y});
        engine::DoAnchorPosX(rect, 0, kTime).SetEase(engine::Ease::OutCubic);
    }
    engine::CanvasGroup* group = GroupOf(page);
    group->alpha = 0;
    engine::DoFade(group, 1, kTime).SetEase(engine::Ease::OutQuad);
}

// Hides all models first so that at most one is visible. An index outside the list, such as -1,
// leaves none showing and shown_ at -1.
void PetShopSystem::SetSelectedPet(int index) {
    for (const auto& p : allPets) SetActive(p, false);
    shown_ = -1;
    if (index >= 0 && index < static_cast<int>(allPets.size())) {
        SetActive(allPets[static_cast<size_t>(index)], true);
        shown_ = index;
    }
}
