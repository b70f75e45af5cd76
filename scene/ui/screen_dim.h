// screen_dim: the dark veil behind a popup. A popup opens by growing from nothing, and its own
// background would grow with it as a box; the veil is a separate full-screen panel drawn just
// below the popup, shown at full strength from the popup's first frame and faded out only while
// the popup shrinks away. Switching the popup's own background image off (as the fail screen
// does, having a veil of its own) switches the veil off too.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/ui/image.h"

namespace dd {

class ScreenDim : public engine::Component {
public:
    // The veil (a stretched panel, a sibling drawn just below the popup) and its colour.
    engine::Ref<engine::Panel> veil;
    glm::vec4 color{0, 0, 0, 0.6f};

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply();
    float lastScale_ = 1;
    bool closing_ = false;
};

// Keeps `hidden` off while any of `popups` is up. The start screen's big title shows through a
// veil and tangles with the ribbon and the line of a popup that opens over it; it steps back for
// as long as such a popup is up.
class HiddenUnderPopups : public engine::Component {
public:
    engine::Ref<engine::GameObject> hidden;
    std::vector<engine::Ref<engine::GameObject>> popups;

    void LateUpdate() override;
};

// Builds a popup panel `name` under `parent` with its veil of `color`: the panel itself draws
// nothing but still takes the taps that fall on it.
engine::Panel* DimmedPanel(const char* name, engine::Transform* parent, glm::vec4 color);

}  // namespace dd
