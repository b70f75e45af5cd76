/*
 * Drives one frame by calling the clock, the scene, the routine scheduler and the optional hooks
 * in a fixed order. Unused game time carries over in accumulator_, so physics advances in equal
 * steps whatever the frame length.
 */
#include "engine/runtime/runtime.h"

#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace engine {

Runtime::Runtime() { Time::Reset(); }

Runtime::~Runtime() = default;

void Runtime::Frame(float seconds) {
    Time::BeginFrame(seconds);
    if (hooks_.input) hooks_.input();

    accumulator_ += Time::deltaTime();
    const float step = Time::fixedDeltaTime();
    int steps = 0;
    // The tolerance lets a step run when rounding leaves the accumulator just short of it.
    while (accumulator_ >= step - 1e-7 && steps < maxPhysicsSteps) {
        Time::SetInFixedStep(true);
        scene_.RunFixedUpdates();
        if (hooks_.physicsStep) hooks_.physicsStep(step);
        Time::SetInFixedStep(false);
        accumulator_ -= step;
        ++steps;
    }
    // With a step of 0.02 and 0.5 accumulated, 8 steps leave 0.34, which is discarded so that
    // later frames do not keep catching up.
    if (steps == maxPhysicsSteps && accumulator_ > step) accumulator_ = 0;

    scene_.RunStarts();
    scene_.RunUpdates();
    Routines::Update();
    if (hooks_.tweens) hooks_.tweens(Time::deltaTime(), Time::unscaledDeltaTime());
    scene_.RunLateUpdates();

    scene_.EndOfFrame();
    if (hooks_.endOfFrame) hooks_.endOfFrame();
    if (hooks_.services) hooks_.services(Time::unscaledDeltaTime());
}

void Runtime::Quit() {
    scene_.Quit();
    if (hooks_.endOfFrame) hooks_.endOfFrame();
}

}  // namespace engine
