// platform: what the game may ask about the device it runs on, and where it keeps its files.
//
// The platform (desktop or Android) is the build's own unless a run sets another: the automation
// runner plays a scenario "as an Android phone" on a desktop. Device facts (memory, processor
// frequency) are read from the kernel the first time they are asked for and can be overridden,
// so a run can pretend to be a weak phone. The data directory holds the persistent store.
//
// The window and frame loop are not here; this module is settings and facts only, headless.
#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

struct DeviceFacts {
    int memoryMB = 0;  // total system memory; 0 when unknown
    int cpuMHz = 0;    // highest processor frequency; 0 when unknown
};

class Platform {
public:
    // The platform the game behaves as (the build's own by default).
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    // "desktop" / "android", as scenarios write it.
    static const char* Name(RuntimePlatform platform);

    // Total system memory in megabytes (MemTotal of /proc/meminfo, kB / 1024).
    static int systemMemoryMB();
    // Highest processor frequency in megahertz: the largest cpufreq cpuinfo_max_freq in sysfs, or
    // else the largest "cpu MHz" of /proc/cpuinfo (0 when neither is readable).
    static int processorFrequencyMHz();
    // Replaces the facts read from the device, until ResetDeviceFacts.
    static void SetDeviceFacts(int memoryMB, int cpuMHz);
    static void ResetDeviceFacts();

    // Reads the facts from a file tree laid out like / (tests point `root` at a fake one).
    static DeviceFacts ReadDeviceFacts(const std::string& root = "");
    // The parsers behind ReadDeviceFacts; text that does not hold the value gives 0.
    static int ParseMemInfoMB(const std::string& meminfo);
    static int ParseCpuInfoMHz(const std::string& cpuinfo);

    // The directory for the game's files: the override if set, else $XDG_DATA_HOME/digitdash
    // (when absolute), else $HOME/.local/share/digitdash. Created when first asked for; a
    // directory that cannot be created is reported once and the path returned anyway.
    static std::string dataDirectory();
    // Overrides the data directory (an empty path returns to the default).
    static void SetDataDirectory(const std::string& path);

    // Length of one physics step in seconds: the game clock's fixed step.
    static float physicsStepLength();
    static void SetPhysicsStepLength(float seconds);

    // Back to the defaults of a fresh start (platform, facts, data directory, quality, vertical
    // sync, frame-rate target, playing flag). The game clock is left alone.
    static void Reset();
};

}  // namespace engine
