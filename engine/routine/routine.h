// routine: resumable routines (C++20 coroutines) and delayed calls, run by the frame loop.
//
//   Routine Blink(...) { while (true) { co_await WaitForSeconds{0.5f}; ... } }
//   handle = component->StartRoutine(Blink(...));
//
// A started routine runs at once up to its first wait. Waits resume in a later frame, after the
// frame's per-frame calls: WaitForSeconds counts game time (a time scale of 0 holds it),
// WaitForSecondsRealtime counts real time, NextFrame waits one frame, WaitUntil / WaitWhile poll a
// condition once a frame, and `co_await OtherRoutine()` runs a nested routine to its end.
// Every routine has an owner (a component's id); it ends when the owner is disabled, deactivated or
// destroyed. Stopping a routine from inside itself is safe: it ends at its next wait.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/ref/ref.h"

namespace engine {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, Until, While, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(Routine&& nested);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Names one started routine. Stale handles (the routine ended) are harmless.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// The scheduler of all routines and delayed calls. The frame loop calls Update() once per frame.
class Routines {
public:
    static RoutineHandle Start(ObjectId owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(ObjectId owner);
    static bool IsRunning(RoutineHandle handle);
    static size_t RunningCount();

    // Calls fn after `delay` seconds of game time (or real time), unless the owner goes away first.
    static RoutineHandle Invoke(ObjectId owner, float delay, std::function<void()> fn, bool realtime = false);
    static void CancelInvokes(ObjectId owner);

    // Resumes every routine whose wait is over, then fires due delayed calls.
    static void Update();
    // Ends everything (scene teardown, tests).
    static void Clear();
};

}  // namespace engine
