/*
 * Turns each analytics, crash-service and attribution event into a log record and then forwards it
 * to a backend, if one is set. The backends and the crash service's state are plain globals shared
 * by the static methods. Dependency checks take another path: they go straight to the crash
 * backend, or wait in a queue that UpdateCrashAnalytics empties on the next update. ResetAnalytics
 * puts all of this state back to its defaults.
 */
#include "engine/services/analytics.h"

#include <utility>
#include <vector>

#include "engine/debug/log.h"
#include "engine/services/detail.h"
#include "engine/services/service_log.h"

namespace engine {
namespace {

AnalyticsBackend* g_analytics = nullptr;
AttributionBackend* g_attribution = nullptr;

struct CrashState {
    CrashAnalyticsBackend* backend = nullptr;
    DependencyStatus simulatedStatus = DependencyStatus::Available;
    // Checks requested while no backend is installed, in the order they will be answered.
    std::vector<CrashAnalytics::DependencyCallback> pending;
    bool collectionEnabled = false;
};
CrashState g_crash;

// Shared by the three level events. The caller's params are passed as a separate set instead of
// being merged into the outer entries: Add replaces an equal key in place, so a parameter named
// "level" would otherwise overwrite the level number.
void RecordLevelEvent(std::string_view type, int level, const EventParams& params) {
    ServiceEvent meta;
    meta.service = "analytics";
    meta.type = std::string(type);
    meta.level = level;
    ServiceLog::Record(std::move(meta), EventParams{}.Add("type", type).Add("level", level), &params);
}

// Keeps the event name apart from the caller's params, so a parameter called "name" cannot replace
// it.
void RecordCrashEvent(std::string_view name, const EventParams& params) {
    ServiceEvent meta;
    meta.service = "crash";
    meta.name = std::string(name);
    ServiceLog::Record(std::move(meta), EventParams{}.Add("name", name), &params);
}

}  // namespace

void Analytics::LevelStarted(int level, const EventParams& params) {
    RecordLevelEvent("level_started", level, params);
    if (g_analytics) g_analytics->LevelStarted(level, params);
}

void Analytics::LevelCompleted(int level, const EventParams& params) {
    RecordLevelEvent("level_completed", level, params);
    if (g_analytics) g_analytics->LevelCompleted(level, params);
}

void Analytics::LevelFailed(int level, const EventParams& params) {
    RecordLevelEvent("level_failed", level, params);
    if (g_analytics) g_analytics->LevelFailed(level, params);
}

void Analytics::Custom(std::string_view name, int level, const EventParams& params) {
    ServiceEvent meta;
    meta.service = "analytics";
    meta.type = "custom";
    meta.name = std::string(name);
    meta.level = level;
    ServiceLog::Record(std::move(meta),
                       EventParams{}.Add("type", "custom").Add("name", name).Add("level", level), &params);
    if (g_analytics) g_analytics->Custom(name, level, params);
}

void Analytics::Transaction(std::string_view currency, int level, int amount, int balance,
                            std::string_view source) {
    ServiceEvent meta;
    meta.service = "analytics";
    meta.type = "transaction";
    meta.level = level;
    // Passes no separate parameter set, so every detail is an outer entry. Amount, balance and
    // source appear only in these entries, not in meta.
    ServiceLog::Record(std::move(meta), EventParams{}
                                            .Add("type", "transaction")
                                            .Add("currency", currency)
                                            .Add("level", level)
                                            .Add("amount", amount)
                                            .Add("balance", balance)
                                            .Add("source", source));
    if (g_analytics) g_analytics->Transaction(currency, level, amount, balance, source);
}

void Analytics::ShowPrivacySettings() {
    ServiceEvent meta;
    meta.service = "analytics";
    meta.type = "show_privacy_settings";
    ServiceLog::Record(std::move(meta), EventParams{}.Add("type", "show_privacy_settings"));
    if (g_analytics) g_analytics->ShowPrivacySettings();
}

void Analytics::SetBackend(AnalyticsBackend* backend) {
    g_analytics = backend;
}

// The views point to string literals, so callers may keep them for any length of time.
std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "available";
        case DependencyStatus::UnavailableDisabled:
            return "unavailable_disabled";
        case DependencyStatus::UnavailableInvalid:
            return "unavailable_invalid";
        case DependencyStatus::UnavailableMissing:
            return "unavailable_missing";
        case DependencyStatus::UnavailablePermission:
            return "unavailable_permission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "unavailable_update_required";
        case DependencyStatus::UnavailableUpdating:
            return "unavailable_updating";
        case DependencyStatus::UnavailableOther:
            return "unavailable_other";
    }
    // Reached when the value matches no enumerator, for example after a cast from an integer.
    return "unavailable_other";
}

void CrashAnalytics::CheckAndFixDependenciesAsync(DependencyCallback done) {
    // An empty callback is dropped here, because calling it later would throw.
    if (!done) return;
    if (g_crash.backend) {
        g_crash.backend->CheckAndFixDependenciesAsync(std::move(done));
        return;
    }
    g_crash.pending.push_back(std::move(done));
}

void CrashAnalytics::SetCollectionEnabled(bool enabled) {
    // Kept here as well, so collectionEnabled() can answer without a backend.
    g_crash.collectionEnabled = enabled;
    if (g_crash.backend) g_crash.backend->SetCollectionEnabled(enabled);
}

bool CrashAnalytics::collectionEnabled() {
    return g_crash.collectionEnabled;
}

// Wraps the value in a one-entry set and leaves recording and forwarding to the other overload, so
// the event is logged once.
void CrashAnalytics::LogEvent(std::string_view name, std::string_view intParamName, int64_t value) {
    LogEvent(name, EventParams{}.Add(intParamName, value));
}

void CrashAnalytics::LogEvent(std::string_view name, const EventParams& params) {
    RecordCrashEvent(name, params);
    if (g_crash.backend) g_crash.backend->LogEvent(name, params);
}

// The status is read when callbacks run, not when a check is requested. A check requested under
// Available and followed by a change to UnavailableMissing before the next update reports
// UnavailableMissing.
void CrashAnalytics::SetSimulatedDependencyStatus(DependencyStatus status) {
    g_crash.simulatedStatus = status;
}

void CrashAnalytics::SetBackend(CrashAnalyticsBackend* backend) {
    g_crash.backend = backend;
}

void Attribution::TrackEvent(std::string_view token) {
    // This only warns: an event with an empty token is still recorded and forwarded.
    if (token.empty()) Log::Warn("attribution: an event was tracked with an empty token");
    ServiceEvent meta;
    meta.service = "attribution";
    meta.name = std::string(token);
    ServiceLog::Record(std::move(meta), EventParams{}.Add("token", token));
    if (g_attribution) g_attribution->TrackEvent(token);
}

void Attribution::SetBackend(AttributionBackend* backend) {
    g_attribution = backend;
}

namespace services_detail {

void UpdateCrashAnalytics(float unscaledDt) {
    // An installed backend receives the frame time and answers its own checks, so the simulated
    // path below is not used.
    if (g_crash.backend) {
        g_crash.backend->Update(unscaledDt);
        return;
    }
    if (g_crash.pending.empty()) return;
    // A callback may start another check; that one completes on the following update.
    std::vector<CrashAnalytics::DependencyCallback> done;
    // The swap leaves the shared queue empty before any callback runs. Looping over the queue
    // itself would be invalid once a callback's new check made it reallocate.
    done.swap(g_crash.pending);
    for (auto& callback : done) callback(g_crash.simulatedStatus);
}

// Forgets the backends without deleting them. Assigning a fresh CrashState also discards waiting
// callbacks without calling them, turns collection off and restores the Available status.
void ResetAnalytics() {
    g_analytics = nullptr;
    g_attribution = nullptr;
    g_crash = CrashState{};
}

}  // namespace services_detail
}  // namespace engine
