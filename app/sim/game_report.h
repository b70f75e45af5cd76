// What the scenario runner asks of the game: its state, its panels, its buttons, and the game's
// part of the result. Kept apart from the runner so the runner stays a plain driver.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dd {

// "PreGame", "Tutorial", "OnGame", "Win", "Fail"; empty when the game scene has no game data.
std::string GameStateName();
// Names of the panels shown so far, in the order they were first shown.
std::vector<std::string> ShownPanels();
// Presses the button whose scene object is named `name`, as a tap would. False (with the reason in
// `why`) when no such button can be pressed now.
bool PressButton(std::string_view name, std::string& why);
// Turns the built-in player on for this run (the autopilot steers and claims).
void SetAutopilot(bool on);
// The first scene load of the run shows the loading screen only when `firstLoad`.
void SetFirstLoad(bool firstLoad);
// Fills "level", "player" and "money" of the result.
void ReportGame(nlohmann::ordered_json& result);

}  // namespace dd
