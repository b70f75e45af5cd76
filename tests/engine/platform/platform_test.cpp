/*
 * Checks what the engine learns about its host and the settings kept beside it: memory and
 * processor speed, the data directory, quality levels, frame rate and physics step. The parsers
 * are fed literal text, and the code that reads system files is pointed at a scratch root laid out
 * like the real one. TempDir and EnvVar undo their changes when they go out of scope. The settings
 * are process-wide, so the fixture resets Platform and Time before and after each test.
 */
#include "engine/platform/platform.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/quality_settings.h"
#include "engine/time/time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A scratch directory removed with the fixture.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps parallel runs apart, and the object's address separates two
        // directories alive in the same test. Both can recur in a later run, so leftovers are
        // removed before the directory is created.
        path = fs::temp_directory_path() / ("dd_platform_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the caller reads it back. An existing file is replaced.
        std::ofstream(path / relative) << text;
    }
};

// Sets an environment variable for one scope and puts the old value back.
struct EnvVar {
    std::string name;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // value. The destructor needs to know which it was.
    std::optional<std::string> old;
    EnvVar(std::string n, const char* value) : name(std::move(n)) {
        // The old value is copied out before the variable is changed, because setenv may
        // invalidate the pointer that getenv returned. A null value unsets the variable for the
        // scope.
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ~EnvVar() {
        if (old) {
            ::setenv(name.c_str(), old->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
};

// Time is reset as well because the physics step set through Platform is stored there. Resetting
// in TearDown keeps changed settings from leaking into other suites of the same process.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Time::Reset();
    }
    void TearDown() override {
        Platform::Reset();
        Time::Reset();
    }
};

TEST_F(PlatformTest, ParsesMemInfo) {
    struct Case {
        const char* text;
        int mb;
    } cases[] = {
        {"MemTotal:       24680648 kB\nMemFree:        24317140 kB\n", 24102},
        {"MemFree: 100 kB\nMemTotal: 4194304 kB\n", 4096},
        {"MemTotal: lots kB\n", 0},
        {"", 0},
        {"garbage without colons", 0},
    };
    // Kilobytes are divided by 1024 and rounded down: 24680648 / 1024 is 24102.2, giving 24102.
    // The line is found by its name and not its position, and text without a usable number gives
    // 0.
    for (const auto& c : cases) EXPECT_EQ(Platform::ParseMemInfoMB(c.text), c.mb) << c.text;
}

TEST_F(PlatformTest, ParsesTheFastestCoreOfCpuInfo) {
    const char* x86 =
        "processor\t: 0\ncpu MHz\t\t: 1200.000\n\nprocessor\t: 1\ncpu MHz\t\t: 2445.614\nflags : fpu\n";
    const char* arm = "processor\t: 0\nBogoMIPS\t: 38.40\nFeatures\t: fp asimd\n";
    // The fastest core wins and is rounded to the nearest MHz, so 2445.614 becomes 2446. The ARM
    // text has no MHz line, and its BogoMIPS figure must not be taken for one.
    EXPECT_EQ(Platform::ParseCpuInfoMHz(x86), 2446);
    EXPECT_EQ(Platform::ParseCpuInfoMHz(arm), 0);
    EXPECT_EQ(Platform::ParseCpuInfoMHz("cpu MHz : fast\n"), 0);
}

TEST_F(PlatformTest, CpuFrequencyPrefersSysfsOverCpuInfo) {
    TempDir root;
    root.Write("proc/meminfo", "MemTotal: 3915776 kB\n");
    root.Write("proc/cpuinfo", "cpu MHz : 3000.0\n");
    // The argument goes in front of the system paths, so the scratch tree stands in for / here.
    DeviceFacts facts = Platform::ReadDeviceFacts(root.path.string());
    EXPECT_EQ(facts.memoryMB, 3824);
    EXPECT_EQ(facts.cpuMHz, 3000);  // no sysfs cpufreq: /proc/cpuinfo

    // A big.LITTLE phone: the fastest cluster counts; a core without cpufreq is skipped.
    root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
    root.Write("sys/devices/system/cpu/cpu1/cpufreq/cpuinfo_max_freq", "2400000\n");
    // This gap comes before the fastest core, so a scan that stopped at the first core without a
    // frequency would report 2400.
    fs::create_directories(root.path / "sys/devices/system/cpu/cpu2");
    root.Write("sys/devices/system/cpu/cpu3/cpufreq/cpuinfo_max_freq", "2850000\n");
    // These files are in kHz, so 2850000 means 2850 MHz. The cpuinfo file still says 3000, which
    // shows that sysfs takes its place rather than the larger of the two being used.
    EXPECT_EQ(Platform::ReadDeviceFacts(root.path.string()).cpuMHz, 2850);

    TempDir empty;
    facts = Platform::ReadDeviceFacts(empty.path.string());
    EXPECT_EQ(facts.memoryMB, 0);
    EXPECT_EQ(facts.cpuMHz, 0);
}

TEST_F(PlatformTest, DeviceFactsAreOverridable) {
    // Read before the override, so that the reset can be compared with this machine's real figure.
    const int realMemory = Platform::systemMemoryMB();
    EXPECT_GT(realMemory, 0);  // every Linux has /proc/meminfo
    Platform::SetDeviceFacts(2048, 2400);
    EXPECT_EQ(Platform::systemMemoryMB(), 2048);
    EXPECT_EQ(Platform::processorFrequencyMHz(), 2400);
    Platform::ResetDeviceFacts();
    EXPECT_EQ(Platform::systemMemoryMB(), realMemory);
}

TEST_F(PlatformTest, PlatformIsSettableAndResets) {
    EXPECT_EQ(Platform::platform(), RuntimePlatform::Desktop);
    Platform::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(Platform::platform(), RuntimePlatform::Android);
    EXPECT_STREQ(Platform::Name(Platform::platform()), "android");
    Platform::Reset();
    EXPECT_EQ(Platform::platform(), RuntimePlatform::Desktop);
}

TEST_F(PlatformTest, DataDirectoryFollowsXdgThenHomeAndIsCreated) {
    TempDir tmp;
    const std::string xdg = (tmp.path / "xdg").string();
    const std::string home = (tmp.path / "home").string();
    // HOME stays replaced for the whole test, so the fallback lands in the scratch directory and
    // not in the user's home.
    EnvVar homeVar("HOME", home.c_str());
    {
        EnvVar xdgVar("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(Platform::dataDirectory(), xdg + "/digitdash");
        // Asking for the path is what creates the directory.
        EXPECT_TRUE(fs::is_directory(xdg + "/digitdash"));
    }
    // The cast gives the list a single element type; a bare nullptr would not deduce to const
    // char*. The environment has to be read again on each call for these changes to show.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvVar xdgVar("XDG_DATA_HOME", ignored);
        EXPECT_EQ(Platform::dataDirectory(), home + "/.local/share/digitdash");
    }
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/digitdash"));

    const std::string chosen = (tmp.path / "chosen" / "deep").string();
    Platform::SetDataDirectory(chosen);
    // A directory chosen in code wins over both variables, and its missing parents are created
    // too.
    EXPECT_EQ(Platform::dataDirectory(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
    Platform::SetDataDirectory("");
    EXPECT_EQ(Platform::dataDirectory(), home + "/.local/share/digitdash");
}

TEST_F(PlatformTest, QualityLevelsNamesAndVSync) {
    const char* expected[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    for (int i = 0; i < QualitySettings::kLevelCount; ++i) {
        EXPECT_STREQ(QualitySettings::names()[i], expected[i]);
        EXPECT_STREQ(QualitySettings::preset(i).name, expected[i]);
    }
    // SetUp has just reset everything, so these are the defaults.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(QualitySettings::vSyncCount(), 1);

    // Choosing a level applies its vertical sync; a later explicit count wins.
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::vSyncCount(), 1);
    // This changes the count alone; the level stays at 2.
    QualitySettings::SetVSyncCount(0);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);

    // Out-of-range values are clamped, not refused: levels to 0..5, and the sync count to at most
    // 4.
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(40);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetVSyncCount(9);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
}

TEST_F(PlatformTest, FrameRatePhysicsStepAndPlayingFlag) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(300);
    EXPECT_EQ(Application::targetFrameRate(), 300);
    Application::SetTargetFrameRate(0);
    // Zero is not kept as a rate but turned back into the default, -1.
    EXPECT_EQ(Application::targetFrameRate(), -1);

    EXPECT_FLOAT_EQ(Platform::physicsStepLength(), 0.02f);
    Platform::SetPhysicsStepLength(0.0333334f);
    // Platform keeps no step of its own here: the value written through it is read back from Time.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0333334f);

    EXPECT_TRUE(Application::isPlaying());
    Application::SetIsPlaying(false);
    QualitySettings::SetQualityLevel(1);
    Application::SetTargetFrameRate(60);
    // One call has to restore Application and QualitySettings as well as Platform.
    Platform::Reset();
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
}  // namespace engine
