/*
 * Turns each event into one JSON line, writes it to the open file if there is one, then keeps it
 * in memory. The event list, the output stream and its path live in one state object that the
 * static methods share. Record does this work for every kind of event, while SetFile decides where
 * the lines go. FileTail reads the file back through a separate stream, which works because Record
 * flushes after each line.
 */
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
    // Built on first use, so code that runs during static initialisation can already record.
    static LogState state;
    return state;
}

void AppendEntries(nlohmann::ordered_json& target, const EventParams& params) {
    for (const EventParams::Entry& e : params.entries()) {
        // Stores the value under its own JSON type. A key already present is overwritten in place,
        // so a field called "t" would replace the time Record wrote.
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
    // Set only after a successful open, so filePath() and FileTail do not name a file that failed
    // to open.
    s.path = path;
}

void ServiceLog::SetDirectory(const std::string& directory) {
    // back() below needs a non-empty string; an empty directory means the bare file name, relative
    // to the working directory.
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

std::vector<std::string> ServiceLog::FileTail(size_t bytes) {
    std::vector<std::string> lines;
    const std::string& path = State().path;
    if (path.empty()) return lines;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return lines;
    const std::streamoff size = in.tellg();
    if (size <= 0) return lines;
    // A 100000-byte file with bytes = 65536 is read from offset 34464; one of 65536 bytes or less
    // is read whole from 0.
    const std::streamoff start =
        size > static_cast<std::streamoff>(bytes) ? size - static_cast<std::streamoff>(bytes) : 0;
    in.seekg(start);
    std::string text(static_cast<size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    size_t pos = 0;
    // A tail that starts inside a line drops that piece.
    if (start > 0) {
        const size_t nl = text.find('\n');
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        if (nl > pos) lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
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
        // Starts as an object, so params that are given but empty are written as {} and not null.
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
    // Comes last because the move gives meta away, and the file write above still needs its json.
    s.events.push_back(std::move(meta));
}

}  // namespace engine

namespace engine::services_detail {

void ResetServiceLog() {
    ServiceLog::Clear();
    ServiceLog::SetFile("");
}

}  // namespace engine::services_detail
