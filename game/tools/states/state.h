// State: one mode of a state machine (an input mode of the player's movement, a tutorial step).
// A plain object, not a component: the machine that holds it forwards the engine's calls to it
// while it is current. A concrete state keeps a reference to the component it serves, given to its
// constructor. Start, update and stop must be provided; every other step does nothing by default.
#pragma once

#include "engine/object/component.h"

namespace engine {
class Collider;
}

namespace Halvex::Tools::States {

class State {
public:
    virtual ~State() = default;

    // The state becomes current.
    virtual void OnStart() = 0;
    // Once per frame while current.
    virtual void OnUpdate() = 0;
    // The state stops being current (or its machine is disabled).
    virtual void OnStop() = 0;
    // Once per physics step while current.
    virtual void OnFixedUpdate() {}
    // Trigger-volume contacts of the machine's object: the other body's collider.
    virtual void OnTriggerEnter(engine::Collider* other) {}
    virtual void OnTriggerStay(engine::Collider* other) {}
    virtual void OnTriggerExit(engine::Collider* other) {}
    // Solid contacts of the machine's object.
    virtual void OnCollisionEnter(const engine::Collision& collision) {}
    virtual void OnCollisionStay(const engine::Collision& collision) {}
    virtual void OnCollisionExit(const engine::Collision& collision) {}
    // The machine's component is destroyed.
    virtual void OnDestroy() {}
    // Pointer events on the machine's collider.
    virtual void OnPointerDown(const engine::PointerEvent& e) {}
    virtual void OnPointerDrag(const engine::PointerEvent& e) {}
    virtual void OnPointerEnter(const engine::PointerEvent& e) {}
    virtual void OnPointerExit(const engine::PointerEvent& e) {}
    virtual void OnPointerOver(const engine::PointerEvent& e) {}
    virtual void OnPointerUp(const engine::PointerEvent& e) {}
    virtual void OnPointerClick(const engine::PointerEvent& e) {}
};

}  // namespace Halvex::Tools::States
