// StateMachine: a component that holds one current state and forwards the engine's calls to it —
// every frame, every physics step, contacts and pointer events of its object — each only while
// there is a current state. Used as the base class of the owning component (the player's
// movement, the tutorial); a subclass that overrides one of the forwarded calls calls the base
// version to keep the forwarding.
//
// Disabling the component stops the current state (OnStop) but keeps it current: when the component
// runs again the state gets its updates again, without a second OnStart. Destroying the component
// tells the current state (OnDestroy). States are shared: the machine keeps the current and the
// previous one, and a state lives while anything refers to it.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "game/tools/states/state.h"

namespace Halvex::Tools::States {

class StateMachine : public engine::Component {
public:
    std::shared_ptr<State> currentState;
    std::shared_ptr<State> previousState;

    // The class name of the current state without its namespace (and without template arguments);
    // empty when there is no current state.
    std::string StateName() const;

    // Switches to newState: nothing when it is already current; otherwise the current state stops,
    // becomes previousState, and newState (if any) starts. ChangeState(nullptr) leaves no state.
    void ChangeState(std::shared_ptr<State> newState);
    // Switches back to previousState (which is left as it is): the current state stops, the
    // previous one, if any, starts. Two reverts in a row stop and restart the same state.
    void RevertState();

    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnPointerOver(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnDisable() override;
    void OnDestroy() override;
};

// The bare class name of a type name as the compiler spells it: "a::b::Death<x::P>" -> "Death".
std::string BareTypeName(std::string qualified);

}  // namespace Halvex::Tools::States
