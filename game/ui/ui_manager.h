// UIManager: the screens of the game scene (loading, start, in-game, win, fail, offers) and the
// one place the rest of the game asks to show something.
//
// This is the part the game core needs: the level and money texts, the play button's touch
// switch, the opponent badge's flags and names, the fight camera, the offer entry points, the
// level-start call and the win / fail routines. The level-flow screens fill in the rest. The
// entry points the core calls are virtual so a test can stand a probe in for the screens.
//
// UIManager registers itself as CORE::UI when created. Its first frame (ExecutionOrder
// Halvex::Core::CORE::kOrderUIManager) runs after GameData's and LevelManager's: it shows the money
// and, when a fight level was accepted on the last level, loads it over the regular one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/texture.h"
#include "engine/routine/routine.h"

namespace Halvex::Scripts::Main {

// A text element as the core writes it: the string shown. The screens draw it.
struct UIText {
    std::string text;
    void SetText(std::string_view value) { text = value; }
};

class UIManager : public engine::Component {
public:
    int ExecutionOrder() const override;
    void Awake() override;
    void Start() override;

    UIText levelText;
    UIText moneyText;
    // The camera object of the fight level, inactive until that level is loaded.
    engine::Ref<engine::GameObject> fightCam;
    // The fake opponent's flag pictures and names, indexed by the stored "selectedFlag" and
    // "selectedName".
    std::vector<std::shared_ptr<const engine::Texture>> flagSprites;
    std::vector<std::string> fakeNames;

    // Whether the loading panel is still up (it covers the start screen on a run's first scene).
    virtual bool GetLoadingPanelStatus() const;
    // Start-screen offers, one of which LevelManager::ShowOffer may pick.
    virtual void ShowOfferItem();
    virtual void ShowSingleOfferItem();
    virtual void ShowMultiShotItem();
    virtual void ShowBonusOfferItem();
    virtual void ShowStartOffer();
    // Whether the play button's image takes touches (off while the start offers are being chosen).
    virtual void SetPlayButtonRaycastTarget(bool on);
    bool playButtonRaycastTarget() const { return playButtonRaycastTarget_; }
    // The play button was pressed and the level runs: the in-game screen.
    virtual void LevelStart();
    // The level-end sequences, run as routines of this component.
    virtual engine::Routine Win();
    virtual engine::Routine Fail();

private:
    bool playButtonRaycastTarget_ = true;
};

}  // namespace Halvex::Scripts::Main
