// AdImpressionReporter: reports every ad impression, with its revenue, to the crash-and-analytics
// service (as "ad_impression" and as "custom_ad_impression"), and switches that service's
// collection on once its dependency check is done. One lives for the whole run, like
// AdsController.
#pragma once

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/services/analytics.h"
#include "engine/services/rewarded_ads.h"
#include "engine/signal/signal.h"

namespace Halvex::Core {

class AdImpressionReporter : public engine::Component {
public:
    static inline engine::Ref<AdImpressionReporter> Instance;

    void Awake() override;
    void OnDestroy() override;

    void OnDependencyCheck(engine::DependencyStatus status);
    void OnImpression(const engine::AdImpression& impression);

private:
    engine::SubscriptionToken impressionToken_ = 0;
};

}  // namespace Halvex::Core
