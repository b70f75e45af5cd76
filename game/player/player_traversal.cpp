// The player's traversal moves: stairs (from the stair gate), the rolling form (roll gate, roll
// finisher, the F key), jump pads, in-place jumpers, rails and pipes. While one runs, isJumpState
// or isPipeState keeps the forward run and the firing loop from acting.
#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/position_constraint.h"
#include "engine/debug/check.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_bone.h"
#include "engine/random/random.h"
#include "engine/render/trail.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/sfx_manager.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "game/rules/run_rules.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

namespace {

void Vibrate(engine::HapticPreset preset) {
    // Without a haptics manager in the scene the request is dropped, so callers need no check of
    // their own.
    if (auto* h = CORE::Haptics.Get()) h->Vibrate(preset);
}

void StopVelocity(Tools::Player::PlayerMovementController* m) {
    // Accepts a null movement controller, so the moves can pass player.Get() straight in.
    if (m) physics::SetVelocity(m->rb.Get(), engine::Vec3(0));
}

// The material of the rolling form's trail (its "_MainTex" scrolls and stretches).
engine::Material* TrailMaterial(engine::MeshRenderer* trail) {
    if (!trail) return nullptr;
    return trail->material().get();
}

// The spring bone that swings the trail: on the trail's object or one of its parents.
engine::SpringBone* TrailSpring(engine::MeshRenderer* trail) {
    return trail ? trail->gameObject()->GetComponentInParent<engine::SpringBone>() : nullptr;
}

// The constraint that carries the player's volume up with the digit row in an in-place jump.
engine::PositionConstraint* JumpConstraint(engine::GameObject* player) {
    // The true argument includes inactive children, so the constraint is found even while its
    // object is switched off.
    return player->GetComponentInChildren<engine::PositionConstraint>(true);
}

}  // namespace

// ---- Stairs ----

void PlayerController::ClimbTheStairs(int stairCount) {
    // Raised before the tween starts and lowered by its completion, so the forward run stays out
    // for the whole climb.
    isJumpState = true;
    StopVelocity(player.Get());
    const float n = static_cast<float>(stairCount);
    engine::Ref<PlayerController> self(this);
    // Each stair adds 0.15 up, 0.15 forward and 0.05 s: 10 stairs move the player 1.5 up and 1.5
    // forward in 0.5 s. The tween is kept in climbTween so that StepOffStairs can cut it short.
    climbTween = engine::DoMove(transform(), transform()->position() + engine::Vec3(0, 0.15f * n, 0.15f * n),
                                0.05f * n)
                     .OnComplete([self] {
                         if (self) self->isJumpState = false;
                     });
    if (engine::Transform* b = body())
        engine::DoLocalMoveX(b, b->localPosition().x > 0 ? 0.75f : -0.85f, 0.25f);
    // Steering stays off after the climb itself ends; JumpDownToRoad is what switches it on again.
    SetTouchInput(false);
}

void PlayerController::KillClimbTween() {
    climbTween.Kill();
}

void PlayerController::DropBackToRoad(int stairCount) {
    const float n = static_cast<float>(stairCount);
    const engine::Vec3 at = transform()->position();
    // The landing is fixed now, from the position before the climb: its z adds the climb's whole
    // advance and one unit more. For 10 stairs that is at.z + 2.5, at the road height _restY.
    const engine::Vec3 landing{at.x, _restY, at.z + 0.15f * n + 1};
    engine::Ref<PlayerController> self(this);
    Invoke(
        [self] {
            if (self) self->KillClimbTween();
        },
        0.075f * n);
    // The wait equals the climb's duration in ClimbTheStairs, so for 10 stairs the jump starts
    // after 0.5 s, from the top.
    Invoke(
        [self, landing] {
            if (PlayerController* p = self.Get()) p->JumpDownToRoad(landing, 2.0f);
        },
        0.05f * n);
}

// Leaves the stairs before the climb is over. The climb tween must go first, since it and the jump
// would both move the same transform. JumpDownToRoad only lowers isJumpState, so the flag is
// raised here.
void PlayerController::StepOffStairs() {
    KillClimbTween();
    isJumpState = true;
    StopVelocity(player.Get());
    const engine::Vec3 at = transform()->position();
    JumpDownToRoad({at.x, _restY, at.z + 1}, 0.6f);
}

void PlayerController::JumpDownToRoad(engine::Vec3 landing, float height) {
    engine::Ref<PlayerController> self(this);
    // One hop of 0.5 s whatever the distance. The callback goes through a Ref because the player
    // may be destroyed in mid-air; a null Ref ends it quietly.
    engine::DoJump(transform(), landing, height, 1, 0.5f).OnComplete([self] {
        if (PlayerController* q = self.Get()) {
            q->isJumpState = false;
            q->SetTouchInput(true);
        }
    });
}

// ---- The rolling form ----

void PlayerController::Evolve2Roll() {
    isRuloActive = !isRuloActive;
    isChangeSettingsActvated = false;
    isTextureChangeSettingsActivated = false;
}

// Shares the toggle, so it leads to the digit row only when called while isRuloActive is true.
void PlayerController::Evolve2Normal() {
    Evolve2Roll();
}

void PlayerController::RollingFormSwitch() {
    // The key is read before the early return below; otherwise it would go unheard once a change
    // had been applied. Fake players ignore it.
    if (!isFakePlayer && engine::Input::GetKeyDown(engine::Key::F)) Evolve2Roll();
    if (isChangeSettingsActvated) return;
    // Latches the change, so the objects are swapped and the firing started or stopped once per
    // toggle, not on each call.
    isChangeSettingsActvated = true;
    DD_ASSERT(digitsTransform && ruloParent, "the player is built with its digit row and its rolling form");
    engine::GameObject* row = digitsTransform->gameObject();
    if (isRuloActive) {
        row->SetActive(false);
        ruloParent->gameObject()->SetActive(true);
        engine::MeshRenderer* trail = ruloTrail.Get();
        DD_ASSERT(trail, "the player is built with its rolling trail");
        // The spring starts switched off; the stretch tween in RollingFormStep enables it once the
        // trail is long enough.
        if (engine::SpringBone* spring = TrailSpring(trail)) spring->SetEnabled(false);
        if (engine::Transform* holder = trail->transform()->parent()) {
            // The trail's holder starts flat, with z at 0, and grows to 1.3 in 1.25 s, so the
            // trail draws out behind the ball instead of appearing at full length.
            holder->SetLocalScale({1.45f, 1, 0});
            engine::DoScale(holder, engine::Vec3(1.45f, 1, 1.3f), 1.25f);
        }
        StopFire();
    } else {
        row->SetActive(true);
        ruloParent->gameObject()->SetActive(false);
        StartFire();
    }
}

// One step of the rolling form. The ball's turn and the shrinking are fixed amounts per call,
// while the texture scroll is scaled by the fixed time step, so this belongs in a fixed-rate
// update.
void PlayerController::RollingFormStep() {
    const float step = engine::Time::fixedDeltaTime();
    engine::Transform* ball = ruloMesh.Get();
    DD_ASSERT(ball, "the player is built with its rolling ball");
    ball->Rotate({4, 0, 0});
    engine::Material* trail = TrailMaterial(ruloTrail.Get());
    if (!isTextureChangeSettingsActivated) {
        isTextureChangeSettingsActivated = true;
        // A stretch left over from an earlier change of form would write the same texture scale as
        // the new one, so it is stopped first.
        textureTween_.Kill();
        if (trail) {
            // The trail swings only once it has stretched out (a third of the way through).
            engine::Ref<engine::SpringBone> spring(TrailSpring(ruloTrail.Get()));
            // Stretches the texture from 0 to 4.5 over 2 s. The spring is held by Ref and looked
            // up at each update, because it may be gone before the tween ends.
            textureTween_ = engine::Tweens::To([] { return 0.0f; },
                                               [trail, spring](float v) {
                                                   trail->SetTextureScale("_MainTex", {1, v});
                                                   engine::SpringBone* s = spring.Get();
                                                   if (s && v >= 1.5f && !s->enabled()) s->SetEnabled(true);
                                               },
                                               4.5f, 2.0f)
                                .SetTarget(ruloTrail.Get());
        }
    }
    textureOffset += step * 4;
    if (trail) trail->SetTextureOffset("_MainTex", {0, textureOffset});
    engine::Transform* r = ruloParent.Get();
    DD_ASSERT(r, "the player is built with its rolling form");
    // The shrink compounds: after 50 calls the form is at about 0.90 of its size, after some 346
    // calls at half.
    r->SetLocalScale(r->localScale() * 0.998f);
}

void PlayerController::SetTurnRotation(float xVal) {
    if (!isRuloActive) return;
    engine::Transform* r = ruloParent.Get();
    DD_ASSERT(r, "the player has its rolling form");
    const float s = xVal > 0 ? 1.0f : -1.0f;
    // Sideways input counts only beyond 1 in either direction; smaller values straighten the form.
    // An xVal of 2 gives the direction (1.4, 0, 1) and a yaw of about 54 degrees, -2 gives about
    // -54, and 0.5 gives 0.
    const float t = std::abs(xVal) > 1 ? 1.4f : 0.0f;
    const engine::Vec3 dir = glm::normalize(engine::Vec3(s * t, 0, 1));
    // Stops the turn still running from an earlier call, which would pull against the new one.
    engine::Tweens::Kill(r);
    // Facing `dir` with y up: the yaw that turns +z onto it.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    engine::DoRotate(r, {0, yaw, 0}, 0.2f);
}

// ---- Jump pads and in-place jumpers ----

void PlayerController::JumpToPlatform(float power, engine::Transform* target) {
    Vibrate(engine::HapticPreset::RigidImpact);
    isJumpState = true;
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::Trampoline);
    // The body is kinematic all along (it moves by the velocity the forward run gives it): for the
    // flight it only stops, so the jump tween alone moves it.
    StopVelocity(player.Get());
    engine::Transform* row = digitsTransform.Get();
    DD_ASSERT(row, "the player is built with its digit row");
    // A full forward somersault timed to the flight. FastBeyond360 is needed because the end angle
    // equals the start angle plus 360: a shortest-way rotation would see no difference and not
    // turn at all.
    engine::DoRotate(row, transform()->eulerAngles() + engine::Vec3(360, 0, 0), Rules::kJumpPadFlightTime,
                     engine::RotateMode::FastBeyond360);
    // Without a target the jump ends where it began, so the player goes straight up and down.
    const engine::Vec3 to = target ? target->position() : transform()->position();
    engine::Ref<PlayerController> self(this);
    engine::DoJump(transform(), to, power, 1, Rules::kJumpPadFlightTime).OnComplete([self] {
        PlayerController* p = self.Get();
        if (!p) return;
        engine::Transform* row = p->digitsTransform.Get();
        DD_ASSERT(row, "the player is built with its digit row");
        // The quaternion is written w first, so this is the identity: it clears whatever the
        // somersault left and lines the row up with its parent again.
        row->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        p->isJumpState = false;
        p->SetTouchInput(true);
    });
}

void PlayerController::JumpInPlace(float power) {
    Vibrate(engine::HapticPreset::RigidImpact);
    isJumpState = true;
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::Trampoline);
    if (engine::PositionConstraint* c = JumpConstraint(gameObject())) {
        // On for the flight only; the end of the downward phase in InGameJumperSystem disables it
        // and restores the scale and position.
        c->SetEnabled(true);
        c->transform()->SetLocalScale(engine::Vec3(2));
    }
    InGameJumperSystem(true, power);
}

// Runs one half of the in-place jump. The upward half calls this method again for the downward
// one, and only that second half clears isJumpState and restores the rest. Each half takes 0.7 s,
// so the jump lasts 1.4 s.
void PlayerController::InGameJumperSystem(bool isGoingUp, float jumpPower) {
    engine::Transform* row = digitsTransform.Get();
    DD_ASSERT(row, "the player has its digit row");
    std::vector<engine::Animator*> figures;
    row->gameObject()->GetComponentsInChildren(figures, true);
    // The figures' animators stay off through both halves, including those on inactive digits, and
    // come back on only at the landing.
    for (auto* a : figures) a->SetEnabled(false);
    engine::Ref<PlayerController> self(this);
    // Only y is written, so the row's x and z are kept as they are at each update.
    engine::Tweens::To([row] { return row->localPosition().y; },
                       [row](float y) {
                           engine::Vec3 p = row->localPosition();
                           p.y = y;
                           // jumpPower is the local height reached, not an amount added: with 3
                           // the row rises to y = 3 and then comes down to -0.55, whatever height
                           // it started from.
                           row->SetLocalPosition(p);
                       },
                       isGoingUp ? jumpPower : -0.55f, 0.7f)
        .SetEase(isGoingUp ? engine::Ease::OutSine : engine::Ease::InSine)
        .SetTarget(row->Id(), row->gameObject()->Id())
        .OnComplete([self, isGoingUp, jumpPower] {
            PlayerController* p = self.Get();
            if (!p) return;
            if (isGoingUp) {
                p->InGameJumperSystem(false, jumpPower);
                return;
            }
            p->isJumpState = false;
            if (engine::PositionConstraint* c = JumpConstraint(p->gameObject())) {
                c->SetEnabled(false);
                c->transform()->SetLocalScale(engine::Vec3(1));
                c->transform()->SetLocalPosition({0, 1, 0});
            }
            p->SetTouchInput(true);
            engine::Transform* r = p->digitsTransform.Get();
            DD_ASSERT(r, "the player is built with its digit row");
            std::vector<engine::Animator*> list;
            r->gameObject()->GetComponentsInChildren(list, true);
            for (auto* a : list) a->SetEnabled(true);
        });
}

// ---- Rails ----

void PlayerController::RailEnter(engine::Collider* railTrigger) {
    // A second trigger during the same ride would add another Rigidbody and another trigger box,
    // and RailExit would remove only one of each.
    if (isRailState) return;
    railTrigger_ = railTrigger;
    isRailState = true;
    engine::Transform* b = body();
    DD_ASSERT(b, "the player has its body (child 0)");
    auto* box = b->gameObject()->GetComponent<engine::BoxCollider>();
    // The box is added at most once: RailExit disables it and leaves it in place, so later rails
    // find it here.
    if (!box) box = b->gameObject()->AddComponent<engine::BoxCollider>();
    box->SetEnabled(true);
    const engine::Vec3 size = box->size();
    // The box is as wide as the number: 0.8 for two digits and 0.4 more for each further one, so
    // four digits give 1.6.
    box->SetSize({static_cast<float>(activeDigitCount - 2) * 0.4f + 0.8f, size.y, size.z});
    auto* rb = b->gameObject()->AddComponent<engine::Rigidbody>();
    // Rotation about x and y is locked, which leaves the body free to tip sideways about z on the
    // rail.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationY);
    auto* trigger = gameObject()->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    // Remembered so that RailExit destroys exactly this trigger and no other collider on the
    // player.
    railBox_ = trigger;
}

void PlayerController::RailExit(engine::GameObject* rail) {
    isRailState = false;
    engine::Transform* b = body();
    if (b) {
        if (auto* box = b->gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        // The Rigidbody has to go before the body is brought back to its rest pose, or physics
        // would keep moving it against the tweens below.
        if (auto* rb = b->gameObject()->GetComponent<engine::Rigidbody>()) engine::Destroy(rb);
    }
    if (engine::Collider* added = railBox_.Get()) engine::Destroy(added);
    railBox_.Reset();
    if (b) {
        engine::DoLocalRotate(b, {0, 0, 0}, 0.2f);
        engine::DoLocalMove(b, {0, 0, 0}, 0.15f);
    }
    engine::Destroy(rail);
}

// ---- Pipes ----

void PlayerController::RideThroughPipe(std::vector<engine::Vec3> path, engine::GameObject* o) {
    // Must be set before the tumble routines get going, since they run only as long as it holds.
    isPipeState = true;
    SetTouchInput(false);
    StopVelocity(player.Get());
    engine::Transform* n = numbersTransform.Get();
    DD_ASSERT(n, "the player is built with its number holder");
    // The holder drops to the body's foot for the ride and stands on its legs again after it.
    const engine::Vec3 holderRest = n->localPosition();
    engine::DoLocalMove(n, {0, 0, 0}, 0.25f);
    // Waits out the 0.25 s drop, then swings z for six loops of 0.25 s, 1.5 s in all. An even
    // number of yoyo loops finishes where it started.
    engine::DoLocalMoveZ(n, holderRest.z + 1, 0.25f)
        .SetDelay(0.25f)
        .SetLoops(6, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutBounce);
    std::vector<float> previousX;
    for (auto& slotRef : DigitTransforms) {
        engine::Transform* slot = slotRef.Get();
        DD_ASSERT(slot, "the player's digit slots are its own children");
        // Each slot's x is saved before the digits are gathered at -0.65, so that the end of the
        // ride can spread them out again.
        previousX.push_back(slot->localPosition().x);
        engine::DoLocalMoveX(slot, -0.65f, 0.1f).SetDelay(0.25f);
        StartRoutine(PipeTumble(slot));
    }
    engine::Ref<PlayerController> self(this);
    engine::Ref<engine::GameObject> pipeObject(o);
    // With SetSpeedBased the third argument is a speed, not a duration, so a longer pipe takes
    // longer to ride.
    engine::DoPath(transform(), std::move(path), Rules::kPipeRideSpeed, 10)
        .SetSpeedBased()
        .OnComplete([self, pipeObject, previousX, holderRest] {
            PlayerController* p = self.Get();
            if (!p) return;
            p->PlayAllAnimators("idle3_dance1");
            if (auto* po = pipeObject.Get()) po->SetActive(false);
            engine::Transform* t = p->transform();
            engine::DoMoveY(t, p->_restY, Rules::kPipeSlideTime);
            engine::DoMoveZ(t, t->position().z + Rules::kPipeSlideLength, Rules::kPipeSlideTime).OnComplete([self] {
                if (PlayerController* q = self.Get()) {
                    q->isJumpState = false;
                    q->PlayAllAnimators("sprint");
                }
            });
            // The pipe state hands over to the jump state, so the forward run stays paused until
            // the slide ends. Lowering isPipeState also ends the PipeTumble loops at their next
            // wake-up.
            p->isPipeState = false;
            p->isJumpState = true;
            p->SetTouchInput(true);
            for (size_t i = 0; i < p->DigitTransforms.size(); ++i) {
                engine::Transform* slot = p->DigitTransforms[i].Get();
                DD_ASSERT(slot, "the player's digit slots are its own children");
                // The last tumble may still be turning the slot and would fight the return to
                // rest.
                engine::Tweens::Kill(slot);
                // previousX matches the slots by index; a slot added during the ride has no saved
                // x and goes to 0.
                engine::DoLocalMove(slot, {i < previousX.size() ? previousX[i] : 0.0f, 0.5f, 0}, 0.25f);
                engine::DoLocalRotate(slot, {0, 0, 0}, 0.25f);
            }
            // The figure keeps its place on screen while the player slides back to the middle.
            engine::Transform* n = p->numbersTransform.Get();
            DD_ASSERT(n, "the player is built with its number holder");
            engine::Tweens::Kill(n);
            // The ride left the holder at local x 0. With the player at x = 1.5, the holder moves
            // to 1.5 in the same 0.25 s in which the player moves to 0, so their sum stays near
            // 1.5. Both durations must stay equal.
            engine::DoLocalMove(n, {t->position().x, holderRest.y, holderRest.z}, 0.25f);
            engine::DoMoveX(t, 0.0f, 0.25f);
        });
}

// Turns one digit at random until the ride is over. The slot is held by Ref and tested after each
// wait, because it may be destroyed in between.
engine::Routine PlayerController::PipeTumble(engine::Transform* slot) {
    engine::Ref<engine::Transform> ref(slot);
    co_await engine::WaitForSeconds{0.25f};
    while (isPipeState && ref) {
        const engine::Vec3 angles(engine::Random::Range(0.0f, 90.0f), engine::Random::Range(0.0f, 90.0f),
                                  engine::Random::Range(0.0f, 90.0f));
        // The turn lasts as long as the wait after it, so each new one begins when the last is
        // done.
        engine::DoLocalRotate(ref.Get(), angles, 0.25f);
        co_await engine::WaitForSeconds{0.25f};
    }
}

}  // namespace Halvex::Scripts::Main
