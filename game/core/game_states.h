// GameStates: the state of the level being played. Tutorial is never entered by the game, but
// every reader treats it exactly like OnGame, so "playing" always means either of the two.
#pragma once

#include <cstdint>
#include <string_view>

namespace Halvex::Core {

enum class GameStates : int32_t { PreGame = 0, Tutorial = 1, OnGame = 2, Win = 3, Fail = 4 };

// Tutorial or OnGame.
constexpr bool IsPlaying(GameStates state) {
    return state == GameStates::Tutorial || state == GameStates::OnGame;
}

// "PreGame", "Tutorial", "OnGame", "Win", "Fail" (automation and logs).
constexpr std::string_view GameStateName(GameStates state) {
    switch (state) {
        case GameStates::PreGame:
            return "PreGame";
        case GameStates::Tutorial:
            return "Tutorial";
        case GameStates::OnGame:
            return "OnGame";
        case GameStates::Win:
            return "Win";
        case GameStates::Fail:
            return "Fail";
    }
    return "Unknown";
}

}  // namespace Halvex::Core
