// panel_tweens: how the screens show, hide and grow their panels — one spelling for the level-flow
// screens and the offer screens alike.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace Halvex::Scripts::Main::Panels {

inline void Show(engine::GameObject* o) {
    if (o) o->SetActive(true);
}
inline void Hide(engine::GameObject* o) {
    if (o) o->SetActive(false);
}
inline engine::GameObject* ObjectOf(engine::Component* c) {
    return c ? c->gameObject() : nullptr;
}

// Scale 0, shown, then to 1 (or `to`) over `duration` after `delay`.
inline engine::Tween ScaleIn(engine::GameObject* o, float duration, engine::Ease ease, float delay = 0,
                             float to = 1) {
    if (!o) return {};
    engine::Tweens::Kill(o->transform());
    o->transform()->SetLocalScale(engine::Vec3(0));
    o->SetActive(true);
    return engine::DoScale(o->transform(), to, duration).SetEase(ease).SetDelay(delay);
}

inline engine::Tween ScaleOut(engine::GameObject* o, float duration, float delay = 0) {
    if (!o) return {};
    engine::Tweens::Kill(o->transform());
    return engine::DoScale(o->transform(), 0.0f, duration).SetEase(engine::Ease::Linear).SetDelay(delay);
}

}  // namespace Halvex::Scripts::Main::Panels
