// input/joystick: the on-screen joystick's model. A finger that goes down on the stick (inside its
// radius of the centre, or anywhere for a floating stick, whose centre then jumps to the finger)
// steers it until it lifts: horizontal and vertical are the finger's offset from the centre over
// the radius, each in [-1, 1], the pair never longer than 1. Vertical is positive up the screen.
// Positions are screen pixels (bottom-left origin, see input.h). Drawing it is the UI's business;
// the visible flag says whether it is shown, and a hidden stick reads 0 and takes no finger.
#pragma once

#include <glm/vec2.hpp>

#include "engine/input/input.h"

namespace engine {

struct JoystickDef {
    glm::vec2 centre{135, 200};  // screen pixels
    float radius = 100;          // pixels from the centre to full deflection (at least 1)
    float deadZone = 0;          // deflection (0..1) below which the stick reads 0
    bool floating = false;       // the centre moves to where the finger goes down
    bool visible = false;
};

class Joystick {
public:
    explicit Joystick(JoystickDef def = {});
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    void Show();
    // Hides the stick; a finger holding it lets go and the stick reads 0.
    void Hide();
    bool visible() const { return visible_; }

    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    glm::vec2 direction() const { return value_; }
    // Whether a finger is holding the stick.
    bool held() const { return hasFinger_; }
    // Where the stick is centred now (a floating stick follows the finger that grabbed it).
    glm::vec2 centre() const { return centre_; }
    const JoystickDef& def() const { return def_; }

    // Follows Input's finger events until Disconnect (or destruction).
    void Connect();
    void Disconnect();

    // The two finger events, for feeding the stick by hand (Connect wires these up).
    void OnFingerUpdate(const Finger& finger);
    void OnFingerInactive(const Finger& finger);

private:
    void Let();

    JoystickDef def_;
    glm::vec2 centre_;
    glm::vec2 value_{0};
    int finger_ = 0;  // pointer id of the finger holding it, while hasFinger_
    bool visible_;
    bool hasFinger_ = false;
    SubscriptionToken updateToken_ = 0;
    SubscriptionToken inactiveToken_ = 0;
};

}  // namespace engine
