/*
 * Checks the way from injected events to what the game reads each frame. Pointer and key events
 * wait until Dispatch, which folds them into one state per finger or key and tells the listeners:
 * onFingerUpdate for a finger that is down, onFingerInactive for one that was lifted. Time has to
 * be advanced before Dispatch for a finger to age. Input, Time and the log's once-only keys are
 * static, so the fixture resets them before each test.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/debug/log.h"
#include "engine/time/time.h"

// Counts heap allocations so a test can show a steady-state dispatch makes none.
namespace {
// Counts for the whole program, so a test compares two readings and does not look at the total.
std::atomic<long> g_allocations{0};
}
// Out of line, so the compiler does not pair the library's new with free() and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so at least one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form has to be replaced too, so that memory from malloc above goes back through free
// whichever form the compiler calls.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Time::Reset();
        // A warning given once per key would otherwise stay silent in a later test that counts it.
        Log::ResetOnceKeys();
        // The finger is copied, because a test looks at it after the dispatch has ended.
        Input::onFingerUpdate.Subscribe([this](const Finger& f) { updates.push_back(f); });
        Input::onFingerInactive.Subscribe([this](const Finger& f) { inactive.push_back(f); });
    }
    void TearDown() override { Input::Reset(); }

    // One game frame. The lists are emptied first, so they hold the events of the latest frame
    // only, and time moves before the dispatch.
    void Frame(float dt = 0.02f) {
        updates.clear();
        inactive.clear();
        Time::BeginFrame(dt);
        Input::Dispatch();
    }

    std::vector<Finger> updates;
    std::vector<Finger> inactive;
};

TEST_F(InputTest, FingerLifecycleFromDownToInactive) {
    Input::InjectPointer(1, FingerPhase::Down, 100, 200);
    Input::InjectPointer(1, FingerPhase::Move, 130, 190);
    Frame();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].index, 1);
    EXPECT_TRUE(updates[0].began);
    EXPECT_TRUE(updates[0].isDown);
    // Measured from where it went down, not from zero.
    EXPECT_EQ(updates[0].screenDelta, glm::vec2(30, -10));
    EXPECT_EQ(updates[0].startScreenPosition, glm::vec2(100, 200));
    // The frame's time step is not added on the frame the finger goes down; age starts counting on
    // the next one.
    EXPECT_EQ(updates[0].age, 0.f);
    EXPECT_EQ(Input::touchCount(), 1);

    Frame(0.02f);  // held still: still an update, with no movement
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FALSE(updates[0].began);
    EXPECT_EQ(updates[0].screenDelta, glm::vec2(0));
    EXPECT_FLOAT_EQ(updates[0].age, 0.02f);

    // The move and the lift merge into one inactive event with no update. Its delta runs from the
    // last dispatched position: 150 - 130 = 20.
    Input::InjectPointer(1, FingerPhase::Move, 140, 190);
    Input::InjectPointer(1, FingerPhase::Up, 150, 190);
    Frame();
    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_TRUE(inactive[0].ended);
    EXPECT_FALSE(inactive[0].isDown);
    EXPECT_EQ(inactive[0].screenDelta, glm::vec2(20, 0));
    EXPECT_EQ(Input::touchCount(), 0);
    ASSERT_NE(Input::GetFinger(1), nullptr);  // still readable on its last frame

    Frame();
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(inactive.empty());
    EXPECT_EQ(Input::GetFinger(1), nullptr);
}

// The delta is scaled by reference density over screen density. A move of 40 pixels at 400 dpi
// gives 20 and at 100 dpi gives 80, while screenDelta stays 40.
TEST_F(InputTest, ScaledDeltaIsMeasuredAtTheReferenceDensity) {
    struct Case {
        float dpi;
        float scaledDx;
    };
    for (const Case c : {Case{Input::kReferenceDpi, 40.f}, Case{400.f, 20.f}, Case{100.f, 80.f}}) {
        Input::SetScreenDpi(c.dpi);
        Input::InjectPointer(2, FingerPhase::Down, 0, 0);
        Input::InjectPointer(2, FingerPhase::Move, 40, 0);
        Frame();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_FLOAT_EQ(updates[0].scaledDelta.x, c.scaledDx) << c.dpi;
        EXPECT_FLOAT_EQ(updates[0].screenDelta.x, 40.f);
        // The finger is lifted so that the next case starts a fresh touch and its delta is again
        // measured from 0.
        Input::InjectPointer(2, FingerPhase::Up, 40, 0);
        Frame();
    }
}

TEST_F(InputTest, BadScreenValuesAreRefusedWithALogLine) {
    Log::Capture capture;
    Input::SetScreenDpi(0);
    Input::SetScreenDpi(-3);
    Input::SetScreenSize(0, 100);
    EXPECT_EQ(Input::screenDpi(), Input::kReferenceDpi);
    EXPECT_EQ(Input::screenSize(), glm::ivec2(540, 960));
    // Both bad densities are reported, so this warning is not limited to one per run.
    EXPECT_EQ(capture.Count(LogLevel::Warn), 3u);
    Input::SetScreenSize(1080, 1920);
    // Window y counts down from the top and screen y up from the bottom: 1920 - 20 = 1900.
    EXPECT_EQ(Input::WindowToScreen(10, 20), glm::vec2(10, 1900));
}

TEST_F(InputTest, StrayMovesLiftsAndRepeatedDownsAreHarmless) {
    Input::InjectPointer(0, FingerPhase::Move, 5, 5);  // a hovering mouse
    Input::InjectPointer(0, FingerPhase::Up, 5, 5);
    Frame();
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(inactive.empty());

    Input::InjectPointer(3, FingerPhase::Down, 10, 10);
    // A second Down for a finger already down only moves it: one update follows, at the new
    // position.
    Input::InjectPointer(3, FingerPhase::Down, 12, 10);
    Frame();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].screenPosition, glm::vec2(12, 10));
}

TEST_F(InputTest, SeveralFingersEachGetTheirOwnEvents) {
    Input::InjectPointer(1, FingerPhase::Down, 10, 10);
    Input::InjectPointer(2, FingerPhase::Down, 50, 10);
    Frame();
    // The events come in the opposite order to the touches, so each must be matched by finger
    // index.
    Input::InjectPointer(2, FingerPhase::Move, 60, 10);
    Input::InjectPointer(1, FingerPhase::Up, 10, 10);
    Frame();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].index, 2);
    EXPECT_EQ(updates[0].screenDelta.x, 10.f);
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0].index, 1);
    EXPECT_EQ(Input::touchCount(), 1);
}

// Lifted and touched again between two frames: the old touch ends, a new one begins.
TEST_F(InputTest, RetouchWithinOneFrameEndsOneTouchAndBeginsAnother) {
    Input::InjectPointer(1, FingerPhase::Down, 10, 10);
    Frame();
    Input::InjectPointer(1, FingerPhase::Up, 10, 10);
    Input::InjectPointer(1, FingerPhase::Down, 300, 10);
    Frame();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].began);
    // The new touch is measured from its own landing point; carrying on from the old one would
    // give 290.
    EXPECT_EQ(updates[0].screenDelta, glm::vec2(0));
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0].screenPosition, glm::vec2(10, 10));
    Frame();
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_TRUE(inactive.empty());
}

TEST_F(InputTest, FingersBeyondTheTableAreIgnoredWithOneWarning) {
    Log::Capture capture;
    // Three fingers too many share a single warning.
    for (int id = 0; id < Input::kMaxFingers + 3; ++id) Input::InjectPointer(id, FingerPhase::Down, 1, 1);
    Frame();
    EXPECT_EQ(updates.size(), static_cast<size_t>(Input::kMaxFingers));
    EXPECT_EQ(capture.Count(LogLevel::Warn), 1u);
}

TEST_F(InputTest, ListenersMayChangeSubscriptionsAndInjectWhileDispatching) {
    int extra = 0;
    SubscriptionToken self = 0;
    self = Input::onFingerUpdate.Subscribe([&](const Finger&) {
        // The listener goes on using its captures after unsubscribing itself, so the dispatch has
        // to keep it alive until the call returns.
        Input::onFingerUpdate.Unsubscribe(self);
        Input::onFingerUpdate.Subscribe([&](const Finger&) { ++extra; });
        Input::InjectPointer(9, FingerPhase::Down, 0, 0);  // shows up next frame
    });
    Input::InjectPointer(1, FingerPhase::Down, 0, 0);
    Frame();
    EXPECT_EQ(updates.size(), 1u);
    // A listener added during a dispatch is not called in that same dispatch.
    EXPECT_EQ(extra, 0);
    Frame();
    EXPECT_EQ(updates.size(), 2u);
    // By now fingers 1 and 9 are both down, and the new listener is called once for each.
    EXPECT_EQ(extra, 2);
    EXPECT_NE(Input::GetFinger(9), nullptr);
}

TEST_F(InputTest, SteadyStateDispatchAllocatesNothing) {
    Input::Reset();  // the fixture's listeners record into growing vectors
    int reads = 0;
    Input::onFingerUpdate.Subscribe([&](const Finger& f) { reads += f.isDown; });
    Input::InjectPointer(1, FingerPhase::Down, 0, 0);
    Input::InjectPointer(2, FingerPhase::Down, 9, 0);
    Input::InjectKey(Key::Space, true);
    // The first frame runs before the count starts, so any one-time allocation is left out of the
    // measurement.
    Frame();
    const long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        Input::InjectPointer(1, FingerPhase::Move, static_cast<float>(i), 0);
        Time::BeginFrame(0.016f);
        Input::Dispatch();
    }
    Input::InjectPointer(2, FingerPhase::Up, 9, 0);
    Input::Dispatch();
    EXPECT_EQ(g_allocations.load() - before, 0);
    // Two fingers on the first frame, two on each of the 100 in the loop, and on the last only
    // finger 1, since finger 2 went inactive.
    EXPECT_EQ(reads, 2 + 200 + 1);
}

// --- keys ---

TEST_F(InputTest, KeyDownHeldAndUpFollowTheFrames) {
    Input::InjectKey(Key::F, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::F));
    EXPECT_TRUE(Input::GetKey(Key::F));
    EXPECT_FALSE(Input::GetKeyUp(Key::F));
    // A repeated press from a held key must not count as a new one: GetKeyDown stays false on the
    // next frame while GetKey stays true.
    Input::InjectKey(Key::F, true);  // auto-repeat
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::F));
    EXPECT_TRUE(Input::GetKey("F"));
    Input::InjectKey("f", false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::F));
    EXPECT_FALSE(Input::GetKey(Key::F));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::F));
}

// Comparing only the key's state at the end of each frame would miss this tap, so the press and
// the release must each be remembered until the dispatch.
TEST_F(InputTest, AKeyTappedBetweenFramesStillReadsAsPressed) {
    Input::InjectKey(Key::Escape, true);
    Input::InjectKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST(KeyNamesTest, WindowNamesAndAliasesMapToKeys) {
    const std::vector<std::pair<std::string_view, Key>> names = {
        {"F", Key::F},
        {"f", Key::F},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"Backquote", Key::Backquote},
        {"`", Key::Backquote},
        {"0", Key::Digit0},
        {"Left Shift", Key::LeftShift},
        {"Return", Key::Return},
        {"F12", Key::F12},
        {"", Key::Unknown},
        {"Fx", Key::Unknown},
    };
    for (const auto& [name, key] : names) EXPECT_EQ(KeyFromName(name), key) << name;
    // Going from key to name and back fails if two keys share a name, because the name can lead to
    // only one of them.
    for (size_t i = 1; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
}

TEST_F(InputTest, UnknownKeyNameIsIgnoredAndReportedOnce) {
    Log::Capture capture;
    Input::InjectKey("Hyper", true);
    Input::InjectKey("Hyper", false);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("Hyper"));
    // One warning covers both injections and the query by the same unknown name.
    EXPECT_EQ(capture.Count(LogLevel::Warn), 1u);
}

}  // namespace
}  // namespace engine
