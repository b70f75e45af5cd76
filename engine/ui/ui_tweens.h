// ui/ui_tweens: the tweens of UI screens: fades, colours, fills, moves of anchored positions and
// sizes, scales, and counters that write a number into a text.
//
//   DoFade(group, 1, 0.5f).OnComplete([=] { ... });
//   DoFillAmount(loadingBar, 1, 4).SetEase(Ease::InCirc);
//   DoScale(panel->rectTransform(), 1, 0.2f).SetEase(Ease::Linear);
//   DoCounter(moneyText, money, money + payout, 1.25f);
//
// Each tween is filed under its component and that component's game object: Tweens::Kill on
// either stops it, and it is dropped when the component goes. Scales, rotations and punches of UI
// elements are the transform tweens (tween/transform_tweens.h) on the element's Transform; the
// scale helpers here only forward to them. A null component gives an inactive handle.
#pragma once

#include <glm/glm.hpp>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// Fade-group alpha.
Tween DoFade(CanvasGroup* group, float alpha, float duration);
// A graphic's colour alpha (rgb untouched), or its whole colour.
Tween DoFade(Graphic* graphic, float alpha, float duration);
Tween DoColor(Graphic* graphic, const glm::vec4& color, float duration);
Tween DoFillAmount(Image* image, float amount, float duration);

// Anchored position and size (canvas units).
Tween DoAnchorPos(RectTransform* rect, glm::vec2 to, float duration);
Tween DoAnchorPosX(RectTransform* rect, float to, float duration);
Tween DoAnchorPosY(RectTransform* rect, float to, float duration);
Tween DoSizeDelta(RectTransform* rect, glm::vec2 to, float duration);

// The element's Transform scale (uniform, or per axis with z left at 1).
Tween DoScale(RectTransform* rect, float to, float duration);
Tween DoScale(RectTransform* rect, glm::vec2 to, float duration);
Tween DoPunchScale(RectTransform* rect, glm::vec3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);

// Counts an integer from `from` to `to`, writing it into the text on every step (the text only
// re-lays when the number shown changes).
Tween DoCounter(Text* text, int from, int to, float duration);

}  // namespace engine
