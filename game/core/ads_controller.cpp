/*
 * Links the ad signals to the clock and the sound: Awake claims the single instance and
 * subscribes, the two handlers stop and restart the game, and OnDestroy gives both subscriptions
 * back.
 */
#include "game/core/ads_controller.h"

#include "engine/audio/audio.h"
#include "engine/object/scene.h"
#include "engine/services/rewarded_ads.h"
#include "engine/time/time.h"

namespace Halvex::Core {

void AdsController::Awake() {
    // Tested before subscribing, so a surplus controller never handles an ad signal and its tokens
    // stay 0.
    if (instance && instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    openedToken_ = engine::RewardedAds::onAdOpened.Subscribe([this] { OnAdOpened(); });
    closedToken_ = engine::RewardedAds::onAdClosed.Subscribe([this] { OnAdClosed(); });
}

void AdsController::OnDestroy() {
    engine::RewardedAds::onAdOpened.Unsubscribe(openedToken_);
    engine::RewardedAds::onAdClosed.Unsubscribe(closedToken_);
    openedToken_ = closedToken_ = 0;
}

void AdsController::OnAdOpened() {
    engine::Time::SetTimeScale(0);
    engine::Audio::PauseAll();
}

void AdsController::OnAdClosed() {
    engine::Time::SetTimeScale(1);
    engine::Audio::ResumeAll();
}

}  // namespace Halvex::Core
