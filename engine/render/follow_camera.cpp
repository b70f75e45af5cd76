#include "engine/render/follow_camera.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/render/frame.h"
#include "engine/time/time.h"

namespace engine {

glm::vec3 ShakeNoise(double t) {
    // Sums of incommensurate sines: smooth, never repeating in a game's lifetime, bounded by 1.
    auto axis = [t](double a, double b, double c) {
        return static_cast<float>(
            (std::sin(t * a) * 0.5 + std::sin(t * b + 1.3) * 0.3 + std::sin(t * c + 2.1) * 0.2));
    };
    return {axis(6.283, 14.13, 22.97), axis(7.477, 12.09, 27.31), axis(5.309, 16.91, 24.42)};
}

glm::vec3 FollowCamera::Wanted() const {
    glm::vec3 cur = snapped_ ? base_ : transform()->position();
    if (!target) return cur;
    glm::vec3 want = target->position() + offset;
    // With a side target the x comes from it (over the offset's), not from where the camera was.
    const float x = sideTarget ? (followX ? want.x : offset.x) + SideShift() : followX ? want.x : cur.x;
    return {x, followY ? want.y : cur.y, followZ ? want.z : cur.z};
}

float FollowCamera::SideShift() const {
    return sideTarget ? sideShare * sideTarget->position().x : 0.0f;
}

glm::vec3 FollowCamera::LookPoint() const {
    return target->position() + lookOffset + glm::vec3(SideShift(), 0, 0);
}

void FollowCamera::Snap() {
    base_ = transform()->position();
    snapped_ = true;
    base_ = Wanted();
    transform()->SetPosition(base_);
    if (lookAtTarget && target)
        transform()->SetRotation(LookRotation(LookPoint() - base_));
}

void FollowCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    clock_ += dt;
    if (!snapped_) Snap();
    const glm::vec3 want = Wanted();
    // Frame-rate independent easing: the same path at 30 and 60 frames per second.
    const float k = damping > 0 ? 1.0f - std::exp(-dt / damping) : 1.0f;
    base_ += (want - base_) * k;
    glm::vec3 shake =
        noiseAmplitude != 0 ? ShakeNoise(clock_ * noiseFrequency / 6.283) * noiseAmplitude : glm::vec3(0);
    transform()->SetPosition(base_ + shake);
    if (lookAtTarget && target)
        transform()->SetRotation(LookRotation(LookPoint() - base_));
}

}  // namespace engine
