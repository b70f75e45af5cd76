/*
 * Decides whether a control may react, how it looks and what a press does. Press tests only the
 * active and interactable state, while CanPress also asks UI::CanTap, so a press from code can
 * succeed where a tap could not.
 */
#include "engine/ui/selectable.h"

#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && EffectiveGroupState(gameObject()).interactable;
}

bool Selectable::IsActiveAndInteractable() const {
    return isActiveAndEnabled() && IsInteractable();
}

Graphic* Selectable::ResolveTargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

glm::vec4 Selectable::CurrentTint() const {
    // Tested first, so a control that stops being interactable while held shows the disabled tint.
    if (!IsInteractable()) return colors.disabledColor;
    return isPressed() ? colors.pressedColor : colors.normalColor;
}

float Selectable::CurrentScale() const {
    return isPressed() && IsInteractable() ? pressedScale : 1.0f;
}

bool Selectable::CanPress() const {
    if (!IsActiveAndInteractable()) return false;
    return UI::CanTap(this);
}

bool Button::Press() {
    if (!IsActiveAndInteractable()) return false;
    ++pressCount_;
    onClick.Invoke();
    return true;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The value and graphic change before the listeners run, so a listener reading isOn() sees the
    // new state, and one that sets the same value again stops at the check above.
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

bool Toggle::Press() {
    if (!IsActiveAndInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

Text* Toggle::text() const {
    return gameObject()->GetComponentInChildren<Text>(true);
}

}  // namespace engine
