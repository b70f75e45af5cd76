// The window's side of input and the frame loop: SDL events become plain callbacks (one pointer
// kind per gesture, fingers numbered in touch order, focus and quit reported once), the loop skips
// the game while unfocused and ends on close. Window tests need an X display; the argument
// parsing does not.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/debug/log.h"
#include "engine/window/window.h"

namespace engine {
namespace {

// Feeds ParseSize good and bad text, then runs ParseWindowArgs on one command line that is valid
// and one that is broken. Either case of the letter x separates the sides. A missing side, a minus
// sign or trailing text is rejected, and so are well-formed sizes that are too small (5x5) or too
// large (99999x100).
TEST(WindowArgs, SizesAndFlagsParseBadValuesKeepDefaults) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"540", false, 0, 0},
                 {"x960", false, 0, 0},       {"540x", false, 0, 0},           {"5x5", false, 0, 0},
                 {"-540x960", false, 0, 0},   {"540x960junk", false, 0, 0},    {"99999x100", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ParseSize(c.text, w, h), c.ok) << c.text;
        // The zeros in the rejected rows are only fillers: what a failed parse leaves in w and h
        // is not checked.
        if (c.ok) {
            EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(c.w, c.h)) << c.text;
        }
    }
    {
        WindowDef def;
        const char* argv[] = {"digitdash", "--size",  "720x1280", "--fullscreen", "--fps",
                              "30",        "--vsync", "0",        "--autopilot"};
        // The count must match the array: the program name plus eight arguments.
        ParseWindowArgs(9, argv, def);
        EXPECT_EQ(def.width, 720);
        EXPECT_EQ(def.height, 1280);
        EXPECT_TRUE(def.fullscreen);
        EXPECT_EQ(def.targetFrameRate, 30);
        EXPECT_EQ(def.vSyncCount, 0);
    }
    Log::Capture capture;
    WindowDef def;
    // Three mistakes, one warning each: a size that is not a size, a rate that is not a number,
    // and a --vsync with nothing after it. The values expected below are the WindowDef defaults,
    // so a bad option must leave its field untouched.
    const char* bad[] = {"digitdash", "--size", "big", "--fps", "fast", "--vsync"};
    ParseWindowArgs(6, bad, def);
    EXPECT_EQ(def.width, 540);
    EXPECT_EQ(def.height, 960);
    EXPECT_EQ(def.targetFrameRate, 60);
    EXPECT_EQ(def.vSyncCount, 1);
    EXPECT_EQ(capture.Count(LogLevel::Warn), 3u);
}

// Keeps callbacks in arrival order so a test can compare whole sequences. Quits are counted rather
// than flagged, so a second report would show.
struct Recorder : WindowListener {
    std::vector<WindowPointerEvent> pointers;
    std::vector<std::string> keys;
    std::vector<bool> focus;
    int quits = 0;
    void OnPointer(const WindowPointerEvent& e) override { pointers.push_back(e); }
    void OnKey(const WindowKeyEvent& e) override {
        keys.push_back(std::string(e.name) + (e.down ? " down" : " up"));
    }
    void OnFocusChanged(bool f) override { focus.push_back(f); }
    void OnQuit() override { ++quits; }
};

// Gives each test its own hidden 200 x 300 window with a Recorder as listener. The helpers only
// put events on SDL's queue; the recorder sees them once the test calls PumpEvents or
// RunFrameLoop.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, so no test
        // touches a null window.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        WindowDef def;
        def.width = 200;
        def.height = 300;
        def.hidden = true;
        def.vSyncCount = 0;
        window = Window::Open(def);
        ASSERT_TRUE(window);
        window->SetListener(&rec);
        // Opening a window can queue events of its own. They are pumped in first, because the
        // flush drops only what is already queued; left there, they would upset the exact counts
        // in the tests.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL_Event is a union, so only the member matching the type is filled: motion uses `state`
    // and ignores `button`, while button events do the reverse. SDL_PushEvent copies the event, so
    // the local may go out of scope.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 state = SDL_BUTTON_LMASK) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->windowId();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = state;
        } else {
            e.button.windowID = window->windowId();
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse helper's
    // window coordinates.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->windowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<Window> window;
    Recorder rec;
};

TEST_F(WindowTest, MouseDragsBecomePointerZeroInDrawablePixels) {
    Mouse(SDL_MOUSEMOTION, 10, 10, 0, 0);  // hovering: not a pointer event
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    Mouse(SDL_MOUSEMOTION, 60, 120);
    Mouse(SDL_MOUSEBUTTONDOWN, 60, 120, SDL_BUTTON_RIGHT);  // other buttons are not fingers
    Mouse(SDL_MOUSEBUTTONUP, 70, 130);
    // Five events went in and three come out: the hover and the right button are dropped. True
    // means that nothing asked the window to close.
    EXPECT_TRUE(window->PumpEvents());
    ASSERT_EQ(rec.pointers.size(), 3u);
    EXPECT_EQ(rec.pointers[0].phase, WindowPointerPhase::Down);
    EXPECT_EQ(rec.pointers[1].phase, WindowPointerPhase::Move);
    EXPECT_EQ(rec.pointers[2].phase, WindowPointerPhase::Up);
    for (const auto& p : rec.pointers) EXPECT_EQ(p.id, 0);
    // Mouse events arrive in window units but are reported in drawable pixels. If the drawable
    // were 400 wide, sx would be 2 and x = 60 would be reported as 120.
    const float sx = static_cast<float>(window->width()) / 200,
                sy = static_cast<float>(window->height()) / 300;
    EXPECT_FLOAT_EQ(rec.pointers[1].x, 60 * sx);
    EXPECT_FLOAT_EQ(rec.pointers[1].y, 120 * sy);
}

// Touch pointers count from 1, since 0 is the mouse. Finger 900 takes 1 and 901 takes 2; lifting
// 900 frees 1, which 902 then gets while 901 still holds 2.
TEST_F(WindowTest, FingersAreNumberedInTouchOrderAndSlotsAreReused) {
    Finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 901, 0.25f, 0.75f);
    Finger(SDL_FINGERMOTION, 901, 0.3f, 0.75f);
    Finger(SDL_FINGERUP, 900, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 902, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 777, 0.1f, 0.1f);  // never went down: ignored
    window->PumpEvents();
    ASSERT_EQ(rec.pointers.size(), 5u);
    EXPECT_EQ(rec.pointers[0].id, 1);
    EXPECT_EQ(rec.pointers[1].id, 2);
    EXPECT_EQ(rec.pointers[2].id, 2);
    EXPECT_EQ(rec.pointers[2].phase, WindowPointerPhase::Move);
    EXPECT_EQ(rec.pointers[3].id, 1);
    EXPECT_EQ(rec.pointers[3].phase, WindowPointerPhase::Up);
    EXPECT_EQ(rec.pointers[4].id, 1);  // the freed slot
    EXPECT_FLOAT_EQ(rec.pointers[1].x, 0.25f * window->width());
    EXPECT_FLOAT_EQ(rec.pointers[1].y, 0.75f * window->height());
}

TEST_F(WindowTest, KeysFocusAndQuitAreReportedOnce) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_f;
    SDL_PushEvent(&k);
    // The queue holds its own copy of the key-down event, so the same struct can be turned into
    // the key-up.
    k.type = SDL_KEYUP;
    SDL_PushEvent(&k);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already unfocused: no second report
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(rec.keys, (std::vector<std::string>{"F down", "F up"}));
    EXPECT_EQ(rec.focus, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->focused());
    // SDL itself sends both a close and a quit when the last window is closed, so the pair in one
    // pump must count as one quit.
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_EQ(rec.quits, 1);
}

TEST_F(WindowTest, LoopPausesTheGameWhileUnfocusedAndEndsOnClose) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    int updates = 0, draws = 0;
    FrameLoopHooks hooks;
    hooks.maxFrames = 3;
    // Captures `hooks` by reference, so the limit is read when the hook runs. Time spent outside
    // the loop must not reach the game as a step longer than maxFrameTime.
    hooks.update = [&](float dt) {
        EXPECT_GT(dt, 0);
        EXPECT_LE(dt, hooks.maxFrameTime);
        ++updates;
        return true;
    };
    hooks.draw = [&](Window& w) {
        RenderFrame f;
        CameraDef cam;
        f.cameras.push_back(cam);
        w.Draw(f);
        ++draws;
    };
    EXPECT_EQ(RunFrameLoop(*window, hooks), 3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(draws, 3);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // maxFrames applies to each call, not to the total, so this call runs three more frames.
    EXPECT_EQ(RunFrameLoop(*window, hooks), 3);
    EXPECT_EQ(updates, 3);  // the game stood still
    EXPECT_EQ(draws, 6);    // the window kept drawing
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // With no frame limit, only the quit pushed by the update hook ends the loop. `updates` goes
    // on from 3: the first frame makes it 4, the second makes it 5 and queues the quit, and the
    // next pump stops the loop.
    hooks.maxFrames = -1;
    hooks.update = [&](float) {
        if (++updates == 5) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
        return true;
    };
    EXPECT_EQ(RunFrameLoop(*window, hooks), 2);  // the frame that saw the quit does not run
    EXPECT_EQ(rec.quits, 1);
}

TEST_F(WindowTest, PresentPacesToTheTargetRate) {
    window->SetTargetFrameRate(50);
    // An untimed first call, so that the time spent on setup does not count towards the ten
    // measured frames.
    window->Present();
    auto start = std::chrono::steady_clock::now();
    float sum = 0;
    for (int i = 0; i < 10; ++i) sum += window->Present();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Sleeps never end early, so ten frames at 50 per second take at least 0.2 s.
    EXPECT_GE(took, 0.19);
    // Present returns the frame's length in seconds, waiting included, so the ten results must add
    // up to the time on the clock.
    EXPECT_NEAR(sum, took, 0.02);
}

}  // namespace
}  // namespace engine
