/*
 * Folds the enabled groups from an object upwards: alphas multiply, while one false switch is
 * enough to turn the result false.
 */
#include "engine/ui/canvas_group.h"

#include "engine/object/game_object.h"

namespace engine {

GroupState EffectiveGroupState(const GameObject* object) {
    GroupState s;
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        // Tested last, so this group's own values still count.
        if (g->ignoreParentGroups) break;
    }
    return s;
}

}  // namespace engine
