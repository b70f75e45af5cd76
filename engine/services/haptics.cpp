/*
 * Records each requested haptic preset by name, then plays it on the installed backend or writes a
 * debug line when there is none. The backend is a single global pointer that SetBackend replaces
 * and ResetHaptics clears.
 */
#include "engine/services/haptics.h"

#include <spdlog/spdlog.h>

#include "engine/services/detail.h"
#include "engine/services/service_log.h"

namespace engine {
namespace {
HapticsBackend* g_haptics = nullptr;
}

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return "selection";
        case HapticPreset::Success:
            return "success";
        case HapticPreset::Warning:
            return "warning";
        case HapticPreset::Failure:
            return "failure";
        case HapticPreset::LightImpact:
            return "light";
        case HapticPreset::MediumImpact:
            return "medium";
        case HapticPreset::HeavyImpact:
            return "heavy";
        case HapticPreset::RigidImpact:
            return "rigid";
        case HapticPreset::SoftImpact:
            return "soft";
    }
    // Reached for a value that matches no enumerator; Play would still record it, under this name.
    return "unknown";
}

void Haptics::Play(HapticPreset preset) {
    // One name serves the record and the debug line, so both show the same text for a preset.
    const std::string_view name = HapticPresetName(preset);
    ServiceEvent meta;
    meta.service = "haptics";
    meta.name = std::string(name);
    ServiceLog::Record(std::move(meta), EventParams{}.Add("preset", name));
    if (g_haptics) {
        g_haptics->Play(preset);
    } else {
        // The player fires a haptic with every few shots: debug level keeps the log quiet.
        spdlog::debug("haptics: {} (no vibrator on this device)", name);
    }
}

void Haptics::SetBackend(HapticsBackend* backend) {
    g_haptics = backend;
}

namespace services_detail {
// Clears the pointer without deleting the backend, which remains its installer's to free.
void ResetHaptics() {
    g_haptics = nullptr;
}
}  // namespace services_detail

}  // namespace engine
