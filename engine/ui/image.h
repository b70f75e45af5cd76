// ui/image: coloured and textured rectangles: plain, nine-sliced, or filled part way.
//
// An Image draws its sprite (a region of a texture) over its rectangle, tinted by its colour; with
// no sprite it is a flat colour. Sliced images keep the sprite's borders at their size (in canvas
// units: border pixels / pixelsPerUnit) and stretch the middle, for panels and buttons of any size.
// Borders that do not fit shrink by one factor on both axes, so rounded corners stay round.
// Filled images show `fillAmount` (0..1) of themselves (a sprite with borders fills nine-sliced
// along a horizontal or vertical fill, keeping its ends):
//   Horizontal  from the left (origin 0) or the right (origin 1)
//   Vertical    from the bottom (origin 0) or the top (origin 1)
//   Radial360   a sweep around the centre, starting at the bottom (0), right (1), top (2) or
//               left (3), clockwise unless fillClockwise is false
// A Panel is an Image used as a screen's background; the UI helpers stretch it over its parent.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

struct Sprite {
    TexturePtr texture;
    // The region of the texture: u0, v0 (lower-left), u1, v1 (upper-right); v = 1 is the top row.
    glm::vec4 uv{0, 0, 1, 1};
    // Nine-slice borders in texture pixels: left, bottom, right, top.
    glm::vec4 border{0};
    // Texture pixels per canvas unit of a sliced border.
    float pixelsPerUnit = 1;
    std::string name;

    // The region's size in texture pixels.
    glm::vec2 pixelSize() const;
    // The whole texture as a sprite.
    static std::shared_ptr<const Sprite> Of(TexturePtr texture, glm::vec4 border = glm::vec4(0),
                                            std::string name = {});
};
using SpritePtr = std::shared_ptr<const Sprite>;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keeps the sprite's aspect ratio inside the rectangle (simple and filled images).
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number reads as 0.
    void SetFillAmount(float amount);

    void Populate(UIGeometry& out, const UIDrawContext& ctx) override;
    // A flat image (no sprite) covering at least this many screen pixels is drawn untextured.
    static constexpr float kSolidImagePixels = 256 * 256;

private:
    bool HasBorders() const;
    void PopulateSimple(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c);
    void PopulateSliced(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c);
    void PopulateFilled(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c);
    float fillAmount_ = 1;
};

// A screen's background image.
class Panel : public Image {
public:
    Panel() { color = glm::vec4(1, 1, 1, 100.0f / 255.0f); }
};

}  // namespace engine
