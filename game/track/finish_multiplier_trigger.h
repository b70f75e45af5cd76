// FinishMultiplierTrigger: the strip at the start of every level-end stage. The player running
// over it marks the stage as the one it last entered (its lastMultiplier), adds one more stage at
// the far end of the row (outside the chest ending), and the strip pops and then pulses every two
// seconds for the rest of the level.
#pragma once

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class FinishMultiplierTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider* other) override;
    // Scale 3, then after 1 s a punch of 0.45 over 1 s; on completion it starts again.
    void ScaleAnim();

    bool entered() const { return entered_; }

private:
    bool entered_ = false;
};

}  // namespace Halvex::Scripts::Main
