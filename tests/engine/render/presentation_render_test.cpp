// The presentation as it reaches the screen: a hidden window (under Xvfb in CI) draws, through the
// game's own scene walk and UI pass, a two-digit number standing on its legs, a gate panel in the
// green gate material and the Chinese label "关卡 1"; the pixels read back show each in its place
// and in its colours. Skipped with no X display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"
#include "scene/art/art.h"
#include "scene/art/number_character_rig.h"
#include "scene/art/track_art.h"

namespace dd::art {
namespace {

using engine::GameObject;

constexpr int kWidth = 270, kHeight = 480;
constexpr float kHalfHeight = 2.5f;  // orthographic: world y from -2.5 to 2.5
constexpr float kHalfWidth = kHalfHeight * kWidth / kHeight;

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    glm::u8vec4 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels matching `pred` inside a world rectangle (x0..x1, y0..y1).
    int Count(float x0, float x1, float y0, float y1, const std::function<bool(glm::u8vec4)>& pred) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float wx = ((x + 0.5f) / w * 2 - 1) * kHalfWidth;
                const float wy = (1 - (y + 0.5f) / h * 2) * kHalfHeight;
                if (wx >= x0 && wx <= x1 && wy >= y0 && wy <= y1 && pred(At(x, y))) ++n;
            }
        return n;
    }
};

GameObject* Placed(engine::Scene& scene, const char* name, glm::vec3 at,
                   engine::Transform* parent = nullptr) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(at);
    return o;
}

TEST(PresentationOnScreen, NumberOnLegsGreenGateAndChineseLabel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    engine::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.hidden = true;
    def.vSyncCount = 0;
    def.targetFrameRate = -1;
    auto window = engine::Window::Open(def);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->width(), kWidth);
    engine::Input::Reset();
    engine::UI::Reset();
    engine::Input::SetScreenSize(kWidth, kHeight);
    Pixels px;
    {
        engine::Scene scene;
        GameObject* cam = Placed(scene, "Main Camera", {0, 0, -10});
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->settings.projection = engine::ProjectionKind::Orthographic;
        camera->settings.orthographicSize = kHalfHeight;
        camera->settings.backgroundColor = kSkyClear;
        Placed(scene, "Light", {0, 5, -5})->AddComponent<engine::Light>();

        // "60": slot 0 (the 0) on the right, slot 1 (the 6) on the left, each a figure on legs.
        const CharacterMeshes& chars = Art().characters;
        const CharacterMaterials mats = MakeCharacterMaterials();
        const int digits[2] = {0, 6};
        const float slotX[2] = {-0.45f, -1.05f};
        for (int i = 0; i < 2; ++i) {
            GameObject* slot = Placed(scene, "Slot", {slotX[i], 0, 0});
            GameObject* figure = Placed(scene, "Figure", {0, 0, 0}, slot->transform());
            figure->transform()->SetLocalScale(glm::vec3(0.7f));
            GameObject* glyph = Placed(scene, "Glyph", {0, kRowHeightDigit, 0}, figure->transform());
            glyph->AddComponent<engine::MeshFilter>(chars.digitMeshes[digits[i]]);
            glyph->AddComponent<engine::MeshRenderer>(mats.digitMaterial[digits[i]]);
            NumberCharacterRig::Build(scene, figure->transform(), glyph);
        }

        // A gate: the pane in the green gate material (loaded by path, as the gates do), its frame.
        RegisterGateMaterials();
        GameObject* gate = Placed(scene, "Gate", {0.75f, -0.3f, 0});
        gate->transform()->SetLocalScale(glm::vec3(0.6f));
        GameObject* pane = Placed(scene, "Panel", {0, 0, 0}, gate->transform());
        pane->AddComponent<engine::MeshFilter>(Track().gate.panel);
        pane->AddComponent<engine::MeshRenderer>(
            engine::Resources::Load<engine::Material>("GateMaterials/Green"));
        GameObject* frame = Placed(scene, "Frame", {0, 0, 0}, gate->transform());
        frame->AddComponent<engine::MeshFilter>(Track().gate.frame);
        frame->AddComponent<engine::MeshRenderer>(Track().gate.frameMaterial);

        // The label across the top fifth of the screen, in yellow (nothing else here is).
        engine::Canvas* canvas = engine::UI::CreateCanvas("Canvas");
        engine::Text* label = engine::UI::Create<engine::Text>("levelText", canvas->transform());
        label->rectTransform()->SetAnchors({0, 0.8f}, {1, 1});
        label->rectTransform()->SetOffsets({0, 0}, {0, 0});
        label->SetFontSize(140);
        label->color = {1, 1, 0, 1};
        label->SetText("关卡 1");

        engine::RenderFrame rf;
        engine::SceneRenderer().Collect(rf, &scene);
        ASSERT_EQ(rf.cameras.size(), 1u);
        window->Draw(rf);
        engine::UIRenderer ui;
        ui.Draw(window->renderer(), kWidth, kHeight);
        ASSERT_TRUE(window->ReadPixels(px.w, px.h, px.rgba));
        ASSERT_EQ(px.w, kWidth);
    }
    engine::UI::Reset();
    engine::Input::Reset();

    auto yellow = [](glm::u8vec4 c) { return c.r > 190 && c.g > 190 && c.b < 110; };
    // The 6 is pink, the 0 blue: neither is the sky (paler, greener) nor the other.
    auto pink = [](glm::u8vec4 c) { return c.r > 190 && c.g < 150 && c.b > 90 && c.b < 230; };
    auto blue = [](glm::u8vec4 c) { return c.b > 190 && c.r < 110 && c.g < 195; };
    auto dark = [](glm::u8vec4 c) { return c.r < 90 && c.g < 90 && c.b < 110; };
    auto green = [](glm::u8vec4 c) { return c.g > c.b + 15 && c.g > c.r + 60; };

    // The digits in their slots, reading "60" left to right.
    EXPECT_GT(px.Count(-1.3f, -0.8f, -0.35f, 0.25f, pink), 150) << "the 6";
    EXPECT_GT(px.Count(-0.7f, -0.2f, -0.35f, 0.25f, blue), 150) << "the 0";
    EXPECT_LT(px.Count(-1.3f, -0.8f, -0.35f, 0.25f, blue), 20);
    EXPECT_LT(px.Count(-0.7f, -0.2f, -0.35f, 0.25f, pink), 20);
    // Dark legs under each digit (between its baseline and the road), none above the row.
    EXPECT_GT(px.Count(-1.3f, -0.8f, -0.6f, -0.36f, dark), 15) << "legs under the 6";
    EXPECT_GT(px.Count(-0.7f, -0.2f, -0.6f, -0.36f, dark), 15) << "legs under the 0";
    EXPECT_EQ(px.Count(-1.4f, 0.1f, 0.4f, 2.5f, dark), 0);

    // The green pane inside its frame, and nothing green outside it.
    const int inside = px.Count(0.4f, 1.1f, -0.85f, 0.25f, [](glm::u8vec4) { return true; });
    EXPECT_GT(px.Count(0.4f, 1.1f, -0.85f, 0.25f, green), inside * 8 / 10) << "the pane";
    EXPECT_EQ(px.Count(-1.4f, 0.1f, -2.5f, 2.5f, green), 0);
    EXPECT_EQ(px.Count(0.1f, 1.4f, 0.6f, 1.9f, green), 0);
    // The frame's white posts beside the pane.
    auto white = [](glm::u8vec4 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(px.Count(0.25f, 0.32f, -0.8f, 0.2f, white), 20) << "the left post";

    // The label: yellow only in the top fifth, centred across the screen.
    EXPECT_GT(px.Count(-kHalfWidth, kHalfWidth, 1.5f, 2.5f, yellow), 150);
    EXPECT_EQ(px.Count(-kHalfWidth, kHalfWidth, -2.5f, 1.45f, yellow), 0);
    EXPECT_GT(px.Count(-0.5f, 0.5f, 1.5f, 2.5f, yellow), px.Count(-kHalfWidth, -0.8f, 1.5f, 2.5f, yellow));

    // The sky around it all.
    const glm::u8vec4 corner = px.At(2, kHeight - 3);
    EXPECT_NEAR(corner.b, 255, 6);
    EXPECT_NEAR(corner.g, kSkyClear.g * 255, 6);
}

}  // namespace
}  // namespace dd::art
