/*
 * Records where an object has been and draws it as a flat ribbon. LateUpdate ages the points and
 * adds new ones; Submit rebuilds the whole mesh from them on each draw, walking from the object
 * back to the oldest point. Both share the point list, which is kept oldest first.
 */
#include "engine/render/trail.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/time/time.h"

namespace engine {

TrailRenderer::TrailRenderer()
    : material(std::make_shared<Material>(ShaderKind::Trail)), mesh_(std::make_shared<Mesh>()) {
    mesh_->SetDynamic(true);
    mesh_->name = "Trail";
    points_.reserve(kMaxPoints);
    // Room for the live head plus 256 points, two vertices each (514), and for the 256 segments
    // between them, six indices each.
    mesh_->EditVertices().reserve(kMaxPoints * 2 + 2);
    mesh_->EditIndices().reserve(kMaxPoints * 6);
}

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::OnEnable() {
    Drawable::OnEnable();
    // A trail switched back on starts fresh instead of drawing a streak from where it was.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    clock_ += Time::deltaTime();
    const double oldest = clock_ - std::max(time, 0.0f);
    // Points are stored by age, so the expired ones form a prefix that one erase removes. This
    // runs before the emitting test, so a trail that stops emitting still shrinks away.
    size_t drop = 0;
    while (drop < points_.size() && points_[drop].born < oldest) ++drop;
    if (drop) points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));
    if (!emitting) return;
    const glm::vec3 p = transform()->position();
    if (!points_.empty() && glm::distance(points_.back().position, p) < minVertexDistance) return;
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({p, clock_});
}

void TrailRenderer::Submit(RenderFrame& frame) {
    if (!material) return;
    // The head follows the object between recorded points, so the ribbon never lags behind it.
    const glm::vec3 head = transform()->position();
    const size_t n = points_.size() + (emitting ? 1 : 0);
    if (n < 2) return;
    auto& verts = mesh_->EditVertices();
    auto& idx = mesh_->EditIndices();
    verts.clear();
    idx.clear();
    // With 3 points while emitting, n is 4: 0 is the head, 1 is points_[2] and 3 is points_[0].
    auto pointAt = [&](size_t i) {  // 0 = head (newest), n - 1 = tail
        if (emitting) return i == 0 ? head : points_[points_.size() - i].position;
        return points_[points_.size() - 1 - i].position;
    };
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::distance(pointAt(i - 1), pointAt(i));
    // Guards the division by `total` below when the points coincide.
    if (total < 1e-5f) return;
    const glm::vec3 up = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    float run = 0;
    glm::vec3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = pointAt(i);
        if (i > 0) run += glm::distance(pointAt(i - 1), p);
        // Points towards the head; the tail has no next point and reuses the segment before it.
        const glm::vec3 along = i + 1 < n ? pointAt(i) - pointAt(i + 1) : pointAt(i - 1) - pointAt(i);
        glm::vec3 side = glm::cross(up, along);
        float len = glm::length(side);
        // Movement along the normal, or none at all, gives no sideways direction, so the previous
        // one is kept.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        const float t = run / total;
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const glm::u8vec4 c(glm::clamp(glm::mix(startColor, endColor, t), 0.0f, 1.0f) * 255.0f);
        for (int s = 0; s < 2; ++s) {
            Vertex v;
            v.position = p + side * (s == 0 ? -half : half);
            v.normal = up;
            v.uv = {static_cast<float>(s), t};
            v.color = c;
            verts.push_back(v);
        }
        if (i > 0) {
            // Joins the previous pair of vertices to this one: at i = 1 the triangles are 0, 1, 3
            // and 0, 3, 2.
            uint32_t a = static_cast<uint32_t>(2 * (i - 1));
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    mesh_->Changed();
    // Identity matrix, because the vertices are already in world space.
    frame.Add(mesh_.get(), material.get(), glm::mat4(1), DrawLayer(), static_cast<int16_t>(sortingOrder));
}

}  // namespace engine
