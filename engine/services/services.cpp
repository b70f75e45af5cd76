/*
 * Passes real seconds to the crash service and the current ads backend; Reset clears the log last,
 * dropping anything recorded by earlier resets.
 */
#include "engine/services/services.h"

#include "engine/services/detail.h"

namespace engine {

void Services::Update(float unscaledDt) {
    services_detail::UpdateCrashAnalytics(unscaledDt);
    RewardedAds::backend().Update(unscaledDt);
}

void Services::Reset() {
    services_detail::ResetAnalytics();
    services_detail::ResetHaptics();
    services_detail::ResetRewardedAds();
    services_detail::ResetServiceLog();
}

}  // namespace engine
