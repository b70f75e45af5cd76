// ui/graphic: the drawn UI elements' common base, and the geometry they write.
//
// A Graphic (Image, Text) has a colour and a raycast-target flag and fills a UIGeometry with
// triangles in its own rectangle's space; the UI walk hands it the matrix to the screen, the tint
// of its button and the alpha of its fade groups. Geometry is rebuilt every frame it is drawn from
// cached data (a text keeps its glyph layout until its string changes), into buffers that keep
// their capacity, so a steady UI allocates nothing.
//
// Raycast targets are what fingers hit: the topmost active, visible one under a finger takes the
// tap (and blocks what lies below it), whatever its alpha; clear the flag on decorations that must
// let taps through.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct UIVertex {
    glm::vec2 position{0};  // screen pixels once added
    glm::vec2 uv{0};
    glm::u8vec4 color{255, 255, 255, 255};
};

// Triangles grouped into runs that share a texture (null: plain colour). Positions are given in
// the current element's space and stored in screen pixels.
class UIGeometry {
public:
    struct Batch {
        const Texture* texture = nullptr;
        TexturePtr keep;  // holds the texture while the batch lives
        uint32_t firstVertex = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    void SetTransform(const glm::mat4& elementToScreen) { matrix_ = elementToScreen; }
    // Following triangles sample this texture; a change starts a new batch.
    void SetTexture(const TexturePtr& texture);
    // A quad from its lower-left, upper-left, upper-right, lower-right corners.
    void AddQuad(const UIVertex& ll, const UIVertex& ul, const UIVertex& ur, const UIVertex& lr);
    // An axis-aligned quad of the element's space with a uv box and one colour.
    void AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::u8vec4 color);
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
    // The screen pixels a rectangle of the element's space covers under the current transform.
    float ScreenArea(glm::vec2 size) const {
        return std::abs(matrix_[0].x * matrix_[1].y - matrix_[0].y * matrix_[1].x) *
               std::abs(size.x * size.y);
    }

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    uint32_t Push(const UIVertex& v);
    void Extend(uint32_t count);

    glm::mat4 matrix_{1};
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    const Texture* current_ = nullptr;
    TexturePtr currentKeep_;
};

// What the walk knows about an element when it asks it for geometry.
struct UIDrawContext {
    Rect rect;                   // the element's rectangle, pivot at the origin
    glm::vec4 tint{1, 1, 1, 1};  // button tint times fade-group alpha
    float scaleFactor = 1;       // screen pixels per canvas unit
};

// Linear colour (0..1) to 8-bit vertex colour, clamped.
glm::u8vec4 ToVertexColor(const glm::vec4& c);

class Graphic : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The element's layout; added on first use if the object has none.
    RectTransform* rectTransform();

    void Awake() override { rectTransform(); }

    // Writes this element's triangles (positions in its rect's space).
    virtual void Populate(UIGeometry& out, const UIDrawContext& ctx) = 0;

private:
    Ref<RectTransform> rect_;
};

}  // namespace engine
