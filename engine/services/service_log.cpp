#include "engine/services/service_log.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/debug/log.h"
#include "engine/services/detail.h"
#include "engine/time/time.h"

namespace engine {
namespace {

struct LogState {
    LogState() { events.reserve(4096); }
    std::vector<ServiceEvent> events;
    std::ofstream file;
    std::string path;
};

LogState& State() {
    static LogState state;
    return state;
}

void AppendEntries(nlohmann::ordered_json& target, const EventParams& params) {
    for (const EventParams::Entry& e : params.entries()) {
        std::visit([&](const auto& v) { target[e.key] = v; }, e.value);
    }
}

}  // namespace

const std::vector<ServiceEvent>& ServiceLog::Events() {
    return State().events;
}

void ServiceLog::Clear() {
    State().events.clear();
}

void ServiceLog::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    s.path.clear();
    if (path.empty()) return;
    s.file.open(path, std::ios::out | std::ios::app);
    if (!s.file.is_open()) {
        Log::Error("services: cannot open the event file '{}'; events are kept in memory only", path);
        return;
    }
    s.path = path;
}

void ServiceLog::SetDirectory(const std::string& directory) {
    if (directory.empty()) {
        SetFile(std::string(kFileName));
        return;
    }
    const bool slash = directory.back() == '/';
    SetFile(directory + (slash ? "" : "/") + std::string(kFileName));
}

const std::string& ServiceLog::filePath() {
    return State().path;
}

void ServiceLog::RecordSound(std::string_view sound) {
    ServiceEvent meta;
    meta.service = "sound";
    meta.name = std::string(sound);
    Record(std::move(meta), EventParams{}.Add("sound", sound));
}

void ServiceLog::Record(ServiceEvent meta, const EventParams& fields, const EventParams* params) {
    // Frame times are sums of float steps (1/60 is not exact), so the raw clock reads 4.6000001;
    // a millisecond is finer than any frame and keeps the log readable and stable.
    meta.t = std::round(Time::time() * 1000.0) / 1000.0;

    nlohmann::ordered_json line;
    line["t"] = meta.t;
    line["service"] = meta.service;
    AppendEntries(line, fields);
    if (params) {
        nlohmann::ordered_json nested = nlohmann::ordered_json::object();
        AppendEntries(nested, *params);
        line["params"] = std::move(nested);
    }
    // Replace, not throw, on text that is not UTF-8: a bad name must not end the run.
    meta.json = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    LogState& s = State();
    if (s.file.is_open()) {
        s.file << meta.json << '\n';
        s.file.flush();
    }
    s.events.push_back(std::move(meta));
}

}  // namespace engine

namespace engine::services_detail {

void ResetServiceLog() {
    ServiceLog::Clear();
    ServiceLog::SetFile("");
}

}  // namespace engine::services_detail
