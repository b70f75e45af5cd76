// Component: a piece of behaviour on a scene object, called by the engine.
//
// Call order for one component:
//   Awake        once, when it is created on an active object (or when its object first becomes
//                active). Objects built together (a scene, a template) are all created first, then
//                all awoken, in creation order, so Awake may register but should not read others.
//   OnEnable     after Awake, and every time it is enabled or its object activated again.
//   Start        once, in the frame after creation, before its first Update. All Starts of a frame
//                run in ExecutionOrder() order (lower first), then creation order.
//   FixedUpdate  every physics step; then the world steps; then OnTriggerEnter / Stay / Exit.
//   Update       every frame; then routines resume, delayed calls fire, tweens advance; LateUpdate.
//   OnDisable    when disabled, deactivated or destroyed (if it was enabled). Its routines and
//                delayed calls end. Enabling again calls OnEnable, never a second Start.
//   OnDestroy    once, when it or its object is destroyed (end of frame, or at once with
//                DestroyImmediate). OnApplicationQuit when the application quits.
// Update, LateUpdate and FixedUpdate cost nothing for a component that does not override them.
// Creating or destroying objects inside any call is allowed: new components start next frame,
// destroyed ones are skipped for the rest of the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ref/ref.h"
#include "engine/routine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Scene;

// A solid contact (kept for components that want them; triggers carry only the other collider).
struct Collision {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    glm::vec3 relativeVelocity{0};
};

// A pointer (finger or mouse) event on an object's collider or on a UI element.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0};  // screen pixels, origin bottom-left
    glm::vec2 delta{0};
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Engine calls: override what the component needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { tickMask_ &= ~kFixed; }
    virtual void Update() { tickMask_ &= ~kUpdate; }
    virtual void LateUpdate() { tickMask_ &= ~kLate; }
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnPointerDrag(const PointerEvent& e) {}
    virtual void OnPointerEnter(const PointerEvent& e) {}
    virtual void OnPointerExit(const PointerEvent& e) {}
    virtual void OnPointerOver(const PointerEvent& e) {}
    virtual void OnPointerUp(const PointerEvent& e) {}
    virtual void OnPointerClick(const PointerEvent& e) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) {}

    // First frames run in this order, lower first (the game's core services come before the rest).
    virtual int ExecutionOrder() const { return 0; }

    // Routines owned by this component; they end when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls fn after `delay` seconds of game time, unless this component goes away first.
    void Invoke(std::function<void()> fn, float delay);
    void CancelInvoke();

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    enum : uint8_t { kUpdate = 1, kFixed = 2, kLate = 4 };

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    uint8_t tickMask_ = kUpdate | kFixed | kLate;
    uint64_t sequence_ = 0;
    // Its place in the scene's list of its type (Scene::FindObjectsOfType).
    uint32_t typeList_ = 0;
    uint32_t typeSlot_ = 0;
    bool typeListed_ = false;
};

}  // namespace engine
