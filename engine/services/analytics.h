// services/analytics: the three analytics services as the game sees them.
//
//   Analytics      the publisher's analytics: level events, custom events with a level number,
//                  currency transactions, its privacy-settings view.
//   CrashAnalytics the crash-and-analytics service: an asynchronous dependency check, collection
//                  switch, named events with parameters.
//   Attribution    the attribution service: events identified by a token.
//
// Every call is written to the ServiceLog first (that record is what automation and tests read),
// then handed to the service's backend when one is installed. The desktop has no backend: the
// record is the whole effect, and the crash service's dependency check is simulated (it completes
// on the next Services::Update). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/services/event_params.h"

namespace engine {

// A device-side implementation of the publisher's analytics (none on the desktop).
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void LevelStarted(int level, const EventParams& params) = 0;
    virtual void LevelCompleted(int level, const EventParams& params) = 0;
    virtual void LevelFailed(int level, const EventParams& params) = 0;
    virtual void Custom(std::string_view name, int level, const EventParams& params) = 0;
    virtual void Transaction(std::string_view currency, int level, int amount, int balance,
                             std::string_view source) = 0;
    virtual void ShowPrivacySettings() = 0;
};

class Analytics {
public:
    // Log: {"type":"level_started","level":L,"params":{...}}; no params writes "params":{}.
    static void LevelStarted(int level, const EventParams& params = {});
    static void LevelCompleted(int level, const EventParams& params = {});
    static void LevelFailed(int level, const EventParams& params = {});
    // Log: {"type":"custom","name":N,"level":L,"params":{...}}.
    static void Custom(std::string_view name, int level, const EventParams& params = {});
    // Log: {"type":"transaction","currency":C,"level":L,"amount":A,"balance":B,"source":S}.
    static void Transaction(std::string_view currency, int level, int amount, int balance,
                            std::string_view source);
    // Opens the service's own privacy view. Log: {"type":"show_privacy_settings"}.
    static void ShowPrivacySettings();

    // Installs a device backend (not owned; nullptr removes it).
    static void SetBackend(AnalyticsBackend* backend);
};

// What the crash service's dependency check found. Names: "available", "unavailable_disabled",
// "unavailable_invalid", "unavailable_missing", "unavailable_permission",
// "unavailable_update_required", "unavailable_updating", "unavailable_other".
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

class CrashAnalyticsBackend {
public:
    virtual ~CrashAnalyticsBackend() = default;
    // Must call `done` later on the main thread (from Update at the latest).
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(std::string_view name, const EventParams& params) = 0;
    virtual void Update(float unscaledDt) {}
};

class CrashAnalytics {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;

    // Starts the dependency check; `done` runs on the main thread once it finishes (simulated: on
    // the next Services::Update, with the status set by SetSimulatedDependencyStatus). Not logged.
    static void CheckAndFixDependenciesAsync(DependencyCallback done);
    // Switches analytics collection (off until the game turns it on). Not logged.
    static void SetCollectionEnabled(bool enabled);
    static bool collectionEnabled();
    // Log: {"service":"crash","name":N,"params":{PARAM:VALUE}}.
    static void LogEvent(std::string_view name, std::string_view intParamName, int64_t value);
    // Log: {"service":"crash","name":N,"params":{...}} with the entries in order.
    static void LogEvent(std::string_view name, const EventParams& params);

    // The status the simulated check reports (Available by default), to test a failing check.
    static void SetSimulatedDependencyStatus(DependencyStatus status);
    // Installs a device backend (not owned; nullptr returns to the simulation).
    static void SetBackend(CrashAnalyticsBackend* backend);
};

class AttributionBackend {
public:
    virtual ~AttributionBackend() = default;
    virtual void TrackEvent(std::string_view token) = 0;
};

class Attribution {
public:
    // Sends the event a token stands for. Log: {"service":"attribution","token":T}.
    static void TrackEvent(std::string_view token);
    static void SetBackend(AttributionBackend* backend);
};

}  // namespace engine
