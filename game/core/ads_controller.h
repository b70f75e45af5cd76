// AdsController: stops the game while a rewarded ad is on screen — time scale 0 and every sound
// paused when the ad opens, time scale 1 and sound again when it closes. One lives for the whole
// run: it keeps itself across scene loads, and a second one (in a reloaded scene) removes itself.
#pragma once

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/signal/signal.h"

namespace Halvex::Core {

class AdsController : public engine::Component {
public:
    static inline engine::Ref<AdsController> instance;

    void Awake() override;
    void OnDestroy() override;

    void OnAdOpened();
    void OnAdClosed();

private:
    engine::SubscriptionToken openedToken_ = 0;
    engine::SubscriptionToken closedToken_ = 0;
};

}  // namespace Halvex::Core
