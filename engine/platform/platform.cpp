/*
 * Answers questions about the platform, the device and the data directory from one function-local
 * state. Memory and processor queries go through Facts, which prefers an override, then a cached
 * reading, and only then has ReadDeviceFacts open the kernel's files. Text from those files passes
 * through small parsers that turn anything unusable into 0 instead of failing. The data directory
 * is worked out again on each call, while the physics step is forwarded to the game clock and not
 * stored here.
 */
#include "engine/platform/platform.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/debug/log.h"
#include "engine/platform/application.h"
#include "engine/platform/quality_settings.h"
#include "engine/time/time.h"

namespace engine {
namespace {

constexpr RuntimePlatform kBuildPlatform =
#if defined(__ANDROID__)
    RuntimePlatform::Android;
#else
    RuntimePlatform::Desktop;
#endif

struct PlatformState {
    RuntimePlatform platform = kBuildPlatform;
    std::optional<DeviceFacts> readFacts;  // read once, on first use
    // Hides readFacts while set without erasing it, so dropping the override brings an earlier
    // reading back with no second read.
    std::optional<DeviceFacts> overrideFacts;
    std::string dataDirectoryOverride;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits "key : value" lines and calls `each(key, value)` with both trimmed.
template <class F>
void ForEachField(const std::string& text, F&& each) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first colon splits the line, so a value may contain colons; lines without one
        // are skipped.
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string_view view(line);
        each(Trim(view.substr(0, colon)), Trim(view.substr(colon + 1)));
    }
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // Copies until end of file without asking for a size, which /proc files report as 0. An empty
    // file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

int ClampToInt(double v) {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative values.
    if (!(v > 0)) return 0;
    // Tested before the cast, because a value beyond int's range would not survive it.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(v));
}

const DeviceFacts& Facts() {
    PlatformState& s = State();
    // Checked first, so the device is not read at all while an override is set.
    if (s.overrideFacts) return *s.overrideFacts;
    if (!s.readFacts) s.readFacts = Platform::ReadDeviceFacts();
    return *s.readFacts;
}

}  // namespace

RuntimePlatform Platform::platform() {
    return State().platform;
}
void Platform::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

const char* Platform::Name(RuntimePlatform platform) {
    return platform == RuntimePlatform::Android ? "android" : "desktop";
}

int Platform::systemMemoryMB() {
    return Facts().memoryMB;
}
int Platform::processorFrequencyMHz() {
    return Facts().cpuMHz;
}

void Platform::SetDeviceFacts(int memoryMB, int cpuMHz) {
    State().overrideFacts = DeviceFacts{memoryMB, cpuMHz};
}

void Platform::ResetDeviceFacts() {
    State().overrideFacts.reset();
}

int Platform::ParseMemInfoMB(const std::string& meminfo) {
    int mb = 0;
    ForEachField(meminfo, [&](std::string_view key, std::string_view value) {
        if (key != "MemTotal") return;
        long long kb = 0;
        // from_chars stops at the first character that is not part of the number, so the unit may
        // stay: "8000000 kB" gives 8000000, and the whole division by 1024 makes it 7812.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kb);
        if (ec == std::errc() && end != value.data()) mb = ClampToInt(static_cast<double>(kb / 1024));
    });
    return mb;
}

int Platform::ParseCpuInfoMHz(const std::string& cpuinfo) {
    double best = 0;
    ForEachField(cpuinfo, [&](std::string_view key, std::string_view value) {
        if (key != "cpu MHz") return;
        double mhz = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), mhz);
        // The key repeats for each core, so the largest value is kept; a line that does not parse
        // leaves best as it was.
        if (ec == std::errc() && end != value.data() && mhz > best) best = mhz;
    });
    return ClampToInt(best);
}

DeviceFacts Platform::ReadDeviceFacts(const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path base = root.empty() ? fs::path("/") : fs::path(root);
    DeviceFacts facts;
    if (auto meminfo = ReadSmallFile(base / "proc/meminfo")) facts.memoryMB = ParseMemInfoMB(*meminfo);

    // cpufreq gives the true top speed of each core (phones report nothing in /proc/cpuinfo, and
    // x86 there reports the current, throttled speed), so it comes first.
    long long bestKHz = 0;
    const fs::path cpus = base / "sys/devices/system/cpu";
    // Passing an error code makes is_directory return false on failure instead of throwing, so a
    // tree without this directory just ends the loop.
    std::error_code ec;
    for (int i = 0; i < 1024; ++i) {
        const fs::path cpu = cpus / ("cpu" + std::to_string(i));
        // Cores are taken as numbered from cpu0 without gaps: the first missing directory ends the
        // search.
        if (!fs::is_directory(cpu, ec)) break;
        auto text = ReadSmallFile(cpu / "cpufreq/cpuinfo_max_freq");
        // A core without a cpufreq file is passed over, and later cores still count.
        if (!text) continue;
        std::string_view v = Trim(*text);
        long long khz = 0;
        auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), khz);
        if (err == std::errc() && end != v.data() && khz > bestKHz) bestKHz = khz;
    }
    if (bestKHz > 0) {
        // The file holds kHz: 2841600 becomes 2841.6 and is rounded to 2842 MHz.
        facts.cpuMHz = ClampToInt(static_cast<double>(bestKHz) / 1000.0);
    } else if (auto cpuinfo = ReadSmallFile(base / "proc/cpuinfo")) {
        facts.cpuMHz = ParseCpuInfoMHz(*cpuinfo);
    }
    return facts;
}

std::string Platform::dataDirectory() {
    namespace fs = std::filesystem;
    PlatformState& s = State();
    fs::path dir;
    // Empty stands for "no override", which is why clearing the string in Reset is enough.
    if (!s.dataDirectoryOverride.empty()) {
        dir = s.dataDirectoryOverride;
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
        if (xdg && *xdg && fs::path(xdg).is_absolute()) {
            dir = fs::path(xdg) / "digitdash";
        } else if (home && *home) {
            dir = fs::path(home) / ".local/share/digitdash";
        } else {
            // A relative path, so the files land under the process's current directory.
            dir = "digitdash";
            Log::WarnOnce("platform:nohome", "neither XDG_DATA_HOME nor HOME is set; game data goes to ./{}",
                          dir.string());
        }
    }
    std::error_code ec;
    // Tested on each call, so a directory removed during the run is made again by the next one.
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            // The path is part of the key, so a failure on a different directory is still
            // reported.
            Log::ErrorOnce("platform:datadir:" + dir.string(), "cannot create the data directory {}: {}",
                           dir.string(), ec.message());
        }
    }
    return dir.string();
}

void Platform::SetDataDirectory(const std::string& path) {
    State().dataDirectoryOverride = path;
}

float Platform::physicsStepLength() {
    return Time::fixedDeltaTime();
}
void Platform::SetPhysicsStepLength(float seconds) {
    Time::SetFixedDeltaTime(seconds);
}

void Platform::Reset() {
    // readFacts is kept, since the device itself has not changed. Setting the quality level also
    // restores that preset's vertical-sync count.
    PlatformState& s = State();
    s.platform = kBuildPlatform;
    s.overrideFacts.reset();
    s.dataDirectoryOverride.clear();
    QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
    Application::SetTargetFrameRate(-1);
    Application::SetIsPlaying(true);
}

}  // namespace engine
