// The debug console: off (with one log line) where there is no GL context; in a real window
// (under Xvfb; skipped with no X display) the backquote key opens it, it draws over the frame with
// the Chinese font loaded, and closed it draws nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/console/console.h"
#include "engine/debug/log.h"
#include "engine/window/window.h"

namespace engine {
namespace {

TEST(ConsoleTest, WithoutAContextItStaysOff) {
    Log::Capture capture;
    EXPECT_FALSE(Console::Init());
    EXPECT_EQ(capture.Count("console"), 1u);
    Console::SetOpen(true);
    EXPECT_FALSE(Console::open());
    Console::Draw(0.016f);  // harmless
    EXPECT_FALSE(Console::wantsPointer());
    EXPECT_FALSE(Console::CanShow(U'关'));
}

class ConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        WindowDef def;
        def.width = 320;
        def.height = 480;
        def.hidden = true;
        def.vSyncCount = 0;
        def.targetFrameRate = -1;
        window = Window::Open(def);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        Console::Shutdown();
        window.reset();
    }

    // Clears to black, lets the console draw, and counts the pixels that are not black.
    int DrawAndCountLit() {
        RenderFrame frame;
        CameraDef cam;
        cam.backgroundColor = {0, 0, 0, 1};
        frame.cameras.push_back(cam);
        window->Draw(frame);
        Console::Draw(0.016f);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(window->ReadPixels(w, h, rgba));
        int lit = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) > 16;
        return lit;
    }

    static void PressBackquote() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_GRAVE;
        e.key.keysym.sym = SDLK_BACKQUOTE;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
};

TEST_F(ConsoleWindowTest, BackquoteOpensItOverTheFrame) {
    ASSERT_TRUE(Console::Init());
    EXPECT_TRUE(Console::CanShow(U'关'));  // the common Chinese set is in the font
    EXPECT_TRUE(Console::CanShow(U'卡'));
    EXPECT_TRUE(Console::CanShow(U'A'));
    int asked = 0;
    Console::SetStateProvider([&] {
        ++asked;
        return std::string("OnGame 关卡 1");
    });
    Log::Info("console test line 金币");

    EXPECT_FALSE(Console::open());
    EXPECT_EQ(DrawAndCountLit(), 0);
    EXPECT_EQ(asked, 0);

    PressBackquote();
    window->PumpEvents();
    ASSERT_TRUE(Console::open());
    DrawAndCountLit();  // ImGui lays a window out over its first frame
    EXPECT_GT(DrawAndCountLit(), 2000);
    EXPECT_GT(asked, 0);

    PressBackquote();
    window->PumpEvents();
    EXPECT_FALSE(Console::open());
    EXPECT_EQ(DrawAndCountLit(), 0);
}

}  // namespace
}  // namespace engine
