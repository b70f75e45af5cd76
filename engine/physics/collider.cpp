#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

float MaxOf(float a, float b) { return std::max(a, b); }

// `size` times the scale `by` (its absolute value: a mirrored object keeps its size). A size of its
// own that a zero scale takes to nothing stays the smallest size a shape has, as it is not wrong; a
// size that was wrong to begin with, or a scale that is no number, is left for the world to name.
float ScaledSize(float size, float by) {
    const float scaled = size * by;
    if (size > 0 && std::isfinite(size) && std::isfinite(by) && scaled < kMinShapeSize) return kMinShapeSize;
    return scaled;
}

ShapeDef Scaled(ShapeDef s, glm::vec3 scale) {
    const glm::vec3 a = glm::abs(scale);
    s.center *= scale;  // a mirrored object mirrors the offset too
    switch (s.type) {
        case ShapeType::Box:
            for (int i = 0; i < 3; ++i) s.halfExtents[i] = ScaledSize(s.halfExtents[i], a[i]);
            break;
        case ShapeType::Sphere:
            s.radius = ScaledSize(s.radius, MaxOf(a.x, MaxOf(a.y, a.z)));
            break;
        case ShapeType::Capsule: {
            const int d = std::clamp(s.direction, 0, 2);
            s.height = ScaledSize(s.height, a[d]);
            s.radius = ScaledSize(s.radius, MaxOf(a[(d + 1) % 3], a[(d + 2) % 3]));
            break;
        }
    }
    return s;
}

}  // namespace

Collider::~Collider() { Release(); }

ShapeDef Collider::WorldShape() const {
    return Scaled(LocalShape(), gameObject() ? transform()->lossyScale() : glm::vec3(1.0f));
}

void Collider::SetIsTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    PhysicsScene::Get().world().SetTrigger(body_, isTrigger);
}

void Collider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() { PhysicsScene::Get().world().SetShape(body_, WorldShape()); }

void Collider::OnEnable() {
    PhysicsScene& scene = PhysicsScene::Get();
    PhysicsWorld& world = scene.world();
    const Transform* t = transform();
    if (world.IsValid(body_)) {
        // Placed anew first: a pooled object comes back somewhere else.
        if (!primary_) world.SetPose(body_, t->position(), t->rotation());
        world.SetEnabled(body_, true);
        scene.SetLive(this, true);
        return;
    }
    BodyDef def;
    def.type = BodyType::Static;
    def.isTrigger = isTrigger_;
    def.layer = gameObject()->layer();
    def.position = t->position();
    def.rotation = t->rotation();
    def.shape = WorldShape();
    def.userPointer = this;
    def.userId = PhysicsScene::UserIdOf(this);
    body_ = world.CreateBody(def);
    syncedVersion_ = t->version();
    syncedScale_ = t->lossyScale();
    syncedLayer_ = def.layer;
    scene.Add(this);
    scene.SetLive(this, true);
    // Join the nearest rigid body up the hierarchy, if it is already in the world.
    if (Rigidbody* r = gameObject()->GetComponentInParent<Rigidbody>(); r && r->bound_) {
        if (r->gameObject() == gameObject() && !r->primary_)
            r->Adopt(this);
        else
            scene.Follow(this, r);
    }
}

void Collider::OnDisable() {
    PhysicsScene& scene = PhysicsScene::Get();
    scene.world().SetEnabled(body_, false);
    scene.SetLive(this, false);
}

void Collider::OnDestroy() { Release(); }

void Collider::Release() {
    if (registryIndex_ < 0) return;
    PhysicsScene& scene = PhysicsScene::Get();
    if (rigidbody_ && primary_) rigidbody_->LosePrimary();
    rigidbody_ = nullptr;
    primary_ = false;
    scene.world().DestroyBody(body_);
    body_ = {};
    scene.Remove(this);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

ShapeDef BoxCollider::LocalShape() const { return ShapeDef::Box(glm::abs(size_) * 0.5f, center()); }

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ShapeDef SphereCollider::LocalShape() const { return ShapeDef::Sphere(radius_, center()); }

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeChanged();
}

ShapeDef CapsuleCollider::LocalShape() const { return ShapeDef::Capsule(radius_, height_, direction_, center()); }

}  // namespace engine
