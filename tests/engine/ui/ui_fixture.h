// A headless scene with one canvas on a 1080 x 1920 screen (scale 1: a pixel is a canvas unit),
// and helpers to build elements and tap them.
#pragma once

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine {

class UITest : public ::testing::Test {
public:
    void SetUp() override {
        Input::Reset();
        UI::Reset();
        Tweens::Reset();
        Input::SetScreenSize(1080, 1920);
        scene = std::make_unique<Scene>();
        canvas = UI::CreateCanvas("Canvas");
    }
    void TearDown() override {
        scene.reset();
        UI::Reset();
        Tweens::Reset();
        Input::Reset();
    }

    Transform* root() const { return canvas->transform(); }

    // A button of `size` centred `position` away from the parent's centre.
    Button* MakeButton(const char* name, glm::vec2 position, glm::vec2 size = {200, 100},
                       Transform* parent = nullptr) {
        return UI::Create<Button>(name, parent ? parent : root(), position, size);
    }
    // The screen point `position` away from the canvas centre (scale 1).
    static glm::vec2 At(glm::vec2 position) { return glm::vec2(540, 960) + position; }

    static void Tap(glm::vec2 p, int id = 1) {
        UI::PointerDown(id, p);
        UI::PointerUp(id, p);
    }

    std::unique_ptr<Scene> scene;
    Canvas* canvas = nullptr;
};

inline void ExpectVec2(glm::vec2 actual, glm::vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

}  // namespace engine
