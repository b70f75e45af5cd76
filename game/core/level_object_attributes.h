// LevelObjectAttributes: how a track-object template sits on the authoring grid. Read only by the
// authoring tools (the level generator places objects by their footprint and height).
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace Halvex::Tools::LevelEditor {

class LevelObjectAttributes : public engine::Component {
public:
    bool selectable = true;
    // Footprint on the authoring grid, in tiles (sideways, forward).
    glm::vec2 Tile{1, 1};
    float Height = 1;
};

}  // namespace Halvex::Tools::LevelEditor
