// NumberAnimator: the animation state machine of one number figure — the body a digit stands on —
// with the states the game asks for by name and a procedural pose for each, so the numbers run,
// dance and fall without authored clips.
//
// States: "idle", "sprint" (the player's run), "run2" (an enemy running at the player),
// "victory1" (jumping for joy), "idle3_dance1" (swaying). The integer "randomN" picks a variant:
// 2 is the fall (the figure topples back and stays down). "Speed" (float) scales the run's bob
// for the joystick modes; "Die" and "Recover" are the death state's triggers (fall and stand up).
// Other parameters are kept (bools, ints, floats, triggers) so any state machine user can set them.
//
// The pose is an offset over the figure's resting local placement, taken when the component
// awakes; a switch with CrossFade blends from the old pose. Nothing is allocated per frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace Halvex::Scripts::Main {

class NumberAnimator : public engine::Component {
public:
    enum class State : uint8_t { Idle, Sprint, Run2, Victory1, Idle3Dance1 };

    // Playback speed of every pose.
    float speed = 1;

    void Awake() override;
    void Update() override;

    // Switches to a state at once / blending over `seconds`. An unknown name is logged once.
    void Play(std::string_view state);
    void CrossFade(std::string_view state, float seconds);
    State state() const { return state_; }
    std::string_view stateName() const;

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // A trigger set and not yet used up.
    bool IsTriggerSet(std::string_view name) const;

    // True while the fall pose is on ("randomN" 2 or the "Die" trigger).
    bool fallen() const { return fallen_; }

    static bool StateFromName(std::string_view name, State& out);

private:
    struct Param {
        std::string name;
        float value = 0;
    };
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    Param& Touch(std::string_view name);
    void Pose(State s, float t, engine::Vec3& offset, engine::Vec3& euler) const;
    void Switch(State s, float fade);

    State state_ = State::Idle;
    State previous_ = State::Idle;
    float time_ = 0;
    float fade_ = 0, fadeTime_ = 0;
    float phase_ = 0;
    float fallAmount_ = 0;
    bool fallen_ = false;
    engine::Vec3 restPosition_{0};
    engine::Quat restRotation_{1, 0, 0, 0};
    std::vector<Param> params_;
};

}  // namespace Halvex::Scripts::Main
