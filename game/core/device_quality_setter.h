// DeviceQualitySetter: on weaker Android phones, lowers the graphics quality and the physics rate
// when the game scene is created, and reports the choice to analytics.
//   2049..5120 MB, or a processor of at most 2199 MHz  -> MEDIUM_LOW_QUALITY
//   otherwise at most 2048 MB                          -> LOW_QUALITY
//   otherwise (more memory and a faster processor)     -> unchanged, nothing sent
// Either reduction also turns vertical sync off and sets a physics step of 1/30 s. Other platforms
// keep their settings.
#pragma once

#include "engine/object/component.h"

namespace Halvex::Core {

class DeviceQualitySetter : public engine::Component {
public:
    // Quality preset for the weakest devices; set on the scene object.
    int LOW_QUALITY = 0;
    int MEDIUM_LOW_QUALITY = 2;

    void Awake() override;

private:
    void Apply(int quality, int memoryMB, int cpuMHz);
};

}  // namespace Halvex::Core
