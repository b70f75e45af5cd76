// render/follow_camera: the game camera's rig. It follows a target with a fixed offset, easing
// towards it, optionally looks at it, and shakes by `noiseAmplitude` (0: still), as a phone game
// does when something hits hard. The shake is smooth noise added on top of the followed pose, so it
// never drifts the camera; it runs on game time and its own fixed noise, so replays match.
#pragma once

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/ref/ref.h"

namespace engine {

class FollowCamera : public Component {
public:
    Ref<Transform> target;
    glm::vec3 offset{0, 6, -8};     // world offset from the target
    glm::vec3 lookOffset{0, 0, 4};  // the point looked at, from the target
    // On: every late update aims the camera at the target. Off: the rotation is the camera's own
    // (a tween may turn it) and only the position follows.
    bool lookAtTarget = true;
    // Seconds to close most of the gap to the wanted position (0: locked on).
    float damping = 0.12f;
    // Follow these axes only (a runner camera usually keeps its height: set followY false).
    bool followX = true, followY = true, followZ = true;
    // A second target the camera slides sideways with, by `sideShare` of its x, looking along as
    // it goes (a runner's body steered across the road: a wide number at the road's edge stays in
    // the picture while the road stays put under it).
    Ref<Transform> sideTarget;
    float sideShare = 0;

    // Shake strength in world units (the follow-camera "noise amplitude").
    float noiseAmplitude = 0;
    float noiseFrequency = 9;  // wobbles per second

    // Snaps to the wanted pose at once (after a scene load or teleport).
    void Snap();

    void Start() override { Snap(); }
    void LateUpdate() override;

    // The pose before the shake (what the camera follows).
    glm::vec3 basePosition() const { return base_; }

private:
    glm::vec3 Wanted() const;
    float SideShift() const;   // how far the side target takes the camera across
    glm::vec3 LookPoint() const;
    glm::vec3 base_{0};
    double clock_ = 0;
    bool snapped_ = false;
};

// Smooth noise in [-1, 1] per axis, a fixed function of time.
glm::vec3 ShakeNoise(double t);

}  // namespace engine
