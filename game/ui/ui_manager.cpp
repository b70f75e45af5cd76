/*
 * Runs the screens of the game scene, from the loading cover and the start screen to the payout
 * and the scene's reload. Win or Fail leads to the chest room or the level-end popup; closing the
 * popup brings up the result and, after a win, the claim bar. The claims made here all pay through
 * PayLevelEnd, whose flag lets a single payment through. Ads answer later by callback, so pending
 * and decided flags sort out late or repeated answers. Tween and ad callbacks hold the manager by
 * Ref, because the scene may be gone when they fire.
 */
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <string>

#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/random/random.h"
#include "engine/render/components.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/store/store.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/level_manager.h"
#include "game/core/sdk.h"
#include "game/core/sfx_manager.h"
#include "game/core/transactions.h"
#include "game/meta/offer_item.h"
#include "game/meta/shop_controller.h"
#include "game/player/player_controller.h"
#include "game/player/run_links.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/finish_rules.h"
#include "game/track/finish_system_controller.h"
#include "game/ui/level_end_rules.h"
#include "game/ui/needle_swing.h"
#include "game/ui/panel_tweens.h"

namespace Halvex::Scripts::Main {

using Core::CORE;
using Core::GameData;
namespace Keys = Core::Keys;
using Panels::Hide;
using Panels::ObjectOf;
using Panels::ScaleIn;
using Panels::ScaleOut;
using Panels::Show;

namespace {

// The game scene's build index: every level end loads it again.
constexpr int kGameSceneIndex = 1;

// A function-local static, so the list belongs to the program and not to one UIManager: it lives
// through scene reloads until ResetRun clears it.
std::vector<std::string>& ShownLog() {
    static std::vector<std::string> log;
    return log;
}

int LevelNumberForEvents() {
    return GameData::LevelNumber();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int UIManager::ExecutionOrder() const {
    return CORE::kOrderUIManager;
}

const std::vector<std::string>& UIManager::ShownPanels() {
    return ShownLog();
}

// The flag is the reverse of the argument: firstLoad true makes the next Awake raise the loading
// screen, false makes it go straight to the start screen. It has to be called before that Awake to
// have any effect.
void UIManager::ResetRun(bool firstLoad) {
    _isLoadingShown = !firstLoad;
    ShownLog().clear();
}

void UIManager::Awake() {
    CORE::UI = this;
    LinkRun();
    if (!_isLoadingShown) {
        // The loading screen covers the first scene of a run only; reloads after a level skip it.
        _isLoadingShown = true;
        Show(panelLoading.Get());
        if (auto* bar = loadingProgressImage.Get()) {
            bar->SetFillAmount(0);
            // The bar fills in 4 s and the panel goes half a second later, 4.5 s in all; the
            // branch without a bar waits the same 4.5 s in one step.
            engine::DoFillAmount(bar, 1, 4)
                .SetEase(engine::Ease::InCirc)
                .OnComplete([self = engine::Ref<UIManager>(this)] {
                    if (auto* ui = self.Get())
                        ui->Invoke(
                            [self] {
                                if (auto* u = self.Get()) Hide(u->panelLoading.Get());
                            },
                            0.5f);
                });
        } else {
            Invoke([this] { Hide(panelLoading.Get()); }, 4.5f);
        }
    } else {
        Hide(panelLoading.Get());
    }
    // Notes the panels that are up from the start; LateUpdate repeats this every frame. A panel
    // shown and hidden again between two of these calls leaves no entry.
    RecordShownPanels();
}

// The run asks the screens through these slots; each goes through CORE::UI, never a captured
// UIManager, because the slots outlive the scene.
void UIManager::LinkRun() {
    // Answers false when there is no UIManager, so the run can tell that no offer was opened.
    RunLinks::openShopOfferPanel = [] {
        auto* ui = dynamic_cast<UIManager*>(CORE::UI.Get());
        return ui && ui->OpenShopOfferPanel();
    };
    OfferLinks::checkOfferItemClick = [](ItemPacks pack) {
        if (auto* ui = dynamic_cast<UIManager*>(CORE::UI.Get())) ui->CheckOfferItemClick(pack);
    };
}

void UIManager::Start() {
    engine::Store& store = engine::Store::Current();
    SetToggleText(vibrationToggle.Get(), GameData::Vibration());
    SetToggleText(soundToggle.Get(), GameData::Sound());
    SetToggleText(fpsToggle.Get(), GameData::FPS());
    // The stored settings are put on the toggles without notifying, so that showing them does not
    // run the handlers that store them again.
    if (auto* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(GameData::Vibration());
    if (auto* t = soundToggle.Get()) t->SetIsOnWithoutNotify(GameData::Sound());
    if (auto* t = fpsToggle.Get()) t->SetIsOnWithoutNotify(GameData::FPS());
    if (auto* p = fpsPanel.Get()) p->SetActive(GameData::FPS());

    if (CORE::Data) moneyText.SetText(std::to_string(CORE::Data->Money()));
    if (!GameData::Collectable_Pet_Status()) Hide(ObjectOf(buttonPetShop.Get()));

    const bool fightLevel = store.GetInt(Keys::FightLevelEnable, 0) == 1;
    // Before the first level is passed, and in a fight level, the start screen goes without
    // upgrades, shops, bonus level and wheel.
    if (GameData::LastLevel() == 0 || fightLevel) {
        Hide(panelUpgradeContainer.Get());
        Hide(ObjectOf(buttonShop.Get()));
        Hide(ObjectOf(bonusLevelButton.Get()));
        Hide(ObjectOf(buttonSpinner.Get()));
        Hide(ObjectOf(buttonPetShop.Get()));
    }
    if (fightLevel) {
        // A fight level accepted at the end of the last level is built over the regular one here,
        // after LevelManager's first frame has built that one; only this scene start plays it.
        if (CORE::LevelManager) CORE::LevelManager->LoadFightLevel();
        Hide(panelUpgradeContainer.Get());
        Hide(panelBonusOffer.Get());
        // The key stays at 1 for the scene's first second, so code that reads it in that time
        // still sees a fight level; after that the next scene start is a regular one.
        Invoke([] { engine::Store::Current().SetInt(Keys::FightLevelEnable, 0); }, 1.0f);
    }

    // The clamp keeps a damaged stored count within the three slots. Child 0 of the panel is no
    // key slot, so counting starts at 1: two keys light children 1 and 2.
    const int keys = std::clamp(store.GetInt(Keys::ChestKeyCounter, 0), 0, 3);
    if (auto* panel = chestKeyPanel.Get()) {
        for (int i = 1; i <= keys; ++i) {
            if (engine::Transform* slot = panel->transform()->GetChild(static_cast<size_t>(i))) {
                if (auto* img = slot->gameObject()->GetComponent<engine::Image>()) img->color = glm::vec4(1);
            }
        }
    }
}

void UIManager::LateUpdate() {
    RecordShownPanels();
}

// The names are the ones ShownPanels reports. A new panel needs its row here and a larger
// kPanelCount; if the count is larger than the list, the spare rows hold a null panel, which
// RecordShownPanels skips.
std::array<std::pair<std::string_view, engine::GameObject*>, UIManager::kPanelCount> UIManager::Panels() const {
    return {{
        {"panelLoading", panelLoading.Get()},
        {"panelMain", panelMain.Get()},
        {"panelGame", panelGame.Get()},
        {"panelRevive", panelRevive.Get()},
        {"panelShopOffer", panelShopOffer.Get()},
        {"chestRoomPanel", chestRoomPanel.Get()},
        {"panelLevelEndPopup", panelLevelEndPopup.Get()},
        {"panelFail", panelFail.Get()},
        {"panelSuccess", panelSuccess.Get()},
        {"panelDynamicClaim", panelDynamicClaim.Get()},
        {"clubPanel", clubPanel.Get()},
        {"chestKeyPanel", chestKeyPanel.Get()},
        {"chestPrizePanel", chestPrizePanel.Get()},
        {"fightPanel", fightPanel.Get()},
        {"fightEndPanel", fightEndPanel.Get()},
        {"startPackPanel", startPackPanel.Get()},
        {"multiShotOfferPanel", multiShotOfferPanel.Get()},
        {"panelBonusOffer", panelBonusOffer.Get()},
        {"startOfferPanel", startOfferPanel.Get()},
        {"rewardSpinObject", rewardSpinObject.Get()},
        {"fpsPanel", fpsPanel.Get()},
    }};
}

void UIManager::RecordShownPanels() {
    auto& log = ShownLog();
    for (const auto& [name, panel] : Panels()) {
        // Tests the whole chain of parents, so a panel that is switched on under a hidden parent
        // does not count as shown.
        if (!panel || !panel->activeInHierarchy()) continue;
        // Each name is entered once, which leaves the log in the order of first appearance.
        if (std::find(log.begin(), log.end(), name) == log.end()) log.emplace_back(name);
    }
}

// ---- Start screen -------------------------------------------------------------------------------

void UIManager::SetToggleText(engine::Toggle* toggle, bool on) {
    if (!toggle) return;
    if (engine::Text* t = toggle->text()) t->SetText(on ? "开" : "关");
}

void UIManager::ToggleSound(bool on) {
    SetToggleText(soundToggle.Get(), on);
    GameData::SetSound(on);
}

void UIManager::ToggleVibration(bool on) {
    SetToggleText(vibrationToggle.Get(), on);
    GameData::SetVibration(on);
}

void UIManager::ToggleFPS(bool on) {
    SetToggleText(fpsToggle.Get(), on);
    GameData::SetFPS(on);
    DD_ASSERT(fpsPanel, "the settings are built with the frame-rate panel");
    fpsPanel->SetActive(on);
}

void UIManager::ShowPrivacySettings() {
    engine::Analytics::ShowPrivacySettings();
}

bool UIManager::GetLoadingPanelStatus() const {
    auto* p = panelLoading.Get();
    return p && p->activeInHierarchy();
}

// True only if nothing covers the start screen. A panel that is not set counts as not shown, so a
// scene with few panels can still be free; a new panel that covers the start screen has to join
// the list below.
bool UIManager::StartScreenFree() const {
    auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    // A scene without a start screen (a screen's own test) has nothing to cover.
    if (panelMain && !panelMain->activeInHierarchy()) return false;
    // The wheel switches the start screen's canvas off while it is up.
    if (auto* c = mainCanvas ? mainCanvas->GetComponent<engine::Canvas>() : nullptr; c && !c->enabled())
        return false;
    if (ShopController* shop = ShopController::instance.Get(); shop && shop->IsOpen()) return false;
    for (const auto* panel : {&panelLoading, &panelSettings, &panelShopOffer, &chestRoomPanel, &startPackPanel,
                              &multiShotOfferPanel, &panelBonusOffer, &startOfferPanel, &rewardSpinObject,
                              &fightPanel}) {
        if (shown(*panel)) return false;
    }
    return true;
}

void UIManager::SetPlayButtonRaycastTarget(bool on) {
    // The wish is kept even when there is no button to apply it to.
    playButtonRaycastTarget_ = on;
    if (auto* b = buttonPlay.Get()) {
        if (engine::Graphic* g = b->ResolveTargetGraphic()) g->raycastTarget = on;
    }
}

void UIManager::LevelStart() {
    Hide(panelMain.Get());
    Show(panelGame.Get());
}

// ---- The reward wheel: opened from the start screen --------------------------------------------

void UIManager::OpenRewardSpinner() {
    DD_ASSERT(rewardSpinObject, "the screens are built with the reward wheel");
    // The start screen's canvas is only disabled, its object stays active. CloseRewardSpinner has
    // to enable it again, and until then StartScreenFree answers false.
    if (auto* c = mainCanvas ? mainCanvas->GetComponent<engine::Canvas>() : nullptr) c->SetEnabled(false);
    ScaleIn(rewardSpinObject.Get(), 0.2f, engine::Ease::Linear);
    NoThanksButton(rewardSpinNoThanks.Get(), 1, engine::Ease::Linear);
}

void UIManager::CloseRewardSpinner() {
    Hide(rewardSpinObject.Get());
    Hide(confettiCamera.Get());
    Hide(confettiObject.Get());
    if (auto* c = mainCanvas ? mainCanvas->GetComponent<engine::Canvas>() : nullptr) c->SetEnabled(true);
}

// ---- Win, fail and the level-end popup -----------------------------------------------------------

engine::Routine UIManager::Win() {
    Show(confettiCamera.Get());
    Show(confettiObject.Get());
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::Win);
    co_await engine::WaitForSeconds{2};
    _isFail = false;
    Hide(panelGame.Get());
    engine::Store& store = engine::Store::Current();
    // The chest room takes the popup's place once. Its key is cleared as the room opens, so when
    // SetPanelsAfterChestRoom starts this routine again the test fails and the popup comes up.
    if (store.GetInt(Keys::isChestAvailable, 0) == 1 && chestRoomPanel) {
        Show(chestRoomPanel.Get());
        store.SetInt(Keys::isChestAvailable, 0);
    } else {
        OpenLevelEndPopup();
    }
}

engine::Routine UIManager::Fail() {
    co_await engine::WaitForSeconds{2};
    Hide(panelGame.Get());
    // Kept for the screens that follow: the popup's texts and buttons, the result panel and the
    // way on after the chest room all depend on it.
    _isFail = true;
    engine::Store& store = engine::Store::Current();
    if (store.GetInt(Keys::isChestAvailable, 0) == 1 && chestRoomPanel) {
        Show(chestRoomPanel.Get());
        store.SetInt(Keys::isChestAvailable, 0);
    } else {
        OpenLevelEndPopup();
    }
}

// Runs the same ending a second time, including its two-second wait, and this time reaches the
// popup because the chest key is already cleared.
void UIManager::SetPanelsAfterChestRoom() {
    StartRoutine(_isFail ? Fail() : Win());
}

void UIManager::OpenLevelEndPopup() {
    levelEndPopupTitle.SetText(_isFail ? "失败了" : "太棒了！");
    levelEndPopupSubtitle.SetText(levelText.text + (_isFail ? " 失败" : " 完成"));
    if (_isFail) failRewardText.SetText("+" + std::to_string(LevelReward()));
    if (_isFail) {
        Hide(failHeading.Get());
        ScaleIn(panelFail.Get(), 0.15f, engine::Ease::Linear);
        DD_ASSERT(panelLevelEndPopup, "the screens are built with the level-end popup");
        // On a fail the popup's own background picture is switched off, so it is not drawn along
        // with the fail panel that grows in at the same time.
        if (auto* bg = panelLevelEndPopup->GetComponent<engine::Image>()) bg->SetEnabled(false);
    }
    ScaleIn(panelLevelEndPopup.Get(), 0.2f, engine::Ease::Linear);
    NoThanksButton(_isFail ? levelFailTryAgain.Get() : levelEndPopupNoThanks.Get(), 1, engine::Ease::Linear);
    Show(effectCam.Get());
    Show(popUpEffect.Get());
}

void UIManager::CloseLevelEndPopup() {
    ScaleOut(panelLevelEndPopup.Get(), 0.2f);
    engine::GameObject* result = _isFail ? panelFail.Get() : panelSuccess.Get();
    // The popup shrinks in 0.2 s, and the result waits 0.5 s before growing for 0.2 s, so the two
    // never overlap. The claim bar starts when the growing ends, at 0.7 s, and only after a win.
    engine::Tween grow = ScaleIn(result, 0.2f, engine::Ease::Linear, 0.5f);
    if (_isFail) Show(failHeading.Get());
    if (!_isFail) {
        grow.OnComplete([self = engine::Ref<UIManager>(this)] {
            if (auto* ui = self.Get()) ui->StartClaimBar();
        });
    }
}

// ---- The claim bar -----------------------------------------------------------------------------

int UIManager::LevelReward() const {
    // Without a player the reward is the fixed base, 75; with 120 gathered it is 195. The Main::
    // is needed because inside the class the plain name finds this member, which takes no
    // argument.
    const PlayerController* p = PlayerController::Instance.Get();
    return Main::LevelReward(p ? p->gainMoneyContainer : 0);
}

void UIManager::StartClaimBar() {
    Show(panelDynamicClaim.Get());
    Show(claimDigitsView.Get());
    DD_ASSERT(dynamicBarIndicators, "the claim bar is built with its needle");
    if (auto* swing = dynamicBarIndicators->gameObject()->GetComponent<NeedleSwing>()) swing->SetEnabled(true);
    // The handle is kept so that DynamicClaimButton can stop the routine and hold the multiplier.
    _levelEndCor = StartRoutine(ClaimBarRoutine());
    levelEarnButtonText.SetText(std::to_string(LevelReward()));
    NoThanksButton(buttonLevelEarnGet.Get(), 1, engine::Ease::OutBack);
}

// Follows the needle until it is stopped, keeping _collectedGetMultiplier and the number on the
// bar in step. For a reward of 195 and a needle at 345°, which is 15° from the middle, the
// multiplier is 2.5 and the product 487.5 is shown as 488.
engine::Routine UIManager::ClaimBarRoutine() {
    _collectedGetMultiplier = 3;
    while (true) {
        DD_ASSERT(dynamicBarIndicators && levelEndEnc, "the claim bar is built with its needle and its number");
        _collectedGetMultiplier = ClaimMultiplierForAngle(dynamicBarIndicators->localEulerAngles().z);
        levelEndEnc->SetmyValue(ClaimAmount(_collectedGetMultiplier, LevelReward()));
        levelEndEnc->SetMeshNumber();
        // The loop has no end of its own, so this wait is what hands control back to the engine;
        // without it the game would hang here.
        co_await engine::WaitForSeconds{0.001f};
    }
}

void UIManager::DynamicClaimButton() {
    // One ad at a time, and none once the level end has paid.
    if (_levelEndPaid || _claimAdPending) return;
    engine::Button* claim = buttonDynamicClaim.Get();
    DD_ASSERT(claim && moneyPack && dynamicBarIndicators, "the claim bar is built with its button, pack and needle");
    moneyPack->transform()->SetPosition(claim->transform()->position());
    // Stops the needle where it stands. The routine that reads it is stopped further down, so the
    // bar, the event and the payment all use one multiplier.
    if (auto* swing = dynamicBarIndicators->gameObject()->GetComponent<NeedleSwing>()) swing->SetEnabled(false);
    claim->interactable = false;
    PunchUIElement(claim->transform(), 0.25f, 0.15f, 1, 1);
    // The multiplier stays what it was at the press.
    if (_levelEndCor) StopRoutine(_levelEndCor);
    engine::Analytics::Custom(ClaimEventName(_collectedGetMultiplier), LevelNumberForEvents());
    // Set before the ad is asked for: if the answer came from inside ShowAds, the callback would
    // otherwise find nothing pending and drop it.
    _claimAdPending = true;
    if (auto* sdk = CORE::SDK.Get()) {
        sdk->ShowAds([self = engine::Ref<UIManager>(this)](int result) {
            if (auto* ui = self.Get()) ui->DynamicClaimCallback(result);
        });
    }
}

void UIManager::DynamicClaimCallback(int result) {
    // An answer nobody is waiting for (a second answer to one ad) changes nothing.
    if (!_claimAdPending) return;
    _claimAdPending = false;
    // The plain claim paid while the ad was out: the level end is over.
    if (_levelEndPaid) return;
    engine::Button* claim = buttonDynamicClaim.Get();
    engine::Button* plain = buttonLevelEarnGet.Get();
    DD_ASSERT(claim && plain && moneyPack, "the claim bar is built with both claims and the pack");
    // Only 1 counts as a watched ad; every other result falls through to the refused case below.
    if (result == 1) {
        moneyPack->transform()->SetPosition(claim->transform()->position());
        // Worked out again from the held multiplier, by the same rounding as the number on the
        // bar, so what is paid is what was shown.
        const int amount = ClaimAmount(_collectedGetMultiplier, LevelReward());
        const std::optional<int> paid = PayLevelEnd(amount);
        if (!paid) return;
        StartRoutine(MoneyPackAnimationSystem(true));
        engine::Analytics::Custom(ClaimEventName(_collectedGetMultiplier) + "_completed",
                                  LevelNumberForEvents());
        Core::RecordTransaction("money", LevelNumberForEvents(), *paid, _paidFrom, "claim_x3_reward");
        return;
    }
    // Refused: both claims come back; the needle stays frozen, so a second press claims the same.
    // A claim made while they grow back ends it: they come back only to an unpaid level end.
    for (engine::Button* b : {claim, plain}) {
        // Ends the press's punch or an earlier growing back, so that two tweens do not pull at one
        // scale.
        engine::Tweens::Kill(b->transform());
        engine::Ref<engine::Button> ref(b);
        engine::DoScale(b->transform(), 1.0f, 0.5f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(0.1f)
            .OnComplete([ref, self = engine::Ref<UIManager>(this)] {
                auto* btn = ref.Get();
                auto* ui = self.Get();
                // The paid flag is read when the tween ends and not when it starts, because the
                // plain claim may pay in the 0.6 s between.
                if (btn && ui && !ui->_levelEndPaid) btn->interactable = true;
            });
    }
}

void UIManager::GetLevelEndEarn() {
    engine::Button* plain = buttonLevelEarnGet.Get();
    DD_ASSERT(plain && moneyPack, "the claim bar is built with its plain claim and the pack");
    moneyPack->transform()->SetPosition(plain->transform()->position());
    // This claim can also be made while an ad is out. It then sets the paid flag, and the ad's
    // answer ends at that flag without paying again.
    const std::optional<int> paid = PayLevelEnd(LevelReward());
    if (!paid) return;
    StartRoutine(MoneyPackAnimationSystem(false));
    if (auto* haptics = CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::RigidImpact);
    Core::RecordTransaction("money", LevelNumberForEvents(), *paid, _paidFrom, "claim_x1");
}

// Pays at most once per level end. An empty result means it was already paid, and the caller must
// then do nothing more; 0 means the claim was accepted but there was no game data to pay into.
std::optional<int> UIManager::PayLevelEnd(int amount) {
    if (_levelEndPaid) return std::nullopt;
    _levelEndPaid = true;
    for (engine::Button* b : {buttonDynamicClaim.Get(), buttonLevelEarnGet.Get()}) {
        if (!b) continue;
        // A claim button still growing back from a refused ad stays put and unpressable.
        engine::Tweens::Kill(b->transform());
        b->interactable = false;
    }
    GameData* data = CORE::Data.Get();
    // The balance before payment is kept for the counting animation and the transaction record. At
    // 1000 money and an amount of 390 it stays 1000 while the balance moves on.
    _paidFrom = data ? data->Money() : 0;
    if (!data) return 0;
    data->AddMoney(amount);
    // The new balance is saved before the unclaimed key is deleted; the other way round, a stop
    // between the two lines could drop the key with the payment not yet saved.
    data->SaveMoney();
    engine::Store::Current().DeleteKey(Keys::UnclaimedLevelReward);
    // The counter shows the old balance until the payout animation counts it up.
    moneyText.SetText(std::to_string(_paidFrom));
    // Measured from the balance and not copied from the amount, so the record shows what was
    // really added.
    return data->Money() - _paidFrom;
}

engine::Routine UIManager::MoneyPackAnimationSystem(bool isDynamic) {
    // The money is already paid and stored (PayLevelEnd); this only shows it arriving.
    const int from = _paidFrom;
    const int to = CORE::Data ? CORE::Data->Money() : from;
    (void)isDynamic;
    const bool icons = GameData::MoneyPack_Animation();
    if (icons) {
        Show(moneyPack.Get());
        for (const auto& icon : moneyPackMoneys) {
            // Each coin flies to a random point 120 units from its parent's origin, and the next
            // one starts 0.02 s later, so they burst out one after another.
            if (auto* t = icon.Get()) engine::DoLocalMove(t, engine::Random::onUnitSphere() * 120.0f, 0.2f);
            co_await engine::WaitForSeconds{0.02f};
        }
    }
    if (engine::Text* counter = moneyText.target.Get()) {
        // An earlier punch is ended and the scale set back to 1, so the new punch does not start
        // from a half-swollen counter.
        engine::Tweens::Kill(counter->transform());
        counter->transform()->SetLocalScale(engine::Vec3(1));
        engine::DoPunchScale(counter->transform(), engine::Vec3(0.75f), 1, 1, 1);
        // The counter tween writes to the text widget itself; the closing SetText goes through
        // moneyText, so both end on the exact balance.
        engine::DoCounter(counter, from, to, 1.25f).OnComplete([self = engine::Ref<UIManager>(this), to] {
            if (auto* ui = self.Get()) ui->moneyText.SetText(std::to_string(to));
        });
    } else {
        moneyText.SetText(std::to_string(to));
    }
    if (icons) {
        for (const auto& icon : moneyPackMoneys) {
            if (auto* t = icon.Get()) {
                DD_ASSERT(moneyPlace, "the money counter is built with its coin");
                engine::DoMove(t, moneyPlace->position(), 0.2f);
                // The delay matches the 0.2 s flight, so a coin goes as it reaches the counter.
                // The coins are used up by this and come back only with the reloaded scene.
                engine::Destroy(t->gameObject(), 0.2f);
            }
            co_await engine::WaitForSeconds{0.1f};
        }
    }
    co_await engine::WaitForSeconds{1.5f};
    const int rate = GameData::Fight_Offer_Rate();
    const int last = GameData::LastLevel();
    // The test for a rate of 0 has to stand before the remainder, which would divide by it. With a
    // rate of 5 the offer comes at last level 10 but not at 11. When it comes, this routine ends
    // without reloading the scene.
    if (GameData::Fight_Offer_Status() && rate != 0 && last % rate == 0 && fightPanel) {
        Hide(panelDynamicClaim.Get());
        ShowFightLevelOffer();
        co_return;
    }
    co_await engine::WaitForSeconds{0.2f};
    ReloadGameScene();
}

void UIManager::ReloadGameScene() {
    if (engine::Scene* scene = engine::Scene::active()) scene->LoadScene(kGameSceneIndex);
}

// The test asks whether a payment was accepted, not how much it was: a payment of 0 still reloads
// the scene, and only a repeated tap stops here.
void UIManager::ResetGame() {
    // The fail panel's way on pays R once, however many taps reach it before the reload.
    if (!PayLevelEnd(LevelReward())) return;
    ReloadGameScene();
}

void UIManager::NoThanksButton(engine::Button* button, float scaleFactor, engine::Ease ease) {
    if (!button) return;
    engine::GameObject* o = button->gameObject();
    engine::Tweens::Kill(o->transform());
    // Shrunk to nothing before it is switched on, so the button does not flash at full size during
    // the configured wait.
    o->transform()->SetLocalScale(engine::Vec3(0));
    o->SetActive(true);
    engine::DoScale(o->transform(), scaleFactor, 0.2f)
        .SetEase(ease)
        .SetDelay(static_cast<float>(GameData::NoThanksWaitTime()));
}

void UIManager::PunchUIElement(engine::Transform* target, float power, float duration, int vibrato,
                               float elasticity) {
    DD_ASSERT(target, "a UI element to punch is given");
    // Each punch starts from scale 1. Without the reset, quick presses would each start from the
    // swollen size of the last and the element could be left at a wrong scale.
    engine::Tweens::Kill(target);
    target->SetLocalScale(engine::Vec3(1));
    engine::DoPunchScale(target, engine::Vec3(power), duration, vibrato, elasticity);
}

// ---- Revive ---------------------------------------------------------------------------------------

void UIManager::OpenRevivePanel() {
    // Both flags belong to one offer and start afresh with it: one tells that the offer is
    // settled, the other that an ad is still to answer.
    _reviveDecided = false;
    _reviveAdPending = false;
    DD_ASSERT(reviveNoThanksButton, "the revive panel is built with its decline button");
    reviveNoThanksButton->interactable = true;
    ScaleIn(panelRevive.Get(), 0.2f, engine::Ease::Linear, 1.0f);
    NoThanksButton(reviveNoThanksButton.Get(), 1.5f, engine::Ease::Linear);
}

void UIManager::GetReviveButton() {
    // One ad per offer: presses while it is out, or after the offer was decided, do nothing.
    if (_reviveDecided || _reviveAdPending) return;
    _reviveAdPending = true;
    if (auto* sdk = CORE::SDK.Get()) {
        sdk->ShowAds([self = engine::Ref<UIManager>(this)](int result) {
            if (auto* ui = self.Get()) ui->SetReviveState(result);
        });
    }
}

// Takes one answer per ad and ignores the rest. A refused ad counts as declining, so
// CloseRevivePanel finishes the game, unless the offer was already declined while the ad ran.
void UIManager::SetReviveState(int result) {
    if (!_reviveAdPending) return;
    _reviveAdPending = false;
    if (result != 1) {
        CloseRevivePanel();
        return;
    }
    if (_reviveDecided) return;  // declined while the ad was out: the level is already won
    _reviveDecided = true;
    DD_ASSERT(reviveNoThanksButton, "the revive panel is built with its decline button");
    reviveNoThanksButton->interactable = false;
    // The panel waits 0.2 s and shrinks for 0.2 s, and only then is the player revived. ScaleOut
    // leaves the object active at scale 0, so it has to be hidden as well.
    ScaleOut(panelRevive.Get(), 0.2f, 0.2f).OnComplete([self = engine::Ref<UIManager>(this)] {
        if (auto* ui = self.Get()) Hide(ui->panelRevive.Get());
        if (auto* player = PlayerController::Instance.Get()) player->RevivePlayer();
    });
    engine::Analytics::Custom("RW_Revive_LevelEnd", LevelNumberForEvents());
}

void UIManager::CloseRevivePanel() {
    // Pressing decline twice, or declining before a refused ad answers, must not finish the game a
    // second time.
    if (_reviveDecided) return;
    _reviveDecided = true;
    Hide(panelRevive.Get());
    if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
}

// ---- Key counter, club banner, chest prizes -------------------------------------------------------

void UIManager::GiveKey() {
    engine::GameObject* panel = chestKeyPanel.Get();
    DD_ASSERT(panel, "the screens are built with the key counter");
    // The new count is only worked out here; it is stored once the panel has faded out again.
    const int c = engine::Store::Current().GetInt(Keys::ChestKeyCounter, 0) + 1;
    Show(panel);
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    auto afterFadeIn = [self = engine::Ref<UIManager>(this), c] {
        UIManager* ui = self.Get();
        engine::GameObject* keys = ui ? ui->chestKeyPanel.Get() : nullptr;
        if (!keys) return;
        // Earlier keys are lit as well, but only the new one is punched: with a count of 2, slots
        // 1 and 2 light up and slot 2 jumps.
        for (int i = 1; i <= std::min(c, 3); ++i) {
            engine::Transform* slot = keys->transform()->GetChild(static_cast<size_t>(i));
            DD_ASSERT(slot, "the key panel has its three key slots");
            if (auto* img = slot->gameObject()->GetComponent<engine::Image>()) img->color = glm::vec4(1);
            if (i == c) ui->PunchUIElement(slot, 0.5f, 0.5f, 1, 1);
        }
        ui->Invoke(
            [self, c] {
                UIManager* u = self.Get();
                engine::GameObject* p = u ? u->chestKeyPanel.Get() : nullptr;
                auto store = [c] {
                    int count = c;
                    // The third key opens a chest room: the count goes back to 0 and the key that
                    // Win and Fail test is set. A count of 2 is stored as it is.
                    if (count >= 3) {
                        count = 0;
                        engine::Store::Current().SetInt(Keys::isChestAvailable, 1);
                    }
                    engine::Store::Current().SetInt(Keys::ChestKeyCounter, count);
                };
                auto* g = p ? p->GetComponent<engine::CanvasGroup>() : nullptr;
                if (g)
                    engine::DoFade(g, 0, 1).OnComplete(store);
                else
                    store();
            },
            1.5f);
    };
    // A panel without a canvas group cannot fade, so the steps run at once and the count is still
    // stored.
    if (group) {
        engine::DoFade(group, 1, 0.5f).OnComplete(afterFadeIn);
    } else {
        afterFadeIn();
    }
}

engine::Routine UIManager::SetClubPanel(int value) {
    Show(clubPanel.Get());
    clubText.SetText(ClubText(value));
    if (engine::Text* t = clubText.target.Get()) {
        engine::Tweens::Kill(t->transform());
        // The text starts at three times its size and drops to 1 in a tenth of a second, like a
        // stamp.
        t->transform()->SetLocalScale(engine::Vec3(3));
        engine::DoScale(t->transform(), 1.0f, 0.1f).SetEase(engine::Ease::Linear);
    }
    co_await engine::WaitForSeconds{1.5f};
    Hide(clubPanel.Get());
}

void UIManager::ShowChestPrizes() {
    engine::GameObject* panel = chestPrizePanel.Get();
    DD_ASSERT(panel, "the screens are built with the chest prize panel");
    // Each prize button names its prize.
    std::vector<IFinishChest*> chests;
    if (engine::Scene* scene = engine::Scene::active()) scene->FindObjectsOfType(chests);
    // The first chest found gives all the labels. Without a chest the loop does not run and the
    // buttons keep their texts, as does a button whose label comes back empty.
    for (size_t i = 0; i < prizeButtons.size() && !chests.empty(); ++i) {
        engine::Button* b = prizeButtons[i].Get();
        DD_ASSERT(b, "the prize panel's buttons are its own children");
        auto* label = b->gameObject()->GetComponentInChildren<engine::Text>(true);
        const std::string text = chests.front()->PrizeLabel(static_cast<int>(i));
        if (label && !text.empty()) {
            label->SetFontSize(60);
            label->SetText(text);
        }
    }
    // Only a hidden panel starts from scale 0; one that is already up grows on from its present
    // size and does not vanish for a moment.
    if (!panel->activeSelf()) panel->transform()->SetLocalScale(engine::Vec3(0));
    engine::DoScale(panel->transform(), 1.0f, 0.5f);
    panel->SetActive(true);
}

engine::Routine UIManager::TogglePrizeButtons() {
    co_await engine::WaitForSeconds{1};
    for (const auto& b : prizeButtons) {
        DD_ASSERT(b, "the prize panel's buttons are its own children");
        engine::DoScale(b->transform(), 0.8f, 0.25f);
    }
}

void UIManager::CloseChestPrizesPanel() {
    Hide(chestPrizePanel.Get());
    std::vector<IFinishChest*> chests;
    if (engine::Scene* scene = engine::Scene::active()) scene->FindObjectsOfType(chests);
    // The chests are told before the game is finished, so they can close their prizes while the
    // level is still there.
    for (IFinishChest* c : chests) c->ClosePrizes();
    if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
}

glm::vec3 UIManager::GetMoneyPos() const {
    glm::vec3 screen(0);
    if (engine::Transform* place = moneyPlace.Get()) {
        // A UI element knows its place on the screen; any other object has to be projected through
        // the UI camera. If neither works, the point stays at the screen's origin.
        if (auto* rect = place->gameObject()->GetComponent<engine::RectTransform>()) {
            screen = glm::vec3(rect->screenPosition(), 0);
        } else if (engine::Camera* cam = uiCam.Get()) {
            screen = cam->WorldToScreenPoint(place->position());
        }
    }
    engine::Camera* main = engine::Camera::main();
    if (!main) return glm::vec3(0);
    // The screen point, pushed five units along the view, read back as a world point.
    screen += 5.0f * main->transform()->forward();
    return main->ScreenToWorldPoint(screen);
}

}  // namespace Halvex::Scripts::Main
