/*
 * Names the run's physics layers and switches off the pairs that must not meet. Pairs not listed
 * are left as they are, so a new layer needs its own entries here.
 */
#include "game/player/run_layers.h"

#include "engine/physics/physics.h"

namespace Halvex::Scripts::Main {

void SetupRunLayers() {
    using engine::Physics;
    Physics::SetLayerName(RunLayers::Player, "Player");
    Physics::SetLayerName(RunLayers::Projectile, "Projectile");
    Physics::SetLayerName(RunLayers::MutatedProjectile, "MutatedProjectile");
    Physics::SetLayerName(RunLayers::Gate, "Gate");
    Physics::SetLayerName(RunLayers::Enemy, "Enemy");
    Physics::SetLayerName(RunLayers::Road, "Road");
    Physics::SetLayerName(RunLayers::Multiplier, "Multiplier");
    Physics::SetLayerName(RunLayers::Coin, "Coin");
    Physics::SetLayerName(RunLayers::ShopOffer, "ShopOffer");

    // Each call covers a pair in both directions, so one order is enough.
    Physics::IgnoreLayerCollision(RunLayers::Projectile, RunLayers::Player);
    Physics::IgnoreLayerCollision(RunLayers::Projectile, RunLayers::Projectile);
    Physics::IgnoreLayerCollision(RunLayers::Projectile, RunLayers::MutatedProjectile);
    Physics::IgnoreLayerCollision(RunLayers::MutatedProjectile, RunLayers::MutatedProjectile);
    Physics::IgnoreLayerCollision(RunLayers::Projectile, RunLayers::Road);
    Physics::IgnoreLayerCollision(RunLayers::MutatedProjectile, RunLayers::Road);
    Physics::IgnoreLayerCollision(RunLayers::Player, RunLayers::Road);
    Physics::IgnoreLayerCollision(RunLayers::MutatedProjectile, RunLayers::Multiplier);
    // Coins lose every layer but the road and their own, so they still meet one another. ShopOffer
    // has no such exception and is cut off from all layers, itself included.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
        if (layer != RunLayers::Road && layer != RunLayers::Coin)
            Physics::IgnoreLayerCollision(RunLayers::Coin, layer);
        Physics::IgnoreLayerCollision(RunLayers::ShopOffer, layer);
    }
}

}  // namespace Halvex::Scripts::Main
