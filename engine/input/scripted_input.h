// input/scripted_input: input from a script, frame by frame, as an automated run or a replay
// gives it. One finger: Drag(dx, n) holds it down (at the screen's centre when it was up) and moves
// it dx pixels sideways, dx/n per frame for n frames; Release() lifts it. Steps run one after
// another, each starting on the frame after the previous one ended; between steps a held finger
// stays where it is (and still gets its finger update every frame). Key presses run beside the
// finger steps: the key goes down on the next frame and up on the one after.
//
// Call Step() once per frame, before Input::Dispatch(): it injects that frame's events.
#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptedInput {
public:
    // The pointer id the script's finger uses (the window uses 0 for the mouse, 1... for fingers).
    explicit ScriptedInput(int pointerId = 1);

    // Queues a drag of dx pixels over `frames` frames (fewer than 1 frame counts as 1).
    void Drag(float dx, int frames);
    // Queues lifting the finger (nothing happens if it is up by then).
    void Release();
    // Queues a key press.
    void PressKey(Key key);
    // By name; an unknown name is refused with a log line. Returns whether it was queued.
    bool PressKey(std::string_view name);

    // Injects this frame's events.
    void Step();

    // Nothing queued, no step in progress, no key still to come up.
    bool idle() const { return steps_.empty() && keys_.empty(); }
    bool fingerDown() const { return down_; }
    glm::vec2 position() const { return position_; }
    int pointerId() const { return pointerId_; }
    // Drops what is queued; a held finger is lifted on the next Step.
    void Clear();

private:
    struct FingerStep {
        bool release = false;
        float dx = 0;
        int frames = 1;
        int done = 0;      // frames of this drag already run
        float startX = 0;  // x where this drag started
    };
    struct KeyPress {
        Key key;
        bool injectedDown = false;
    };

    int pointerId_;
    std::deque<FingerStep> steps_;
    std::vector<KeyPress> keys_;
    glm::vec2 position_{0};
    bool down_ = false;
    bool liftOnNextStep_ = false;
};

}  // namespace engine
