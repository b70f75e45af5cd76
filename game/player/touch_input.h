// TouchInput: the touch-input component on the player's object. While it is enabled it passes the
// engine's finger events on to its listeners (the steering states); switched off, no finger event
// reaches them. The game switches steering off and on through this component (walls, stairs,
// pipes, jumps, the level end).
#pragma once

#include "engine/input/input.h"
#include "engine/object/component.h"
#include "engine/signal/signal.h"

namespace Halvex::Tools::Player {

class TouchInput : public engine::Component {
public:
    // Every touching finger, every frame it is down.
    engine::Signal<const engine::Finger&> OnFingerUpdate;
    // A finger was lifted (its last frame).
    engine::Signal<const engine::Finger&> OnFingerInactive;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SubscriptionToken update_ = 0;
    engine::SubscriptionToken inactive_ = 0;
};

}  // namespace Halvex::Tools::Player
