// debug/log: the engine's log. Every engine and game message goes through here: it is written to
// stderr (through spdlog), kept in a ring of the most recent lines for the in-game console, and
// handed to any sinks a test or tool has attached.
//
// "Report a real fault once": a fault that repeats every frame (a missing template, an unreadable
// store) is logged with ErrorOnce under a key, so the log shows it once and stays readable.
// Everything here runs on the main thread; the ring is guarded anyway so a stray worker thread
// cannot corrupt it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warn, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    // Lines the ring keeps; older ones fall out.
    static constexpr size_t kRecentCapacity = 500;

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warn(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warn, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }
    // Logs an error the first time `key` is reported in this process; later calls are dropped
    // (and their message is never formatted).
    template <class... Args>
    static void ErrorOnce(std::string_view key, fmt::format_string<Args...> format, Args&&... args) {
        if (MarkOnce(key)) Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void WarnOnce(std::string_view key, fmt::format_string<Args...> format, Args&&... args) {
        if (MarkOnce(key)) Write(LogLevel::Warn, fmt::format(format, std::forward<Args>(args)...));
    }

    // Writes one already formatted line.
    static void Write(LogLevel level, std::string_view text);

    // The most recent lines, oldest first (at most kRecentCapacity).
    static std::vector<LogLine> RecentLines();
    static void ClearRecent();

    // Turns the stderr copy on or off (on by default). The ring and sinks always get every line.
    static void SetEchoToStderr(bool on);
    static bool echoToStderr();

    // Forgets which ErrorOnce/WarnOnce keys were reported, so tests start clean.
    static void ResetOnceKeys();

    // A callback that sees every line as it is written. Returns an id for RemoveSink.
    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Collects every line written while it lives; by default it also silences stderr for that time,
    // so a test that expects an error does not print one. Captures nest.
    class Capture {
    public:
        explicit Capture(bool echoToStderr = false);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<LogLine>& lines() const { return lines_; }
        // Number of captured lines whose text contains `fragment` (at any level).
        size_t Count(std::string_view fragment) const;
        size_t Count(LogLevel level) const;
        bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
        void Clear() { lines_.clear(); }

    private:
        std::vector<LogLine> lines_;
        int sinkId_ = 0;
        bool previousEcho_ = true;
    };

private:
    // True the first time a key is seen.
    static bool MarkOnce(std::string_view key);
};

}  // namespace engine
