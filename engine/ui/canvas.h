// ui/canvas: the root of a screen-space UI, scaled from its reference resolution to the screen.
//
// The game's UI is laid out on a portrait reference of 1080 x 1920 canvas units. The canvas scales
// that reference uniformly by whichever of width and height keeps all of it on screen:
//   scaleFactor = min(screenWidth / 1080, screenHeight / 1920)
// so a wider or taller window adds canvas units on one axis (stretched elements use them, elements
// anchored to a corner stay in that corner) and nothing of the reference is ever cut off.
// Canvas units have their origin at the screen's lower-left corner, y up; one canvas unit is
// scaleFactor screen pixels.
//
// The screen size is the input module's (Input::screenSize()), which the window keeps current,
// so the UI and the fingers always agree on what a pixel is. Canvases draw in ascending
// sortingOrder, later on top; inside a canvas, children draw after (on top of) their parents and
// later siblings on top of earlier ones.
//
// A canvas belongs on a root object: it places its own Transform at the centre of the canvas so
// that Transform::position() of every element below it reads in canvas units.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace engine {

class Canvas : public Component {
public:
    static constexpr glm::vec2 kDefaultReference{1080, 1920};

    glm::vec2 referenceResolution() const { return referenceResolution_; }
    // Non-positive sizes are refused with a log line.
    void SetReferenceResolution(glm::vec2 reference);
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units: the reference on the matched axis, at least the reference on the
    // other one.
    glm::vec2 size() const;
    glm::vec2 screenSize() const;

    glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const { return screenPixels / scaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvasUnits) const { return canvasUnits * scaleFactor(); }

    // The matrix from an object's local space below this canvas to canvas units.
    glm::mat4 CanvasMatrix(const Transform* t) const;
    // Places the canvas's Transform at its centre (layout calls this; cheap when unchanged).
    void Refresh() const;

    // The scale factor for a screen and a reference (what scaleFactor() computes).
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference);

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 referenceResolution_ = kDefaultReference;
};

}  // namespace engine
