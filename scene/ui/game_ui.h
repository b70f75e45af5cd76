// game_ui: the screens of the game scene, laid out on the portrait canvas and bound to the
// UIManager's operations. The game scene builder calls BuildGameUI once per load.
//
// Every button and toggle is a scene object named after its UIManager field ("buttonPlay",
// "buttonDynamicClaim", "soundToggle" …), so automation presses it by name. Buttons the flow
// needs that have no field of their own are named for what they do: "buttonRevive" (watch an ad
// to revive), "buttonResetGame" (the fail panel's way on), "buttonSettings" / "buttonSettingsClose",
// "buttonPrivacy", "buttonCloseChestPrizes", "fightEndContinueWin" / "fightEndContinueLose".
//
// The layout, top to bottom of the drawing order: the top bar (level label, money counter) over
// the start and in-game screens, the key counter and club banner, the result screens with the
// claim bar, the popups (level end, revive, chest prizes, settings), the frame-rate panel, and the
// loading screen over everything.
#pragma once

#include "engine/object/scene.h"

namespace Halvex::Scripts::Main {
class UIManager;
}

namespace dd {

// Builds the canvas, the screens, the UIManager, the autopilot (idle unless switched on) and the
// effect cameras into `scene`.
Halvex::Scripts::Main::UIManager* BuildGameUI(engine::Scene& scene);

}  // namespace dd
