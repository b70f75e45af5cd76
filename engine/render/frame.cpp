/*
 * Turns a camera's plain settings into view and projection matrices, builds rotations that look
 * along a direction, and converts fractional viewports into pixel rectangles, clamping
 * out-of-range values instead of reporting them.
 */
#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

CameraView MakeCameraView(const CameraDef& def, float aspect) {
    CameraView v;
    v.def = def;
    // Written as !(aspect > 0) so that NaN is caught along with zero and negatives; all of them
    // fall back to a square view.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    glm::mat4 world =
        glm::translate(glm::mat4(1), def.position) * glm::mat4_cast(glm::normalize(def.rotation));
    v.view = glm::inverse(world);
    float nearClip = std::max(def.nearClip, 1e-4f);
    float farClip = std::max(def.farClip, nearClip + 1e-3f);
    if (def.projection == ProjectionKind::Perspective) {
        float fov = std::clamp(def.fieldOfView, 1.0f, 179.0f);
        v.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
    } else {
        float h = std::max(def.orthographicSize, 1e-4f);
        v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    v.viewProjection = v.projection * v.view;
    return v;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 u = up;
    // An up nearly parallel to the view direction leaves the roll undefined, so another axis steps
    // in: for forward (0, 1, 0), |f.y| is 1 and +z becomes up.
    if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f)
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return glm::quatLookAtLH(f, u);
}

glm::ivec4 ViewportPixels(const glm::vec4& vp, int w, int h) {
    float x0 = std::clamp(vp.x, 0.0f, 1.0f), y0 = std::clamp(vp.y, 0.0f, 1.0f);
    float x1 = std::clamp(vp.x + vp.z, 0.0f, 1.0f), y1 = std::clamp(vp.y + vp.w, 0.0f, 1.0f);
    // Edges are rounded, not sizes, so adjoining viewports share a border: on 101 pixels, two
    // halves become 0..51 and 51..101.
    int px = static_cast<int>(std::lround(x0 * w)), py = static_cast<int>(std::lround(y0 * h));
    int pw = static_cast<int>(std::lround(x1 * w)) - px, ph = static_cast<int>(std::lround(y1 * h)) - py;
    return {px, py, std::max(pw, 0), std::max(ph, 0)};
}

}  // namespace engine
