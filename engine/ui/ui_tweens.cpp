/*
 * Builds tweens for UI properties out of a getter, a setter, an end value and a duration, and
 * files each under its component and game object. The scale functions instead hand over to the
 * Transform versions. A null target yields an empty Tween. The lambdas hold plain pointers, so
 * none may run once its component is gone.
 */
#include "engine/ui/ui_tweens.h"

#include <string>

#include "engine/object/game_object.h"

namespace engine {

namespace {

// Dereferences `c`, so callers return early on null before they get here.
Tween Filed(Tween t, const Component* c) {
    return t.SetTarget(c->Id(), c->gameObject()->Id());
}

}  // namespace

// Fades a whole branch, since the canvas walk multiplies the group's alpha into everything below
// it.
Tween DoFade(CanvasGroup* group, float alpha, float duration) {
    if (!group) return {};
    return Filed(
        Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration),
        group);
}

Tween DoFade(Graphic* graphic, float alpha, float duration) {
    if (!graphic) return {};
    // Touches the alpha channel alone, so the graphic's red, green and blue can change meanwhile.
    return Filed(Tweens::To([graphic] { return graphic->color.a; },
                            [graphic](float a) { graphic->color.a = a; }, alpha, duration),
                 graphic);
}

Tween DoColor(Graphic* graphic, const glm::vec4& color, float duration) {
    if (!graphic) return {};
    // Writes alpha as well: run together with DoFade on the same graphic, whichever setter runs
    // last in a frame decides it.
    return Filed(Tweens::To([graphic] { return graphic->color; },
                            [graphic](glm::vec4 c) { graphic->color = c; }, color, duration),
                 graphic);
}

Tween DoFillAmount(Image* image, float amount, float duration) {
    if (!image) return {};
    return Filed(Tweens::To([image] { return image->fillAmount(); },
                            [image](float a) { image->SetFillAmount(a); }, amount, duration),
                 image);
}

Tween DoAnchorPos(RectTransform* rect, glm::vec2 to, float duration) {
    if (!rect) return {};
    return Filed(Tweens::To([rect] { return rect->anchoredPosition(); },
                            [rect](glm::vec2 p) { rect->SetAnchoredPosition(p); }, to, duration),
                 rect);
}

Tween DoAnchorPosX(RectTransform* rect, float to, float duration) {
    if (!rect) return {};
    return Filed(Tweens::To([rect] { return rect->anchoredPosition().x; },
                            [rect](float x) {
                                // The other axis is read afresh at each step, so an X and a Y
                                // tween can run on one element together; a y captured at the start
                                // would undo the other's progress.
                                rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
                            },
                            to, duration),
                 rect);
}

Tween DoAnchorPosY(RectTransform* rect, float to, float duration) {
    if (!rect) return {};
    return Filed(Tweens::To([rect] { return rect->anchoredPosition().y; },
                            [rect](float y) {
                                rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
                            },
                            to, duration),
                 rect);
}

Tween DoSizeDelta(RectTransform* rect, glm::vec2 to, float duration) {
    if (!rect) return {};
    return Filed(Tweens::To([rect] { return rect->sizeDelta(); },
                            [rect](glm::vec2 s) { rect->SetSizeDelta(s); }, to, duration),
                 rect);
}

Tween DoScale(RectTransform* rect, float to, float duration) {
    if (!rect) return {};
    return DoScale(rect->transform(), to, duration);
}

Tween DoScale(RectTransform* rect, glm::vec2 to, float duration) {
    if (!rect) return {};
    // The missing z goes to 1, so the transform is not flattened in depth.
    return DoScale(rect->transform(), glm::vec3(to, 1), duration);
}

Tween DoPunchScale(RectTransform* rect, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    if (!rect) return {};
    return DoPunchScale(rect->transform(), punch, duration, vibrato, elasticity);
}

Tween DoCounter(Text* text, int from, int to, float duration) {
    // The getter returns the given `from` rather than parsing the label, so the count starts there
    // whatever the text shows. Values are ints, so the label shows whole numbers.
    if (!text) return {};
    return Filed(Tweens::To([from] { return from; }, [text](int v) { text->SetText(std::to_string(v)); }, to,
                            duration),
                 text);
}

}  // namespace engine
