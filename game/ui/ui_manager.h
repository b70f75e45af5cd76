// UIManager: the screens of the game scene and the flow between them — the loading screen, the
// start screen with its settings toggles and money counter, the in-game screen, the win and fail
// sequences, the revive offer, the level-end popup, the claim bar that multiplies the level's
// money through a rewarded ad, the money payout, the key counter, the club banner and the
// finish-chest prize panel. It is also the one place the rest of the game asks to show something.
//
// The screens are scene objects built by the scene layer (scene/ui); their buttons are named
// after the fields here and bound to the operations below there. Panels are shown, hidden,
// scaled and faded with tweens. The scene reloads after every level, so a UIManager lives for one
// level; only _isLoadingShown lasts for the run.
//
// The level reward R is the player's gainMoneyContainer + 75; every payout and label here is R
// or a multiple of it (level_end_rules.h).
//
// The offer and special-level screens (the pack offers, the start offer, the bonus and fight
// offers, the level-end offer of a shop item picked up on the track, the wheel's opening) are
// operations of this component too, written in ui_manager_offers.cpp. Every grant there pays once
// per showing, whatever the order of presses and ad callbacks. The fight offer that may follow a
// payout is taken only when its panel is in the scene.
//
// UIManager registers itself as CORE::UI when created. Its first frame (ExecutionOrder
// Halvex::Core::CORE::kOrderUIManager) runs after GameData's and LevelManager's: it sets the
// toggles, shows the money and, when a fight level was accepted on the last level, loads it over
// the regular one. The entry points the core calls are virtual so a test can stand a probe in.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"
#include "engine/tween/ease.h"
#include "game/core/screens.h"
#include "game/meta/offer_types.h"

namespace engine {
class Text;
class RichText;
class Button;
class Toggle;
class Image;
class Camera;
}  // namespace engine

namespace Halvex::Scripts::Main {

class EnemyNumberController;

class UIManager : public Core::Screens {
public:
    // The loading screen has been shown in this run of the application.
    static inline bool _isLoadingShown = false;

    // ---- Plain UI texts ----
    UIText levelEarnButtonText;
    UIText packOfferTitleText;
    UIText shopOfferTitleText;
    UIText clubText;
    UIText startOfferTitleText;
    UIText startOfferNameText;
    // ---- Rich texts ----
    engine::Ref<engine::RichText> offerPanelCloseText;
    engine::Ref<engine::RichText> shopOfferGetButtonText;
    engine::Ref<engine::RichText> startOfferOldLevelText;
    engine::Ref<engine::RichText> startOfferNewLevelText;
    // ---- Panels ----
    engine::Ref<engine::GameObject> mainCanvas;
    engine::Ref<engine::GameObject> panelMain;
    engine::Ref<engine::GameObject> panelSettings;
    engine::Ref<engine::GameObject> panelGame;
    engine::Ref<engine::GameObject> panelSuccess;
    engine::Ref<engine::GameObject> panelFail;
    engine::Ref<engine::GameObject> fpsPanel;
    engine::Ref<engine::GameObject> panelLevelEndPopup;  // carries a background image
    engine::Ref<engine::GameObject> panelDynamicClaim;
    engine::Ref<engine::GameObject> panelUpgradeContainer;
    engine::Ref<engine::GameObject> panelLoading;
    engine::Ref<engine::GameObject> panelRevive;
    engine::Ref<engine::GameObject> panelShopOffer;
    engine::Ref<engine::GameObject> chestKeyPanel;  // a fade group; children 1 to 3 are the key slots
    engine::Ref<engine::GameObject> clubPanel;
    engine::Ref<engine::GameObject> fightPanel;
    engine::Ref<engine::GameObject> chestPrizePanel;
    engine::Ref<engine::GameObject> startPackPanel;
    engine::Ref<engine::GameObject> chestRoomPanel;
    engine::Ref<engine::GameObject> panelBonusOffer;
    engine::Ref<engine::GameObject> rewardSpinObject;
    engine::Ref<engine::GameObject> startOfferPanel;
    engine::Ref<engine::GameObject> multiShotOfferPanel;
    // ---- Buttons ----
    engine::Ref<engine::Button> buttonPlay;
    engine::Ref<engine::Button> levelEndPopupNoThanks;
    engine::Ref<engine::Button> buttonDynamicClaim;
    engine::Ref<engine::Button> buttonLevelEarnGet;
    engine::Ref<engine::Button> buttonShop;
    engine::Ref<engine::Button> buttonSpinner;
    engine::Ref<engine::Button> buttonPetShop;
    engine::Ref<engine::Button> megaPackNoThanksButton;
    engine::Ref<engine::Button> multiShotNoThanksButton;
    engine::Ref<engine::Button> reviveNoThanksButton;
    engine::Ref<engine::Button> shopOfferNoThanksButton;
    engine::Ref<engine::Button> levelFailTryAgain;
    engine::Ref<engine::Button> panelBonusNoThanks;
    engine::Ref<engine::Button> rewardSpinNoThanks;
    engine::Ref<engine::Button> fightNoThanks;
    engine::Ref<engine::Button> startOfferNoThanksButton;
    std::vector<engine::Ref<engine::Button>> prizeButtons;
    // ---- Toggles (each with a child text that reads 开 or 关) ----
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> vibrationToggle;
    engine::Ref<engine::Toggle> fpsToggle;
    // ---- Others ----
    std::vector<engine::Ref<engine::GameObject>> startOfferIcons;
    engine::Ref<engine::GameObject> moneyPack;
    std::vector<engine::Ref<engine::Transform>> moneyPackMoneys;
    // The spot of the money counter, where flying money ends.
    engine::Ref<engine::Transform> moneyPlace;
    // Shows the claim amount as digit meshes.
    engine::Ref<EnemyNumberController> levelEndEnc;
    // The camera that draws the UI; with none, the UI is the screen overlay.
    engine::Ref<engine::Camera> uiCam;
    engine::Ref<engine::GameObject> effectCam;
    engine::Ref<engine::GameObject> popUpEffect;
    engine::Ref<engine::GameObject> megaPackEffect;
    engine::Ref<engine::GameObject> singlePackEffect;
    // The claim bar's needle (it swings by its NeedleSwing).
    engine::Ref<engine::Transform> dynamicBarIndicators;
    engine::Ref<engine::Image> loadingProgressImage;
    // Set by the layout beyond the fields above: the popup's title and line (win or fail), the
    // fail panel's payout line and its heading (hidden while the popup's own title is up: one title
    // a screen), and the 3D view of the claim amount (shown with the claim bar).
    UIText levelEndPopupTitle;
    UIText levelEndPopupSubtitle;
    UIText failRewardText;
    engine::Ref<engine::GameObject> failHeading;
    engine::Ref<engine::GameObject> claimDigitsView;

    // ---- State of the current scene ----
    float _collectedGetMultiplier = 0;
    engine::RoutineHandle _levelEndCor;
    int offerItemClickCount = 0;
    int lastOpenedStartOfferIndex = 0;
    int lastOpenedStartOfferRealIndex = 0;
    bool _isFail = false;
    std::string _bonusOfferEntryType;
    int collectedItemID = 0;
    int collectedItemType = 0;  // a shop item type: 0 skin, 1 trail, 2 money, 3 pet
    std::shared_ptr<const engine::Texture> selectedFlag;
    std::string selectedName;
    // One payout per level end: set by the first claim that pays (plain, ad, or the fail panel's
    // way on); every later press and ad answer of this level end pays nothing.
    bool _levelEndPaid = false;
    // The claim's rewarded ad was asked for and has not answered.
    bool _claimAdPending = false;
    // One decision per revive offer: revived (a granted ad) or declined (the decline button, a
    // refused ad). Reset when an offer opens.
    bool _reviveDecided = false;
    bool _reviveAdPending = false;
    // The balance before the payout: the counter counts up from it to the money paid.
    int _paidFrom = 0;
    // What each offer screen has paid in this showing (a grant is paid once per showing).
    bool _startOfferTaken = false;
    bool _bonusLevelTaken = false;
    bool _fightLevelTaken = false;
    bool _shopOfferTaken = false;
    bool _shopOfferClosed = false;

    // ---- Engine calls ----
    int ExecutionOrder() const override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // ---- What other parts call ----
    // Whether the loading panel is still up (it covers the start screen on a run's first scene).
    bool GetLoadingPanelStatus() const override;
    bool StartScreenFree() const override;
    // Whether the play button's image takes touches (off while the start offers are being chosen).
    void SetPlayButtonRaycastTarget(bool on) override;
    bool playButtonRaycastTarget() const { return playButtonRaycastTarget_; }
    // The play button was pressed and the level runs: the in-game screen.
    void LevelStart() override;
    // The level-end sequences, run as routines of this component.
    engine::Routine Win() override;
    engine::Routine Fail() override;
    // The chest room closed: the sequence that opened it runs again.
    void SetPanelsAfterChestRoom() override;
    // The revive offer at the level end (the finish area, before the win).
    void OpenRevivePanel() override;
    // A chest key was picked up: the key counter.
    void GiveKey() override;
    // The club banner: "<value>s Club".
    engine::Routine SetClubPanel(int value) override;
    // The finish chest's prizes.
    void ShowChestPrizes() override;
    engine::Routine TogglePrizeButtons() override;
    // World point where flying money ends: in front of the main camera at the money counter.
    glm::vec3 GetMoneyPos() const override;
    // Shows `button` at scale 0 and grows it to `scaleFactor` after "NoThanksWaitTime" seconds.
    void NoThanksButton(engine::Button* button, float scaleFactor, engine::Ease ease) override;

    // ---- Bound to buttons and toggles ----
    void ToggleSound(bool on);
    void ToggleVibration(bool on);
    void ToggleFPS(bool on);
    void GetReviveButton();
    void CloseRevivePanel();
    void CloseLevelEndPopup();
    void DynamicClaimButton();
    void GetLevelEndEarn();
    void ResetGame();
    void CloseChestPrizesPanel();
    void ShowPrivacySettings();
    // Loads the game scene again (the buttons of a fight or bonus level's result lead on so).
    void ReloadGameScene();

    // ---- Offer and special-level screens (ui_manager_offers.cpp) ----
    // The start screen's offers, one at most per level (the level manager picks it).
    void ShowOfferItem() override;
    void ShowSingleOfferItem() override;
    void ShowMultiShotItem() override;
    void ShowBonusOfferItem() override;
    void ShowStartOffer() override;
    // A card of the open pack was claimed: the mega pack closes at its second claim, the others at
    // their first.
    void CheckOfferItemClick(ItemPacks itemPack);
    // Closes the open pack (its decline button, and the last claim).
    void CloseOfferPack();
    // The start offer's claim and decline buttons.
    void GetStartOffer();
    void StartOfferRewardCallBack(int result);
    void CloseStartOffer();
    // The bonus level, from the offer ("Offer") or the start screen's button ("Button").
    void OpenBonusLevel(const std::string& whereS);
    void BonusLevelCallback(int result);
    void CloseBonusOffer();
    // The fight offer after a payout, its claim and decline buttons.
    virtual void ShowFightLevelOffer();
    void OpenFightLevel();
    void FightLevelCallback(int result);
    void CloseFightPanel();
    // A shop item picked up on the track, and its offer at the level end.
    void SetCollectableItemStatus(int itemType, int itemID) override;
    virtual bool OpenShopOfferPanel();
    void GetShopOffer();
    void ShopOfferCallback(int result);
    void CloseShopOfferPanel();
    // The start screen's wheel button: the start screen hides (its canvas stops drawing and taking
    // taps; this component, on that canvas's object, keeps running) and the wheel grows in.
    void OpenRewardSpinner();
    // The wheel's decline and back buttons: the wheel goes, the start screen comes back.
    void CloseRewardSpinner();

    // ---- The flow's own steps ----
    void DynamicClaimCallback(int result);
    void SetReviveState(int result);
    engine::Routine MoneyPackAnimationSystem(bool isDynamic);
    void PunchUIElement(engine::Transform* target, float power, float duration, int vibrato,
                        float elasticity);
    // The level reward R.
    int LevelReward() const;
    // The level end's payout of `amount` (held at the money's limit): stored at once, before any
    // animation, with the won level's owed reward cleared in the same commit. Returns the money
    // actually added, or nothing when this level end has paid already.
    std::optional<int> PayLevelEnd(int amount);
    // The panels of the screens by name, in the order the shown-panel record checks them (a fixed
    // array: the record is kept every frame and builds nothing on the heap).
    static constexpr size_t kPanelCount = 21;
    std::array<std::pair<std::string_view, engine::GameObject*>, kPanelCount> Panels() const;

    // Names of the panels shown in this run, in the order they were first shown (automation).
    static const std::vector<std::string>& ShownPanels();
    // A new run: the loading screen shows again on the next first scene (or not, `firstLoad`), and
    // the shown-panel record starts empty.
    static void ResetRun(bool firstLoad);

private:
    void OpenPackOffer(bool single);
    void OpenLevelEndPopup();
    void StartClaimBar();
    engine::Routine ClaimBarRoutine();
    void RecordShownPanels();
    void SetToggleText(engine::Toggle* toggle, bool on);
    void LinkRun();

    bool playButtonRaycastTarget_ = true;
};

}  // namespace Halvex::Scripts::Main
