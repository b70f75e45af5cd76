/*
 * Turns the finger events of Input into a stick deflection. One finger at a time owns the stick:
 * it is taken on the frame it lands, steers through OnFingerUpdate, and is let go when it lifts or
 * the stick is hidden. Connect subscribes both handlers; they can also be called directly.
 */
#include "engine/input/joystick.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/debug/log.h"

namespace engine {

// The radius is a divisor in OnFingerUpdate, so it is corrected before any event can arrive.
Joystick::Joystick(JoystickDef def) : def_(def), centre_(def.centre), visible_(def.visible) {
    if (!std::isfinite(def_.radius) || def_.radius < 1.f) {
        Log::Warn("joystick: radius {} refused; using 1 pixel", def_.radius);
        def_.radius = 1.f;
    }
    if (!std::isfinite(def_.deadZone) || def_.deadZone < 0.f) def_.deadZone = 0.f;
}

Joystick::~Joystick() {
    Disconnect();
}

void Joystick::Show() {
    visible_ = true;
}

void Joystick::Hide() {
    visible_ = false;
    Let();
}

void Joystick::Connect() {
    // Token 0 means not connected; without this check a second Connect would subscribe twice and
    // lose the first tokens.
    if (updateToken_ != 0) return;
    updateToken_ = Input::onFingerUpdate.Subscribe([this](const Finger& f) { OnFingerUpdate(f); });
    inactiveToken_ = Input::onFingerInactive.Subscribe([this](const Finger& f) { OnFingerInactive(f); });
}

void Joystick::Disconnect() {
    Input::onFingerUpdate.Unsubscribe(updateToken_);
    Input::onFingerInactive.Unsubscribe(inactiveToken_);
    updateToken_ = inactiveToken_ = 0;
}

void Joystick::OnFingerUpdate(const Finger& finger) {
    if (!visible_) return;
    if (!hasFinger_) {
        // Only a finger that lands on the stick takes it: one dragged in from elsewhere belongs to
        // whatever it started on.
        if (!finger.began) return;
        if (def_.floating) {
            centre_ = finger.screenPosition;
        } else if (glm::length(finger.screenPosition - def_.centre) > def_.radius) {
            return;
        }
        hasFinger_ = true;
        finger_ = finger.index;
    }
    if (finger.index != finger_) return;
    // With centre (135, 200) and radius 100, a finger at (295, 320) gives (1.6, 1.2), length 2,
    // which is cut to (0.8, 0.6).
    glm::vec2 v = (finger.screenPosition - centre_) / def_.radius;
    const float length = glm::length(v);
    if (length > 1.f) v /= length;
    // Deflection is not rescaled past the dead zone: with 0.2, a length of 0.19 reads 0 and 0.2
    // reads 0.2.
    value_ = length < def_.deadZone ? glm::vec2{0} : v;
}

void Joystick::OnFingerInactive(const Finger& finger) {
    if (hasFinger_ && finger.index == finger_) Let();
}

void Joystick::Let() {
    hasFinger_ = false;
    value_ = glm::vec2{0};
    centre_ = def_.centre;
}

}  // namespace engine
