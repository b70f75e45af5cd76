/*
 * Forwards a component's requests to its game object, its scene and the routine system. Routines
 * and delayed calls are filed under the component's Id, which is how they are cancelled together.
 */
#include "engine/object/component.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, during destruction or on an inactive object only the flag changes, and the
    // scene is not told.
    if (!awoken_ || destroying_ || !gameObject_->activeInHierarchy()) return;
    Scene* s = gameObject_->scene();
    if (enabled) {
        s->EnableComponent(this);
    } else {
        s->DisableComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A routine needs a live owner: on an inactive or disabled component it would end at once.
    if (!isActiveAndEnabled()) return {};
    return Routines::Start(Id(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    Routines::Stop(handle);
}

void Component::StopAllRoutines() {
    Routines::StopAll(Id());
}

// Unlike StartRoutine, this does not check that the component is active.
void Component::Invoke(std::function<void()> fn, float delay) {
    Routines::Invoke(Id(), delay, std::move(fn));
}

void Component::CancelInvoke() {
    Routines::CancelInvokes(Id());
}

}  // namespace engine
