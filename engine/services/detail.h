// services/detail: hooks between the service facades and Services::Update / Reset. Not for game
// code.
#pragma once

namespace engine::services_detail {

void UpdateCrashAnalytics(float unscaledDt);
void ResetAnalytics();
void ResetHaptics();
void ResetRewardedAds();
void ResetServiceLog();

}  // namespace engine::services_detail
