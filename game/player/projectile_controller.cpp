/*
 * Runs a pooled bullet from arming to its return. SetMyDigits sets value, direction and lifetime,
 * FixedUpdate drives the flight and Update counts the lifetime down. OnTriggerEnter gives the
 * value to the player or passes the hit to the handler that TrackKinds holds for the object's tag.
 * EnterTube changes the flight into a chase, and OnDespawned undoes that, so the next user gets an
 * ordinary bullet.
 */
#include "game/player/projectile_controller.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"
#include "game/core/tags.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/run_layers.h"
#include "game/player/track_kind.h"

namespace Halvex::Scripts::Main {

// Records scale, rotation and layer before any flight has altered them; OnDespawned restores from
// these.
void ProjectileController::Awake() {
    templateScale_ = transform()->localScale();
    templateRotation_ = transform()->localRotation();
    projectileLayer_ = gameObject()->layer();
    if (!_rb) _rb = gameObject()->GetComponent<engine::Rigidbody>();
    if (!text) text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
}

void ProjectileController::SetMyDigits(float range, int value, engine::Vec3 projectileDirection,
                                       bool isOfferProjectile) {
    // Only the flight's own values are set here; the chase and tube flags rely on OnDespawned
    // having cleared them.
    myLifetime = range;
    direction = projectileDirection;
    myDamage = value;
    _isOfferBullet = isOfferProjectile;
    if (PlayerController* p = PlayerController::Instance.Get(); p && p->isUsedRevive) myDamage = value - 3;
    ShowDamage();
}

void ProjectileController::ShowDamage() {
    // Streams of bullets carry the same value: the text is rebuilt only when it changes.
    if (shown_ && shownDamage_ == myDamage) return;
    engine::TextMesh* t = text.Get();
    DD_ASSERT(t, "a bullet has its value text");
    // The longest text, a plus sign before the lowest 32-bit value, takes 12 characters, so 16 are
    // enough. format_to_n writes no terminator, hence the length taken from its end.
    std::array<char, 16> buffer;
    auto end = fmt::format_to_n(buffer.data(), buffer.size(), "+{}", myDamage).out;
    t->SetText(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
    shownDamage_ = myDamage;
    // Without this flag a first value of 0 would equal the initial shownDamage_ and never be
    // written.
    shown_ = true;
}

void ProjectileController::FixedUpdate() {
    if (_isOfferBullet || isChasingPlayer) return;
    // The fixed step is part of the speed: at 0.02 s, 1250 gives 25 units per second.
    physics::SetVelocity(_rb.Get(), direction * bulletSpeed * engine::Time::fixedDeltaTime());
}

void ProjectileController::Update() {
    const float dt = engine::Time::deltaTime();
    if (isChasingPlayer) {
        // The share of the remaining distance covered each frame grows with the timer: 0.5 s into
        // a 2 s chase it is a quarter, and from 2 s on the bullet sits on its goal.
        const float t = std::clamp(chaseTimer / maxChaseTime, 0.0f, 1.0f);
        if (PlayerController* p = PlayerController::Instance.Get()) {
            engine::Transform* numbers = p->numbersTransform.Get();
            const engine::Vec3 goal =
                (numbers ? numbers->position() : p->transform()->position()) + engine::Vec3(0, 0.5f, 0);
            const engine::Vec3 at = transform()->position();
            transform()->SetPosition(at + (goal - at) * t);
        }
        chaseTimer = std::min(maxChaseTime, chaseTimer + dt);
    }
    // isInsideTube stays set during the chase too, so a bullet that entered a tube does not expire
    // by time.
    if (!isInsideTube) {
        myLifetime -= dt;
        if (myLifetime < 0) Return();
    }
}

void ProjectileController::Return() {
    engine::Pool::Despawn(gameObject());
}

void ProjectileController::OnSpawned() {}

void ProjectileController::OnDespawned() {
    physics::SetVelocity(_rb.Get(), engine::Vec3(0));
    SetBox(kBoxSize);
    gameObject()->SetLayer(projectileLayer_);
    // A path or scale tween left running would move the bullet in its next life, and its
    // completion could start a chase.
    engine::Tweens::Kill(transform());
    engine::Tweens::Kill(gameObject());
    StopAllRoutines();
    isChasingPlayer = false;
    chaseTimer = 0;
    isInsideTube = false;
    transform()->SetLocalScale(templateScale_);
    transform()->SetLocalRotation(templateRotation_);
}

void ProjectileController::SetBox(const engine::Vec3& size) {
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetSize(size);
}

void ProjectileController::OnTriggerEnter(engine::Collider* other) {
    // A bullet hands its value over once: after going back to the pool it touches nothing more.
    if (!gameObject()->activeInHierarchy()) return;
    engine::GameObject* o = physics::ObjectOf(other);
    DD_ASSERT(o, "a trigger reports the collider it met");
    // Back from a U-tube, it hands its value to the player.
    if (o->CompareTag(Core::Tags::Player)) {
        // Goes back to the pool first; OnDespawned leaves myDamage alone, so the value can still
        // be read below.
        Return();
        if (PlayerController* p = PlayerController::Instance.Get())
            p->IncreaseValueWithoutScaleChange(myDamage);
        return;
    }
    const TrackKind* kind = TrackKinds::Find(o->tag());
    if (kind && kind->bulletHit) kind->bulletHit(*this, {o, other});
}

void ProjectileController::EnterTube(std::vector<engine::Vec3> path) {
    isInsideTube = true;
    // On its usual layer the bullet ignores the player; this one lets the chase end in a touch.
    gameObject()->SetLayer(RunLayers::MutatedProjectile);
    engine::Ref<ProjectileController> self(this);
    engine::Transform* t = transform();
    engine::DoPath(t, std::move(path), 1.25f, 10).OnComplete([self] {
        ProjectileController* b = self.Get();
        if (!b) return;
        b->isChasingPlayer = true;
        // FixedUpdate no longer sets the velocity once the chase is on, so the old flight speed
        // would otherwise carry on.
        physics::SetVelocity(b->_rb.Get(), engine::Vec3(0));
        b->SetBox(kChaseBoxSize);
        engine::DoScale(b->transform(), engine::Vec3(-1.5f, 1.5f, 1.5f), 0.1f);
    });
    engine::DoRotate(t, {0, 180, 0}, 0.1f).SetDelay(0.5f);
    engine::DoScale(t, engine::Vec3(0), 0.1f).OnComplete([self] {
        if (ProjectileController* b = self.Get())
            engine::DoScale(b->transform(), engine::Vec3(-1, 1, 1), 0.1f);
    });
}

}  // namespace Halvex::Scripts::Main
