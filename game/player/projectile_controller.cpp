#include "game/player/projectile_controller.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"
#include "game/track/enemy_number_controller.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/run_layers.h"
#include "game/track/track_interfaces.h"

namespace Halvex::Scripts::Main {

namespace {

void Haptic() {
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

template <class T>
T* Find(engine::GameObject* o) {
    if (!o) return nullptr;
    if (T* t = o->GetComponent<T>()) return t;
    return o->GetComponentInParent<T>();
}

}  // namespace

void ProjectileController::Awake() {
    templateScale_ = transform()->localScale();
    templateRotation_ = transform()->localRotation();
    projectileLayer_ = gameObject()->layer();
    if (!_rb) _rb = gameObject()->GetComponent<engine::Rigidbody>();
    if (!text) text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
}

void ProjectileController::SetMyDigits(float range, int value, engine::Vec3 projectileDirection,
                                       bool isOfferProjectile) {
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
    if (!t) return;
    std::array<char, 16> buffer;
    auto end = fmt::format_to_n(buffer.data(), buffer.size(), "+{}", myDamage).out;
    t->SetText(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
    shownDamage_ = myDamage;
    shown_ = true;
}

void ProjectileController::FixedUpdate() {
    if (_isOfferBullet || isChasingPlayer) return;
    physics::SetVelocity(_rb.Get(), direction * bulletSpeed * engine::Time::fixedDeltaTime());
}

void ProjectileController::Update() {
    const float dt = engine::Time::deltaTime();
    if (isChasingPlayer) {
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
    if (!o) return;
    const int damage = myDamage;

    if (o->CompareTag("EnemyNumber")) {
        Return();
        if (auto* enemy = Find<EnemyNumberController>(o)) {
            if (!enemy->isInsidePipe) {
                if (enemy->isArmored()) enemy->BreakTheShield();
                if (enemy->isPassable) enemy->IncreaseMyValue(damage);
            }
        }
        // An offer's preview shows its hits; only play vibrates the phone.
        if (!_isOfferBullet) Haptic();
    } else if (o->CompareTag("Player")) {
        Return();
        if (PlayerController* p = PlayerController::Instance.Get())
            p->IncreaseValueWithoutScaleChange(damage);
    } else if (o->CompareTag("EnemyMux")) {
        Return();
        if (auto* mux = Find<IEnemyMux>(o)) mux->IncreaseMyValue(damage);
        Haptic();
    } else if (o->CompareTag("FinishBlock")) {
        if (auto* block = Find<IValueBlock>(o)) block->SetValue(damage);
        Return();
        Haptic();
    } else if (o->CompareTag("BonusBarrier")) {
        Return();
        if (PlayerController* p = PlayerController::Instance.Get()) p->StopFire();
    } else if (o->CompareTag("SmallEnemyNumber")) {
        Return();
        if (auto* small = Find<IShootableNumber>(o)) small->IncreaseMyValue(damage);
        Haptic();
    } else if (o->CompareTag("Pipe")) {
        Return();
    } else if (o->CompareTag("Mortar")) {
        if (auto* mortar = Find<IMortar>(o)) mortar->ChargeUp();
        if (auto* h = Core::CORE::Haptics.Get()) h->Vibrate(engine::HapticPreset::RigidImpact);
        Return();
    } else if (o->CompareTag("InGameBlock")) {
        if (auto* block = Find<IValueBlock>(o)) block->SetValue(damage);
        Return();
        Haptic();
    } else if (o->CompareTag("Chest")) {
        PlayerController* p = PlayerController::Instance.Get();
        auto* chest = Find<IChest>(o);
        if (p && p->isPassedLastBlock && !p->isHittedToChest) {
            if (chest) chest->TakeHit(damage);
            Haptic();
        } else if (chest) {
            chest->StartChestHitAnim(damage);
        }
        Return();
    } else if (o->CompareTag("UTube")) {
        EnterTube(o);
    } else if (o->CompareTag("ProjectileMultiplier")) {
        if (auto* m = Find<ProjectileMultiplier>(o)) m->SpawnProjectiles(myLifetime, damage);
    } else if (o->CompareTag("PositiveBomb")) {
        if (auto* bomb = Find<IPositiveBomb>(o)) bomb->TakeHit();
        Return();
    }
}

void ProjectileController::EnterTube(engine::GameObject* tube) {
    auto* u = Find<IUTube>(tube);
    isInsideTube = true;
    gameObject()->SetLayer(RunLayers::MutatedProjectile);
    if (!u) return;
    StartRoutine(u->ShootAnim(1.25f));
    engine::Ref<ProjectileController> self(this);
    engine::Transform* t = transform();
    engine::DoPath(t, u->GetTubePath(), 1.25f, 10).OnComplete([self] {
        ProjectileController* b = self.Get();
        if (!b) return;
        b->isChasingPlayer = true;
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

// ---------------------------------------------------------------------------------------------

void ProjectileMultiplier::SpawnProjectiles(float range, int myBulletValue) {
    (void)range;
    if (!isShootAnimStarted) {
        if (auto* a = anim.Get()) a->SetBool("isShooting", true);
        isShootAnimStarted = true;
    }
    const engine::Vec3 origin = transform()->position();
    for (auto& pointRef : spawnPoints) {
        engine::Transform* point = pointRef.Get();
        if (!point) continue;
        engine::GameObject* bullet =
            engine::Pool::Spawn(projectilePrefab, point->position(), engine::Quat(1, 0, 0, 0));
        if (!bullet) continue;
        engine::Vec3 d = point->position() - origin;
        const float len = glm::length(d);
        d = len > 0 ? d / len : engine::Vec3(0);
        if (auto* p = bullet->GetComponent<ProjectileController>())
            p->SetMyDigits(0.35f, myBulletValue, d, false);
        bullet->SetLayer(RunLayers::MutatedProjectile);
    }
    shotAnimStopTimer = 0.25f;
}

void ProjectileMultiplier::Update() {
    if (!isTooClose) {
        if (PlayerController* p = PlayerController::Instance.Get()) {
            if (transform()->position().z - p->transform()->position().z < 3) {
                isTooClose = true;
                physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
                if (auto* a = anim.Get()) a->SetTrigger("isDone");
                engine::Destroy(gameObject(), 1.0f);
            }
        }
    }
    if (isShootAnimStarted) {
        shotAnimStopTimer -= engine::Time::deltaTime();
        if (shotAnimStopTimer <= 0) {
            if (auto* a = anim.Get()) a->SetBool("isShooting", false);
            isShootAnimStarted = false;
        }
    }
}

}  // namespace Halvex::Scripts::Main
