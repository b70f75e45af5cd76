// services/haptics: vibration presets. The game picks a preset by kind; a device backend turns it
// into a pattern. The desktop has no vibrator: a preset is only recorded in the ServiceLog
// ({"service":"haptics","preset":"rigid"}) and written to the log at debug level.
// Whether haptics are switched off in the player's settings is the caller's business.
#pragma once

#include <string_view>

namespace engine {

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// "selection", "success", "warning", "failure", "light", "medium", "heavy", "rigid", "soft".
std::string_view HapticPresetName(HapticPreset preset);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPreset preset) = 0;
};

class Haptics {
public:
    // Plays one preset.
    static void Play(HapticPreset preset);
    // Installs a device backend (not owned; nullptr: record only).
    static void SetBackend(HapticsBackend* backend);
};

}  // namespace engine
