// Screens: what the core, the player and the track ask of the game's screens. The ui's UIManager
// is the one implementation; it registers itself as CORE::UI when created. Everything below the ui
// reaches the screens through this class only, so the core and the run build and are tested
// without the screens.
//
// The fields are scene references and labels the rest of the game writes or reads directly; the
// virtual calls are the screens' entry points, virtual so a test can stand a probe in.
#pragma once

#include <memory>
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

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace Halvex::Scripts::Main {

// A text element as the game writes it: the string shown, passed on to the UI text it is bound to
// (if any), so the core can write the level and money labels without knowing the toolkit.
struct UIText {
    std::string text;
    engine::Ref<engine::Text> target;
    void SetText(std::string_view value);
};

}  // namespace Halvex::Scripts::Main

namespace Halvex::Core {

class Screens : public engine::Component {
public:
    // ---- Labels the core writes ----
    Scripts::Main::UIText levelText;
    Scripts::Main::UIText moneyText;

    // ---- Scene references the level flow and the finish use ----
    engine::Ref<engine::Button> bonusLevelButton;
    engine::Ref<engine::GameObject> fightEndPanel;  // children 1 and 2: a fight or bonus level's result
    engine::Ref<engine::GameObject> fightCam;
    // The fight offer's opponent badge on the screens (not the one over the opponent on the track).
    engine::Ref<engine::Component> fightUIEnc;
    // The fight level's opponent flags and names, indexed by "selectedFlag" and "selectedName".
    std::vector<std::shared_ptr<const engine::Texture>> flagSprites;
    std::vector<std::string> fakeNames;
    // The collected shop item's offer is due at the level end.
    bool isCollectablePanel = false;
    // The confetti of a win (its camera and effect), shown by the reward wheel's pay-out too.
    engine::Ref<engine::GameObject> confettiCamera;
    engine::Ref<engine::GameObject> confettiObject;

    // ---- Entry points ----
    // Whether the loading panel is still up (it covers the start screen on a run's first scene).
    virtual bool GetLoadingPanelStatus() const = 0;
    // Whether the play button's image takes touches (off while the start offers are being chosen).
    virtual void SetPlayButtonRaycastTarget(bool on) = 0;
    // The play button was pressed and the level runs: the in-game screen.
    virtual void LevelStart() = 0;
    // The level-end sequences, run as routines of this component.
    virtual engine::Routine Win() = 0;
    virtual engine::Routine Fail() = 0;
    // The revive offer at the level end (the finish area, before the win).
    virtual void OpenRevivePanel() = 0;
    // The club banner: "<value>s Club".
    virtual engine::Routine SetClubPanel(int value) = 0;
    // World point where flying money ends: in front of the main camera at the money counter.
    virtual glm::vec3 GetMoneyPos() const = 0;
    // Shows `button` at scale 0 and grows it to `scaleFactor` after "NoThanksWaitTime" seconds.
    virtual void NoThanksButton(engine::Button* button, float scaleFactor, engine::Ease ease) = 0;
    // The chest room closed: the sequence that opened it runs again.
    virtual void SetPanelsAfterChestRoom() = 0;
    // The finish chest's prizes: the panel, and its buttons a moment later.
    virtual void ShowChestPrizes() = 0;
    virtual engine::Routine TogglePrizeButtons() = 0;
    // The start screen's offers.
    virtual void ShowOfferItem() = 0;
    virtual void ShowSingleOfferItem() = 0;
    virtual void ShowMultiShotItem() = 0;
    virtual void ShowBonusOfferItem() = 0;
    virtual void ShowStartOffer() = 0;
    // A chest key was picked up on the track: the key counter fills a slot (the third opens the
    // chest room at the level end).
    virtual void GiveKey() = 0;
    // A shop item was picked up on the track: the level end offers it (its shop type and index).
    virtual void SetCollectableItemStatus(int itemType, int itemID) = 0;
};

}  // namespace Halvex::Core
