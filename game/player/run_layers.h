// run_layers: the physics layers of the run and which of them meet — a project setting, applied
// once at start-up (SetupRunLayers) before any level is built.
//
// Bullets ("Projectile") never touch the player that fires them, nor each other; a bullet that
// turned round in a U-tube or came out of a projectile multiplier moves to "MutatedProjectile",
// which does meet the player (the chasing bullet hands its value over) but not the multiplier's own
// fan again. Layer 18 holds the bonus level's flying coins, which touch nothing but the road.
#pragma once

namespace Halvex::Scripts::Main {

struct RunLayers {
    static constexpr int Default = 0;
    static constexpr int Player = 8;
    static constexpr int Projectile = 9;
    static constexpr int MutatedProjectile = 10;
    static constexpr int Gate = 11;
    static constexpr int Enemy = 12;
    static constexpr int Road = 13;
    static constexpr int Multiplier = 14;
    static constexpr int Coin = 18;
    // The shop-offer show room's bullets: they touch nothing.
    static constexpr int ShopOffer = 19;
};

// Names the layers and sets the collision matrix. Safe to call again.
void SetupRunLayers();

}  // namespace Halvex::Scripts::Main
