/*
 * Animates a number figure by formula, without clips. Play and CrossFade choose a state, the
 * parameter setters keep named values and can make the figure fall, and Update turns all of it
 * into a local position and rotation. Each frame it samples the current state, blends it with the
 * previous one during a fade, lays the fall over the result and applies that to the rest pose
 * taken in Awake.
 */
#include "game/main/number_animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/debug/log.h"
#include "engine/object/game_object.h"
#include "engine/time/time.h"

namespace Halvex::Scripts::Main {

namespace {

// Indexed by State and cast back to it, so the order must match the enumerators.
constexpr std::array<std::string_view, 5> kStateNames{"idle", "sprint", "run2", "victory1", "idle3_dance1"};
constexpr float kPi = 3.14159265f;

}  // namespace

bool NumberAnimator::StateFromName(std::string_view name, State& out) {
    for (size_t i = 0; i < kStateNames.size(); ++i) {
        if (kStateNames[i] == name) {
            out = static_cast<State>(i);
            return true;
        }
    }
    return false;
}

std::string_view NumberAnimator::stateName() const { return kStateNames[static_cast<size_t>(state_)]; }

// The rest pose is read once. Update writes position and rotation from it every time, so a later
// move of this transform from outside is overwritten.
void NumberAnimator::Awake() {
    restPosition_ = transform()->localPosition();
    restRotation_ = transform()->localRotation();
    // Figures side by side must not bob in step: each takes its own phase from its slot.
    phase_ = static_cast<float>(Id().index % 11) * 0.41f;
    params_.reserve(6);
}

void NumberAnimator::Play(std::string_view name) { CrossFade(name, 0); }

void NumberAnimator::CrossFade(std::string_view name, float seconds) {
    State s;
    if (!StateFromName(name, s)) {
        engine::Log::WarnOnce("number_animator.state", "number figure: no state named '{}'", name);
        return;
    }
    Switch(s, seconds);
}

// Restarts the clock even when the state stays the same. With no fade, or a negative one, fade_
// starts at 1 and the previous state is never sampled.
void NumberAnimator::Switch(State s, float fade) {
    previous_ = state_;
    state_ = s;
    time_ = 0;
    fadeTime_ = std::max(0.0f, fade);
    fade_ = fadeTime_ > 0 ? 0 : 1;
}

NumberAnimator::Param* NumberAnimator::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const NumberAnimator::Param* NumberAnimator::FindParam(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Finds or adds the parameter. The reference points into params_, so use it at once: adding
// another parameter may move the storage.
NumberAnimator::Param& NumberAnimator::Touch(std::string_view name) {
    if (Param* p = FindParam(name)) return *p;
    params_.push_back(Param{std::string(name), 0});
    return params_.back();
}

void NumberAnimator::SetInteger(std::string_view name, int value) {
    Touch(name).value = static_cast<float>(value);
    // The value 2 lays the figure down and any other stands it up again, just as Die and Recover
    // do.
    if (name == "randomN") fallen_ = value == 2;
}
int NumberAnimator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? static_cast<int>(p->value) : 0;
}
void NumberAnimator::SetFloat(std::string_view name, float value) { Touch(name).value = value; }
float NumberAnimator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0;
}
void NumberAnimator::SetBool(std::string_view name, bool value) { Touch(name).value = value ? 1.0f : 0.0f; }
bool NumberAnimator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0;
}
void NumberAnimator::SetTrigger(std::string_view name) {
    // The two triggers the figure answers itself; others wait for whoever reads them.
    if (name == "Die") {
        fallen_ = true;
        return;
    }
    if (name == "Recover") {
        fallen_ = false;
        return;
    }
    // Stays set until ResetTrigger or another setter clears it; reading it does not consume it.
    // Die and Recover return earlier and are not stored.
    Touch(name).value = 1;
}
void NumberAnimator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name)) p->value = 0;
}
bool NumberAnimator::IsTriggerSet(std::string_view name) const { return GetBool(name); }

// Works out a state's offset and tilt relative to the rest pose from the time alone and changes no
// member, so Update can call it twice in one frame for a blend.
void NumberAnimator::Pose(State s, float t, engine::Vec3& offset, engine::Vec3& euler) const {
    const float p = t + phase_;
    switch (s) {
        case State::Idle:
            offset = {0, 0.015f * std::sin(p * 2.0f * kPi * 0.5f), 0};
            euler = {0, 0, 2.0f * std::sin(p * 2.0f * kPi * 0.25f)};
            break;
        case State::Sprint:
        case State::Run2: {
            // A quick stride: the figure bobs twice a step and leans into the run.
            const float stride = s == State::Sprint ? 2.6f : 2.1f;
            float gain = 1;
            // Without a "Speed" parameter the stride has full strength. At 0.5 the bob peaks at
            // 0.035 and the forward lean is 4; at 0 the figure stands still.
            if (const Param* sp = FindParam("Speed")) gain = std::clamp(sp->value, 0.0f, 1.0f);
            offset = {0, gain * 0.07f * std::abs(std::sin(p * kPi * stride)), 0};
            euler = {gain * 8.0f, 0, gain * 6.0f * std::sin(p * kPi * stride)};
            break;
        }
        case State::Victory1:
            offset = {0, 0.35f * std::abs(std::sin(p * kPi * 1.4f)), 0};
            euler = {0, 20.0f * std::sin(p * kPi * 0.7f), 0};
            break;
        case State::Idle3Dance1:
            offset = {0.04f * std::sin(p * kPi * 1.6f), 0.05f * std::abs(std::sin(p * kPi * 1.6f)), 0};
            euler = {0, 0, 14.0f * std::sin(p * kPi * 1.6f)};
            break;
    }
}

void NumberAnimator::Update() {
    // A figure whose character is hidden shows nothing: it is not posed (most slots of a row).
    engine::Transform* t = transform();
    // Returns before the clock moves, so state, fade and fall resume where they stopped once the
    // character is shown. A figure without children is posed.
    if (t->childCount() > 0 && !t->GetChild(0)->gameObject()->activeSelf()) return;
    // The speed factor scales the fade and the fall as well as the state's motion.
    const float dt = engine::Time::deltaTime() * speed;
    time_ += dt;
    // With a fade time of 0.25 and steps of 0.05, the weight grows by 0.2 a frame and is full
    // after five.
    if (fade_ < 1) fade_ = fadeTime_ > 0 ? std::min(1.0f, fade_ + dt / fadeTime_) : 1;
    // The fall is a pose of its own that takes over whatever state runs: half a second to lie down.
    fallAmount_ = std::clamp(fallAmount_ + (fallen_ ? dt : -dt) * 2.0f, 0.0f, 1.0f);

    engine::Vec3 offset, euler;
    Pose(state_, time_, offset, euler);
    if (fade_ < 1) {
        engine::Vec3 o0, e0;
        Pose(previous_, time_, o0, e0);
        offset = o0 + (offset - o0) * fade_;
        euler = e0 + (euler - e0) * fade_;
    }
    if (fallAmount_ > 0) {
        // Eases the fall in and out: an amount of 0.25 gives a weight of about 0.16, 0.5 gives
        // 0.5. It is applied after the state blend, so at 1 the lying pose replaces the state
        // entirely.
        const float f = fallAmount_ * fallAmount_ * (3 - 2 * fallAmount_);
        offset = offset * (1 - f) + engine::Vec3(0, -0.1f, 0.1f) * f;
        euler = euler * (1 - f) + engine::Vec3(-80.0f, 0, 0) * f;
    }
    // The offset is turned by the rest rotation so that the bob follows the figure's own up axis,
    // even when it was placed tilted.
    t->SetLocalPosition(restPosition_ + restRotation_ * offset);
    t->SetLocalRotation(restRotation_ * engine::EulerToQuat(euler));
}

}  // namespace Halvex::Scripts::Main
