/*
 * Plays a controller's states on a set of bones: named requests and parameters pick the state, and
 * Advance turns it into local transforms once per frame. Advance moves the clocks, lets at most
 * one transition fire, refreshes the bones' rests, samples the state's clip, blends in the pose
 * being left and applies the result. Play, CrossFade and fired transitions all change the state
 * through Enter, with the fade fields saying what to blend from. The bone arrays run parallel to
 * the controller's bone list, and the values parallel to its parameters, so SetController rebuilds
 * them together.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/debug/log.h"
#include "engine/object/game_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// Builds keys such as "animator.state.Run". The kind keeps a missing parameter and a wrongly typed
// one of the same name apart. The controller is not part of the key, so two controllers lacking
// the same name share one warning.
std::string OnceKey(const char* kind, std::string_view name) {
    std::string key = "animator.";
    key += kind;
    key += '.';
    key += name;
    return key;
}

// Scratch for sampling the state a cross-fade comes from: only needed inside one Advance, so every
// animator shares it (it grows to the largest bone count once).
std::vector<BoneDelta>& FromScratch(size_t bones) {
    static std::vector<BoneDelta> scratch;
    // Never shrinks, so it may be longer than the caller's bone list and hold another animator's
    // deltas. Advance takes a span of its own length and Sample clears it. Being shared, it allows
    // no two Advance calls at the same time.
    if (scratch.size() < bones) scratch.resize(bones);
    return scratch;
}

}  // namespace

Animator::Animator(AnimatorControllerPtr controller) {
    SetController(std::move(controller));
}

// Clears everything before looking at the new controller, so a null one leaves state -1 and empty
// arrays, which Advance takes as nothing to play. Bones bound by hand are dropped too: call
// BindBone after this, not before.
void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    values_.clear();
    bones_.clear();
    pose_.clear();
    frozen_.clear();
    rests_.clear();
    state_ = -1;
    fromKind_ = FromKind::None;
    fadeDuration_ = fadeElapsed_ = 0;
    bonesBound_ = false;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) {
        Value v;
        // The one default fills all three fields, whichever the parameter's type reads later: 2.6
        // gives the float 2.6, the integer 3 and the flag true.
        v.f = p.defaultValue;
        v.i = static_cast<int>(std::lround(p.defaultValue));
        v.b = p.defaultValue != 0;
        values_.push_back(v);
    }
    const size_t n = controller_->bones().size();
    bones_.resize(n);
    pose_.resize(n);
    frozen_.resize(n);
    rests_.resize(n);
    if (!controller_->states().empty()) Enter(controller_->defaultState(), 0);
    if (gameObject()) Rebind();
}

// Covers a controller set before there was an object to search; bones already bound keep the rest
// they have.
void Animator::Awake() {
    if (!bonesBound_) Rebind();
}

void Animator::Rebind() {
    if (!controller_ || !gameObject()) return;
    const auto& paths = controller_->bones();
    for (size_t i = 0; i < paths.size(); ++i) {
        // A slot whose transform is still there is kept however it was bound; only empty ones are
        // looked up by path.
        if (bones_[i].bound && bones_[i].transform) {
            BindBone(i, bones_[i].transform.Get());  // bound by hand: keep it, take its rest again
            continue;
        }
        // An empty path means the animator's own transform.
        Transform* t = paths[i].empty() ? transform() : transform()->Find(paths[i]);
        if (!t) {
            Log::WarnOnce(OnceKey("bone", paths[i]), "animator '{}' on '{}': no bone '{}' below it",
                          controller_->name(), name(), paths[i]);
            // The slot stays, empty, so the other bones keep their indices; Advance and ApplyPose
            // skip it.
            bones_[i] = BoneSlot{};
            continue;
        }
        BindBone(i, t);
    }
    // Set even when some bones were not found; otherwise EnsureBound would repeat the whole search
    // on every step.
    bonesBound_ = true;
}

void Animator::BindBone(int index, Transform* bone) {
    if (index < 0 || static_cast<size_t>(index) >= bones_.size()) {
        Log::WarnOnce("animator.bindbone", "animator: no bone number {} to bind", index);
        return;
    }
    // The cast picks the private overload. Without it this function would call itself without end.
    BindBone(static_cast<size_t>(index), bone);
    // Bones bound by hand count as bound: Awake must not look them up by path again.
    bonesBound_ =
        std::all_of(bones_.begin(), bones_.end(), [](const BoneSlot& b) { return b.bound; }) || bonesBound_;
}

// Expects an index already checked. A null bone unbinds the slot.
void Animator::BindBone(size_t index, Transform* bone) {
    BoneSlot& b = bones_[index];
    b.transform = bone;
    b.bound = bone != nullptr;
    if (!bone) return;
    b.rest = BoneRest{bone->localPosition(), bone->localRotation(), bone->localScale()};
    // Starts equal to the rest, so the next Advance does not take the bone for one that something
    // else has moved.
    b.written = b.rest;
}

Transform* Animator::bone(int index) const {
    return index >= 0 && static_cast<size_t>(index) < bones_.size() ? bones_[index].transform.Get() : nullptr;
}

// Lets Advance be driven directly before Awake has run.
void Animator::EnsureBound() {
    if (!bonesBound_) Rebind();
}

// Null for state -1, an index out of range or no controller. The pointer leads into the
// controller's own list, so it is good only while that controller is held.
const AnimatorController::State* Animator::StateAt(int index) const {
    if (!controller_ || index < 0 || static_cast<size_t>(index) >= controller_->states().size())
        return nullptr;
    return &controller_->states()[index];
}

int Animator::StateIndex(std::string_view name) const {
    if (!controller_) {
        Log::WarnOnce("animator.nocontroller", "animator on '{}': no controller to play '{}'",
                      gameObject() ? this->name() : std::string("?"), name);
        return -1;
    }
    int s = controller_->FindState(name);
    if (s < 0)
        Log::WarnOnce(OnceKey("state", name), "animator '{}': no state named '{}'", controller_->name(),
                      name);
    return s;
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    const auto* s = StateAt(state);
    // Turns cycles into seconds: 0.5 of a state 2 seconds long starts at 1 second. A negative
    // value, the default of Play and CrossFade, becomes 0.
    stateTime_ = s ? std::max(0.0f, normalizedTime) * s->length : 0;
}

void Animator::Play(std::string_view name, float normalizedTime) {
    const int s = StateIndex(name);
    if (s < 0) return;
    // Must be worked out before the fade is cleared, because isInTransition reads fadeDuration_. A
    // state still fading in is therefore restarted, not kept.
    const bool keep = normalizedTime < 0 && s == state_ && !isInTransition();
    fromKind_ = FromKind::None;
    fadeDuration_ = fadeElapsed_ = 0;
    if (!keep) Enter(s, normalizedTime);
}

void Animator::CrossFade(std::string_view name, float seconds, float normalizedTime) {
    const int s = StateIndex(name);
    if (s < 0) return;
    // Written this way round so that NaN also falls through to Play.
    if (!(seconds > 0)) {
        Play(name, normalizedTime);
        return;
    }
    // Repeating the call for a state playing on its own does nothing. Repeating it while that
    // state is still fading in starts a new fade from the pose on show.
    if (normalizedTime < 0 && s == state_ && !isInTransition()) return;
    StartFade(s, seconds, normalizedTime);
}

void Animator::StartFade(int state, float seconds, float normalizedTime) {
    if (isInTransition()) {
        // Interrupted: blend on from exactly what is shown now, so nothing jumps.
        std::copy(pose_.begin(), pose_.end(), frozen_.begin());
        fromKind_ = FromKind::Frozen;
    } else {
        // The state being left keeps running during the fade, so its index and time are saved
        // before Enter overwrites them.
        fromKind_ = FromKind::Live;
        fromState_ = state_;
        fromTime_ = stateTime_;
    }
    Enter(state, normalizedTime);
    // Must be above 0, since isInTransition tests just this; CrossFade and Fire both check before
    // calling.
    fadeDuration_ = seconds;
    fadeElapsed_ = 0;
}

// Parameters.

Animator::Value* Animator::Param(std::string_view name, AnimatorParameterType type, const char* use) {
    return const_cast<Value*>(static_cast<const Animator*>(this)->Param(name, type, use));
}

// Finds a parameter and checks its type, giving null when the caller should do nothing. A missing
// controller gives null without a warning. The result points into values_ and does not outlast a
// SetController.
const Animator::Value* Animator::Param(std::string_view name, AnimatorParameterType type,
                                       const char* use) const {
    if (!controller_) return nullptr;
    const int i = controller_->FindParameter(name);
    if (i < 0) {
        Log::WarnOnce(OnceKey("param", name), "animator '{}': no parameter '{}' ({})", controller_->name(),
                      name, use);
        return nullptr;
    }
    const AnimatorParameterType have = controller_->parameters()[i].type;
    // Bools and triggers are both flags: reading a trigger as a bool is how one asks if it is set.
    const bool flags = (have == AnimatorParameterType::Bool || have == AnimatorParameterType::Trigger) &&
                       (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger);
    // Int and Float do not stand in for each other: SetFloat on an Int parameter warns and changes
    // nothing.
    if (have != type && !flags) {
        Log::WarnOnce(OnceKey("type", name), "animator '{}': parameter '{}' is a {}, not a {} ({})",
                      controller_->name(), name, AnimatorParameterTypeName(have),
                      AnimatorParameterTypeName(type), use);
        return nullptr;
    }
    return &values_[i];
}

void Animator::SetTrigger(std::string_view name) {
    // The flag stays up over frames until a transition that tests it fires or ResetTrigger lowers
    // it.
    if (Value* v = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Value* v = Param(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return v && v->b;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Param(name, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Param(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Param(name, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Param(name, AnimatorParameterType::Int, "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Param(name, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Param(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->f : 0;
}

// An index belongs to the controller it came from; look it up again after SetController. The -1 of
// an unknown name can be passed on, as the calls by index ignore it.
int Animator::ParameterIndex(std::string_view name) const {
    return controller_ ? controller_->FindParameter(name) : -1;
}

// The quiet counterpart of Param for hot paths: a bad index or type gives null with no log.
// Callers wanting a single type pass it twice.
const Animator::Value* Animator::ParamAt(int index, AnimatorParameterType a, AnimatorParameterType b) const {
    if (!controller_ || index < 0 || static_cast<size_t>(index) >= values_.size()) return nullptr;
    const AnimatorParameterType t = controller_->parameters()[index].type;
    return t == a || t == b ? &values_[index] : nullptr;
}

void Animator::SetFloat(int index, float value) {
    if (auto* v = ParamAt(index, AnimatorParameterType::Float, AnimatorParameterType::Float))
        const_cast<Value*>(v)->f = value;
}
float Animator::GetFloat(int index) const {
    auto* v = ParamAt(index, AnimatorParameterType::Float, AnimatorParameterType::Float);
    return v ? v->f : 0;
}
void Animator::SetInteger(int index, int value) {
    if (auto* v = ParamAt(index, AnimatorParameterType::Int, AnimatorParameterType::Int))
        const_cast<Value*>(v)->i = value;
}
int Animator::GetInteger(int index) const {
    auto* v = ParamAt(index, AnimatorParameterType::Int, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
void Animator::SetBool(int index, bool value) {
    if (auto* v = ParamAt(index, AnimatorParameterType::Bool, AnimatorParameterType::Trigger))
        const_cast<Value*>(v)->b = value;
}
bool Animator::GetBool(int index) const {
    auto* v = ParamAt(index, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
    return v && v->b;
}

std::string_view Animator::currentStateName() const {
    const auto* s = StateAt(state_);
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::normalizedTime() const {
    const auto* s = StateAt(state_);
    // Not wrapped at 1: 3 seconds into a state 2 seconds long gives 1.5.
    return s ? stateTime_ / s->length : 0;
}

// The state machine.

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    // A negative exit time means there is none. With 0.9 and a state of 2 seconds, the transition
    // waits until 1.8 seconds and stays open from then on, as the time is not wrapped.
    if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
    // With neither a condition nor an exit time a transition never fires; otherwise it would do so
    // on every step.
    if (t.conditions.empty() && t.exitTime < 0) return false;
    // All conditions must hold, so the first that fails decides.
    for (const auto& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const float x = c.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!v.b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v.b) return false;
                break;
            case AnimatorConditionMode::Greater:
                // Strict: a value equal to the threshold satisfies neither Greater nor Less.
                if (!(x > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(x < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float, so it is rounded to the nearest integer
                // before comparing.
                if (v.i != static_cast<int>(std::lround(c.threshold))) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (v.i == static_cast<int>(std::lround(c.threshold))) return false;
                break;
        }
    }
    return true;
}

void Animator::Fire(const AnimatorController::Transition& t) {
    // Only triggers named by the transition that fires are lowered; those of transitions passed
    // over stay set for a later step.
    for (const auto& c : t.conditions)
        if (c.type == AnimatorParameterType::Trigger) values_[c.parameter].b = false;
    if (t.duration > 0)
        StartFade(t.to, t.duration, 0);
    else {
        fromKind_ = FromKind::None;
        // A cut also ends a running fade, or the new state would be blended with the old source.
        fadeDuration_ = fadeElapsed_ = 0;
        Enter(t.to, 0);
    }
}

// List order is priority: the first transition that may fire does, and the rest wait for a later
// step. During a fade state_ is already the target, so that is the state being left.
bool Animator::TryTransitions(const std::vector<AnimatorController::Transition>& list, bool anyState) {
    for (const auto& t : list) {
        // Without this check a condition that stays true would restart the current state on every
        // step.
        if (anyState && t.to == state_ && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t)) continue;
        Fire(t);
        return true;
    }
    return false;
}

void Animator::Sample(int state, float time, std::span<BoneDelta> out) const {
    // The buffer holds the last pose or another animator's, so it is reset first; a state without
    // a clip leaves these default deltas.
    std::fill(out.begin(), out.end(), BoneDelta{});
    const auto* s = StateAt(state);
    if (!s || !s->pose) return;
    PoseContext ctx;
    // The offset is added only for the clip: 0.25 of a 2 second state adds 0.5 seconds here, while
    // exit times and normalizedTime() do not see it.
    ctx.time = time + cycleOffset * s->length;
    ctx.normalizedTime = ctx.time / s->length;
    ctx.rest = std::span<const BoneRest>(rests_.data(), rests_.size());
    ctx.animator = this;
    s->pose(ctx, out);
}

void Animator::Advance(float dt) {
    // Past this point state_ names a real state, which the unchecked use of StateAt below depends
    // on.
    if (!controller_ || state_ < 0) return;
    EnsureBound();
    // A bad frame time counts as 0: the clocks stand still, but transitions are still tried and
    // the pose is still applied.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const float step = dt * speed;
    stateTime_ += step * StateAt(state_)->speed;
    if (fromKind_ == FromKind::Live) {
        if (const auto* f = StateAt(fromState_)) fromTime_ += step * f->speed;
    }
    if (fadeDuration_ > 0) {
        // The absolute value lets a fade finish when speed is negative. A fade of 0.25 seconds at
        // steps of 0.1 ends on the third.
        fadeElapsed_ += std::abs(step);
        if (fadeElapsed_ >= fadeDuration_) {
            // A finished fade is cleared before the transitions are tried, so one firing in this
            // step blends from the live state and not from a frozen pose.
            fadeDuration_ = fadeElapsed_ = 0;
            fromKind_ = FromKind::None;
        }
    }
    // One transition a frame, as the state machine is evaluated once per frame.
    if (!TryTransitions(controller_->anyStateTransitions(), true))
        TryTransitions(controller_->TransitionsFrom(state_), false);

    // Rests first: a bone someone else moved since the last frame rests where it was put.
    for (size_t i = 0; i < bones_.size(); ++i) {
        BoneSlot& b = bones_[i];
        Transform* t = b.transform.Get();
        if (t) {
            // Each part is compared on its own: a bone moved but not turned gets a new rest
            // position and keeps its rest rotation, so the animated turn is not taken into the
            // rest.
            if (t->localPosition() != b.written.position) b.rest.position = t->localPosition();
            if (t->localRotation() != b.written.rotation) b.rest.rotation = t->localRotation();
            if (t->localScale() != b.written.scale) b.rest.scale = t->localScale();
        }
        rests_[i] = b.rest;
    }

    std::span<BoneDelta> pose(pose_.data(), pose_.size());
    // Sampled after the transitions, so a state entered in this step is already the one posed
    // here.
    Sample(state_, stateTime_, pose);
    if (fadeDuration_ > 0) {
        // The weight of the new state. A fade started by a transition in this step has 0 elapsed,
        // so the weight is 0; 0.1 seconds into a 0.4 second fade it is 0.25.
        const float w = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
        const BoneDelta* from = frozen_.data();
        if (fromKind_ == FromKind::Live) {
            std::vector<BoneDelta>& scratch = FromScratch(pose_.size());
            std::span<BoneDelta> fromPose(scratch.data(), pose_.size());
            Sample(fromState_, fromTime_, fromPose);
            from = scratch.data();
        }
        // Blends in place, so pose_ ends up as the pose shown, which is what StartFade freezes if
        // the fade is interrupted.
        for (size_t i = 0; i < pose_.size(); ++i) pose_[i] = pose::Blend(from[i], pose_[i], w);
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        BoneSlot& b = bones_[i];
        Transform* t = b.transform.Get();
        if (!t) continue;
        const BoneDelta& d = pose_[i];
        const glm::vec3 p = b.rest.position + d.position;
        // The delta is on the left, so it turns the bone about its parent's axes after the rest
        // rotation. Positions add and scales multiply: a rest scale of 2 with a delta of 1.5 gives
        // 3.
        const glm::quat q = d.rotation * b.rest.rotation;
        const glm::vec3 s = b.rest.scale * d.scale;
        // Only parts that differ are set, so a still bone causes no transform changes.
        if (p != t->localPosition()) t->SetLocalPosition(p);
        if (q != t->localRotation()) t->SetLocalRotation(q);
        if (s != t->localScale()) t->SetLocalScale(s);
        // Read back what the transform keeps (it normalises rotations) to compare next frame.
        b.written = BoneRest{t->localPosition(), t->localRotation(), t->localScale()};
    }
}

void Animator::LateUpdate() {
    // The animator's own speed is applied inside Advance, on top of whichever clock is chosen
    // here.
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
