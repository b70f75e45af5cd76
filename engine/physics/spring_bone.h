// spring_bone: a chain of bones that swings after its object moves and springs back to its rest
// pose — a tail, a ribbon, the trail behind a rolling ball.
//
// Put it on the object the chain hangs from. Its bones are `bones`, root first, each a descendant
// of the one before; left empty, the chain is this object's first child, that child's first child,
// and so on. Each bone is a light body of the physics world (it meets nothing) pinned at its head to
// the bone before it — the first to this object — by a joint whose turning axes are springs that
// pull it back to the pose it had relative to its parent when the component was switched on. The
// world carries the chain through each step; after it, each bone's rotation is written back to its
// Transform. Bones only turn: their local positions stay as they are, so lengths never stretch.
//
// Switched off, the chain stops and lets go: the bones keep their last pose until switched on
// again, when the chain starts afresh from where the bones are (the new rest pose). A jump of the
// object further than `resetDistance` in one step (a teleport) starts the chain afresh too.
//
// Settings are read when it is switched on; change them while it is off.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/object/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

class SpringBone : public Component {
public:
    std::vector<Ref<Transform>> bones;
    // How fast a bone swings back: its natural frequency about the rest pose, in swings per second.
    float stiffness = 4.0f;
    // 1 comes back without overshooting; lower values wobble.
    float dampingRatio = 0.35f;
    // Degrees a bone may turn away from its rest pose about each axis (0: no limit; at most 85).
    float maxAngle = 60.0f;
    // Bones sag under the world's gravity.
    bool useGravity = false;
    // The last bone's mass; each bone toward the root is three times as heavy as the next, so a
    // bone's swing is mostly its own and the chain stays calm.
    float boneMass = 0.05f;
    float resetDistance = 5.0f;

    // The number of bones the chain runs on (0 while off).
    size_t activeBoneCount() const { return chain_.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    struct Link {
        Ref<Transform> bone;
        BodyHandle body;
        JointHandle joint;
    };

    void CollectBones();
    void Build();
    void Release();

    BodyHandle anchor_;  // follows this object
    std::vector<Link> chain_;
    glm::vec3 lastAnchorPosition_{0.0f};
};

}  // namespace engine
