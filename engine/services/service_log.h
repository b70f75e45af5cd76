// services/service_log: the one record of everything the game sent to an outside service or device
// (analytics, the crash-and-analytics service, attribution, haptics, sounds, rewarded ads).
//
// Every event is kept in memory in the order it happened and, when a file is set, appended to it as
// one JSON line the moment it happens, so a run that dies still leaves its events behind. Each line
// is exactly an entry of the automation result's "events" list, for example
//   {"t":4.6,"service":"analytics","type":"level_started","level":5,"params":{"Level_ID":5}}
// "t" is game time (Time::time()) rounded to the millisecond; keys keep the order shown.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/event_params.h"

namespace engine {

struct ServiceEvent {
    double t = 0;         // game time in seconds, as written to the log
    std::string service;  // "analytics", "crash", "attribution", "haptics", "sound", "ads"
    std::string type;     // analytics: "level_started", "custom", ...; ads: "requested", ...; else ""
    std::string name;     // custom and crash event name, haptic preset, sound, attribution token; else ""
    int level = 0;        // analytics level number; 0 for events without one
    std::string json;     // the event's JSON line, without the newline
};

class ServiceLog {
public:
    // File name used by SetDirectory.
    static constexpr std::string_view kFileName = "events.jsonl";

    // Every event so far, oldest first.
    static const std::vector<ServiceEvent>& Events();
    // Forgets the in-memory events (the file keeps what was written).
    static void Clear();

    // Appends every later event to this file (created if missing). An empty path stops writing.
    // A file that cannot be opened is reported once; events are still kept in memory.
    static void SetFile(const std::string& path);
    // Same as SetFile(directory + "/events.jsonl").
    static void SetDirectory(const std::string& directory);
    // The file being written, or "" when none.
    static const std::string& filePath();
    // The whole lines within the last `bytes` of that file, oldest first; none when no file is set
    // or it cannot be read. What a restart asks to learn whether an event reached the file.
    static std::vector<std::string> FileTail(size_t bytes = 64 * 1024);

    // A sound effect played: {"service":"sound","sound":NAME}. Called by the audio side.
    static void RecordSound(std::string_view sound);

    // For the service facades: records an event of `service` whose JSON is "t", "service", then
    // `fields` in order, then "params" (when `params` is given). `meta` supplies type, name and
    // level for the in-memory entry; its t and json are filled in here.
    static void Record(ServiceEvent meta, const EventParams& fields, const EventParams* params = nullptr);
};

}  // namespace engine
