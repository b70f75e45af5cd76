/*
 * Computes UI rectangles from anchors, pivot and size, and places the Transform to match. Setters
 * write the local position at once, while Refresh redoes the placement from the top down before
 * corners, positions and hits are worked out. The last written position and its anchor reference
 * are remembered, so a Transform moved by other code is noticed and the move becomes part of the
 * anchored position. Sizes are not cached: rect() derives them through the parents.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// A canvas object's rectangle is the canvas itself, whatever its anchors say.
const Canvas* OwnCanvas(const GameObject* o) {
    // A Canvas below another object does not count here; its rectangle follows its anchors like
    // any other element's.
    auto* c = o->GetComponent<Canvas>();
    return c && !o->transform()->parent() ? c : nullptr;
}

}  // namespace

// A parent with neither a root canvas nor a RectTransform has size zero, so every anchor falls on
// its origin. Asking a parent for rect() climbs further up in the same way.
void ParentLayoutFrame(const GameObject* parent, glm::vec2& size, glm::vec2& pivot) {
    size = glm::vec2(0);
    pivot = glm::vec2(0.5f);
    if (!parent) return;
    if (const Canvas* c = OwnCanvas(parent)) {
        size = c->size();
        return;
    }
    if (auto* r = parent->GetComponent<RectTransform>()) {
        size = r->rect().size();
        pivot = r->pivot();
    }
}

void RectTransform::ParentFrame(glm::vec2& size, glm::vec2& pivot) const {
    const Transform* p = transform()->parent();
    ParentLayoutFrame(p ? p->gameObject() : nullptr, size, pivot);
}

// The point the anchored position is measured from: the pivot's share of the way between the
// anchors. With a parent 200 wide, its pivot at 0.5 and both anchors at x = 1, it is -100 + 200 =
// 100, so an anchored x of -10 puts the element at 90.
glm::vec2 RectTransform::AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    const glm::vec2 pmin = -parentPivot * parentSize;
    const glm::vec2 amin = pmin + anchorMin_ * parentSize;
    const glm::vec2 amax = pmin + anchorMax_ * parentSize;
    return glm::mix(amin, amax, pivot_);
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& local = transform()->localPosition();
    if (hasWritten_ && (local.x != written_.x || local.y != written_.y))
        return glm::vec2(local) - lastReference_;
    return anchoredPosition_;
}

void RectTransform::ApplyLayout(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    Transform* t = transform();
    const glm::vec3 local = t->localPosition();
    // Someone moved the Transform itself (a move tween, SetPosition): that is the new place.
    if (hasWritten_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition_ = glm::vec2(local) - lastReference_;
    const glm::vec2 reference = AnchorReference(parentSize, parentPivot);
    const glm::vec2 target = reference + anchoredPosition_;
    if (!hasWritten_ || target.x != local.x || target.y != local.y)
        t->SetLocalPosition(glm::vec3(target, local.z));
    written_ = target;
    lastReference_ = reference;
    hasWritten_ = true;
}

void RectTransform::WriteNow() {
    // Keep a move made through the Transform before the new values go in.
    anchoredPosition_ = anchoredPosition();
    hasWritten_ = false;
    glm::vec2 size, pivot;
    ParentFrame(size, pivot);
    ApplyLayout(size, pivot);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    anchorMin_ = v;
    WriteNow();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    anchorMax_ = v;
    WriteNow();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchoredPosition_ = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    WriteNow();
}

// With both anchors at one point the reference ignores the pivot, so the Transform stays put and
// the rectangle slides around it: a width of 100 goes from -50..50 at pivot 0.5 to 0..100 at pivot
// 0.
void RectTransform::SetPivot(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    pivot_ = v;
    WriteNow();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    anchoredPosition_ = anchoredPosition();
    sizeDelta_ = v;
    WriteNow();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    // Drops a pending Transform move, which ApplyLayout would otherwise put in place of v.
    hasWritten_ = false;
    glm::vec2 size, pivot;
    ParentFrame(size, pivot);
    ApplyLayout(size, pivot);
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
}

// The inverse of offsetMin and offsetMax: offsets of 10 and -20 with pivot 0.5 give a size delta
// of -30 and a position of 10 - 15 = -5.
void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    sizeDelta_ = offsetMax - offsetMin;
    SetAnchoredPosition(offsetMin + sizeDelta_ * pivot_);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin_ = glm::vec2(0);
    anchorMax_ = glm::vec2(1);
    // Insets count inwards on both sides, hence the minus: 10 and 20 in a parent 200 wide leave
    // 170.
    SetOffsets(insetMin, -insetMax);
}

Rect RectTransform::rect() const {
    glm::vec2 size;
    glm::vec2 pivot = pivot_;
    if (const Canvas* c = OwnCanvas(gameObject())) {
        size = c->size();
        pivot = glm::vec2(0.5f);
    } else {
        glm::vec2 parentSize, parentPivot;
        ParentFrame(parentSize, parentPivot);
        size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    const glm::vec2 min = -pivot * size;
    return Rect{min.x, min.y, size.x, size.y};
}

Rect RectTransform::RectIn(glm::vec2 parentSize) const {
    const glm::vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    const glm::vec2 min = -pivot_ * size;
    return Rect{min.x, min.y, size.x, size.y};
}

// Keeps climbing after a hit, so the outermost Canvas wins over nested ones.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    }
    return found;
}

void RectTransform::Refresh() const {
    // Top-down: a parent's position must be current before its children are placed in it.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = transform(); t && n < 64; t = t->parent()) chain[n++] = t;
    for (int i = n - 1; i >= 0; --i) {
        const GameObject* o = chain[i]->gameObject();
        if (const Canvas* c = OwnCanvas(o)) {
            c->Refresh();
            continue;
        }
        auto* r = o->GetComponent<RectTransform>();
        if (!r) continue;
        glm::vec2 size, pivot;
        r->ParentFrame(size, pivot);
        r->ApplyLayout(size, pivot);
    }
}

void RectTransform::GetCanvasCorners(glm::vec2 corners[4]) const {
    Refresh();
    const Canvas* c = canvas();
    const glm::mat4 m = c ? c->CanvasMatrix(transform()) : transform()->localToWorldMatrix();
    const Rect r = rect();
    const glm::vec2 local[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(m * glm::vec4(local[i], 0, 1));
}

glm::vec2 RectTransform::canvasPosition() const {
    Refresh();
    const Canvas* c = canvas();
    const glm::mat4 m = c ? c->CanvasMatrix(transform()) : transform()->localToWorldMatrix();
    // The rectangle's origin is its pivot, so the matrix's translation is where the pivot lands.
    return glm::vec2(m[3]);
}

glm::vec2 RectTransform::screenPosition() const {
    const Canvas* c = canvas();
    return canvasPosition() * (c ? c->scaleFactor() : 1.0f);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    Refresh();
    const Canvas* c = canvas();
    if (!c) return false;
    const glm::mat4 m = c->CanvasMatrix(transform());
    // Only the x-y part matters on a flat canvas; a zero scale leaves no area to hit.
    const glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    const float det = glm::determinant(a);
    if (std::abs(det) < 1e-8f) return false;
    // Undoes the canvas scale first, then the element's own matrix: at scale 2, pixel (300, 200)
    // is canvas point (150, 100).
    const glm::vec2 p = screenPoint / c->scaleFactor();
    const glm::vec2 local = glm::inverse(a) * (p - glm::vec2(m[3]));
    return rect().Contains(local);
}

}  // namespace engine
