// quality_settings: the numbered graphics quality presets and vertical sync.
//
// Six presets, 0 "Very Low" to 5 "Ultra"; the game starts at Ultra and weaker phones are moved
// down when the game starts. Choosing a level applies that preset's vertical-sync count, so a game
// that wants a different count sets it after the level. The renderer reads the preset it draws with
// from current().
#pragma once

namespace engine {

struct QualityPreset {
    const char* name;
    int vSyncCount;    // 0 = off, n = present every n-th vertical blank
    int antiAliasing;  // MSAA samples, 0 = off
    bool shadows;
    float shadowDistance;  // metres from the camera
    float lodBias;         // > 1 keeps detailed meshes farther away
};

class QualitySettings {
public:
    static constexpr int kLevelCount = 6;
    static constexpr int kDefaultLevel = 5;

    static int GetQualityLevel();
    // Selects a preset (clamped to 0 .. kLevelCount - 1) and applies its vertical-sync count.
    // applyExpensiveChanges is accepted for callers that pass it; every change here is cheap.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityPreset& preset(int level);
    static const QualityPreset& current() { return preset(GetQualityLevel()); }
    // The preset names in level order.
    static const char* const* names();

    // Vertical blanks per frame, 0 to 4 (values outside are clamped).
    static int vSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace engine
