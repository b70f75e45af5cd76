// ui/rect_transform: the layout rectangle of a UI element, anchored to its parent's rectangle.
//
// Every UI element carries a RectTransform next to its object's Transform. Anchors (min, max) are
// fractions of the parent's rectangle; when they differ on an axis the element stretches with
// the parent on that axis. The pivot (fractions of the element's own rectangle) is the point the
// anchored position places, and the point the element scales and rotates about:
//
//   anchor box   = parent rect min + anchorMin .. anchorMax * parent size
//   size         = anchor box size + sizeDelta
//   pivot point  = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
//
// The pivot point is written into the object's Transform as its local position (x, y; z is left
// alone), so Transform::position() of a UI element reads in canvas units and the transform tweens
// (moves, scales, rotations, punches) work on UI elements unchanged. Moving the Transform directly
// is seen on the next read and turns into a new anchored position, so the two never disagree.
// Layout follows the parent: a stretched element keeps its margins when the window is resized.
//
// An element whose parent has no RectTransform sits on a zero-size parent rectangle at the
// parent's origin. A canvas object's own rectangle is the canvas (see Canvas).
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    // The pivot's offset from the anchor reference point, in canvas units.
    glm::vec2 anchoredPosition() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);

    // Margins from the anchor box: offsetMin is the lower-left corner's offset from the anchor
    // box's lower-left, offsetMax the upper-right's from its upper-right.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);

    // Fixed size at a point of the parent: both anchors at `anchor` (fractions of the parent), the
    // pivot `position` away from it.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
    // Fills the parent, inset by margins (left, bottom) and (right, top).
    void Stretch(glm::vec2 insetMin = {0, 0}, glm::vec2 insetMax = {0, 0});

    // The element's rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // The rectangle it would have in a parent rectangle of `parentSize`.
    Rect RectIn(glm::vec2 parentSize) const;

    // The canvas this element draws on (the nearest one up the hierarchy), or null.
    Canvas* canvas() const;
    // The element's corners in canvas units (lower-left, upper-left, upper-right, lower-right),
    // scales and rotations of the element and its parents included.
    void GetCanvasCorners(glm::vec2 corners[4]) const;
    // The pivot in canvas units and in screen pixels (bottom-left origin).
    glm::vec2 canvasPosition() const;
    glm::vec2 screenPosition() const;
    // True when the screen point (pixels, bottom-left origin) lies inside the element's rectangle
    // as it is drawn (scales and rotations included). A zero scale contains nothing.
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // Brings this element and its parents' local positions up to date with their anchors (reads
    // of rect and corners do this themselves).
    void Refresh() const;

    // UI side: lays the element out in a parent rectangle of `parentSize` with the parent's pivot
    // `parentPivot` (the walk goes top-down, so parents are already current).
    void ApplyLayout(glm::vec2 parentSize, glm::vec2 parentPivot) const;

private:
    glm::vec2 AnchorReference(glm::vec2 parentSize, glm::vec2 parentPivot) const;
    void ParentFrame(glm::vec2& size, glm::vec2& pivot) const;
    void WriteNow();

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100, 100};
    mutable glm::vec2 anchoredPosition_{0, 0};
    // What layout last wrote into the Transform, and the anchor reference it used: a Transform
    // that no longer holds `written_` was moved by someone else.
    mutable glm::vec2 written_{0, 0};
    mutable glm::vec2 lastReference_{0, 0};
    mutable bool hasWritten_ = false;
};

// The layout frame of an object as a parent: its rectangle size and pivot (a canvas: the canvas;
// a RectTransform: its rect; anything else: a zero-size rectangle pivoted at its centre).
void ParentLayoutFrame(const GameObject* parent, glm::vec2& size, glm::vec2& pivot);

}  // namespace engine
