/*
 * Ties a scene object to one body in the physics world, either borrowed from a collider on the
 * same object or created here when there is none. The first OnEnable runs Bind, which picks the
 * body through Adopt; later enables only resync the pose, and Release undoes the binding. Settings
 * and velocities are cached in the members, so ApplySettings can put them on whichever body is
 * current when a collider comes or goes. Setters write both the cache and the world, while the
 * velocity and pose getters prefer the world and fall back when body_ is not valid.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <vector>

#include "engine/debug/log.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"

namespace engine {

namespace {

PhysicsWorld& World() { return PhysicsScene::Get().world(); }

}  // namespace

Rigidbody::~Rigidbody() { Release(); }

void Rigidbody::OnEnable() {
    if (!bound_) {
        Bind();
        return;
    }
    // Already bound, so the body is kept and placed at the Transform's current pose, dropping
    // whatever pose it held before.
    const Transform* t = transform();
    World().SetPose(body_, t->position(), t->rotation());
    syncedPosition_ = t->position();
    syncedRotation_ = t->rotation();
    syncedVersion_ = t->version();
    if (ownsBody_) World().SetEnabled(body_, true);
}

// A body borrowed from a collider is left as it is; only one created here is switched off.
void Rigidbody::OnDisable() {
    if (ownsBody_) World().SetEnabled(body_, false);
}

void Rigidbody::OnDestroy() { Release(); }

void Rigidbody::Bind() {
    PhysicsScene& scene = PhysicsScene::Get();
    // Set before any Adopt call, because LosePrimary makes a replacement body only while this is
    // true.
    bound_ = true;
    scene.Add(this);
    const Transform* t = transform();
    syncedPosition_ = t->position();
    syncedRotation_ = t->rotation();
    syncedVersion_ = t->version();
    // Its shape is the first collider on its own object that is in the world.
    for (const auto& component : gameObject()->components()) {
        auto* c = dynamic_cast<Collider*>(component.get());
        // A negative registryIndex_ marks a collider that is not in the world, so it has no body
        // to lend.
        if (c && c->registryIndex_ >= 0) {
            Adopt(c);
            break;
        }
    }
    if (!primary_) Adopt(nullptr);
    // Colliders below it with no nearer rigid body move with it.
    gameObject()->ForEachComponentInChildren<Collider>(
        [&](Collider* c) {
            if (c != primary_ && c->registryIndex_ >= 0 && c->gameObject()->GetComponentInParent<Rigidbody>() == this)
                scene.Follow(c, this);
        },
        /*includeInactive=*/true);
}

// Takes `collider`'s body as its own, or (nullptr) makes a body of its own that meets nothing.
void Rigidbody::Adopt(Collider* collider) {
    PhysicsWorld& world = World();
    // The velocities must be read before the body is destroyed; ApplySettings then gives them to
    // the new one, so motion carries over the swap.
    if (ownsBody_) {
        velocity_ = world.GetVelocity(body_);
        angularVelocity_ = world.GetAngularVelocity(body_);
        world.DestroyBody(body_);
        ownsBody_ = false;
    }
    primary_ = collider;
    if (collider) {
        // If another rigid body uses this collider as its shape, it must let go first. LosePrimary
        // clears the collider's two fields, so they are set for this object only afterwards. A
        // collider that merely follows another rigid body needs no such handover.
        if (collider->rigidbody_ && collider->rigidbody_ != this && collider->primary_)
            collider->rigidbody_->LosePrimary();
        collider->rigidbody_ = this;
        collider->primary_ = true;
        body_ = collider->body_;
    } else {
        const Transform* t = transform();
        BodyDef def;
        def.type = isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
        def.detectCollisions = false;
        def.shape = ShapeDef::Sphere(0.5f);
        def.position = t->position();
        def.rotation = t->rotation();
        // Adopt can also run through LosePrimary while the component is off, and the new body must
        // then start disabled.
        def.enabled = isActiveAndEnabled();
        body_ = world.CreateBody(def);
        ownsBody_ = true;
    }
    ApplySettings();
}

// Its collider is going away: carry on with a body of its own.
void Rigidbody::LosePrimary() {
    PhysicsWorld& world = World();
    // Saves the motion while body_ still refers to the collider's body; the handle is dropped
    // below without destroying anything, since the collider's body is not owned here.
    velocity_ = world.GetVelocity(body_);
    angularVelocity_ = world.GetAngularVelocity(body_);
    if (primary_) {
        primary_->rigidbody_ = nullptr;
        primary_->primary_ = false;
    }
    primary_ = nullptr;
    body_ = {};
    if (bound_) Adopt(nullptr);
}

// Pushes the full cached state onto body_. Adopt ends with this on both paths, so a setting added
// to the class has to be added here too or it is lost when the body changes.
void Rigidbody::ApplySettings() {
    PhysicsWorld& world = World();
    world.SetBodyType(body_, isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic);
    world.SetMass(body_, mass_);
    world.SetUseGravity(body_, useGravity_);
    world.SetDrag(body_, drag_);
    world.SetAngularDrag(body_, angularDrag_);
    world.SetConstraints(body_, constraints_);
    world.SetVelocity(body_, velocity_);
    world.SetAngularVelocity(body_, angularVelocity_);
}

// Reached from both OnDestroy and the destructor; bound_ turns the second call into a no-op.
void Rigidbody::Release() {
    if (!bound_) return;
    PhysicsScene& scene = PhysicsScene::Get();
    // Its colliders, its own shape among them, move on with a rigid body further up if there is one.
    scene.Detach(this);
    // Detach may already have passed the collider to another rigid body, so its fields are cleared
    // only if they still name this one.
    if (primary_ && primary_->rigidbody_ == this) {
        primary_->rigidbody_ = nullptr;
        primary_->primary_ = false;
    }
    if (ownsBody_) scene.world().DestroyBody(body_);
    primary_ = nullptr;
    ownsBody_ = false;
    // With an empty handle the getters return cached or Transform values instead of asking the
    // world.
    body_ = {};
    bound_ = false;
    scene.Remove(this);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) return;
    // Both velocities are read before the type switch. Going dynamic, the cache takes the body's
    // present velocity; going kinematic, it becomes zero.
    velocity_ = isKinematic ? glm::vec3(0.0f) : velocity();
    angularVelocity_ = isKinematic ? glm::vec3(0.0f) : angularVelocity();
    isKinematic_ = isKinematic;
    World().SetBodyType(body_, isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    World().SetUseGravity(body_, useGravity);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is rejected: NaN > 0 is false, hence the test is
    // true. Infinity passes that part and is caught by isfinite. A rejected value leaves cache and
    // body unchanged.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Warn("physics: Rigidbody mass {} is not a positive number; it stays {}", mass, mass_);
        return;
    }
    mass_ = mass;
    World().SetMass(body_, mass);
}

void Rigidbody::SetDrag(float drag) {
    // Zero is accepted here, unlike for mass; negative, NaN and infinite values are refused.
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Warn("physics: Rigidbody drag {} is not a number of zero or more; it stays {}", drag, drag_);
        return;
    }
    drag_ = drag;
    World().SetDrag(body_, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!(angularDrag >= 0.0f) || !std::isfinite(angularDrag)) {
        Log::Warn("physics: Rigidbody angular drag {} is not a number of zero or more; it stays {}", angularDrag,
                  angularDrag_);
        return;
    }
    angularDrag_ = angularDrag;
    World().SetAngularDrag(body_, angularDrag);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    // Bits outside FreezeAll are dropped, so the constraints() getter may return less than was
    // passed in.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    World().SetConstraints(body_, constraints_);
}

// The cache is not refreshed here, so velocity_ can lag behind a moving body until Adopt,
// LosePrimary or a setter updates it.
glm::vec3 Rigidbody::velocity() const {
    const PhysicsWorld& world = World();
    return world.IsValid(body_) ? world.GetVelocity(body_) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    World().SetVelocity(body_, velocity);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const PhysicsWorld& world = World();
    return world.IsValid(body_) ? world.GetAngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    World().SetAngularVelocity(body_, radiansPerSecond);
}

// Nothing is cached, so unlike a velocity, a force given before the body exists is not replayed by
// ApplySettings.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) { World().AddForce(body_, force, mode); }

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    World().AddExplosionForce(body_, force, position, radius, upwardsModifier, mode);
}

// Without a valid body the Transform is moved directly, and Bind later takes its starting pose
// from there.
void Rigidbody::MovePosition(const glm::vec3& position) {
    if (World().IsValid(body_))
        World().MovePosition(body_, position);
    else if (gameObject())
        transform()->SetPosition(position);
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (World().IsValid(body_))
        World().MoveRotation(body_, rotation);
    else if (gameObject())
        transform()->SetRotation(rotation);
}

glm::vec3 Rigidbody::position() const {
    const PhysicsWorld& world = World();
    return world.IsValid(body_) ? world.GetPosition(body_) : transform()->position();
}

glm::quat Rigidbody::rotation() const {
    const PhysicsWorld& world = World();
    return world.IsValid(body_) ? world.GetRotation(body_) : transform()->rotation();
}

// Sleep state lives only in the world and is not carried over when Adopt changes the body.
bool Rigidbody::IsSleeping() const { return World().IsSleeping(body_); }
void Rigidbody::Sleep() { World().Sleep(body_); }
void Rigidbody::WakeUp() { World().WakeUp(body_); }

}  // namespace engine
