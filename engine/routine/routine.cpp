/*
 * Keeps coroutines and delayed calls in one table of reusable slots and advances them from Update.
 * A co_await goes through await_transform, which records the wait in the coroutine's promise and
 * suspends; the scheduler later reads that promise to decide whether the wait is over. Start runs
 * a routine at once through Resume, Update does so on later frames, and a false result from Resume
 * tells the caller to release the slot. The table is shared without locks, so all calls belong on
 * one thread.
 */
#include "engine/routine/routine.h"

#include <cstdio>
#include <exception>

#include "engine/time/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Game code throws nothing of its own; an escaping exception is a programming error.
    std::fputs("routine: unhandled exception\n", stderr);
    std::terminate();
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    // The deadline is fixed when the wait begins: at time 10.0 a wait of 0.5 gives 10.5, and the
    // routine resumes in the first later Update that reaches it.
    resumeAt = Time::time() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    resumeAt = Time::unscaledTime() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = WaitKind::While;
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    wait = WaitKind::Child;
    // Takes the frame out of the awaited object. Its destructor runs once the parent continues and
    // would otherwise destroy a frame that Resume has already destroyed.
    child = nested.Release();
    return {};
}

namespace {

struct Entry {
    // Raised on each release, so handles from an earlier use of the slot no longer match.
    uint32_t generation = 1;
    bool live = false;
    bool running = false;      // inside Resume: destroying the frames now would pull the rug
    bool stopRequested = false;
    bool isTimer = false;
    bool realtime = false;
    ObjectId owner;
    // Frame of the last suspension, or of the Invoke call for a timer; Update passes over the
    // entry until the frame count exceeds it.
    uint64_t suspendFrame = 0;
    std::vector<Routine::Handle> stack;  // outermost first; the last one is resumed
    double fireAt = 0;
    std::function<void()> fn;
};

struct Scheduler {
    std::vector<Entry> entries = std::vector<Entry>(1);  // slot 0 is "no routine"
    std::vector<uint32_t> free;
    size_t liveCount = 0;

    uint32_t Acquire() {
        uint32_t slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            slot = static_cast<uint32_t>(entries.size());
            entries.emplace_back();
        }
        entries[slot].live = true;
        ++liveCount;
        return slot;
    }

    // Ends an entry and gives its slot back; no frame on its stack may be executing. Frames are
    // destroyed innermost first, since a nested coroutine may refer to data in its parent's frame.
    // A handle with slot 3 and generation 1 stops matching here, because the slot moves on to
    // generation 2.
    void Release(uint32_t slot) {
        Entry& e = entries[slot];
        for (auto it = e.stack.rbegin(); it != e.stack.rend(); ++it) it->destroy();
        e.stack.clear();
        e.fn = nullptr;
        e.live = false;
        e.running = false;
        e.stopRequested = false;
        e.isTimer = false;
        ++e.generation;
        --liveCount;
        free.push_back(slot);
    }

    // Runs the innermost frame until it waits; a finished nested routine hands control back to its
    // parent in the same call. Returns false when the whole routine has ended.
    bool Resume(uint32_t slot) {
        entries[slot].running = true;
        while (true) {
            Entry& e = entries[slot];
            if (e.stopRequested || e.stack.empty()) break;
            Routine::Handle h = e.stack.back();
            h.promise().wait = Routine::WaitKind::None;
            h.resume();
            Entry& after = entries[slot];  // entries may have grown during resume
            // Tested before done(), so the frames stay on the stack for Release, which the caller
            // runs after a false result.
            if (after.stopRequested) break;
            if (h.done()) {
                h.destroy();
                after.stack.pop_back();
                continue;
            }
            auto& p = h.promise();
            // Entering a nested routine costs no frame: when A awaits B the stack goes from A to
            // A, B and the loop resumes B; when B ends it is popped and A continues. An empty
            // Routine pushes nothing, so the parent carries on directly.
            if (p.wait == Routine::WaitKind::Child) {
                Routine::Handle c = std::exchange(p.child, {});
                if (c) after.stack.push_back(c);
                continue;
            }
            after.suspendFrame = Time::frameCount();
            after.running = false;
            return true;
        }
        entries[slot].running = false;
        return false;
    }

    // Looks at the innermost frame alone, as its parents are waiting for it. An empty condition
    // counts as met, because calling an empty std::function throws. NextFrame falls to the default
    // case: the suspendFrame test in Update has already made it wait.
    bool Due(Entry& e) {
        auto& p = e.stack.back().promise();
        switch (p.wait) {
            case Routine::WaitKind::Seconds: return Time::time() >= p.resumeAt;
            case Routine::WaitKind::Realtime: return Time::unscaledTime() >= p.resumeAt;
            case Routine::WaitKind::Until: return !p.condition || p.condition();
            case Routine::WaitKind::While: return !p.condition || !p.condition();
            default: return true;
        }
    }
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

}  // namespace

RoutineHandle Routines::Start(ObjectId owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& s = S();
    uint32_t slot = s.Acquire();
    Entry& e = s.entries[slot];
    e.owner = owner;
    e.stack.push_back(h);
    // Copied before Resume, which may grow the vector and leave e dangling. If the routine
    // finishes in that call, the handle returned is already stale.
    RoutineHandle handle{slot, e.generation};
    if (!s.Resume(slot)) s.Release(slot);
    return handle;
}

void Routines::Stop(RoutineHandle handle) {
    auto& s = S();
    if (handle.slot == 0 || handle.slot >= s.entries.size()) return;
    Entry& e = s.entries[handle.slot];
    if (!e.live || e.generation != handle.generation) return;
    if (e.running) {
        e.stopRequested = true;
    } else {
        s.Release(handle.slot);
    }
}

void Routines::StopAll(ObjectId owner) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        // Delayed calls of the same owner are left alone here; CancelInvokes ends those.
        if (!e.live || e.isTimer || !(e.owner == owner)) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            s.Release(i);
        }
    }
}

bool Routines::IsRunning(RoutineHandle handle) {
    auto& s = S();
    if (handle.slot == 0 || handle.slot >= s.entries.size()) return false;
    const Entry& e = s.entries[handle.slot];
    // A routine that has stopped itself reports false at once, though its frames live until it
    // next suspends.
    return e.live && e.generation == handle.generation && !e.stopRequested;
}

// Includes delayed calls that have not fired yet.
size_t Routines::RunningCount() { return S().liveCount; }

RoutineHandle Routines::Invoke(ObjectId owner, float delay, std::function<void()> fn, bool realtime) {
    auto& s = S();
    uint32_t slot = s.Acquire();
    Entry& e = s.entries[slot];
    e.isTimer = true;
    e.realtime = realtime;
    e.owner = owner;
    e.fireAt = (realtime ? Time::unscaledTime() : Time::time()) + delay;
    // Even a delay of 0 therefore fires in a later frame, not in the current one.
    e.suspendFrame = Time::frameCount();
    e.fn = std::move(fn);
    return RoutineHandle{slot, e.generation};
}

void Routines::CancelInvokes(ObjectId owner) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        if (e.live && e.isTimer && e.owner == owner && !e.running) s.Release(i);
    }
}

void Routines::Update() {
    auto& s = S();
    const uint64_t frame = Time::frameCount();
    // Routines first, then delayed calls. Entries started during this pass wait for a later frame.
    const size_t count = s.entries.size();
    for (uint32_t i = 1; i < count; ++i) {
        Entry& e = s.entries[i];
        if (!e.live || e.isTimer || e.running) continue;
        if (e.stopRequested) {
            s.Release(i);
            continue;
        }
        // The count bound leaves out slots appended during this pass. A routine started into a
        // reused lower slot is held back here, because its suspendFrame equals the current frame.
        if (e.suspendFrame >= frame || e.stack.empty()) continue;
        if (!s.Due(e)) continue;
        if (!s.Resume(i)) s.Release(i);
    }
    for (uint32_t i = 1; i < count; ++i) {
        Entry& e = s.entries[i];
        if (!e.live || !e.isTimer || e.running) continue;
        if (e.suspendFrame >= frame) continue;
        double now = e.realtime ? Time::unscaledTime() : Time::time();
        if (now < e.fireAt) continue;
        // While this is set, Stop and CancelInvokes called from fn leave the slot alone, so it is
        // released once, after fn returns.
        e.running = true;
        // Moved to a local so that entries added by fn can reallocate the vector without
        // disturbing the callable being run.
        std::function<void()> fn = std::move(e.fn);
        fn();
        s.Release(i);
    }
}

void Routines::Clear() {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.size(); ++i) {
        // A running entry is passed over, because destroying a coroutine that is not suspended is
        // undefined behaviour.
        if (s.entries[i].live && !s.entries[i].running) s.Release(i);
    }
}

}  // namespace engine
