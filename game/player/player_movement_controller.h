// PlayerMovementController: the player's movement component — a state machine whose current state
// is the input mode chosen on the scene object. The game's player steers by swipe: a drag moves the
// body (the player object's first child) sideways within ±swipeClamp, directly, with no easing;
// the forward run (PlayerController) is independent of it. The two joystick modes walk or float the
// object by an on-screen stick. The fight level's opponent wanders instead (WanderRoutine).
//
// The input state is built once, on the first frame, and stays for the level. Steering acts only
// while the game state is OnGame and the object's TouchInput component is on.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/input/joystick.h"
#include "engine/object/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ref/ref.h"
#include "engine/routine/routine.h"
#include "engine/signal/signal.h"
#include "game/tools/states/state.h"
#include "game/tools/states/state_machine.h"

namespace Halvex::Scripts::Main {
class PlayerController;
}

namespace Halvex::Tools::Player {

class TouchInput;

enum class MoveTypes : int32_t { Swipe = 0, JoystickWalk = 1, JoystickFloat = 2 };

// The on-screen joystick widget of a scene: the stick model, shown and hidden by the joystick modes.
class OnScreenJoystick : public engine::Component {
public:
    engine::Joystick stick;
    void OnEnable() override { stick.Connect(); }
    void OnDisable() override { stick.Disconnect(); }
};

class PlayerMovementController : public States::StateMachine {
public:
    MoveTypes moveType = MoveTypes::Swipe;
    float speed = 1;
    float playerRuloSpeedMultiplier = 1;
    float sensivity = 1;
    // How far from the road's middle the body steers, unless the scene object says otherwise.
    static constexpr float kDefaultSwipeClamp = 3;
    // Each runner's sideways limit in a fight level, where two share the road.
    static constexpr float kFightSwipeClamp = 0.8f;
    float swipeClamp = kDefaultSwipeClamp;
    bool moveWithPhsyics = false;
    float rotationSpeed = 5;
    bool limitWithNavmesh = false;
    bool dieWithRagdoll = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> ragdoll;
    // A navigation-mesh agent, enabled exactly when limitWithNavmesh is set.
    engine::Ref<engine::Component> navMesh;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<OnScreenJoystick> joystick;
    engine::Ref<engine::Collider> playerCollider;

    void Awake() override;
    void Start() override;

    // Switches to the toolkit's death state.
    void Die();
    // Builds the input state for moveType (none for a value outside the three).
    std::shared_ptr<States::State> MakeInputState() const;
    // The opponent's steering: a random sideways nudge of the body, again and again.
    engine::Routine WanderRoutine();

    // The body: the object's first child, which the steering moves.
    engine::Transform* body() const;
    Scripts::Main::PlayerController* playerController() const;
    TouchInput* touchInput() const;
};

// Swipe: each touching finger moves the body by frame time x its pixel movement x sensivity.
class MoveWithSwipe : public States::State {
public:
    explicit MoveWithSwipe(PlayerMovementController* controller) : controller(controller) {}
    // The release listener outlives OnStop, so the state takes both listeners with it when it goes.
    ~MoveWithSwipe() override;
    engine::Ref<PlayerMovementController> controller;

    void OnStart() override;
    void OnUpdate() override {}
    void OnStop() override;

    void Drag(const engine::Finger& finger);
    void Release(const engine::Finger& finger);

private:
    engine::Ref<TouchInput> touch_;
    engine::SubscriptionToken drag_ = 0;
    engine::SubscriptionToken release_ = 0;
};

// Joystick walk: the object turns to and moves along the stick's direction.
class MoveWithJoystick : public States::State {
public:
    MoveWithJoystick(PlayerMovementController* controller, OnScreenJoystick* joystick,
                     engine::Animator* animator)
        : controller(controller), joystick(joystick), animator(animator) {}
    engine::Ref<PlayerMovementController> controller;
    engine::Ref<OnScreenJoystick> joystick;
    engine::Ref<engine::Animator> animator;

    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;

protected:
    glm::vec3 Input() const;
};

// Joystick walk on a physics body: solid and simulated while current, kinematic trigger after.
class MoveWithJoystickRB : public MoveWithJoystick {
public:
    MoveWithJoystickRB(PlayerMovementController* controller, OnScreenJoystick* joystick,
                       engine::Animator* animator, engine::Rigidbody* rb, engine::Collider* collider)
        : MoveWithJoystick(controller, joystick, animator), rb(rb), collider(collider) {}
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> collider;

    void OnStart() override;
    void OnStop() override;
    void OnFixedUpdate() override;
};

// Joystick float: the facing turns toward the stick (by the rule below) and the object drifts on.
class FloatWithJoystick : public States::State {
public:
    FloatWithJoystick(PlayerMovementController* controller, OnScreenJoystick* joystick,
                      engine::Animator* animator, float rotationSpeed)
        : controller(controller), joystick(joystick), animator(animator), rotationSpeed(rotationSpeed) {}
    engine::Ref<PlayerMovementController> controller;
    engine::Ref<OnScreenJoystick> joystick;
    engine::Ref<engine::Animator> animator;
    float rotationSpeed = 5;

    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;
};

}  // namespace Halvex::Tools::Player
