// A Chinese label drawn for real: a hidden window (under Xvfb in CI) renders "关卡 1" through the
// UI pass and the pixels read back show it where the label stands. Skipped with no X display.
#include <algorithm>
#include <cstdlib>

#include "ui_fixture.h"

#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"

namespace engine {
namespace {

TEST(UIRenderTest, ChineseLabelShowsInItsRectangle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    WindowDef def;
    def.width = 270;
    def.height = 480;
    def.hidden = true;
    def.vSyncCount = 0;
    def.targetFrameRate = -1;
    auto window = Window::Open(def);
    ASSERT_TRUE(window) << "window did not open";
    const int w = window->width(), h = window->height();
    Input::Reset();
    UI::Reset();
    Input::SetScreenSize(w, h);
    {
        Scene scene;
        Canvas* canvas = UI::CreateCanvas("Canvas");
        // The label fills the upper half of the screen; the lower half stays empty.
        Text* label = UI::Create<Text>("levelText", canvas->transform());
        label->rectTransform()->SetAnchors({0, 0.5f}, {1, 1});
        label->rectTransform()->SetOffsets({0, 0}, {0, 0});
        label->SetFontSize(160);
        label->color = {1, 1, 0, 1};
        label->SetText("关卡 1");

        RenderFrame background;
        CameraDef cam;
        cam.backgroundColor = {0, 0, 0, 1};
        background.cameras.push_back(cam);
        window->Draw(background);
        UIRenderer ui;
        ui.Draw(window->renderer(), w, h);
        EXPECT_EQ(ui.batchCount(), 1u);

        int rw = 0, rh = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(window->ReadPixels(rw, rh, rgba));
        ASSERT_EQ(rw, w);
        int lit = 0, wrongColour = 0;
        int x0 = rw, x1 = -1, y0 = rh, y1 = -1;
        for (int y = 0; y < rh; ++y) {
            for (int x = 0; x < rw; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * rw + x) * 4];
                if (p[0] < 128) continue;
                ++lit;
                if (p[2] > 64) ++wrongColour;  // yellow text: no blue
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);  // rows run from the top
            }
        }
        // At a quarter of the reference, the label's glyphs are 40 pixels tall: hundreds of lit
        // pixels, centred in the upper half of the screen, about three glyphs wide.
        EXPECT_GT(lit, 400);
        EXPECT_EQ(wrongColour, 0);
        EXPECT_NEAR((x0 + x1) * 0.5f, rw * 0.5f, 8);
        EXPECT_NEAR((y0 + y1) * 0.5f, rh * 0.25f, 10);
        EXPECT_GT(x1 - x0, 80);
        EXPECT_LT(x1 - x0, 160);
        EXPECT_LT(y1, rh / 2);
    }
    UI::Reset();
    Input::Reset();
}

}  // namespace
}  // namespace engine
