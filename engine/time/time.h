// time: the game clock. Scaled time drives gameplay, routines and tweens (a time scale of 0
// freezes them, as while a rewarded ad is open); unscaled time is the wall-clock frame time.
// The fixed step is the length of one physics step. Headless runs use a fixed frame time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time since the last frame (scaled).
    static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
    // Seconds of real time since the last frame.
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    // Game time since start, in seconds (scaled, summed frame by frame).
    static double time() { return s_.time; }
    static double unscaledTime() { return s_.unscaledTime; }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    // Length of one physics step in seconds (0.02 by default).
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { s_.fixedDeltaTime = step > 0 ? step : 0.02f; }
    static uint64_t frameCount() { return s_.frameCount; }
    // True while the physics steps of a frame run (deltaTime then reads the fixed step).
    static bool inFixedStep() { return s_.inFixedStep; }

    // Engine side: begin a frame of the given real length.
    static void BeginFrame(float unscaledSeconds);
    static void SetInFixedStep(bool on) { s_.inFixedStep = on; }
    static void Reset();

private:
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State s_;
};

}  // namespace engine
