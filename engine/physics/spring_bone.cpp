#include "engine/physics/spring_bone.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/object/transform.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
// Bullet's six-axis joint turns about y through an Euler angle: it must stay short of a right angle.
constexpr float kMaxAngle = 85.0f;

BodyDef ChainBody(BodyType type, glm::vec3 position, glm::quat rotation, float radius, glm::vec3 centre) {
    BodyDef def;
    def.type = type;
    def.shape = ShapeDef::Sphere(radius, centre);
    def.detectCollisions = false;  // a bone meets nothing; it only swings
    def.position = position;
    def.rotation = rotation;
    return def;
}

}  // namespace

void SpringBone::CollectBones() {
    if (!bones.empty()) return;
    for (Transform* t = transform()->GetChild(0); t; t = t->GetChild(0)) bones.emplace_back(t);
}

void SpringBone::Build() {
    CollectBones();
    PhysicsWorld& world = Physics::world();
    Transform* self = transform();
    anchor_ = world.CreateBody(
        ChainBody(BodyType::Kinematic, self->position(), self->rotation(), 0.01f, glm::vec3(0)));
    lastAnchorPosition_ = self->position();

    std::vector<Transform*> live;
    live.reserve(bones.size());
    for (const Ref<Transform>& b : bones)
        if (Transform* t = b.Get()) live.push_back(t);
    chain_.reserve(live.size());

    const float omega = 2 * kPi * std::max(0.0f, stiffness);
    const float zeta = std::max(0.0f, dampingRatio);
    const float limit = glm::radians(std::clamp(maxAngle, 0.0f, kMaxAngle));
    const float mass = boneMass > 0 ? boneMass : 0.05f;

    // Each bone's head, centre of mass and ball size, root first.
    struct Piece {
        glm::vec3 head, centre;
        glm::quat rotation;
        float radius;
    };
    std::vector<Piece> pieces;
    pieces.reserve(live.size());
    glm::vec3 previousHead = self->position();
    for (size_t i = 0; i < live.size(); ++i) {
        Transform* bone = live[i];
        const glm::vec3 head = bone->position();
        // The bone reaches to the next one; the last reaches on as far as the one before it did.
        glm::vec3 tail;
        if (i + 1 < live.size())
            tail = live[i + 1]->position();
        else if (Transform* tip = bone->GetChild(0))
            tail = tip->position();
        else
            tail = head + (head - previousHead);
        // A ball filling the bone: a body much lighter to turn about its centre than about its
        // head makes the solver weigh the pin against the spring badly, and the spring goes soft.
        pieces.push_back(
            {head, (head + tail) * 0.5f, bone->rotation(), std::max(0.01f, 0.5f * glm::length(tail - head))});
        previousHead = head;
    }

    // Each bone three times as heavy as the next: a bone's spring then mostly turns the bone
    // itself, which is what the solver sees of it, and the chain stays calm.
    std::vector<float> masses(pieces.size());
    for (size_t i = pieces.size(); i-- > 0;) masses[i] = i + 1 == pieces.size() ? mass : masses[i + 1] * 3;

    BodyHandle parentBody = anchor_;
    glm::vec3 parentPosition = self->position();
    glm::quat parentRotation = self->rotation();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        BodyDef def = ChainBody(BodyType::Dynamic, p.head, p.rotation, p.radius,
                                glm::inverse(p.rotation) * (p.centre - p.head));
        def.mass = masses[i];
        def.useGravity = useGravity;
        def.angularDrag = 0;
        const BodyHandle body = world.CreateBody(def);

        // A bone swings the rest of the chain with it: what its spring turns is every ball from it
        // to the tip, about its head. Sized by that, each bone keeps the wanted frequency.
        float inertia = 0;
        for (size_t k = i; k < pieces.size(); ++k) {
            const glm::vec3 arm = pieces[k].centre - p.head;
            inertia += masses[k] * (0.4f * pieces[k].radius * pieces[k].radius + glm::dot(arm, arm));
        }
        JointDef j;
        j.bodyA = parentBody;
        j.bodyB = body;
        j.anchorA = glm::inverse(parentRotation) * (p.head - parentPosition);
        j.axesA = glm::inverse(parentRotation) * p.rotation;
        if (limit > 0) {
            j.angularLower = glm::vec3(-limit);
            j.angularUpper = glm::vec3(limit);
        } else {
            j.angularLower = glm::vec3(1, -glm::radians(kMaxAngle), 1);
            j.angularUpper = glm::vec3(-1, glm::radians(kMaxAngle), -1);
        }
        j.angularStiffness = glm::vec3(inertia * omega * omega);
        j.angularDamping = glm::vec3(2 * zeta * inertia * omega);
        const JointHandle joint = world.CreateJoint(j);
        chain_.push_back({Ref<Transform>(live[i]), body, joint});

        parentBody = body;
        parentPosition = p.head;
        parentRotation = p.rotation;
    }
}

void SpringBone::Release() {
    PhysicsWorld& world = Physics::world();
    for (const Link& l : chain_) world.DestroyBody(l.body);  // its joints go with it
    chain_.clear();
    world.DestroyBody(anchor_);
    anchor_ = {};
}

void SpringBone::OnEnable() {
    Release();
    Build();
}

void SpringBone::OnDisable() {
    Release();
}

void SpringBone::FixedUpdate() {
    if (!anchor_) return;
    PhysicsWorld& world = Physics::world();
    Transform* self = transform();
    const glm::vec3 p = self->position();
    if (glm::length(p - lastAnchorPosition_) > resetDistance) {
        // A teleport: the chain comes along as it is rather than being flung after it.
        const glm::vec3 moved = p - lastAnchorPosition_;
        world.SetPose(anchor_, p, self->rotation());
        for (const Link& l : chain_) {
            world.SetPose(l.body, world.GetPosition(l.body) + moved, world.GetRotation(l.body));
            world.SetVelocity(l.body, glm::vec3(0));
            world.SetAngularVelocity(l.body, glm::vec3(0));
        }
    } else {
        world.MovePosition(anchor_, p);
        world.MoveRotation(anchor_, self->rotation());
    }
    lastAnchorPosition_ = p;
    // The anchor is moved by the game, not by a contact, so Bullet would let a resting chain sleep
    // through it.
    for (const Link& l : chain_) world.WakeUp(l.body);
}

void SpringBone::LateUpdate() {
    if (!anchor_) return;
    const PhysicsWorld& world = Physics::world();
    for (const Link& l : chain_)
        if (Transform* t = l.bone.Get()) t->SetRotation(world.GetRotation(l.body));
}

}  // namespace engine
