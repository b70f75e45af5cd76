// Autopilot: the built-in player. Switched on for a run (a scenario's "autopilot": true, `play
// --autopilot`), it plays the level as a person would and through the same doors: it presses the
// screens' buttons by tapping them (only when a real tap could), and it steers with a finger of
// its own injected into the engine's input, so the movement component steers the body exactly as
// for a drag.
//
// Steering: every frame it looks 30 units down the track (track_ahead.h), turns what it sees into
// sightings (enemy numbers with their values, gates with theirs, money, shields and walls) and
// heads for the lane the planner (autopilot_planner.h) scores best, at most 12 units a second
// sideways. (Planning less often was tried: a tenth of a second late, it loses levels it wins.)
// Buttons: on the start screen it first buys the cheapest upgrade it can pay, again and again
// while the money lasts, as a simple player would; then it starts the level, declines the revive, closes the
// level-end popup, claims plainly, and leads on from a fail or a fight level's result; each button only after
// it has been pressable for a moment, as a player's eyes would need. In the chest room it opens
// the chests its keys open, in order, and declines the ad for three more; it takes the room slowly
// (as it takes the play button) and leaves a room alone once anything but itself opened a chest
// there, so a script that plays the room itself keeps it.
//
// The component sits in every game scene and does nothing unless the run switched it on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/tools/autopilot/autopilot_planner.h"
#include "game/tools/autopilot/track_ahead.h"

namespace engine {
class Button;
class Selectable;
class Scene;
}

namespace Halvex::Scripts::Main {

class PlayerController;

class Autopilot : public engine::Component {
public:
    // The run's switch (lasts across scene loads).
    static void SetEnabled(bool on);
    static bool IsEnabled();

    // The buttons it presses, in order of preference.
    // The offers' decline buttons come first: a simple player says no to every offer.
    static constexpr std::string_view kFlowButtons[] = {
        "megaPackNoThanksButton",
        "multiShotNoThanksButton",
        "startOfferNoThanksButton",
        "panelBonusNoThanks",
        "fightNoThanks",
        "shopOfferNoThanksButton",
        "buttonPlay",
        "reviveNoThanksButton",
        "levelEndPopupNoThanks",
        "levelFailTryAgain",
        "buttonLevelEarnGet",
        "buttonResetGame",
        "fightEndContinueWin",
        "fightEndContinueLose",
        "buttonCloseChestPrizes",
        "rewardSpinNoThanks",
        "chestRoomNoThanks",
        "chestRoomButtons[0]",
        "chestRoomButtons[1]",
        "chestRoomButtons[2]",
        "chestRoomButtons[3]",
        "chestRoomButtons[4]",
        "chestRoomButtons[5]",
        "chestRoomButtons[6]",
        "chestRoomButtons[7]",
        "chestRoomButtons[8]",
    };
    // On the start screen it spends before it plays: the button of the purchase it would make now
    // (the cheapest upgrade the money pays), or nothing.
    static std::string_view NextPurchase();
    // Seconds a button must have been pressable before it is pressed; the play button waits
    // longer, so a script that starts the level itself gets there first.
    static constexpr float kReactionSeconds = 0.35f;
    static constexpr float kPlayReactionSeconds = 1.0f;
    static constexpr float kChestRoomReactionSeconds = 1.0f;
    static constexpr float kLookAhead = 30.0f;
    static constexpr float kMaxSideSpeed = 12.0f;
    // The pointer id of its finger (the window uses 0 for the mouse, scripts 1).
    static constexpr int kPointerId = 7;

    void Update() override;
    void OnDisable() override;

    // The target lane it would head for now.
    float targetX() const { return targetX_; }

private:
    void PressFlowButtons();
    // The buttons that bear one of the names it presses, found again only when the scene has new
    // buttons or renamed objects, rather than by a pass over every button each frame.
    void FindFlowButtons(engine::Scene& scene);
    void Steer(PlayerController& player);
    void LiftFinger();

    struct FlowButton {
        engine::Ref<engine::Button> button;
        int8_t flow = -1;     // its place in kFlowButtons, or -1
        int8_t upgrade = -1;  // the upgrade it buys, or -1
        bool chestRoom = false;
    };
    std::vector<FlowButton> flowButtons_;
    struct PressCandidate {
        size_t rank;  // 0: the purchase; 1 + i: kFlowButtons[i]
        engine::Button* button;
    };
    std::vector<PressCandidate> pressCandidates_;         // this frame's, best first
    std::vector<const engine::Selectable*> pressButtons_;  // the same buttons, for the one walk
    uint64_t flowScene_ = 0;  // the scene's serial, buttons attached and renames when they were found
    uint64_t flowButtonsAttached_ = 0;
    uint64_t flowRenames_ = 0;

    TrackAhead ahead_;
    std::vector<Sighting> sightings_;
    float targetX_ = 0;
    float pressableFor_ = 0;
    std::string_view pressable_;
    int roomPresses_ = 0;  // chests this autopilot opened in this scene's room
    bool fingerDown_ = false;
    float fingerX_ = 0;
};

}  // namespace Halvex::Scripts::Main
