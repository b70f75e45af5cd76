// runtime: one frame of the game, the same headless and in a window.
//
//   1. input events are delivered;
//   2. physics steps, as many as the accumulated game time asks for: FixedUpdate of every
//      component, the world step, then trigger enter / stay / exit;
//   3. first frames (Start) of components created since the last frame, in execution order;
//   4. Update of every component; routines and delayed calls; tweens; LateUpdate;
//   5. marked objects are destroyed, a requested scene load happens; the store commits the frame.
// Drawing (windowed runs) follows the frame and is not part of it.
#pragma once

#include <functional>

#include "engine/object/scene.h"

namespace engine {

class Runtime {
public:
    // The modules plug their per-frame work in here (the app wires them).
    struct Hooks {
        std::function<void()> input;                      // step 1
        std::function<void(float)> physicsStep;           // step 2, after FixedUpdate, per step
        std::function<void(float, float)> tweens;         // step 4 (game dt, real dt)
        std::function<void()> endOfFrame;                 // step 5, after destroys and loads
        std::function<void(float)> services;              // outside services (real dt)
    };

    Runtime();
    ~Runtime();

    Scene& scene() { return scene_; }
    Hooks& hooks() { return hooks_; }

    // Runs one frame of `seconds` real time.
    void Frame(float seconds);
    // Application quit: OnApplicationQuit everywhere, then the end-of-frame work once more.
    void Quit();

    // Physics steps allowed in one frame; the rest of a long frame is dropped, as engines do.
    int maxPhysicsSteps = 8;

private:
    Scene scene_;
    Hooks hooks_;
    double accumulator_ = 0;
};

}  // namespace engine
