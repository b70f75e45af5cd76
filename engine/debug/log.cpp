#include "engine/debug/log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace engine {
namespace {

struct LogState {
    // Recursive so that a sink may itself log without deadlocking.
    std::recursive_mutex mutex;
    std::vector<LogLine> ring;  // grows to kRecentCapacity, then overwrites the oldest line
    size_t next = 0;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSinkId = 1;
    std::set<std::string, std::less<>> onceKeys;
    bool echo = true;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        // Not registered with spdlog's global registry: another library's "default" logger never
        // collides with ours, and tearing spdlog down cannot leave us with a dangling logger.
        logger =
            std::make_shared<spdlog::logger>("digitdash", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
        ring.reserve(Log::kRecentCapacity);
    }
};

LogState& State() {
    // Deliberately leaked: objects destroyed at exit (the current store, for one) still log.
    static LogState* state = new LogState;
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // While the ring fills, `next` is also its size, so one slot index serves both phases.
    if (s.ring.size() < kRecentCapacity) s.ring.emplace_back();
    LogLine& line = s.ring[s.next];
    line.level = level;
    line.text.assign(text);
    s.next = (s.next + 1) % kRecentCapacity;
    if (s.echo) s.logger->log(ToSpd(level), text);
    if (!s.sinks.empty()) {
        // A sink may add or remove sinks (a Capture ending inside a callback): walk a copy.
        LogLine copy = line;
        auto sinks = s.sinks;
        for (auto& [id, sink] : sinks) sink(copy);
    }
}

std::vector<LogLine> Log::RecentLines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<LogLine> out;
    out.reserve(s.ring.size());
    if (s.ring.size() < kRecentCapacity) {
        out = s.ring;
    } else {
        for (size_t i = 0; i < kRecentCapacity; ++i) out.push_back(s.ring[(s.next + i) % kRecentCapacity]);
    }
    return out;
}

void Log::ClearRecent() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.ring.clear();
    s.next = 0;
}

void Log::SetEchoToStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

bool Log::echoToStderr() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

void Log::ResetOnceKeys() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.onceKeys.clear();
}

bool Log::MarkOnce(std::string_view key) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.onceKeys.find(key) != s.onceKeys.end()) return false;
    s.onceKeys.emplace(key);
    return true;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

Log::Capture::Capture(bool echoToStderr) {
    previousEcho_ = Log::echoToStderr();
    if (!echoToStderr) Log::SetEchoToStderr(false);
    sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

Log::Capture::~Capture() {
    Log::RemoveSink(sinkId_);
    Log::SetEchoToStderr(previousEcho_);
}

size_t Log::Capture::Count(std::string_view fragment) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

size_t Log::Capture::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace engine
