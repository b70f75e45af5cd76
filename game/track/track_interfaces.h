// track_interfaces: what the kinds' contacts (track_kinds.h) call on track objects whose components
// come with other parts (multiplier and small enemies, level-end blocks, the finish chest). A
// part's component implements the interface its object answers to; the contact finds it with
// GetComponent (a dynamic cast finds an interface on any component), so the run works with
// whichever parts a scene has.
#pragma once

namespace Halvex::Scripts::Main {

// A number a bullet raises: "EnemyMux", "SmallEnemyNumber".
class IShootableNumber {
public:
    virtual ~IShootableNumber() = default;
    virtual void IncreaseMyValue(int value) = 0;
};

// A multiplier enemy ("EnemyMux"): its percentage and its collection by the player.
class IEnemyMux : public IShootableNumber {
public:
    virtual float MuxPercent() const = 0;
    virtual void Collect() = 0;
};

// A block that counts bullets: a level-end block ("FinishBlock") or a block on the track
// ("InGameBlock").
class IValueBlock {
public:
    virtual ~IValueBlock() = default;
    virtual void SetValue(int amount) = 0;
};

// The finish chest ("Chest").
class IChest {
public:
    virtual ~IChest() = default;
    virtual void TakeHit(int damage) = 0;
    virtual void StartChestHitAnim(int damage) = 0;
    virtual void StopHitAnim() = 0;
};

// A mortar ("Mortar") charges up on every bullet.
class IMortar {
public:
    virtual ~IMortar() = default;
    virtual void ChargeUp() = 0;
};

// A positive bomb ("PositiveBomb"): every bullet charges it.
class IPositiveBomb {
public:
    virtual ~IPositiveBomb() = default;
    virtual void TakeHit() = 0;
};

}  // namespace Halvex::Scripts::Main
