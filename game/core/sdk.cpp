/*
 * Turns a request for a rewarded ad into a single number, 1 or 0, passed to the caller's callback.
 * Awake starts the ad service and subscribes to its results, ShowAds stores the callback and
 * starts the ad, and the outcome comes back through OnRewardedResult, which reads the stored
 * callback. In test mode the callback runs inside ShowAds itself, so neither the ad service nor
 * SendEvent is reached.
 */
#include "game/core/sdk.h"

#include <string>

#include "engine/config/remote_config.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/sdk_settings.h"

namespace Halvex::Core {

void SDK::Awake() {
    CORE::SDK = this;
    _appKey = SdkSettings::Get(SdkSetting::AdAppKey);
    // Test mode: set on the scene object, by the configuration ("sdk.TestMode"), or by an ad
    // service that shows test ads.
    _testMode =
        _testMode || engine::RemoteConfig::GetBool(kTestModeKey, false) || engine::RewardedAds::IsTestMode();
    engine::RewardedAds::Init(_appKey, false);
    // The lambda captures this, so the token is kept for OnDestroy to end the subscription before
    // the object goes away.
    resultToken_ = engine::RewardedAds::onRewardedResult.Subscribe(
        [this](engine::RewardedOutcome outcome) { OnRewardedResult(outcome); });
}

void SDK::OnDestroy() {
    engine::RewardedAds::onRewardedResult.Unsubscribe(resultToken_);
    resultToken_ = 0;
}

void SDK::ShowAds(AdsCallDelegate adsAfterMethod) {
    _setAdsReward = std::move(adsAfterMethod);
    if (_testMode) {
        // A copy: the callback may ask for the next ad and replace _setAdsReward while it runs.
        AdsCallDelegate reward = _setAdsReward;
        if (reward) reward(1);
        return;
    }
    if (engine::RewardedAds::IsRewardedReady()) engine::RewardedAds::ShowRewarded();
}

void SDK::OnRewardedResult(engine::RewardedOutcome outcome) {
    // Copied for the same reason as in ShowAds: the callback may store a new one while it runs.
    AdsCallDelegate reward = _setAdsReward;
    auto grant = [&reward](int value) {
        if (reward) reward(value);
    };
    switch (outcome) {
        case engine::RewardedOutcome::Failed:
            grant(1);
            break;
        case engine::RewardedOutcome::Skipped:
            grant(0);
            break;
        case engine::RewardedOutcome::Finished:
            grant(1);
            engine::CrashAnalytics::LogEvent("Watched Rewarded", "COUNT", 1);
            SendEvent();
            break;
        default:
            grant(0);
            break;
    }
}

void SDK::SendEvent() {
    engine::Store& store = engine::Store::Current();
    // The new count is stored before the switch, so ads between milestones still advance it. A
    // stored 2 becomes 3 and sends "rewarded3" with the Rewarded3 token; a stored 4 becomes 5 and
    // sends nothing.
    const int count = store.GetInt(Keys::RW_Counter, 0) + 1;
    store.SetInt(Keys::RW_Counter, count);
    SdkSetting token;
    switch (count) {
        case 3:
            token = SdkSetting::Rewarded3;
            break;
        case 4:
            token = SdkSetting::Rewarded4;
            break;
        case 8:
            token = SdkSetting::Rewarded8;
            break;
        case 15:
            token = SdkSetting::Rewarded15;
            break;
        case 20:
            token = SdkSetting::Rewarded20;
            break;
        default:
            return;
    }
    engine::Analytics::Custom("rewarded" + std::to_string(count), GameData::LevelNumber());
    engine::Attribution::TrackEvent(SdkSettings::Get(token));
}

}  // namespace Halvex::Core
