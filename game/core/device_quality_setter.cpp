/*
 * Reads the phone's memory and processor speed once, when the component is created, and applies at
 * most one reduced preset. Apply changes the settings first and then reports them with the figures
 * that led to the choice.
 */
#include "game/core/device_quality_setter.h"

#include "engine/platform/platform.h"
#include "engine/platform/quality_settings.h"
#include "engine/services/analytics.h"
#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

namespace {
constexpr float kReducedPhysicsStep = 0.0333334f;
}

void DeviceQualitySetter::Awake() {
    if (engine::Platform::platform() != engine::RuntimePlatform::Android) return;
    const int memory = engine::Platform::systemMemoryMB();
    const int cpu = engine::Platform::processorFrequencyMHz();
    // The processor test comes first: a slow processor is the weaker part whatever the memory.
    if ((memory >= 2049 && memory <= 5120) || cpu <= 2199) {
        // 1500 MB with 2000 MHz lands here through its processor; 1500 MB with 2400 MHz fails both
        // tests and takes the next branch.
        Apply(MEDIUM_LOW_QUALITY, memory, cpu);
    } else if (memory <= 2048) {
        Apply(LOW_QUALITY, memory, cpu);
    }
}

void DeviceQualitySetter::Apply(int quality, int memoryMB, int cpuMHz) {
    engine::QualitySettings::SetQualityLevel(quality);
    engine::QualitySettings::SetVSyncCount(0);
    engine::Platform::SetPhysicsStepLength(kReducedPhysicsStep);
    // GameData may not have registered yet when this runs; -1 then stands for an unknown level.
    const int level = CORE::Data ? GameData::LevelNumber() : -1;
    engine::Analytics::Custom(
        "device_quality_setting", level,
        engine::EventParams{}.Add("quality_index", quality).Add("memory", memoryMB).Add("processor", cpuMHz));
}

}  // namespace Halvex::Core
