/*
 * Relays the engine's finger events to the component's own signals while enabled; a non-zero token
 * marks a live subscription, so enabling twice does not deliver events twice.
 */
#include "game/player/touch_input.h"

namespace Halvex::Tools::Player {

void TouchInput::OnEnable() {
    if (!update_)
        update_ = engine::Input::onFingerUpdate.Subscribe(
            [this](const engine::Finger& f) { OnFingerUpdate.Invoke(f); });
    if (!inactive_) {
        inactive_ = engine::Input::onFingerInactive.Subscribe(
            [this](const engine::Finger& f) { OnFingerInactive.Invoke(f); });
    }
}

void TouchInput::OnDisable() {
    if (update_) engine::Input::onFingerUpdate.Unsubscribe(update_);
    if (inactive_) engine::Input::onFingerInactive.Unsubscribe(inactive_);
    // Zeroed so that the next OnEnable subscribes again.
    update_ = 0;
    inactive_ = 0;
}

}  // namespace Halvex::Tools::Player
