/*
 * Routes the game's rewarded-ad calls to one installed backend and turns what that backend reports
 * into signals and, for most steps, ServiceLog entries. Until another backend is set, calls go to
 * a built-in simulation: ShowRewarded picks the outcome and reports opened, then Update adds up
 * time and reports the end. Reports come back through the static Report functions, so game
 * handlers run inside the backend's own call and see its state at that moment.
 */
#include "engine/services/rewarded_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/debug/log.h"
#include "engine/services/detail.h"
#include "engine/services/service_log.h"

namespace engine {
namespace {

SimulatedAds g_simulated;
AdsBackend* g_backend = &g_simulated;

void RecordAds(std::string_view type) {
    ServiceEvent meta;
    meta.service = "ads";
    meta.type = std::string(type);
    ServiceLog::Record(std::move(meta), EventParams{}.Add("type", type));
}

}  // namespace

std::string_view RewardedOutcomeName(RewardedOutcome outcome) {
    switch (outcome) {
        case RewardedOutcome::Failed:
            return "failed";
        case RewardedOutcome::Skipped:
            return "skipped";
        case RewardedOutcome::Finished:
            return "finished";
    }
    return "unknown";
}

std::optional<RewardedOutcome> RewardedOutcomeFromName(std::string_view name) {
    for (RewardedOutcome o : {RewardedOutcome::Failed, RewardedOutcome::Skipped, RewardedOutcome::Finished}) {
        if (RewardedOutcomeName(o) == name) return o;
    }
    return std::nullopt;
}

// --- simulation ---

void SimulatedAds::Configure(SimulatedAdsDef def) {
    def_ = std::move(def);
    SetAdLength(def_.adLengthSeconds);
    shown_ = 0;
}

void SimulatedAds::SetAdLength(float seconds) {
    // An infinite length would leave the ad on screen, since finite steps do not add up to it;
    // like a negative one, it becomes 0.
    def_.adLengthSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
}

void SimulatedAds::Reset() {
    *this = SimulatedAds{};
}

void SimulatedAds::Init(std::string_view appKey, bool debugLogging) {
    // The key identifies the app to the ad network; it stays out of the log.
    if (appKey.empty()) Log::Warn("ads: initialised without an application key");
    initialized_ = true;
}

bool SimulatedAds::IsRewardedReady() const {
    return initialized_ && def_.ready && !showing_;
}

void SimulatedAds::ShowRewarded() {
    if (!IsRewardedReady()) {
        const char* why = !initialized_ ? "not initialised" : showing_ ? "one is showing" : "not loaded";
        Log::Warn("ads: a rewarded ad was asked for while none is ready ({})", why);
        return;
    }
    const auto& queue = def_.outcomes;
    // shown_ counts the ads already shown, so it is the index of the next outcome, held at the
    // last entry. With {Skipped, Finished}, counts 0, 1 and 2 read entries 0, 1 and 1: skipped,
    // finished, finished.
    current_ = queue.empty() ? RewardedOutcome::Finished
                             : queue[std::min<size_t>(static_cast<size_t>(shown_), queue.size() - 1)];
    ++shown_;
    // Set before ReportOpened, so an opened handler that asks for another ad is refused instead of
    // restarting this one.
    showing_ = true;
    elapsed_ = 0;
    RewardedAds::ReportOpened();
}

void SimulatedAds::Update(float unscaledDt) {
    if (!showing_) return;
    // A negative or NaN step fails this test, so elapsed time does not run backwards.
    if (unscaledDt > 0) elapsed_ += unscaledDt;
    if (elapsed_ < def_.adLengthSeconds) return;
    // Ready again from the moment it closes, so a closed handler may ask for the next ad; the
    // outcome and impression handlers still see an ad on screen.
    RewardedAds::ReportResult(current_);
    RewardedAds::ReportImpression(def_.impression);
    showing_ = false;
    RewardedAds::ReportClosed();
}

// --- facade ---

void RewardedAds::Init(std::string_view appKey, bool debugLogging) {
    g_backend->Init(appKey, debugLogging);
}

bool RewardedAds::IsRewardedReady() {
    return g_backend->IsRewardedReady();
}

void RewardedAds::ShowRewarded() {
    // Logged before the backend decides, so a request the simulation refuses shows as "requested"
    // with no "opened" after it.
    RecordAds("requested");
    g_backend->ShowRewarded();
}

std::string_view RewardedAds::PlatformName() {
    return backend().PlatformName();
}

bool RewardedAds::IsTestMode() {
    return g_backend->IsTestMode();
}

void RewardedAds::SetBackend(AdsBackend* backend) {
    // Null is replaced here so the facade can call through g_backend unchecked. The backend is not
    // owned and must stay alive while installed.
    g_backend = backend ? backend : &g_simulated;
}

AdsBackend& RewardedAds::backend() {
    return *g_backend;
}

SimulatedAds& RewardedAds::simulated() {
    return g_simulated;
}

void RewardedAds::ReportOpened() {
    RecordAds("opened");
    onAdOpened.Invoke();
}

void RewardedAds::ReportResult(RewardedOutcome outcome) {
    RecordAds(RewardedOutcomeName(outcome));
    onRewardedResult.Invoke(outcome);
}

void RewardedAds::ReportImpression(const AdImpression& impression) {
    onImpression.Invoke(impression);
}

void RewardedAds::ReportClosed() {
    RecordAds("closed");
    onAdClosed.Invoke();
}

namespace services_detail {

void ResetRewardedAds() {
    g_simulated.Reset();
    g_backend = &g_simulated;
    RewardedAds::onRewardedResult.Clear();
    RewardedAds::onAdOpened.Clear();
    RewardedAds::onAdClosed.Clear();
    RewardedAds::onImpression.Clear();
}

}  // namespace services_detail
}  // namespace engine
