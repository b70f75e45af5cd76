// The offer and special-level screens of UIManager: the pack offers and the start offer on the
// start screen, the bonus level offer, the fight offer with its opponent, the level-end offer of a
// shop item picked up on the track, and the opening of the reward wheel.
//
// Every grant is guarded where it is paid: a screen's grant flag is set by the first granted
// callback of a showing, so a tap repeated every frame or a late second callback pays nothing more.
#include <algorithm>
#include <string>

#include "engine/debug/log.h"
#include "engine/debug/check.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/level_manager.h"
#include "game/core/links.h"
#include "game/core/sdk.h"
#include "game/meta/offer_item.h"
#include "game/meta/offer_rules.h"
#include "game/meta/offer_system.h"
#include "game/meta/shop_item_keys.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/player_controller.h"
#include "game/ui/panel_tweens.h"
#include "game/ui/ui_manager.h"

namespace Halvex::Scripts::Main {

using Core::CORE;
using Core::GameData;
using Panels::Hide;
using Panels::ObjectOf;
using Panels::ScaleIn;
using Panels::ScaleOut;
using Panels::Show;
namespace Keys = Core::Keys;

namespace {

// The highest button level an upgrade reaches (its "MAX").
constexpr int kUpgradeMaxLevel = 20;

// Looks up the current store again on each use instead of keeping a reference, so a change of the
// current store is picked up by the next read or write.
engine::Store& S() {
    return engine::Store::Current();
}

// Level number sent with the analytics events of this screen group; the fight event is the
// exception and sends GameData::LastLevel().
int EventLevel() {
    return GameData::LevelNumber();
}

// Shared ad request of the start, bonus, fight and shop offers. The closure holds a Ref and looks
// the manager up again when the result arrives, so a UIManager that has gone by then is skipped.
// Without an SDK nothing is requested and onResult is not called, which leaves the offer as it
// was.
template <class F>
void AskForAd(engine::Ref<UIManager> self, F onResult) {
    if (auto* sdk = CORE::SDK.Get()) {
        sdk->ShowAds([self, onResult](int result) {
            if (UIManager* ui = self.Get()) (ui->*onResult)(result);
        });
    }
}

}  // namespace

// ---- Offer packs ----------------------------------------------------------------------------------

void UIManager::ShowOfferItem() {
    OpenPackOffer(false);
}

void UIManager::ShowSingleOfferItem() {
    OpenPackOffer(true);
}

// The mega and single packs share their panel; only the effect behind it and the cards differ.
void UIManager::OpenPackOffer(bool single) {
    packOfferTitleText.SetText("奖励");
    Hide(panelUpgradeContainer.Get());
    ScaleIn(startPackPanel.Get(), 0.2f, engine::Ease::InOutBounce);
    // The label is reset on each opening because CheckOfferItemClick() rewrites it after the first
    // mega pack click, and the panel is reused.
    DD_ASSERT(offerPanelCloseText, "the pack offer is built with its close label");
    offerPanelCloseText->SetText("不用了");
    NoThanksButton(megaPackNoThanksButton.Get(), 2, engine::Ease::Linear);
    Show(effectCam.Get());
    Show(single ? singlePackEffect.Get() : megaPackEffect.Get());
    offerItemClickCount = 0;
    // The cards' object is hidden again by CloseOfferPack(), so it has to be shown before the
    // cards are asked for. With no OfferSystem the panel still opens, without cards, and can be
    // closed as usual.
    if (auto* offers = OfferSystem::instance.Get()) {
        Show(offers->gameObject());
        if (single)
            offers->ShowSingleOffer();
        else
            offers->ShowMegaPack();
    }
}

void UIManager::ShowMultiShotItem() {
    // Same sequence as the packs but on its own panel and without the effect camera. It shares the
    // click counter and CloseOfferPack() with them, so the counter starts from zero here too.
    Hide(panelUpgradeContainer.Get());
    ScaleIn(multiShotOfferPanel.Get(), 0.2f, engine::Ease::InOutBounce);
    NoThanksButton(multiShotNoThanksButton.Get(), 2, engine::Ease::Linear);
    offerItemClickCount = 0;
    if (auto* offers = OfferSystem::instance.Get()) {
        Show(offers->gameObject());
        offers->ShowMultiShot();
    }
}

void UIManager::CheckOfferItemClick(ItemPacks itemPack) {
    // The mega pack takes two clicks to close: the first raises the count from 0 to 1 and changes
    // the label, the second makes it 2 and falls through to the close. For the other packs the
    // first click closes at once.
    offerItemClickCount += 1;
    if (itemPack == ItemPacks::MegaPack && offerItemClickCount < 2) {
        DD_ASSERT(offerPanelCloseText, "the pack offer is built with its close label");
        offerPanelCloseText->SetText("继续");
        return;
    }
    CloseOfferPack();
}

void UIManager::CloseOfferPack() {
    offerItemClickCount = 0;
    // Both panels are hidden because this one close serves the packs and the multi shot offer, and
    // it is not told which of them is open.
    Hide(startPackPanel.Get());
    Hide(multiShotOfferPanel.Get());
    // The first level and a fight level keep the start screen bare.
    if (GameData::LastLevel() != 0 && !(CORE::LevelManager && CORE::LevelManager->isFightLevel))
        Show(panelUpgradeContainer.Get());
    // The children are switched off one by one before the camera. A child left active would come
    // back with the camera at the next opening, so the mega effect could appear behind a single
    // pack.
    if (engine::GameObject* cam = effectCam.Get()) {
        for (size_t i = 0; i < cam->transform()->childCount(); ++i)
            cam->transform()->GetChild(i)->gameObject()->SetActive(false);
        cam->SetActive(false);
    }
    if (auto* offers = OfferSystem::instance.Get()) Hide(offers->gameObject());
}

// ---- Start offer ----------------------------------------------------------------------------------

void UIManager::ShowStartOffer() {
    DD_ASSERT(startOfferPanel, "the screens are built with the start offer panel");
    Show(startOfferPanel.Get());
    Hide(panelUpgradeContainer.Get());
    // k is the number of levels on offer and r the roll that picks the offer. The callback asks
    // for the reward level again, so the preview drawn here and the payment rest on the same rule.
    const int k = OfferRules::StartOfferRewardLevel();
    const int r = engine::Random::Range(0, 100);
    const bool firstShown = S().GetInt(Keys::first_bullet_offer, 0) != 0;
    const OfferRules::StartOffer offer =
        OfferRules::StartOfferFor(OfferRules::ChooseStartOffer(r, firstShown));
    // Written after the choice has been made: ChooseStartOffer() must still see false on the very
    // first showing, and true on each one after it.
    if (!firstShown) S().SetInt(Keys::first_bullet_offer, 1);
    NoThanksButton(startOfferNoThanksButton.Get(), 1.26f, engine::Ease::Linear);
    // Each icon is set on or off, not just the chosen one, since the icon of an earlier showing
    // may still be active.
    for (size_t i = 0; i < startOfferIcons.size(); ++i) {
        DD_ASSERT(startOfferIcons[i], "the start offer's icons are its own children");
        startOfferIcons[i]->SetActive(static_cast<int>(i) == offer.index);
    }
    // Two numberings are kept apart: offer.index selects the icon and identifies the offer, while
    // offer.upgrade selects the store keys. The callback gets nothing but a result, so it finds
    // the offer again from lastOpenedStartOfferIndex.
    lastOpenedStartOfferIndex = offer.index;
    lastOpenedStartOfferRealIndex = offer.upgrade;
    startOfferNameText.SetText(offer.name);
    startOfferTitleText.SetText("奖励");
    // A missing key reads as level 1, and the clamp pulls a stored value such as 0 or 25 back to 1
    // or 20 before it is shown. The new level is capped as well: 19 with two levels on offer shows
    // 20, not 21.
    const int b = std::clamp(S().GetInt(Keys::UpgradeLevelButton(offer.upgrade), 1), 1, kUpgradeMaxLevel);
    DD_ASSERT(startOfferOldLevelText && startOfferNewLevelText, "the start offer is built with both level labels");
    startOfferOldLevelText->SetText(OfferRules::LevelText(b));
    startOfferNewLevelText->SetText(OfferRules::LevelText(std::min(b + k, kUpgradeMaxLevel)));
    _startOfferTaken = false;
}

void UIManager::GetStartOffer() {
    // Stops taps once the offer has been paid. Taps made before the result arrives can still ask
    // for more ads, which is why the callback tests the flag again.
    if (_startOfferTaken) return;
    AskForAd(engine::Ref<UIManager>(this), &UIManager::StartOfferRewardCallBack);
}

void UIManager::StartOfferRewardCallBack(int result) {
    // A result other than 1 leaves the panel open and the flag clear, so the player can try again
    // or decline.
    if (result != 1 || _startOfferTaken) return;
    _startOfferTaken = true;
    Hide(startOfferPanel.Get());
    const OfferRules::StartOffer offer = OfferRules::StartOfferFor(lastOpenedStartOfferIndex);
    const int upgrade = offer.upgrade;
    // Levels stop at MAX: an upgrade two below it takes the two, one below it takes one.
    const int b = std::clamp(S().GetInt(Keys::UpgradeLevelButton(upgrade), 1), 1, kUpgradeMaxLevel);
    // The levels really gained, kept separately because the upgrade's value below has to grow by
    // the same number. From 19 with a reward of 2 this is min(21, 20) - 19 = 1; at 20 it is 0 and
    // both keys keep their values.
    const int added = std::min(b + OfferRules::StartOfferRewardLevel(), kUpgradeMaxLevel) - b;
    S().SetInt(Keys::UpgradeLevelButton(upgrade), b + added);
    if (auto* upgrades = UpgradeController::Instance.Get()) upgrades->SetActiveUpgrades(0, false);
    Show(panelUpgradeContainer.Get());
    // The button level and the upgrade's value live under different keys and move together.
    // Upgrade 0 grows by the bullet increase for each level, the others by 1: with an increase of
    // 5, two added levels turn a value of 10 into 20 for upgrade 0 and into 12 for another.
    const int e = S().GetInt(Keys::UpgradeLevel(upgrade), 1);
    const int step = upgrade == 0 ? GameData::Bullet_Upgrade_Increase_Value() : 1;
    S().SetInt(Keys::UpgradeLevel(upgrade), e + added * step);
    // Comes after both keys are written. The argument is not the upgrade number: upgrade 3 passes
    // 1 and upgrade 0 passes 3. Other upgrades make no call to the player here.
    if (PlayerController* player = PlayerController::Instance.Get()) {
        if (upgrade == 3) player->UpgradeValuesSet(1);
        if (upgrade == 0) player->UpgradeValuesSet(3);
    }
    engine::EventParams params;
    params.Add("Offer Type", offer.analytics);
    engine::Analytics::Custom("RW_Upgrade_Offer", EventLevel(), params);
}

void UIManager::CloseStartOffer() {
    Hide(startOfferPanel.Get());
    Show(panelUpgradeContainer.Get());
}

// ---- Bonus level ----------------------------------------------------------------------------------

void UIManager::ShowBonusOfferItem() {
    // The effect camera and the single pack effect are borrowed from the pack offer, so each way
    // out of this offer has to hide both again.
    Hide(panelUpgradeContainer.Get());
    ScaleIn(panelBonusOffer.Get(), 0.2f, engine::Ease::InOutBounce);
    NoThanksButton(panelBonusNoThanks.Get(), 2, engine::Ease::Linear);
    Show(effectCam.Get());
    Show(singlePackEffect.Get());
}

void UIManager::OpenBonusLevel(const std::string& whereS) {
    if (_bonusLevelTaken) return;
    // Kept in a field because the ad callback receives nothing but a result. It ends up as the
    // event's Entry_Type, and a later tap from another place overwrites it while the first ad is
    // still pending.
    _bonusOfferEntryType = whereS;
    AskForAd(engine::Ref<UIManager>(this), &UIManager::BonusLevelCallback);
}

void UIManager::BonusLevelCallback(int result) {
    if (result != 1 || _bonusLevelTaken) return;
    // Set before the level is loaded, so a second granted result cannot load it twice.
    _bonusLevelTaken = true;
    if (auto* lm = CORE::LevelManager.Get()) lm->LoadBonusLevel();
    Hide(panelBonusOffer.Get());
    // The start screen's container and its buttons are hidden one by one, as the bonus level
    // starts without going through ReloadGameScene().
    Hide(panelUpgradeContainer.Get());
    Hide(ObjectOf(buttonShop.Get()));
    Hide(ObjectOf(buttonSpinner.Get()));
    Hide(ObjectOf(bonusLevelButton.Get()));
    Hide(ObjectOf(buttonPetShop.Get()));
    Hide(singlePackEffect.Get());
    Hide(effectCam.Get());
    engine::EventParams params;
    params.Add("Entry_Type", _bonusOfferEntryType);
    engine::Analytics::Custom("RW_Bonus_Level", EventLevel(), params);
}

void UIManager::CloseBonusOffer() {
    Hide(panelBonusOffer.Get());
    Hide(singlePackEffect.Get());
    Hide(effectCam.Get());
    // With LastLevel() at 0 the container stays hidden, the same rule for the first level that
    // CloseOfferPack() follows.
    if (GameData::LastLevel() != 0) Show(panelUpgradeContainer.Get());
}

// ---- Fight level ----------------------------------------------------------------------------------

void UIManager::ShowFightLevelOffer() {
    // The opponent: one of the first 7 flags and 15 names (fewer when fewer are authored).
    const int flags = static_cast<int>(std::min<size_t>(7, flagSprites.size()));
    // The upper bound passed to Range() is kept at 1 or more, so an empty list does not ask for an
    // empty range. The lookups below test the counts again and fall back to a null flag or an
    // empty name.
    const int names = static_cast<int>(std::min<size_t>(15, fakeNames.size()));
    const int f = engine::Random::Range(0, std::max(flags, 1));
    const int n = engine::Random::Range(0, std::max(names, 1));
    selectedFlag = flags > 0 ? flagSprites[static_cast<size_t>(f)] : nullptr;
    selectedName = names > 0 ? fakeNames[static_cast<size_t>(n)] : std::string();
    // The store gets the indices, not the sprite or the text. Both ways out of this offer end in
    // ReloadGameScene(), and stored values do not depend on this object's fields. An index into an
    // authored list therefore changes its meaning if that list is reordered.
    S().SetInt(Keys::selectedFlag, f);
    S().SetInt(Keys::selectedName, n);
    // The field has a more general type, so the badge interface is reached by a cast. The cast
    // gives null for an unset field as well as for a component without the interface, and the
    // assert covers both.
    auto* badge = dynamic_cast<Core::IFakePlayerNameHandler*>(fightUIEnc.Get());
    DD_ASSERT(badge, "the fight offer is built with the opponent's badge");
    badge->SetUI(selectedFlag, selectedName);
    ScaleIn(fightPanel.Get(), 0.2f, engine::Ease::InOutBounce, 0.5f);
    NoThanksButton(fightNoThanks.Get(), 1, engine::Ease::Linear);
    _fightLevelTaken = false;
}

void UIManager::OpenFightLevel() {
    if (_fightLevelTaken) return;
    AskForAd(engine::Ref<UIManager>(this), &UIManager::FightLevelCallback);
}

void UIManager::FightLevelCallback(int result) {
    if (result != 1 || _fightLevelTaken) return;
    _fightLevelTaken = true;
    Hide(fightPanel.Get());
    // Must be stored before the reload below, because it is what tells an accepted fight from a
    // declined one: CloseFightPanel() reloads the scene too, but leaves this key alone.
    S().SetInt(Keys::FightLevelEnable, 1);
    engine::Analytics::Custom("RW_FightBoss", GameData::LastLevel());
    ReloadGameScene();
}

void UIManager::CloseFightPanel() {
    Hide(fightPanel.Get());
    ReloadGameScene();
}

// ---- The shop item picked up on the track ---------------------------------------------------------

void UIManager::SetCollectableItemStatus(int itemType, int itemID) {
    // Remembers a single item, so a later pickup replaces an earlier one. Type 0 is a skin, 1 a
    // trail, and other values are treated as a pet.
    collectedItemType = itemType;
    collectedItemID = itemID;
    isCollectablePanel = true;
}

bool UIManager::OpenShopOfferPanel() {
    DD_ASSERT(panelShopOffer, "the screens are built with the shop offer panel");
    // Leaves before anything is shown or reset. On false no panel opens and nothing here finishes
    // the level, so the caller has to carry on itself; on true the level is finished later by
    // CloseShopOfferPanel().
    if (ShopItemKeys::IsOwned(collectedItemType, collectedItemID)) return false;
    const bool skin = collectedItemType == 0;
    const bool trail = collectedItemType == 1;
    DD_ASSERT(shopOfferGetButtonText, "the shop offer is built with its button label");
    shopOfferGetButtonText->SetText(skin || trail ? "免" : "养");
    shopOfferTitleText.SetText(skin ? "皮肤" : trail ? "足迹" : "养宠");
    // Two guards with separate jobs: taken stops a second payment, closed stops a second
    // FinishGame(). Both are cleared together for the new showing.
    _shopOfferTaken = false;
    _shopOfferClosed = false;
    // The item is placed in the offer's scene once the panel has finished growing. Its type and id
    // are read from the manager at that moment, not captured now.
    ScaleIn(panelShopOffer.Get(), 0.2f, engine::Ease::Linear, 1.0f)
        .OnComplete([self = engine::Ref<UIManager>(this)] {
            UIManager* ui = self.Get();
            if (!ui) return;
            if (auto* room = ShopOfferSystem::instance.Get())
                room->SetScene(ui->collectedItemID, ui->collectedItemType);
        });
    NoThanksButton(shopOfferNoThanksButton.Get(), 1, engine::Ease::Linear);
    return true;
}

void UIManager::GetShopOffer() {
    if (_shopOfferTaken || _shopOfferClosed) return;
    AskForAd(engine::Ref<UIManager>(this), &UIManager::ShopOfferCallback);
}

void UIManager::ShopOfferCallback(int result) {
    // Tested before the result, so a late failure after a payment cannot close the panel in the
    // middle of its shrinking animation.
    if (_shopOfferTaken) return;
    // Unlike in the other offers, a failed ad counts as declining: the panel closes and the level
    // is finished.
    if (result != 1) {
        CloseShopOfferPanel();
        return;
    }
    _shopOfferTaken = true;
    // Just the closing waits for the animation. The item is selected and the events are sent in
    // this same call, so the payment does not depend on the tween completing.
    ScaleOut(panelShopOffer.Get(), 0.2f, 0.2f).OnComplete([self = engine::Ref<UIManager>(this)] {
        if (UIManager* ui = self.Get()) ui->CloseShopOfferPanel();
    });
    engine::Analytics::Custom("RW_ShopOffer_LevelEnd", EventLevel());
    // The shop, when the scene has one, selects it and dresses the number at once; the keys are
    // what it writes either way.
    const auto kind = collectedItemType == 0   ? Core::ShopItemType::Skin
                      : collectedItemType == 1 ? Core::ShopItemType::Trail
                                               : Core::ShopItemType::Pet;
    if (Core::ShopLink::select)
        Core::ShopLink::select(kind, collectedItemID);
    else
        ShopItemKeys::Select(static_cast<int>(kind), collectedItemID);
    const char* name = collectedItemType == 0 ? "RW_Skin" : collectedItemType == 1 ? "RW_Trail" : "RW_Pet";
    engine::EventParams params;
    params.Add("Location", "LevelEnd");
    engine::Analytics::Custom(name, EventLevel(), params);
}

void UIManager::CloseShopOfferPanel() {
    // Can be reached twice in one showing, for instance by the decline button while the panel
    // shrinks and then by the tween's completion. The first call wins, so FinishGame() runs once
    // per showing.
    if (_shopOfferClosed) return;
    _shopOfferClosed = true;
    if (auto* room = ShopOfferSystem::instance.Get()) Hide(room->shopOfferCam.Get());
    Hide(panelShopOffer.Get());
    if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
}

}  // namespace Halvex::Scripts::Main
