/*
 * Drives one current state on behalf of a component. ChangeState and RevertState run the stop step
 * of the old state and the start step of the new one, while the engine callbacks go to whatever
 * currentState holds at that moment. The same member is shared by both paths, so a state may
 * switch the machine from inside its own callback, and local shared_ptr copies keep it alive until
 * that callback returns.
 */
#include "game/tools/states/state_machine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace Halvex::Tools::States {

// Template arguments are cut first because they may contain "::" themselves. With
// "a::b::Death<x::P>" a search for the last "::" would otherwise land inside the brackets and
// leave "P>".
std::string BareTypeName(std::string name) {
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string StateMachine::StateName() const {
    if (!currentState) return {};
    // typeid gives the dynamic class for a reference to a polymorphic object, so this names the
    // derived state and not State.
    const State& state = *currentState;
    const char* mangled = typeid(state).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name is used. The demangled buffer comes from malloc, hence
    // free after the copy, and free accepts null.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return BareTypeName(std::move(name));
}

void StateMachine::ChangeState(std::shared_ptr<State> newState) {
    // Pointers are compared, so another object of the same class counts as a new state.
    if (newState == currentState) return;
    // Kept alive through its own stop step, whatever that step does to the machine.
    std::shared_ptr<State> leaving = currentState;
    if (leaving) leaving->OnStop();
    // Must come before the move below, which overwrites currentState.
    previousState = currentState;
    currentState = std::move(newState);
    if (std::shared_ptr<State> entering = currentState) entering->OnStart();
}

void StateMachine::RevertState() {
    // Unlike ChangeState there is no equality check, which is why a repeated revert stops and
    // restarts the state.
    std::shared_ptr<State> leaving = currentState;
    if (leaving) leaving->OnStop();
    currentState = previousState;
    if (std::shared_ptr<State> entering = currentState) entering->OnStart();
}

// Each forward holds the state for the length of the call: a state may change the machine's state
// from inside its own step.
#define DD_FORWARD(call)                                   \
    do {                                                   \
        if (std::shared_ptr<State> state = currentState) { \
            state->call;                                   \
        }                                                  \
    } while (0)

void StateMachine::Update() {
    DD_FORWARD(OnUpdate());
}
void StateMachine::FixedUpdate() {
    DD_FORWARD(OnFixedUpdate());
}
void StateMachine::OnTriggerEnter(engine::Collider* other) {
    DD_FORWARD(OnTriggerEnter(other));
}
void StateMachine::OnTriggerStay(engine::Collider* other) {
    DD_FORWARD(OnTriggerStay(other));
}
void StateMachine::OnTriggerExit(engine::Collider* other) {
    DD_FORWARD(OnTriggerExit(other));
}
void StateMachine::OnCollisionEnter(const engine::Collision& c) {
    DD_FORWARD(OnCollisionEnter(c));
}
void StateMachine::OnCollisionStay(const engine::Collision& c) {
    DD_FORWARD(OnCollisionStay(c));
}
void StateMachine::OnCollisionExit(const engine::Collision& c) {
    DD_FORWARD(OnCollisionExit(c));
}
void StateMachine::OnPointerDown(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerDown(e));
}
void StateMachine::OnPointerDrag(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerDrag(e));
}
void StateMachine::OnPointerEnter(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerEnter(e));
}
void StateMachine::OnPointerExit(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerExit(e));
}
void StateMachine::OnPointerOver(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerOver(e));
}
void StateMachine::OnPointerUp(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerUp(e));
}
void StateMachine::OnPointerClick(const engine::PointerEvent& e) {
    DD_FORWARD(OnPointerClick(e));
}
// currentState stays set, so a later switch calls OnStop on the same state again.
void StateMachine::OnDisable() {
    DD_FORWARD(OnStop());
}
void StateMachine::OnDestroy() {
    DD_FORWARD(OnDestroy());
}

#undef DD_FORWARD

}  // namespace Halvex::Tools::States
