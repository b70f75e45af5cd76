/*
 * Plays an offer's preview number as endless routines. StartItemAnimation picks one loop by
 * itemType, and that loop draws digits, hops their holder, fires pooled bullets or resets the
 * enemy number between waits. The caller sets itemType and, for the start and bullet kinds,
 * targetValue before starting. loop_ keeps the running routine so that a restart can stop it
 * first.
 */
#include "game/meta/offer_number_controller.h"

#include <array>
#include <cstdlib>

#include "engine/debug/check.h"
#include "engine/pool/pool.h"
#include "engine/store/store.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/player/character_data.h"
#include "game/player/digit_row.h"
#include "game/track/enemy_number_controller.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

namespace {

int PlayerValue() {
    const PlayerController* p = PlayerController::Instance.Get();
    return p ? p->myValue : 0;
}

// Without a player the value is 1, not 0, so the boosted bullets then carry targetValue + 1.
int PlayerBulletValue() {
    const PlayerController* p = PlayerController::Instance.Get();
    return p ? p->myBulletValue : 1;
}

int StoredLevel(int upgrade) {
    return engine::Store::Current().GetInt(Core::Keys::UpgradeLevel(upgrade), 1);
}

}  // namespace

void OfferNumberController::SetMeshNumber(int val) {
    std::array<char, 16> buffer;
    const std::string_view text = ValueText(val, buffer);
    // The value's size is passed as a fraction of 10000, so 2500 becomes 0.25. Casting to float
    // before abs matters for the lowest int, whose absolute value does not fit in an int.
    const float step = DigitRowStep(-0.4f, -0.32f, std::abs(static_cast<float>(val)) / 10000.0f);
    DigitRowSlots row{digitsTransform.Get(), DigitTransforms, Digits, DigitRenderers};
    // A set given to this number wins over the one held by CORE::Data; with neither at hand the
    // pointer is null.
    const CharacterData* set = characterSet ? characterSet.get()
                               : CORE::Data ? CORE::Data->CharacterData.get()
                                            : nullptr;
    DrawDigitRow(row, text, val < 0, step, DigitRowStyle::Offer(), set, MoneyStyleLink::SelectedMoney());
}

void OfferNumberController::Draw(int v) {
    myValue = v;
    SetMeshNumber(v);
}

void OfferNumberController::PlayClip() {
    if (!animationEnabled) return;
    engine::GameObject* o = digitsParent.Get();
    DD_ASSERT(o, "an offer number has its digits holder");
    engine::Transform* t = o->transform();
    // Old tweens must end before the scale goes back to 1. A punch still running would keep
    // writing the scale, and the new one would start from a stretched size.
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vec3(1));
    // The jump's target is the place where the holder already stands, which makes it a hop on the
    // spot. Its 0.4 s is also what StartValueLoop waits after PlayClip, so change both together.
    engine::DoLocalJump(t, t->localPosition(), 0.6f, 1, 0.4f);
    engine::DoPunchScale(t, engine::Vec3(0.25f), 0.4f, 6, 1);
}

void OfferNumberController::StartItemAnimation() {
    // Two loops on one number would overwrite each other's values, so the old one stops first.
    if (loop_) StopRoutine(loop_);
    switch (itemType) {
        case ItemTypes::StartCount:
            animationEnabled = true;
            loop_ = StartRoutine(StartValueLoop());
            break;
        case ItemTypes::MultiShot:
            animationEnabled = true;
            loop_ = StartRoutine(MultiShotLoop());
            break;
        case ItemTypes::BulletCount:
            // With the flag off PlayClip returns at once, so the number stays still while it
            // fires.
            animationEnabled = false;
            loop_ = StartRoutine(BulletLoop());
            break;
    }
}

// After the opening hop from 0, a pass takes 3.4 s: the boosted value for 2 s, the player's own
// for 1 s, then a 0.4 s hop that ends as the boosted value comes back.
engine::Routine OfferNumberController::StartValueLoop() {
    Draw(0);
    PlayClip();
    co_await engine::WaitForSeconds{0.4f};
    while (true) {
        DD_ASSERT(changeParticle && digitsParent, "a preview number is built with its digits and its burst");
        engine::Transform* t = changeParticle->transform();
        // The burst takes only its height from the digits, 0.15 below their holder; x and z stay
        // as placed.
        t->SetPosition({t->position().x, digitsParent->transform()->position().y - 0.15f, t->position().z});
        changeParticle->Play();
        Draw(targetValue);
        co_await engine::WaitForSeconds{2};
        Draw(PlayerValue());
        co_await engine::WaitForSeconds{1};
        PlayClip();
        co_await engine::WaitForSeconds{0.4f};
    }
}

void OfferNumberController::ResetEnemy(int value) {
    if (EnemyNumberController* e = enc.Get()) {
        e->SetmyValue(value);
        e->meshTimer = 1;  // a reset always shows, whatever the redraw throttle
        e->SetMeshNumber();
    }
}

void OfferNumberController::Fire(engine::Vec3 at, engine::Vec3 velocity, int value) {
    engine::GameObject* bullet = engine::Pool::Spawn(projectile, at, transform()->rotation());
    // When the pool gives no bullet, this shot is skipped and the loop goes on.
    if (!bullet) return;
    bullet->transform()->SetLocalScale(bullet->transform()->localScale() * 0.8f);
    auto* p = bullet->GetComponent<ProjectileController>();
    DD_ASSERT(p, "a pooled bullet carries its ProjectileController");
    physics::SetVelocity(p->_rb.Get(), velocity);
    p->SetMyDigits(0.75f, value, transform()->forward(), true);
}

// Shows the boost as a before and after: with a player bullet value of 2 and a target of 5, four
// bullets carry 2, then fifteen carry 7. The row itself stays at 100. The 3 s wait gives the last
// bullets time to travel before the enemy number returns to 0.
engine::Routine OfferNumberController::BulletLoop() {
    Draw(100);
    ResetEnemy(0);
    const engine::Vec3 muzzle(-0.4f, 1, 0);
    while (true) {
        for (int i = 0; i < 4; ++i) {
            Fire(transform()->position() + muzzle, transform()->forward() * 8.0f, PlayerBulletValue());
            co_await engine::WaitForSeconds{0.2f};
        }
        co_await engine::WaitForSeconds{0.5f};
        DD_ASSERT(changeParticle, "a preview number is built with its burst");
        changeParticle->Play();
        co_await engine::WaitForSeconds{0.5f};
        for (int i = 0; i < 15; ++i) {
            Fire(transform()->position() + muzzle, transform()->forward() * 8.0f,
                 targetValue + PlayerBulletValue());
            co_await engine::WaitForSeconds{0.3f};
        }
        co_await engine::WaitForSeconds{3};
        ResetEnemy(0);
    }
}

engine::Routine OfferNumberController::MultiShotLoop() {
    // Set without Draw, because here the value only feeds the bullets.
    myValue = StoredLevel(0);
    ResetEnemy(StoredLevel(2) - 1);
    while (true) {
        for (int i = 0; i < 50; ++i) {
            // The 1st, 3rd, 5th ... bullet to the left, the others to the right.
            const float side = i % 2 == 0 ? -0.8f : 0.8f;
            // Up is the world's axis while the side follows the object's right. The speed is the
            // same both ways, about 1.28 (the root of 1 + 0.64).
            Fire(transform()->position(), engine::Vec3(0, 1, 0) + transform()->right() * side, myValue);
            co_await engine::WaitForSeconds{0.1f};
        }
        co_await engine::WaitForSeconds{0.5f};
        DD_ASSERT(changeParticle, "a preview number is built with its burst");
        changeParticle->Play();
        co_await engine::WaitForSeconds{0.5f};
        ResetEnemy(StoredLevel(2) - 1);
    }
}

}  // namespace Halvex::Scripts::Main
