// services: the outside services (rewarded ads, analytics, crash-and-analytics, attribution,
// haptics) and the ServiceLog that records what the game sent to them. Include this for all of it.
//
// The frame loop calls Services::Update once per frame with the real frame time, so simulated
// services (the ad on screen, the crash service's dependency check) move on even while game time
// is stopped under an ad.
#pragma once

#include "engine/services/analytics.h"
#include "engine/services/event_params.h"
#include "engine/services/haptics.h"
#include "engine/services/rewarded_ads.h"
#include "engine/services/service_log.h"

namespace engine {

class Services {
public:
    // Advances the simulations by real seconds; completions and ad callbacks are delivered here.
    static void Update(float unscaledDt);
    // A fresh start (tests, a new automated run): simulated backends with default settings, no
    // subscribers, nothing pending, an empty ServiceLog and no event file.
    static void Reset();
};

}  // namespace engine
