// ui/canvas_group: one alpha, interactable and raycast switch for a whole branch of the UI.
//
// Fading a screen in or out fades its group: everything below it is drawn with its alpha times
// the group's (and the groups' above it). A group that is not interactable makes every button and
// toggle below it non-interactable; one that does not block raycasts lets taps through all of its
// graphics to whatever lies behind them. `ignoreParentGroups` starts a fresh chain at this group.
#pragma once

#include "engine/object/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The combined effect of the enabled groups from `object` up to its canvas.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const GameObject* object);

}  // namespace engine
