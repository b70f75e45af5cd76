// SDK: the one entry point for rewarded ads. It asks the advertising service for a rewarded ad,
// reports the outcome to the latest caller's callback, and counts finished ads for the rewarded
// milestones. Registers as CORE::SDK when created; recreated with every scene load, so an ad asked
// for in one scene reports to that scene's callback.
//
// Outcomes: failed grants the reward (1) — a player is never punished for the network — skipped
// withholds it (0), finished grants it, sends "Watched Rewarded" to the crash-and-analytics service
// and counts it; any other code withholds it. No ad ready: nothing is shown and nothing calls back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/services/rewarded_ads.h"
#include "engine/signal/signal.h"

namespace Halvex::Core {

// Completion of a rewarded-ad request: 1 grants the reward, 0 does not.
using AdsCallDelegate = std::function<void(int)>;

class SDK : public engine::Component {
public:
    // The advertising service's application key (a setting, see sdk_settings.h).
    std::string _appKey;
    // The callback of the latest request.
    AdsCallDelegate _setAdsReward;
    // Requests succeed at once without an ad, and nothing is counted or sent for them. Set on the
    // scene object, or when the SDK is created from the configuration key kTestModeKey (true) or
    // an ad service in test mode (a scenario's "ads": {"testMode": true}).
    bool _testMode = false;
    static constexpr std::string_view kTestModeKey = "sdk.TestMode";

    void Awake() override;
    void OnDestroy() override;

    // Requests a rewarded ad; adsAfterMethod hears the outcome (see above).
    void ShowAds(AdsCallDelegate adsAfterMethod);
    // The rewarded-ad counter: "RW_Counter" + 1; at 3, 4, 8, 15 and 20 the events "rewarded<N>"
    // and that count's attribution event.
    void SendEvent();
    // The advertising service's outcome callback.
    void OnRewardedResult(engine::RewardedOutcome outcome);

private:
    engine::SubscriptionToken resultToken_ = 0;
};

}  // namespace Halvex::Core
