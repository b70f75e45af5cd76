/*
 * Passes ad impressions on to the analytics service. Awake makes the first reporter the lasting
 * one, starts the dependency check and subscribes to the impression signal; from then on each
 * impression becomes one set of parameters, sent under two event names. OnDestroy ends the
 * subscription.
 */
#include "game/core/ad_impression_reporter.h"

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/services/rewarded_ads.h"
#include "game/core/sdk_settings.h"

namespace Halvex::Core {

void AdImpressionReporter::Awake() {
    // A later reporter leaves before it subscribes; otherwise each impression would be reported
    // twice.
    if (Instance && Instance.Get() != this) {
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // The check may answer after this object is gone, and the Ref then reads empty. The impression
    // handler can hold a plain `this`, because OnDestroy unsubscribes it.
    engine::Ref<AdImpressionReporter> self(this);
    engine::CrashAnalytics::CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
        if (self) self->OnDependencyCheck(status);
    });
    impressionToken_ = engine::RewardedAds::onImpression.Subscribe(
        [this](const engine::AdImpression& impression) { OnImpression(impression); });
}

void AdImpressionReporter::OnDestroy() {
    engine::RewardedAds::onImpression.Unsubscribe(impressionToken_);
    impressionToken_ = 0;
}

void AdImpressionReporter::OnDependencyCheck(engine::DependencyStatus status) {
    // Collection is switched on whatever the status; a failed check only adds an error line to the
    // log.
    engine::CrashAnalytics::SetCollectionEnabled(true);
    if (status != engine::DependencyStatus::Available) {
        engine::Log::Error("crash-and-analytics: could not resolve all dependencies: {}",
                           engine::DependencyStatusName(status));
    }
}

void AdImpressionReporter::OnImpression(const engine::AdImpression& impression) {
    engine::EventParams params;
    std::string platform = SdkSettings::Get(SdkSetting::AdPlatform);
    // The configured platform name wins; the ad service's own name is used only when the setting
    // is empty.
    if (platform.empty()) platform = std::string(engine::RewardedAds::PlatformName());
    params.Add("ad_platform", platform);
    params.Add("ad_source", impression.network);
    params.Add("ad_unit_name", impression.instanceName);
    params.Add("ad_format", impression.adUnit);
    // An impression without a revenue figure is worth nothing to the report, not a missing field.
    params.Add("value", impression.revenue.value_or(0.0));
    params.Add("currency", "USD");
    engine::CrashAnalytics::LogEvent("ad_impression", params);
    engine::CrashAnalytics::LogEvent("custom_ad_impression", params);
}

}  // namespace Halvex::Core
