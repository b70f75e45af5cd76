// GarbageCollector: a volume that removes whatever runs into it — numbers run past, bullets, coins.
// A pooled object goes back to its pool rather than being destroyed. The player's number is never
// removed (a fall out of the level is the dead zone's to judge), nor the road
// it stands on.
//
// The volume sits on a kinematic body, so it meets the static volumes of the track objects too.
#pragma once

#include "engine/object/component.h"

namespace Halvex::Scripts::Main {

class GarbageCollector : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Halvex::Scripts::Main
