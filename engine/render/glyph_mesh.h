// render/glyph_mesh: solid 3D letters from a font's glyph outlines.
//
// FreeType gives a glyph's outline (lines and Bezier curves); the curves are flattened into
// closed contours, GLU's tessellator cleans them (overlaps merged, holes kept: the inside of an
// "8" stays open) and triangulates the caps, and the contours are extruded along z with a bevel
// on both faces. The front face looks towards -z, at a camera that looks along +z.
//
// Outlines can be combined before extruding (a font that lacks a symbol gets one built from a
// letter plus a few rectangles), so scene art can make every character it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

// Closed contours in world units (x right, y up). After Normalize(): outer contours run
// counter-clockwise, holes clockwise, none overlap.
struct GlyphOutline {
    std::vector<std::vector<glm::vec2>> contours;
    float advance = 0;  // pen advance in world units

    bool empty() const { return contours.empty(); }
    // Bounding box of every point: (min x, min y, max x, max y); zeros when empty.
    glm::vec4 Extent() const;
    void Translate(glm::vec2 by);
    void Scale(float by);
    // Adds an axis-aligned rectangle as a solid contour (merged by the next Normalize()). Add
    // rectangles to a normalized outline: before that, a clockwise font's contours would cancel
    // them.
    void AddRectangle(glm::vec2 min, glm::vec2 max);
    // Merges overlaps and orients every contour (outer counter-clockwise, holes clockwise).
    // False when the tessellator rejects the outline (it is then left as it was).
    bool Normalize();
};

// Signed area of a closed contour (positive when counter-clockwise).
float ContourArea(const std::vector<glm::vec2>& contour);

// Triangles filling an outline (holes left open): three points per triangle, counter-clockwise.
std::vector<glm::vec2> TriangulateOutline(const GlyphOutline& outline);

struct ExtrudeDef {
    float depth = 0.25f;     // along z, centred on z = 0
    float bevel = 0.025f;    // inset of the front cap and depth of its chamfer
    bool backBevel = false;  // bevel the back face too (costs a third more triangles)
    bool frontOnly = false;  // just the front face (a far-away stand-in: no sides, no back)
    // Neighbouring sides meeting at less than this angle (degrees) are shaded as one curve.
    float smoothAngle = 40;
};

// Extrudes an outline into a closed, lit solid. Empty mesh for an empty outline.
std::shared_ptr<Mesh> ExtrudeOutline(const GlyphOutline& outline, const ExtrudeDef& def = {},
                                     std::string name = {});

// A font file opened for outlines. Not copyable; cheap to keep open while art is built.
class GlyphFont {
public:
    GlyphFont();
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // False (one log line) when the file cannot be read as a font.
    bool Open(const std::string& path, int faceIndex = 0);
    bool isOpen() const;
    bool HasGlyph(char32_t code) const;
    // World units per font unit; set it so the glyph `reference` is `height` tall.
    void SetScale(float worldPerFontUnit) { scale_ = worldPerFontUnit; }
    bool SetScaleFromGlyph(char32_t reference, float height);
    float scale() const { return scale_; }
    // The glyph's outline in world units, baseline at y = 0, curves flattened into segments no
    // longer than `maxSegment` (world units), already normalized. Empty when the font lacks the
    // glyph.
    GlyphOutline Outline(char32_t code, float maxSegment = 0.05f) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float scale_ = 1.0f / 2048;
};

}  // namespace engine
