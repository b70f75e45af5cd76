// ui/selectable: buttons and toggles, what a tap on the UI acts on.
//
// A tap goes to the topmost raycast target under the finger (see graphic.h) and from there to the
// nearest Selectable on it or above it in the hierarchy. While a finger holds it down, a selectable
// looks pressed: its target graphic darkens and it shrinks slightly about its pivot (a drawing
// effect only: its Transform's scale is left to the game and its tweens). Lifting the finger over
// the same selectable taps it: a Button calls its onClick listeners, a Toggle flips isOn.
//
// Interactable means its own flag and those of every fade group above it (up to a group that
// ignores its parents). A non-interactable selectable still catches taps, so nothing behind it is
// hit, but does nothing with them and is drawn in its disabled colour.
//
// Automation presses buttons by their object's name (UI::FindButton) with Press(), which does what
// a tap does; CanPress() says whether a real tap could press it at this moment.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/signal/signal.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text;

struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic that shows the pressed and disabled tints (default: the Graphic on this object).
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    // Scale of the pressed look, about the pivot.
    float pressedScale = 0.95f;

    // Its own flag and every fade group's above it.
    bool IsInteractable() const;
    // Enabled, on an active object, and interactable.
    bool IsActiveAndInteractable() const;
    // Whether a real tap could press it now: active and interactable, on an enabled canvas,
    // visible (no zero scale on it or above it), every fade group above it letting raycasts
    // through, and some point of it on screen and not covered by another raycast target.
    bool CanPress() const;
    // A finger is holding it down.
    bool isPressed() const { return pressedBy_ != 0; }

    // Drawing side: the tint of the target graphic and the scale of the pressed look now.
    glm::vec4 CurrentTint() const;
    float CurrentScale() const;
    Graphic* ResolveTargetGraphic() const;

    // What a tap does; false (nothing done) unless IsActiveAndInteractable().
    virtual bool Press() = 0;

    void OnDisable() override { pressedBy_ = 0; }

private:
    friend class UI;
    uint32_t pressedBy_ = 0;  // bit per pointer holding it down
};

class Button : public Selectable {
public:
    Signal<> onClick;

    // Calls the onClick listeners, if the button is active and interactable.
    bool Press() override;
    // Presses done so far (taps and Press calls that did something).
    int pressCount() const { return pressCount_; }

private:
    int pressCount_ = 0;
};

class Toggle : public Selectable {
public:
    Signal<bool> onValueChanged;
    // Shown while on (a check mark); hidden while off.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Sets the value; listeners hear of a change.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // A tap flips the value.
    bool Press() override;

    // The label below the toggle (its first Text child, inactive ones included), or null.
    Text* text() const;

    void Start() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
