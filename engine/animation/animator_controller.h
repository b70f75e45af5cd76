// animation/animator_controller: the shared definition of an animation state machine.
//
// A controller names the bones it poses (transforms below the animated object, by path), the
// parameters the game sets (floats, ints, bools, triggers), the states (each a pose clip: a
// function of time that writes how far every bone is from its rest) and the transitions between
// them (from one state or from any state, when all their conditions hold, with a cross-fade).
// One controller is shared by every Animator that plays it, like a mesh or a material: build it
// once, hand out the shared pointer, never change it after the first Animator took it.
//
//   auto c = std::make_shared<AnimatorController>("Door");
//   int hinge = c->AddBone("Hinge");
//   c->AddParameter("Open", AnimatorParameterType::Bool);
//   c->AddState({"closed"});
//   c->AddState({"open", [hinge](const PoseContext&, std::span<BoneDelta> p) {
//       p[hinge].rotation = glm::angleAxis(1.5f, glm::vec3(0, 1, 0)); }});
//   c->AddTransition({"closed", "open", {{"Open", AnimatorConditionMode::If}}, 0.25f});
//
// Names are resolved when a state or transition is added: a transition naming an unknown state
// or parameter is logged once and left out, so a typo shows up in the log, not as a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Animator;

// Where a bone sits when nothing animates it: its own local placement, taken when the animator
// binds it and again whenever something else (a layout, a tween) moves it.
struct BoneRest {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

// How far a clip moves a bone from its rest, in the bone's parent space: the final placement is
// position rest + delta, rotation delta * rest, scale rest * delta. The identity leaves it at rest.
struct BoneDelta {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

// What a pose clip is told each time it is sampled.
struct PoseContext {
    float time = 0;                  // seconds into the state (speeds and the cycle offset applied)
    float normalizedTime = 0;        // time / the state's length, not wrapped: 1.5 is half-way into loop 2
    std::span<const BoneRest> rest;  // one per bone
    const Animator* animator = nullptr;  // for parameters that shape the pose
};

// A pose clip: writes the bones' deltas for a moment. `pose` starts as identities (one per bone);
// a clip leaves the bones it does not move alone. Must not allocate: it runs every frame.
using PoseFunction = std::function<void(const PoseContext& context, std::span<BoneDelta> pose)>;

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType type);

enum class AnimatorConditionMode : uint8_t {
    If,        // bool or trigger is set
    IfNot,     // bool is clear
    Greater,   // int or float above the threshold
    Less,      // int or float below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int not equal to the threshold
};

struct AnimatorConditionDef {
    std::string parameter{};
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateDef {
    std::string name{};
    PoseFunction pose{};  // empty: every bone at rest
    float length = 1;     // seconds of one cycle (normalized time 1); kept above 0
    float speed = 1;      // multiplies the animator's speed
};

struct AnimatorTransitionDef {
    std::string from{};  // empty: from any state
    std::string to{};
    std::vector<AnimatorConditionDef> conditions{};  // all must hold (none: only the exit time)
    float duration = 0.1f;                           // cross-fade seconds; 0 switches at once
    // At or above 0: also waits until the from state's normalized time reaches it. A transition
    // with neither conditions nor an exit time never fires.
    float exitTime = -1;
    // Any-state transitions only: whether it may fire while its target is already playing.
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float defaultValue = 0;  // floats as is, ints rounded, bools non-zero
    };
    struct Condition {
        int parameter = -1;
        AnimatorParameterType type = AnimatorParameterType::Float;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct State {
        std::string name;
        PoseFunction pose;
        float length = 1;
        float speed = 1;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float duration = 0.1f;
        float exitTime = -1;
        bool canTransitionToSelf = false;
    };

    explicit AnimatorController(std::string name = {});

    const std::string& name() const { return name_; }

    // A bone by path below the animated object ("" is the object itself, "Legs/Left" a
    // grandchild). Returns its index, the index into every pose.
    int AddBone(std::string path);
    // Returns the parameter's index; a name declared twice keeps its first declaration.
    int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    // Returns the state's index. The first state added is the default one.
    int AddState(AnimatorStateDef def);
    void SetDefaultState(std::string_view name);
    // False (one log line) when it names an unknown state or parameter, or a condition that does
    // not fit the parameter's type; such a transition is left out.
    bool AddTransition(AnimatorTransitionDef def);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    const std::vector<std::string>& bones() const { return bones_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    // Any-state transitions first, in the order added, then each state's own.
    const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
    const std::vector<Transition>& TransitionsFrom(int state) const;
    int defaultState() const { return defaultState_; }

private:
    std::string name_;
    std::vector<std::string> bones_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> anyState_;
    std::vector<std::vector<Transition>> fromState_;
    int defaultState_ = 0;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Pose helpers for clips.
namespace pose {
// A rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Turns the bone by `rotation` about `pivot` (both in its parent space): sets the delta so the
// bone swings around that point instead of its own origin. `rest` is the bone's rest.
void RotateAbout(BoneDelta& delta, const BoneRest& rest, const glm::quat& rotation, const glm::vec3& pivot);
// Blends two deltas (t = 0: a, t = 1: b).
BoneDelta Blend(const BoneDelta& a, const BoneDelta& b, float t);
}  // namespace pose

}  // namespace engine
