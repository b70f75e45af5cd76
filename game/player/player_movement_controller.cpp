/*
 * Turns player input into motion through one state object. Start builds the state that fits the
 * chosen move type, and from then on the state does the work: swipe reacts to finger events, while
 * the joystick states poll the stick each frame or physics step. The states hold references back
 * to the component and read its speed, sensitivity and clamp as they run, so changes to those take
 * effect at once. Swipe and the wander routine shift only the first child, whereas the joystick
 * modes move the whole object.
 */
#include "game/player/player_movement_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"
#include "game/player/touch_input.h"
#include "game/tools/states/death.h"

namespace Halvex::Tools::Player {

void PlayerMovementController::Awake() {
    if (engine::Component* agent = navMesh.Get()) agent->SetEnabled(limitWithNavmesh);
}

void PlayerMovementController::Start() {
    playerRuloSpeedMultiplier = Core::GameData::Rulo_Speed();
    if (engine::Application::isPlaying()) ChangeState(MakeInputState());
}

// The method is const but the states need a mutable controller, hence the const_cast; nothing is
// changed here. The rotation speed is copied into the float state, so a later change to the
// component's field does not reach a state already built.
std::shared_ptr<States::State> PlayerMovementController::MakeInputState() const {
    auto* self = const_cast<PlayerMovementController*>(this);
    switch (moveType) {
        case MoveTypes::JoystickFloat:
            return std::make_shared<FloatWithJoystick>(self, joystick.Get(), animator.Get(), rotationSpeed);
        case MoveTypes::JoystickWalk:
            if (moveWithPhsyics) {
                return std::make_shared<MoveWithJoystickRB>(self, joystick.Get(), animator.Get(), rb.Get(),
                                                            playerCollider.Get());
            }
            return std::make_shared<MoveWithJoystick>(self, joystick.Get(), animator.Get());
        case MoveTypes::Swipe:
            return std::make_shared<MoveWithSwipe>(self);
    }
    return nullptr;
}

void PlayerMovementController::Die() {
    ChangeState(std::make_shared<States::Death<PlayerMovementController>>(this));
}

// Child order matters: an object placed ahead of the body in the hierarchy would be steered in its
// place.
engine::Transform* PlayerMovementController::body() const {
    return transform()->GetChild(0);
}

Scripts::Main::PlayerController* PlayerMovementController::playerController() const {
    return gameObject()->GetComponent<Scripts::Main::PlayerController>();
}

TouchInput* PlayerMovementController::touchInput() const {
    return gameObject()->GetComponent<TouchInput>();
}

engine::Routine PlayerMovementController::WanderRoutine() {
    while (true) {
        const int r = engine::Random::Range(-100, 100);
        if (engine::Transform* b = body()) {
            const engine::Vec3 p = b->localPosition();
            // The step scales with the length of the frame in which the routine resumes: with r =
            // 50, a 0.02 s frame and sensivity 1, the target lies 1 unit to the side, then is
            // clamped to the road limit.
            const float x = std::clamp(p.x + engine::Time::deltaTime() * static_cast<float>(r) * sensivity,
                                       -swipeClamp, swipeClamp);
            engine::DoLocalMove(b, {x, p.y, p.z}, 0.1f);
        }
        // The shortest wait equals the 0.1 s tween, so one nudge has about run out before the next
        // target is worked out from the body's position.
        co_await engine::WaitForSeconds{engine::Random::Range(0.1f, 0.3f)};
    }
}

// ---- Swipe ----

void MoveWithSwipe::OnStart() {
    PlayerMovementController* c = controller.Get();
    TouchInput* touch = c ? c->touchInput() : nullptr;
    if (!touch) return;
    touch_ = touch;
    // A token of 0 means not subscribed. OnStop clears only the drag token, so a restart adds the
    // drag handler again without doubling the release handler.
    if (!drag_) drag_ = touch->OnFingerUpdate.Subscribe([this](const engine::Finger& f) { Drag(f); });
    if (!release_)
        release_ = touch->OnFingerInactive.Subscribe([this](const engine::Finger& f) { Release(f); });
}

void MoveWithSwipe::OnStop() {
    // Only the drag handler goes: releasing a finger still straightens the rolling form.
    if (TouchInput* touch = touch_.Get(); touch && drag_) touch->OnFingerUpdate.Unsubscribe(drag_);
    drag_ = 0;
}

// Both handlers capture this, so one left subscribed would call into a destroyed state.
MoveWithSwipe::~MoveWithSwipe() {
    TouchInput* touch = touch_.Get();
    if (!touch) return;
    if (drag_) touch->OnFingerUpdate.Unsubscribe(drag_);
    if (release_) touch->OnFingerInactive.Unsubscribe(release_);
}

void MoveWithSwipe::Drag(const engine::Finger& finger) {
    PlayerMovementController* c = controller.Get();
    DD_ASSERT(c, "a movement strategy runs for the controller that made it");
    const Core::GameData* data = Core::CORE::Data.Get();
    if (!data || data->gameState != Core::GameStates::OnGame) return;
    Scripts::Main::PlayerController* player = c->playerController();
    // The opponent runs the same component, and without this check a drag reaching it would steer
    // it too.
    if (player && player->isFakePlayer) return;
    engine::Transform* b = c->body();
    DD_ASSERT(b, "the player has its body (child 0)");
    const float dx = finger.screenDelta.x;
    engine::Vec3 p = b->localPosition();
    // With a 1/60 s frame, a 30 pixel drag and sensivity 1, the body shifts 0.5 units; at the
    // clamp it stays put.
    p.x = std::clamp(p.x + engine::Time::deltaTime() * dx * c->sensivity, -c->swipeClamp, c->swipeClamp);
    b->SetLocalPosition(p);
    // The turn gets the raw pixel movement, not the clamped shift, so it is still passed on when
    // the body is at its limit.
    if (player) player->SetTurnRotation(dx);
}

void MoveWithSwipe::Release(const engine::Finger& finger) {
    (void)finger;
    if (auto* p = Scripts::Main::PlayerController::Instance.Get()) p->SetTurnRotation(0);
}

// ---- Joystick walk ----

glm::vec3 MoveWithJoystick::Input() const {
    const OnScreenJoystick* j = joystick.Get();
    return j ? glm::vec3(j->stick.horizontal(), 0, j->stick.vertical()) : glm::vec3(0);
}

void MoveWithJoystick::OnStart() {
    if (auto* j = joystick.Get()) j->stick.Show();
}

void MoveWithJoystick::OnStop() {
    if (auto* j = joystick.Get()) j->stick.Hide();
}

void MoveWithJoystick::OnUpdate() {
    PlayerMovementController* c = controller.Get();
    DD_ASSERT(c, "a movement strategy runs for the controller that made it");
    const glm::vec3 d = Input();
    engine::Transform* t = c->transform();
    // A centred stick gives no direction to look in, so the last facing is kept.
    if (glm::length(d) > 0) t->LookAt(t->position() + d);
    t->SetPosition(t->position() + d * c->speed * engine::Time::deltaTime());
    if (auto* a = animator.Get()) a->SetFloat("Speed", glm::length(d));
}

void MoveWithJoystickRB::OnStart() {
    MoveWithJoystick::OnStart();
    if (auto* r = rb.Get()) r->SetIsKinematic(false);
    if (auto* col = collider.Get()) col->SetIsTrigger(false);
}

// Sets fixed values rather than restoring earlier ones: whatever the body and collider were before
// OnStart, they end up kinematic and a trigger.
void MoveWithJoystickRB::OnStop() {
    MoveWithJoystick::OnStop();
    if (auto* r = rb.Get()) r->SetIsKinematic(true);
    if (auto* col = collider.Get()) col->SetIsTrigger(true);
}

void MoveWithJoystickRB::OnFixedUpdate() {
    PlayerMovementController* c = controller.Get();
    DD_ASSERT(c, "a movement strategy runs for the controller that made it");
    engine::Rigidbody* r = rb.Get();
    if (!r) return;
    const glm::vec3 d = Input();
    // The vertical velocity is carried over, so falling is not cancelled by steering.
    r->SetVelocity({c->speed * d.x, r->velocity().y, c->speed * d.z});
    if (auto* a = animator.Get()) a->SetFloat("Speed", glm::length(d));
}

// ---- Joystick float ----

void FloatWithJoystick::OnStart() {
    if (auto* j = joystick.Get()) j->stick.Show();
}

void FloatWithJoystick::OnStop() {
    if (auto* j = joystick.Get()) j->stick.Hide();
}

void FloatWithJoystick::OnUpdate() {
    PlayerMovementController* c = controller.Get();
    DD_ASSERT(c, "a movement strategy runs for the controller that made it");
    const OnScreenJoystick* j = joystick.Get();
    const glm::vec3 d = j ? glm::vec3(j->stick.horizontal(), 0, j->stick.vertical()) : glm::vec3(0);
    const float len = glm::length(d);
    if (auto* a = animator.Get()) a->SetFloat("Speed", len);
    // Comes after the animator update, so the animation still follows the stick down to rest while
    // tiny deflections neither turn nor move the object.
    if (len < 0.05f) return;
    engine::Transform* t = c->transform();
    glm::vec3 f = t->forward();
    // The facing moves toward d - f, not toward d: the turn the float mode is known for.
    f = f + (d - 2.0f * f) * std::clamp(engine::Time::deltaTime() * rotationSpeed, 0.0f, 1.0f);
    if (glm::length(f) > 1e-6f) t->LookAt(t->position() + f);
    // f is not normalised again, so its length scales the step. Facing (0,0,1) with the stick at
    // (1,0,0), a 0.02 s frame and rotationSpeed 5, the blend is 0.1 and f becomes (0.1, 0, 0.8),
    // about 0.81 long.
    t->SetPosition(t->position() + f * engine::Time::deltaTime() * c->speed * len);
}

}  // namespace Halvex::Tools::Player
