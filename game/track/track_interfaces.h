// track_interfaces: what bullets and the player call on track objects of other parts (multiplier
// and small enemies, level-end blocks and the chest, mortars, bombs, tubes). A part's component
// implements the interface its object answers to; bullets and the player find it with
// GetComponent (a dynamic cast finds an interface on any component), so the run works with
// whichever parts a scene has.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"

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

// A positive bomb ("PositiveBomb").
class IPositiveBomb {
public:
    virtual ~IPositiveBomb() = default;
    virtual void TakeHit() = 0;
};

// A U-tube ("UTube") that sends bullets back to the player.
class IUTube {
public:
    virtual ~IUTube() = default;
    virtual std::vector<glm::vec3> GetTubePath() const = 0;
    virtual engine::Routine ShootAnim(float duration) = 0;
};

}  // namespace Halvex::Scripts::Main

namespace Halvex::Scripts::Main {

// A pipe ("Pipe") that numbers ride through: its path (world points) and its animation.
class IPipe {
public:
    virtual ~IPipe() = default;
    virtual std::vector<glm::vec3> GetPipePath() const = 0;
    virtual void AnimatePipe() = 0;
};

}  // namespace Halvex::Scripts::Main

namespace engine {
class Transform;
}

namespace Halvex::Scripts::Main {

// A jump pad ("JumperPlatform") that throws the player to its target platform.
class IJumpPad {
public:
    virtual ~IJumpPad() = default;
    virtual float JumpPower() const = 0;
    virtual engine::Transform* TargetPlatform() const = 0;
    virtual void SetAnimation() = 0;
};

// An in-place jumper ("InGameJumper") that throws the digit row up.
class IInGameJumper {
public:
    virtual ~IInGameJumper() = default;
    virtual float JumpPower() const = 0;
    virtual void SetAnimation() = 0;
};

}  // namespace Halvex::Scripts::Main
