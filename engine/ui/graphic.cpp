/*
 * Turns element-space quads and triangles into screen-space vertices, indices and texture batches,
 * and finds the layout component of a drawn element. The matrix and texture set beforehand apply
 * to whatever is added next. An add first claims its indices in a batch, then pushes its vertices,
 * then appends the indices.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/object/game_object.h"

namespace engine {

glm::u8vec4 ToVertexColor(const glm::vec4& c) {
    auto channel = [](float v) {
        if (!(v > 0)) return uint8_t{0};  // also a value that is not a number
        if (v >= 1) return uint8_t{255};
        // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void UIGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    current_ = nullptr;
    currentKeep_.reset();
    matrix_ = glm::mat4(1);
}

void UIGeometry::SetTexture(const TexturePtr& texture) {
    if (texture.get() == current_) return;
    current_ = texture.get();
    // Holding the texture keeps its address from being reused, so equal pointers mean the same
    // texture.
    currentKeep_ = texture;
}

uint32_t UIGeometry::Push(const UIVertex& v) {
    UIVertex out = v;
    out.position = glm::vec2(matrix_ * glm::vec4(v.position, 0, 1));
    vertices_.push_back(out);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

// Must run before the vertices and indices go in: a new batch records the current buffer sizes as
// its start.
void UIGeometry::Extend(uint32_t count) {
    if (batches_.empty() || batches_.back().texture != current_) {
        batches_.push_back(Batch{current_, currentKeep_, static_cast<uint32_t>(vertices_.size()),
                                 static_cast<uint32_t>(indices_.size()), 0});
    }
    batches_.back().indexCount += count;
}

void UIGeometry::AddQuad(const UIVertex& ll, const UIVertex& ul, const UIVertex& ur, const UIVertex& lr) {
    Extend(6);
    const uint32_t a = Push(ll), b = Push(ul), c = Push(ur), d = Push(lr);
    // Indices count from the start of the whole vertex buffer, not the batch: a second quad gets
    // 4, 5, 6, 4, 6, 7.
    indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

void UIGeometry::AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::u8vec4 color) {
    AddQuad(UIVertex{min, uvMin, color}, UIVertex{{min.x, max.y}, {uvMin.x, uvMax.y}, color},
            UIVertex{max, uvMax, color}, UIVertex{{max.x, min.y}, {uvMax.x, uvMin.y}, color});
}

void UIGeometry::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    Extend(3);
    const uint32_t i = Push(a), j = Push(b), k = Push(c);
    indices_.insert(indices_.end(), {i, j, k});
}

RectTransform* Graphic::rectTransform() {
    if (RectTransform* r = rect_.Get()) return r;
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    rect_ = r;
    return r;
}

}  // namespace engine
