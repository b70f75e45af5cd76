/*
 * Runs scripted drags, releases and key presses through simulated frames and checks what the input
 * system reports. A test queues steps first, then calls Frame(), which empties the recorded
 * events, advances time, lets the script inject and finally dispatches, so assertions read the
 * last frame alone. Input and Time are reached through static calls and their state outlives a
 * single test, so the fixture resets both before each one.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/debug/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Time::Reset();
        // Puts the centre at (270, 480), where the drag tests expect a new finger to start.
        Input::SetScreenSize(540, 960);
        Input::onFingerUpdate.Subscribe([this](const Finger& f) { updates.push_back(f); });
        Input::onFingerInactive.Subscribe([this](const Finger& f) { inactive.push_back(f); });
    }
    void TearDown() override { Input::Reset(); }

    // One frame as the frame loop runs it: the script injects, then input dispatches.
    void Frame() {
        updates.clear();
        inactive.clear();
        Time::BeginFrame(1.f / 60);
        script.Step();
        Input::Dispatch();
    }

    ScriptedInput script;
    std::vector<Finger> updates;
    std::vector<Finger> inactive;
};

TEST_F(ScriptedInputTest, DragSpreadsItsPixelsEvenlyAndAddsUpExactly) {
    script.Drag(100, 4);
    float total = 0;
    for (int i = 0; i < 4; ++i) {
        Frame();
        // Ends the test on failure, because the lines below index updates[0].
        ASSERT_EQ(updates.size(), 1u) << i;
        EXPECT_FLOAT_EQ(updates[0].screenDelta.x, 25.f);
        EXPECT_EQ(updates[0].screenDelta.y, 0.f);
        EXPECT_EQ(updates[0].began, i == 0);
        EXPECT_EQ(updates[0].index, script.pointerId());
        total += updates[0].screenDelta.x;
    }
    EXPECT_FLOAT_EQ(total, 100.f);
    EXPECT_EQ(updates[0].startScreenPosition, glm::vec2(270, 480));  // the screen's centre
    EXPECT_TRUE(script.idle());
    // Held after the drag: updates keep coming, without movement.
    Frame();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].screenDelta.x, 0.f);
}

TEST_F(ScriptedInputTest, UnevenDragsStillAddUpToTheirTotal) {
    script.Drag(-100, 3);
    script.Drag(7, 1);
    float total = 0;
    for (int i = 0; i < 4; ++i) {
        Frame();
        // at() throws if a frame brought no update, where [] would read past the end. A step of
        // -100/3 has no exact float value, hence the tolerances below.
        total += updates.at(0).screenDelta.x;
    }
    EXPECT_NEAR(total, -93.f, 1e-3f);
    EXPECT_NEAR(script.position().x, 270.f - 93.f, 1e-3f);
}

TEST_F(ScriptedInputTest, StepsRunInOrderAndReleaseLiftsTheFinger) {
    script.Drag(30, 2);
    script.Release();
    script.Drag(-10, 0);  // fewer than one frame counts as one
    std::vector<float> dx;
    std::vector<int> lifts;
    for (int i = 0; i < 5; ++i) {
        Frame();
        // -999 marks a frame without an update, which keeps a lifted finger apart from one held
        // still at 0.
        dx.push_back(updates.empty() ? -999.f : updates[0].screenDelta.x);
        lifts.push_back(static_cast<int>(inactive.size()));
    }
    // Frames 1 and 2 move 30/2 = 15 each, frame 3 only lifts, frame 4 makes the whole -10 move,
    // and frame 5 holds.
    EXPECT_EQ(dx, (std::vector<float>{15, 15, -999, -10, 0}));
    EXPECT_EQ(lifts, (std::vector<int>{0, 0, 1, 0, 0}));
    // The second drag went down afresh at the centre.
    EXPECT_EQ(Input::GetFinger(script.pointerId())->startScreenPosition, glm::vec2(270, 480));
}

TEST_F(ScriptedInputTest, ReleaseWithoutAFingerAndClearAreHarmless) {
    script.Release();
    Frame();
    EXPECT_TRUE(inactive.empty());
    script.Drag(10, 5);
    Frame();
    // Cuts the drag off after one of its five frames; the lift shows up in the next frame's
    // dispatch.
    script.Clear();
    Frame();
    EXPECT_EQ(inactive.size(), 1u);
    EXPECT_FALSE(script.fingerDown());
    EXPECT_TRUE(script.idle());
}

TEST_F(ScriptedInputTest, KeyPressGoesDownThenUpOnTheNextFrameAlongsideADrag) {
    script.Drag(60, 3);
    EXPECT_TRUE(script.PressKey("F"));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::F));
    EXPECT_EQ(updates.size(), 1u);  // the key does not hold the drag up
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::F));
    EXPECT_TRUE(Input::GetKeyUp(Key::F));
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::F));

    Log::Capture capture;
    EXPECT_FALSE(script.PressKey("NoSuchKey"));
    EXPECT_EQ(capture.Count(LogLevel::Warn), 1u);
}

}  // namespace
}  // namespace engine
