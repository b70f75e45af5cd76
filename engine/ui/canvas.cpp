/*
 * Fits a fixed reference size to whatever the screen measures. ScaleFor is the base: scaleFactor,
 * size, CanvasMatrix and Refresh work their results out afresh from the current screen size, so
 * nothing here has to be told about a resize. Enabling registers a root canvas with UI, and
 * disabling removes it.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/debug/log.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/ui/ui.h"

namespace engine {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference) {
    // A scale of 1 for an unusable size keeps size() from dividing by zero.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

void Canvas::SetReferenceResolution(glm::vec2 reference) {
    // Written as negated tests so that NaN is refused too.
    if (!(reference.x > 0) || !(reference.y > 0)) {
        Log::Warn("ui: canvas \"{}\": reference resolution {}x{} refused, keeping {}x{}", name(), reference.x,
                  reference.y, referenceResolution_.x, referenceResolution_.y);
        return;
    }
    referenceResolution_ = reference;
}

glm::vec2 Canvas::screenSize() const {
    return glm::vec2(Input::screenSize());
}

float Canvas::scaleFactor() const {
    return ScaleFor(screenSize(), referenceResolution_);
}

glm::vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

glm::mat4 Canvas::CanvasMatrix(const Transform* t) const {
    // Undoing the canvas's own transform and then shifting by half its size puts the origin at the
    // lower-left corner, wherever the canvas itself stands.
    const glm::mat4 base = glm::translate(glm::mat4(1), glm::vec3(size() * 0.5f, 0)) *
                           glm::inverse(transform()->localToWorldMatrix());
    return base * t->localToWorldMatrix();
}

void Canvas::Refresh() const {
    Transform* t = transform();
    if (t->parent()) return;
    const glm::vec2 centre = size() * 0.5f;
    const glm::vec3& p = t->localPosition();
    if (p.x != centre.x || p.y != centre.y) t->SetLocalPosition(glm::vec3(centre, p.z));
}

void Canvas::OnEnable() {
    if (transform()->parent()) {
        Log::WarnOnce(
            "ui.canvas.nested." + name(),
            "ui: canvas \"{}\" is not on a root object; it is laid out as an element of the canvas above it",
            name());
        return;
    }
    UI::AddCanvas(this);
}

void Canvas::OnDisable() {
    UI::RemoveCanvas(this);
}

}  // namespace engine
