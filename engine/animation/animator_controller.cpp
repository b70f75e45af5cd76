/*
 * Builds the tables of an animation state machine and turns names into indices as it goes. States
 * and parameters must be added before the transitions that name them, because AddTransition looks
 * them up at once and stores only their indices. Transitions land in one of two places: a shared
 * any-state list, or a per-state list kept parallel to the states. The pose functions at the end
 * are independent of the controller and do the bone arithmetic for clips.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/debug/log.h"

namespace engine {

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

// Indices run from 0 in the order of adding, and nothing here removes a bone, so a returned index
// stays good.
int AnimatorController::AddBone(std::string path) {
    bones_.push_back(std::move(path));
    return static_cast<int>(bones_.size()) - 1;
}

// On a repeated name the type and default passed the second time are ignored, and the caller gets
// the first declaration's index.
int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    if (int existing = FindParameter(name); existing >= 0) {
        Log::Warn("animator '{}': parameter '{}' declared twice, the first one stays", name_, name);
        return existing;
    }
    parameters_.push_back(Parameter{std::move(name), type, defaultValue});
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(AnimatorStateDef def) {
    if (int existing = FindState(def.name); existing >= 0) {
        Log::Warn("animator '{}': state '{}' added twice, the first one stays", name_, def.name);
        return existing;
    }
    State s;
    s.name = std::move(def.name);
    s.pose = std::move(def.pose);
    // A zero length would make normalized time infinite; a tenth of a millisecond is "instant".
    s.length = std::isfinite(def.length) && def.length > 1e-4f ? def.length : 1e-4f;
    // Only infinite or NaN speeds are replaced; zero and negative speeds are kept as given.
    s.speed = std::isfinite(def.speed) ? def.speed : 1;
    states_.push_back(std::move(s));
    // Each state gets its own empty transition list, so one index serves both states_ and
    // fromState_; AddTransition relies on this when it indexes fromState_ directly.
    fromState_.emplace_back();
    return static_cast<int>(states_.size()) - 1;
}

// The state must already have been added. An unknown name leaves the previous default in place.
void AnimatorController::SetDefaultState(std::string_view name) {
    int s = FindState(name);
    if (s < 0) {
        Log::Error("animator '{}': no state '{}' to start in", name_, name);
        return;
    }
    defaultState_ = s;
}

namespace {

// Decides which tests a parameter type accepts. Int takes the four comparisons, Float only Greater
// and Less, so an Equals test on a float gets its whole transition refused.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
    }
    return false;
}

}  // namespace

// Resolves everything into a local transition and touches the stored lists only at the end, so a
// refusal at any condition leaves the controller unchanged.
bool AnimatorController::AddTransition(AnimatorTransitionDef def) {
    Transition t;
    // An empty source and an unknown one both give -1, which is why the check below looks at
    // def.from again to tell them apart.
    t.from = def.from.empty() ? -1 : FindState(def.from);
    t.to = FindState(def.to);
    if ((!def.from.empty() && t.from < 0) || t.to < 0) {
        Log::Error("animator '{}': transition '{}' -> '{}' names a state that does not exist; left out",
                   name_, def.from.empty() ? "any" : def.from, def.to);
        return false;
    }
    for (const AnimatorConditionDef& c : def.conditions) {
        Condition rc;
        rc.parameter = FindParameter(c.parameter);
        if (rc.parameter < 0) {
            Log::Error("animator '{}': transition to '{}' tests parameter '{}' that does not exist; left out",
                       name_, def.to, c.parameter);
            return false;
        }
        rc.type = parameters_[rc.parameter].type;
        if (!ModeFits(rc.type, c.mode)) {
            Log::Error(
                "animator '{}': transition to '{}' tests {} parameter '{}' in a way that does not fit it; "
                "left out",
                name_, def.to, AnimatorParameterTypeName(rc.type), c.parameter);
            return false;
        }
        rc.mode = c.mode;
        rc.threshold = c.threshold;
        t.conditions.push_back(rc);
    }
    t.duration = std::isfinite(def.duration) ? std::max(0.0f, def.duration) : 0;
    // A non-finite exit time becomes -1, which means no exit time.
    t.exitTime = std::isfinite(def.exitTime) ? def.exitTime : -1;
    t.canTransitionToSelf = def.canTransitionToSelf;
    if (t.from < 0)
        anyState_.push_back(std::move(t));
    else
        fromState_[t.from].push_back(std::move(t));
    return true;
}

// Exact, case-sensitive linear search. AddState refuses repeated names, so there is at most one
// match; -1 means none.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns a reference, so an index out of range, such as -1, gets a static empty list that
// outlives the call. Adding a state may reallocate fromState_ and invalidate a reference taken
// earlier.
const std::vector<AnimatorController::Transition>& AnimatorController::TransitionsFrom(int state) const {
    static const std::vector<Transition> none;
    return state >= 0 && static_cast<size_t>(state) < fromState_.size() ? fromState_[state] : none;
}

namespace pose {

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Works on the bone's placed position, rest plus the current delta, so successive calls build on
// each other and their order matters. For a rest at (1, 0, 0), no delta, the pivot at the origin
// and 90 degrees about Z, the bone lands on (0, 1, 0) and the delta becomes (-1, 1, 0).
void RotateAbout(BoneDelta& delta, const BoneRest& rest, const glm::quat& rotation, const glm::vec3& pivot) {
    const glm::vec3 placed = rest.position + delta.position;
    delta.position = pivot + rotation * (placed - pivot) - rest.position;
    // Multiplying on the left applies the new turn after the existing one, in parent space.
    delta.rotation = rotation * delta.rotation;
}

BoneDelta Blend(const BoneDelta& a, const BoneDelta& b, float t) {
    BoneDelta out;
    out.position = a.position + (b.position - a.position) * t;
    out.scale = a.scale + (b.scale - a.scale) * t;
    // Normalised lerp along the shorter arc: poses blend over fractions of a second, where it is
    // indistinguishable from a slerp and cheaper.
    glm::quat bq = glm::dot(a.rotation, b.rotation) < 0 ? -b.rotation : b.rotation;
    glm::quat q = a.rotation * (1 - t) + bq * t;
    const float len = glm::length(q);
    // Unit inputs with t in 0..1 never come near zero length after the sign flip, so the identity
    // fallback covers degenerate quaternions, where dividing would give NaN.
    out.rotation = len > 1e-8f ? q / len : glm::quat(1, 0, 0, 0);
    return out;
}

}  // namespace pose

}  // namespace engine
