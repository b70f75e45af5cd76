// Routines and delayed calls on game time.
#include <gtest/gtest.h>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

class Runner : public Component {
public:
    int ticks = 0;
    bool finished = false;
    // Has no end of its own: it ticks after each wait until it is stopped or its object is
    // deactivated.
    Routine Tick(float every) {
        while (true) {
            co_await WaitForSeconds{every};
            ++ticks;
        }
    }
    Routine Child(int& out) {
        co_await NextFrame{};
        out = 7;
    }
    Routine Parent(int& out) {
        int v = 0;
        // v lives in this coroutine's frame, so Child can write to it in a later frame; Parent
        // resumes once Child has ended and gives 7 + 1 = 8.
        co_await Child(v);
        out = v + 1;
        finished = true;
    }
    // Takes a pointer because the caller's handle is assigned only once StartRoutine returns; the
    // first wait lets that happen before it is read.
    Routine StopSelf(RoutineHandle* self) {
        co_await NextFrame{};
        StopRoutine(*self);
        co_await NextFrame{};
        ticks = 999;  // never reached
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { r = CreateGameObject("r")->AddComponent<Runner>(); }
    void Seconds(float s) {
        // Rounds to whole frames: 1.01 s gives 60.6 + 0.5, cut to 61.
        int frames = static_cast<int>(s * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) rt.Frame(1.0f / 60);
    }
    Runtime rt;
    Runner* r = nullptr;
};

}  // namespace

TEST_F(RoutineTest, WaitsCountGameTimeAndFreezeAtScaleZero) {
    r->StartRoutine(r->Tick(0.5f));
    Seconds(1.01f);
    EXPECT_EQ(r->ticks, 2);
    Time::SetTimeScale(0);
    Seconds(2);
    EXPECT_EQ(r->ticks, 2);
    Time::SetTimeScale(1);
    Seconds(0.51f);
    EXPECT_EQ(r->ticks, 3);
}

TEST_F(RoutineTest, StopByHandleAndNestedRoutines) {
    RoutineHandle h = r->StartRoutine(r->Tick(0.1f));
    // Runs 21 frames, with ticks due near 0.1, 0.2 and 0.3 s.
    Seconds(0.35f);
    int at = r->ticks;
    EXPECT_EQ(at, 3);
    r->StopRoutine(h);
    EXPECT_FALSE(Routines::IsRunning(h));
    Seconds(1);
    EXPECT_EQ(r->ticks, at);

    int out = 0;
    r->StartRoutine(r->Parent(out));
    Seconds(0.1f);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(out, 8);
}

TEST_F(RoutineTest, StoppingItselfIsSafe) {
    RoutineHandle h;
    h = r->StartRoutine(r->StopSelf(&h));
    Seconds(0.2f);
    EXPECT_NE(r->ticks, 999);
    EXPECT_FALSE(Routines::IsRunning(h));
}

TEST_F(RoutineTest, WaitUntilAndDeactivationEndsRoutines) {
    bool flag = false;
    bool done = false;
    // The coroutine reaches flag and done through the lambda object, so that object has to outlive
    // it; a temporary lambda would not.
    auto routine = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        done = true;
    };
    r->StartRoutine(routine());
    Seconds(0.2f);
    EXPECT_FALSE(done);
    flag = true;
    Seconds(0.05f);
    EXPECT_TRUE(done);

    RoutineHandle h = r->StartRoutine(r->Tick(0.1f));
    // No frame runs before the check, so deactivation has to end the routine at once.
    r->gameObject()->SetActive(false);
    EXPECT_FALSE(Routines::IsRunning(h));
}

TEST_F(RoutineTest, InvokeFiresAfterDelayUnlessOwnerIsGone) {
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.5f);
    Seconds(0.4f);
    EXPECT_EQ(calls, 0);
    Seconds(0.2f);
    EXPECT_EQ(calls, 1);
    r->Invoke([&] { ++calls; }, 0.5f);
    // The second call is still pending here; the 60 frames that follow pass its 0.5 s, and calls
    // stays at 1.
    Destroy(r->gameObject());
    Seconds(1);
    EXPECT_EQ(calls, 1);
}
