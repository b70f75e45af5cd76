// run_links: what the run asks of parts built beside it and not yet present in the game — the pet,
// the number stack, the collected item's offer screen — as slots those parts fill when their
// component is created, so the player, its bullets and the gates compile, run and are tested
// without them.
//
// Fill a slot with code that goes through the part's own static instance, never a captured
// `this`: a slot outlives a scene load. An empty slot means "no such part in this scene": the call
// does nothing and a question reads false (or empty).
#pragma once

#include <functional>

#include "engine/object/game_object.h"

namespace Halvex::Scripts::Main {

class PlayerController;

class RunLinks {
public:
    // ---- The pet ----
    static inline std::function<void()> petStartFire;
    static inline std::function<void()> petStopFire;
    static inline std::function<void(int petIndex)> setPet;

    // ---- The number stack ----
    // CollectStackedNumbers: runs the stack's merge routine on the player.
    static inline std::function<void(PlayerController& player)> mergeStack;
    // A small enemy number touched the player and joins the stack.
    static inline std::function<void(PlayerController& player, engine::GameObject* smallNumber)> joinStack;

    // ---- Screens ----
    // The collected shop item's offer screen: true when it opened.
    static inline std::function<bool()> openShopOfferPanel;

    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
    static bool Ask(const std::function<bool()>& f) { return f ? f() : false; }

    static void Reset() {
        petStartFire = nullptr;
        petStopFire = nullptr;
        setPet = nullptr;
        mergeStack = nullptr;
        joinStack = nullptr;
        openShopOfferPanel = nullptr;
    }
};

}  // namespace Halvex::Scripts::Main
