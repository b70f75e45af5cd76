// render/trail: a ribbon left behind a moving object (the player's trail skins).
//
// Every frame (LateUpdate) the trail records its object's position when it has moved at least
// `minVertexDistance`, and forgets points older than `time` seconds of game time. The ribbon lies
// flat, facing `normal` (up by default: it trails on the road), `startWidth` wide at the object and
// `endWidth` at its end, its colour running from `startColor` to `endColor` (alpha fades it out).
// Texture u runs across the ribbon, v along it from the object (0) to the end (1), so a material's
// tiling (1, n) and scrolling offset (0, t) work along its length.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/components.h"

namespace engine {

class TrailRenderer : public Drawable {
public:
    TrailRenderer();

    float time = 0.5f;
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    glm::vec4 startColor{1, 1, 1, 1};
    glm::vec4 endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    glm::vec3 normal{0, 1, 0};
    bool emitting = true;
    // Shared like a mesh renderer's: changing its texture re-skins every trail that holds it.
    MaterialPtr material;

    // Forgets every point (after a teleport, or a respawn from a pool).
    void Clear();
    size_t positionCount() const { return points_.size(); }
    glm::vec3 GetPosition(size_t i) const { return points_[i].position; }

    void OnEnable() override;
    void LateUpdate() override;
    void Submit(RenderFrame& frame) override;

    // The point table never grows past this; the oldest points go first.
    static constexpr size_t kMaxPoints = 256;

private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    std::vector<Point> points_;  // oldest first
    std::shared_ptr<Mesh> mesh_;
    double clock_ = 0;
};

}  // namespace engine
