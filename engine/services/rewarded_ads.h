// services/rewarded_ads: the advertising service as the game sees it (rewarded ads only).
//
// The game initialises the service, asks whether a rewarded ad is ready, shows it, and hears back
// through signals: opened, then (when the ad ends) the outcome, an impression and closed, in that
// order. Each signal takes any number of subscribers (tokens from Subscribe, see engine/signal).
//
// The built-in backend is a simulation (SimulatedAds): a ready flag, a queue of outcomes taken one
// per ad shown with the last one repeating, a test-mode flag, and an ad length in seconds of
// unscaled time, so the game can stop its clock under an ad and still see the ad end. The
// simulated service is ready only after Init, and not while an ad is showing.
//
// Logged to the ServiceLog as {"service":"ads","type":T}: "requested" for every ShowRewarded, then
// "opened", the outcome ("finished", "skipped", "failed"), "closed". Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal/signal.h"

namespace engine {

// The values are the advertising service's own codes; a device backend may report others.
enum class RewardedOutcome : int { Failed = 0, Skipped = 1, Finished = 2 };

// "failed", "skipped", "finished"; "unknown" for any other code.
std::string_view RewardedOutcomeName(RewardedOutcome outcome);
// The outcome for "failed" / "skipped" / "finished"; nullopt for anything else.
std::optional<RewardedOutcome> RewardedOutcomeFromName(std::string_view name);

struct AdImpression {
    std::string network;       // the ad network that served it
    std::string instanceName;  // the network's ad instance
    std::string adUnit;        // the ad format, e.g. "rewarded_video"
    std::optional<double> revenue;
};

// A device-side advertising service. It reports through RewardedAds::Report*.
class AdsBackend {
public:
    virtual ~AdsBackend() = default;
    virtual void Init(std::string_view appKey, bool debugLogging) = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual void ShowRewarded() = 0;
    // Whether this build shows test ads (the game may grant rewards without an ad then).
    virtual bool IsTestMode() const { return false; }
    // The mediation platform behind this backend, as impression reports name it.
    virtual std::string_view PlatformName() const { return "unknown"; }
    // Advanced by Services::Update with real (unscaled) seconds.
    virtual void Update(float unscaledDt) {}
};

struct SimulatedAdsDef {
    bool ready = true;
    bool testMode = false;
    // One per ad shown, the last one repeating; empty means always finished.
    std::vector<RewardedOutcome> outcomes{RewardedOutcome::Finished};
    // Seconds of unscaled time from opened to the outcome; 0 ends the ad on the next update.
    float adLengthSeconds = 0;
    AdImpression impression{"Simulated", "Simulated Rewarded", "rewarded_video", 0.01};
};

class SimulatedAds final : public AdsBackend {
public:
    // Replaces the whole configuration and starts the outcome queue from its first entry.
    void Configure(SimulatedAdsDef def);
    const SimulatedAdsDef& def() const { return def_; }
    void SetReady(bool ready) { def_.ready = ready; }
    void SetTestMode(bool testMode) { def_.testMode = testMode; }
    // A negative or non-finite length is taken as 0.
    void SetAdLength(float seconds);

    bool initialized() const { return initialized_; }
    bool showing() const { return showing_; }
    // Ads shown since the last Configure (or Reset).
    int shownCount() const { return shown_; }
    // Back to a fresh, uninitialised service with the default configuration.
    void Reset();

    void Init(std::string_view appKey, bool debugLogging) override;
    bool IsRewardedReady() const override;
    void ShowRewarded() override;
    bool IsTestMode() const override { return def_.testMode; }
    std::string_view PlatformName() const override { return "Simulated"; }
    void Update(float unscaledDt) override;

private:
    SimulatedAdsDef def_;
    bool initialized_ = false;
    bool showing_ = false;
    int shown_ = 0;
    float elapsed_ = 0;
    RewardedOutcome current_ = RewardedOutcome::Finished;
};

class RewardedAds {
public:
    // Starts the service with the application key (a setting, never logged).
    static void Init(std::string_view appKey, bool debugLogging);
    static bool IsRewardedReady();
    // Shows a rewarded ad if one is ready; logs "requested" either way.
    static void ShowRewarded();
    static bool IsTestMode();
    // The installed backend's platform name ("Simulated" for the built-in simulation).
    static std::string_view PlatformName();

    static inline Signal<RewardedOutcome> onRewardedResult;
    static inline Signal<> onAdOpened;
    static inline Signal<> onAdClosed;
    static inline Signal<const AdImpression&> onImpression;

    // Installs a device backend (not owned); nullptr returns to the built-in simulation.
    static void SetBackend(AdsBackend* backend);
    static AdsBackend& backend();
    // The built-in simulation, to configure it (whether or not it is the installed backend).
    static SimulatedAds& simulated();

    // For backends: what the ad did. Each is logged, then passed to the subscribers.
    static void ReportOpened();
    static void ReportResult(RewardedOutcome outcome);
    static void ReportImpression(const AdImpression& impression);
    static void ReportClosed();
};

}  // namespace engine
