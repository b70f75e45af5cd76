// LookAtPlayer: turns its object, at most 120 degrees a second, toward the rotation whose forward
// axis points from the player's number to the object — a sign or a number display that keeps
// reading toward the player as it steers past.
#pragma once

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class LookAtPlayer : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 120.0f;

    void Update() override;
};

}  // namespace Halvex::Scripts::Main
