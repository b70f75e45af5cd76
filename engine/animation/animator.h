// animation/animator: the component that plays an AnimatorController on an object's bones.
//
// Each frame (in LateUpdate, after the game's Update, so a Play or SetTrigger of this frame shows
// at once) the animator advances its state's time by the game's frame time x `speed` x the
// state's speed, takes the first transition whose conditions hold (a trigger it uses is used up),
// samples the state's pose clip — blended with the state it cross-fades from — and sets the bones'
// local placements to rest + pose. Switching it off (SetEnabled(false)) holds the pose where it is;
// switching it on again carries on from there.
//
// Bones keep their rest placement as their owner left it: when something else moves a bone (a
// digit row placing its characters, a tween), the animator takes the new placement as the bone's
// rest from then on, so layouts and animations do not fight.
//
// Parameters are found by name (or, in hot paths, by the index ParameterIndex returns). Setting a
// parameter the controller lacks, or of another type, and playing an unknown state are logged
// once per name and otherwise ignored. Nothing is allocated per frame.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace engine {

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller);

    // Sets the controller: parameters go to their defaults and the default state starts. Bones
    // are bound by path now if the object is awake, else when it awakes.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Binds bone `index` to a transform directly (instead of by path) and takes its rest.
    void BindBone(int index, Transform* bone);
    // Finds every bone by path again and takes each one's current placement as its rest.
    void Rebind();
    Transform* bone(int index) const;

    // Playback speed of every state (the game's "Speed" of a clip is a parameter, not this).
    float speed = 1;
    // A fraction of a cycle added to every state's time: figures side by side move out of step.
    float cycleOffset = 0;
    // Plays on real time (menus while the game is paused) instead of game time.
    bool unscaledTime = false;

    // Switches to a state at once. With normalizedTime below 0 a state that is already playing
    // (and not fading in) keeps its time; any other starts from the beginning.
    void Play(std::string_view state, float normalizedTime = -1);
    // Blends into a state over `seconds` (0 or less: Play). A state already playing on its own is
    // left alone unless a normalizedTime of 0 or more is given.
    void CrossFade(std::string_view state, float seconds, float normalizedTime = -1);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Trigger still set (not yet used by a transition).
    bool IsTriggerSet(std::string_view name) const;

    // By index (from ParameterIndex, -1 when absent); an index out of range is ignored.
    int ParameterIndex(std::string_view name) const;
    void SetFloat(int index, float value);
    float GetFloat(int index) const;
    void SetInteger(int index, int value);
    int GetInteger(int index) const;
    void SetBool(int index, bool value);
    bool GetBool(int index) const;

    // The state playing (the target while a cross-fade runs); empty without a controller.
    std::string_view currentStateName() const;
    int currentState() const { return state_; }
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    bool isInTransition() const { return fadeDuration_ > 0; }
    // The current state's time in cycles (cycle offset left out).
    float normalizedTime() const;

    // One step: time, transitions, pose. LateUpdate calls it with the frame time; tools and tests
    // may drive it directly.
    void Advance(float dt);

    void Awake() override;
    void LateUpdate() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct BoneSlot {
        Ref<Transform> transform;
        BoneRest rest;
        BoneRest written;  // what the animator set last, to notice others moving the bone
        bool bound = false;
    };
    enum class FromKind : uint8_t { None, Live, Frozen };

    Value* Param(std::string_view name, AnimatorParameterType type, const char* use);
    const Value* Param(std::string_view name, AnimatorParameterType type, const char* use) const;
    const Value* ParamAt(int index, AnimatorParameterType a, AnimatorParameterType b) const;
    int StateIndex(std::string_view name) const;
    void Enter(int state, float normalizedTime);
    void StartFade(int state, float seconds, float normalizedTime);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool TryTransitions(const std::vector<AnimatorController::Transition>& list, bool anyState);
    void Fire(const AnimatorController::Transition& t);
    void Sample(int state, float time, std::span<BoneDelta> out) const;
    void ApplyPose();
    void EnsureBound();
    void BindBone(size_t index, Transform* bone);
    const AnimatorController::State* StateAt(int index) const;

    AnimatorControllerPtr controller_;
    std::vector<Value> values_;
    std::vector<BoneSlot> bones_;
    std::vector<BoneDelta> pose_;    // the last pose sampled (blend included)
    std::vector<BoneDelta> frozen_;  // a cross-fade interrupted by another starts from here
    std::vector<BoneRest> rests_;    // the rests handed to clips
    int state_ = -1;
    float stateTime_ = 0;
    FromKind fromKind_ = FromKind::None;
    int fromState_ = -1;
    float fromTime_ = 0;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    bool bonesBound_ = false;
};

}  // namespace engine
