// level_checks: what the track kinds' level checks (ILevelCheck::ParameterProblem) share: where on
// the road the number can go, and how a number reads in a one-line problem.
#pragma once

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "game/player/player_movement_controller.h"

namespace Halvex::Scripts::Main::LevelChecks {

// The number steers within ±kLanes of the road's middle; the road itself is ±kRoadEdge wide.
inline constexpr float kLanes = Tools::Player::PlayerMovementController::kDefaultSwipeClamp;
inline constexpr float kRoadEdge = 3.5f;

inline bool InLanes(float x) { return std::fabs(x) <= kLanes + 1e-4f; }
inline bool OnRoad(float x) { return std::fabs(x) <= kRoadEdge + 1e-4f; }

// 4.5, 12, -0.25: as short as the number is.
inline std::string Num(float v) { return fmt::format("{}", v); }

}  // namespace Halvex::Scripts::Main::LevelChecks
