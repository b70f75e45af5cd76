#include "engine/physics/physics_scene.h"

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PhysicsScene& PhysicsScene::Get() {
    // Never destroyed: components that outlive static destruction may still let go of their bodies.
    static PhysicsScene* scene = new PhysicsScene();
    return *scene;
}

PhysicsScene::PhysicsScene() : world_(std::make_unique<PhysicsWorld>()) {
    colliders_.reserve(512);
    live_.reserve(512);
    rigidbodies_.reserve(128);
}

uint64_t PhysicsScene::UserIdOf(const Collider* c) {
    const ObjectId id = c->Id();
    return (uint64_t(id.index) << 32) | id.generation;
}

Collider* PhysicsScene::ColliderOf(uint64_t userId) {
    if (userId == 0) return nullptr;
    const ObjectId id{uint32_t(userId >> 32), uint32_t(userId)};
    return static_cast<Collider*>(ObjectRegistry::Resolve(id));
}

void PhysicsScene::Add(Collider* c) {
    c->registryIndex_ = int(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsScene::SetLive(Collider* c, bool live) {
    if (live == (c->liveIndex_ >= 0)) return;
    if (live) {
        c->liveIndex_ = int(live_.size());
        live_.push_back(c);
        return;
    }
    Collider* last = live_.back();
    live_[c->liveIndex_] = last;
    last->liveIndex_ = c->liveIndex_;
    live_.pop_back();
    c->liveIndex_ = -1;
}

void PhysicsScene::Remove(Collider* c) {
    SetLive(c, false);
    if (c->registryIndex_ < 0) return;
    Collider* last = colliders_.back();
    colliders_[c->registryIndex_] = last;
    last->registryIndex_ = c->registryIndex_;
    colliders_.pop_back();
    c->registryIndex_ = -1;
}

void PhysicsScene::Add(Rigidbody* r) {
    r->registryIndex_ = int(rigidbodies_.size());
    rigidbodies_.push_back(r);
}

void PhysicsScene::Remove(Rigidbody* r) {
    if (r->registryIndex_ < 0) return;
    Rigidbody* last = rigidbodies_.back();
    rigidbodies_[r->registryIndex_] = last;
    last->registryIndex_ = r->registryIndex_;
    rigidbodies_.pop_back();
    r->registryIndex_ = -1;
}

void PhysicsScene::Follow(Collider* c, Rigidbody* r) {
    if (c->rigidbody_ && c->primary_) c->rigidbody_->LosePrimary();
    c->rigidbody_ = r;
    c->primary_ = false;
    world_->SetBodyType(c->body_, BodyType::Kinematic);
}

void PhysicsScene::Detach(Rigidbody* r) {
    for (Collider* c : colliders_) {
        if (c->rigidbody_ != r) continue;
        c->rigidbody_ = nullptr;
        c->primary_ = false;
        // A rigid body further up takes it on (a body given one of its own for a while and then
        // relieved of it moves with its parent's again, and hears its contacts through it).
        Rigidbody* above = nullptr;
        for (Transform* t = c->transform(); t && !above; t = t->parent()) {
            if (auto* candidate = t->gameObject()->GetComponent<Rigidbody>(); candidate && candidate != r &&
                                                                                candidate->bound_)
                above = candidate;
        }
        if (above)
            Follow(c, above);
        else
            world_->SetBodyType(c->body_, BodyType::Static);
    }
}

// The game's placements to the world: a Transform that changed since the last step is a teleport.
// Layers and scale are followed too (bullets change layer inside a tube; scale sizes the shape).
void PhysicsScene::PushTransforms() {
    PhysicsWorld& w = *world_;
    for (Rigidbody* r : rigidbodies_) {
        const Transform* t = r->transform();
        if (t->version() == r->syncedVersion_) continue;
        r->syncedVersion_ = t->version();
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        if (p == r->syncedPosition_ && q == r->syncedRotation_) continue;
        r->syncedPosition_ = p;
        r->syncedRotation_ = q;
        w.SetPose(r->body_, p, q);
    }
    for (Collider* c : live_) {
        if (!w.IsEnabled(c->body_)) continue;
        const int layer = c->gameObject()->layer();
        if (layer != c->syncedLayer_) {
            c->syncedLayer_ = layer;
            w.SetLayer(c->body_, layer);
        }
        const Transform* t = c->transform();
        if (t->version() != c->syncedVersion_) {
            c->syncedVersion_ = t->version();
            const glm::vec3 scale = t->lossyScale();
            if (scale != c->syncedScale_) {
                c->syncedScale_ = scale;
                w.SetShape(c->body_, c->WorldShape());
            }
            if (!c->primary_) w.SetPose(c->body_, t->position(), t->rotation());
        }
        // A collider on a child of a rigid body's object travels with it through the step.
        if (c->rigidbody_ && !c->primary_) w.SetVelocity(c->body_, c->rigidbody_->velocity());
    }
}

// Where the world moved rigid bodies, their Transforms follow.
void PhysicsScene::PullTransforms() {
    PhysicsWorld& w = *world_;
    for (Rigidbody* r : rigidbodies_) {
        if (!w.IsEnabled(r->body_)) continue;
        const glm::vec3 p = w.GetPosition(r->body_);
        const glm::quat q = w.GetRotation(r->body_);
        if (p == r->syncedPosition_ && q == r->syncedRotation_) continue;
        Transform* t = r->transform();
        t->SetPositionAndRotation(p, q);
        r->syncedPosition_ = p;
        r->syncedRotation_ = q;
        r->syncedVersion_ = t->version();
    }
}

namespace {

// Every component of `to` hears the call. Both objects are checked before each component's turn:
// an earlier component may have destroyed either of them.
template <class Call>
void SendToAll(GameObject* to, Collider* other, Call call) {
    if (!to->activeInHierarchy() || to->isDestroyed()) return;
    const Ref<GameObject> target(to);
    const Ref<Collider> about(other);
    for (size_t i = 0;; ++i) {
        GameObject* t = target.Get();
        Collider* o = about.Get();
        if (!t || !o || t->isDestroyed() || i >= t->components().size()) return;
        call(t->components()[i].get(), o);
    }
}

void Send(TriggerPhase phase, GameObject* to, Collider* other) {
    switch (phase) {
        case TriggerPhase::Enter:
            SendToAll(to, other, [](Component* c, Collider* o) { c->OnTriggerEnter(o); });
            break;
        case TriggerPhase::Stay:
            SendToAll(to, other, [](Component* c, Collider* o) { c->OnTriggerStay(o); });
            break;
        case TriggerPhase::Exit:
            SendToAll(to, other, [](Component* c, Collider* o) { c->OnTriggerExit(o); });
            break;
    }
}

}  // namespace

void PhysicsScene::DeliverTriggers() {
    // The event list is the world's and only changes in a step, so components may create, destroy
    // and disable anything from their trigger calls. Colliders are looked up afresh for every call:
    // one call may destroy the collider the next one names.
    const std::vector<TriggerEvent>& events = world_->TriggerEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const TriggerEvent& e = events[i];
        for (int side = 0; side < 2; ++side) {
            const uint64_t selfId = side == 0 ? e.idA : e.idB;
            const uint64_t otherId = side == 0 ? e.idB : e.idA;
            Collider* self = ColliderOf(selfId);
            Collider* other = ColliderOf(otherId);
            if (!self || !other) continue;
            const GameObject* own = self->gameObject();
            const Ref<Rigidbody> body = self->attachedRigidbody();
            Send(e.phase, self->gameObject(), other);
            // The rigid body's object hears about its children's colliders too.
            Rigidbody* r = body.Get();
            if (r && r->gameObject() != own && ColliderOf(selfId) && (other = ColliderOf(otherId)))
                Send(e.phase, r->gameObject(), other);
        }
    }
}

void PhysicsScene::Simulate(float seconds) {
    PushTransforms();
    world_->Step(seconds);
    PullTransforms();
    DeliverTriggers();
}

void PhysicsScene::Reset() {
    for (Collider* c : colliders_) {
        c->body_ = {};
        c->rigidbody_ = nullptr;
        c->primary_ = false;
        c->registryIndex_ = -1;
        c->liveIndex_ = -1;
    }
    for (Rigidbody* r : rigidbodies_) {
        r->body_ = {};
        r->bound_ = false;
        r->primary_ = nullptr;
        r->ownsBody_ = false;
        r->registryIndex_ = -1;
    }
    colliders_.clear();
    live_.clear();
    rigidbodies_.clear();
    const glm::vec3 gravity = world_->gravity();
    world_ = std::make_unique<PhysicsWorld>();
    world_->SetGravity(gravity);
}

// ---- Physics: the scene's side --------------------------------------------------------------

PhysicsWorld& Physics::world() { return PhysicsScene::Get().world(); }

void Physics::Simulate(float seconds) { PhysicsScene::Get().Simulate(seconds); }

glm::vec3 Physics::gravity() { return world().gravity(); }

void Physics::SetGravity(const glm::vec3& gravity) { world().SetGravity(gravity); }

size_t Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                              bool queryTriggers) {
    static std::vector<BodyHandle> bodies;  // scratch: keeps its room between calls
    out.clear();
    PhysicsScene::Get().PushTransforms();
    PhysicsWorld& w = world();
    w.OverlapSphere(center, radius, layerMask, queryTriggers, bodies);
    for (BodyHandle b : bodies)
        if (Collider* c = PhysicsScene::ColliderOf(w.GetUserId(b))) out.push_back(c);
    return out.size();
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                              bool queryTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, queryTriggers);
    return out;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, bool queryTriggers) {
    RayHit rayHit;
    PhysicsScene::Get().PushTransforms();
    if (!world().Raycast(origin, direction, maxDistance, layerMask, queryTriggers, &rayHit)) return false;
    Collider* c = PhysicsScene::ColliderOf(rayHit.userId);
    if (!c) return false;
    if (hit) {
        hit->collider = c;
        hit->rigidbody = c->attachedRigidbody();
        hit->point = rayHit.point;
        hit->normal = rayHit.normal;
        hit->distance = rayHit.distance;
    }
    return true;
}

void Physics::ResetWorld() { PhysicsScene::Get().Reset(); }

}  // namespace engine
