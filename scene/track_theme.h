// track_theme: the look of the run's surroundings changes every ten levels — sky, road, rails
// and fog — cycling through the themes below. The game scene's TrackTheme component applies the
// theme of the level the level manager chose, when it is chosen (each level is a fresh scene, so
// nothing of it needs to outlive the load: the theme follows from the level number alone).
#pragma once

#include <span>

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace dd {

struct TrackThemeDef {
    const char* name;
    glm::vec4 sky;    // the cameras' clear colour
    glm::vec4 road;   // tint of the road surface
    glm::vec4 rails;  // tint of the striped curbs
    glm::vec4 fog;    // colour and strength of the distance fog
    float fogStart, fogEnd;
};

// The themes, in the order the level bands take them.
std::span<const TrackThemeDef> TrackThemes();
inline constexpr int kLevelsPerTheme = 10;
// The theme of level `number` (1 for the first): levels 1-10 the first, 11-20 the second ...
const TrackThemeDef& ThemeForLevel(int number);

class TrackTheme : public engine::Component {
public:
    void LateUpdate() override;
    // The level number whose theme is on, or 0 before one is.
    int appliedLevel() const { return applied_; }

private:
    int applied_ = 0;
};

}  // namespace dd
