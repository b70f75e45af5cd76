/*
 * Holds the preset table and the current choice: a level and a vertical-sync count. The count is
 * stored apart from the level so that it can be changed alone, but selecting a level overwrites it
 * again. Level arguments are clamped before they index the table.
 */
#include "engine/platform/quality_settings.h"

#include <algorithm>

namespace engine {
namespace {

// The two lowest presets drop vertical sync: on the phones that get them a missed blank would
// halve the frame rate.
constexpr QualityPreset kPresets[QualitySettings::kLevelCount] = {
    {"Very Low", 0, 0, false, 0.0f, 0.3f},  {"Low", 0, 0, false, 20.0f, 0.4f},
    {"Medium", 1, 0, true, 20.0f, 0.7f},    {"High", 1, 2, true, 40.0f, 1.0f},
    {"Very High", 1, 4, true, 70.0f, 1.5f}, {"Ultra", 1, 4, true, 150.0f, 2.0f},
};

// Taken from kPresets so the two lists cannot disagree; names() needs a plain array of pointers.
constexpr const char* kNames[QualitySettings::kLevelCount] = {kPresets[0].name, kPresets[1].name,
                                                              kPresets[2].name, kPresets[3].name,
                                                              kPresets[4].name, kPresets[5].name};

int ClampLevel(int level) {
    // 9 becomes 5 and -3 becomes 0, so the result is a valid index into kPresets.
    return std::clamp(level, 0, QualitySettings::kLevelCount - 1);
}

struct QualityState {
    int level = QualitySettings::kDefaultLevel;
    // Starts as SetQualityLevel(kDefaultLevel) would leave it.
    int vSyncCount = kPresets[QualitySettings::kDefaultLevel].vSyncCount;
};

QualityState& State() {
    static QualityState state;
    return state;
}

}  // namespace

int QualitySettings::GetQualityLevel() {
    return State().level;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    QualityState& s = State();
    s.level = ClampLevel(level);
    s.vSyncCount = kPresets[s.level].vSyncCount;
}

const QualityPreset& QualitySettings::preset(int level) {
    return kPresets[ClampLevel(level)];
}

const char* const* QualitySettings::names() {
    return kNames;
}

int QualitySettings::vSyncCount() {
    return State().vSyncCount;
}
void QualitySettings::SetVSyncCount(int count) {
    State().vSyncCount = std::clamp(count, 0, 4);
}

}  // namespace engine
