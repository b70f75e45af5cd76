/*
 * Drives a popup's veil from the popup's own scale. Each LateUpdate compares the scale with the
 * last one to tell closing from opening, then Apply sets the veil's colour and visibility. The
 * veil is a sibling of the popup, so it has to be switched off separately when the popup is
 * disabled.
 */
#include "scene/ui/screen_dim.h"

#include "engine/object/game_object.h"
#include "engine/ui/ui.h"

namespace dd {

void ScreenDim::OnEnable() {
    closing_ = false;
    lastScale_ = transform()->localScale().x;
    Apply();
}

void ScreenDim::OnDisable() {
    if (engine::Panel* v = veil.Get()) v->gameObject()->SetActive(false);
}

void ScreenDim::LateUpdate() {
    const float s = transform()->localScale().x;
    // A tween that shrinks the popup passes through partial sizes; a jump straight to 0 is a
    // popup set up to grow again, which keeps its veil.
    if (s < lastScale_ && s > 0) closing_ = true;
    // Growing again cancels a close. An unchanged scale keeps the state, so a popup that shrank to
    // 0 stays closed.
    if (s > lastScale_) closing_ = false;
    lastScale_ = s;
    Apply();
}

void ScreenDim::Apply() {
    engine::Panel* v = veil.Get();
    if (!v) return;
    auto* own = gameObject()->GetComponent<engine::Image>();
    const bool backgroundOn = !own || own->enabled();
    const float s = transform()->localScale().x;
    const bool visible = backgroundOn && !(closing_ && s <= 0);
    v->color = color;
    // Shrinking through 0.5 with a colour alpha of 0.6 gives 0.3; the clamp stops a scale above 1
    // from darkening the veil further.
    if (closing_) v->color.a = color.a * glm::clamp(s, 0.0f, 1.0f);
    if (v->gameObject()->activeSelf() != visible) v->gameObject()->SetActive(visible);
}

void HiddenUnderPopups::LateUpdate() {
    engine::GameObject* h = hidden.Get();
    if (!h) return;
    bool covered = false;
    for (const auto& p : popups) covered = covered || (p && p->activeInHierarchy());
    // Written in both directions, so this component overrides other switches of the hidden object.
    if (h->activeSelf() == covered) h->SetActive(!covered);
}

engine::Panel* DimmedPanel(const char* name, engine::Transform* parent, glm::vec4 color) {
    // The veil is created before the panel to lie below it.
    engine::Panel* veil = engine::UI::Create<engine::Panel>(std::string(name) + "Veil", parent);
    veil->color = color;
    veil->gameObject()->SetActive(false);
    engine::Panel* panel = engine::UI::Create<engine::Panel>(name, parent);
    panel->color = glm::vec4(1, 1, 1, 0);
    auto* dim = panel->gameObject()->AddComponent<ScreenDim>();
    dim->veil = veil;
    dim->color = color;
    return panel;
}

}  // namespace dd
