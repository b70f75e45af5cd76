// Drawing for real: a window (under Xvfb in CI) renders digits and boxes, and the pixels read
// back must show the right colours in the right places. Skipped when there is no X display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/debug/log.h"
#include "engine/render/glyph_mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/window/window.h"

namespace engine {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class GLRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        WindowDef def;
        def.width = 160;
        def.height = 160;
        def.hidden = true;
        def.vSyncCount = 0;
        def.targetFrameRate = -1;
        window = Window::Open(def);
        ASSERT_TRUE(window) << "window did not open";
        target = Texture::MakeRenderTarget(120, 120, "test target");
    }

    // A camera 5 units behind the origin looking along +z, drawing into the test target.
    CameraDef Camera(glm::vec4 background = {0, 0, 1, 1}) const {
        CameraDef cam;
        cam.position = {0, 0, -5};
        cam.projection = ProjectionKind::Orthographic;
        cam.orthographicSize = 1.5f;
        cam.backgroundColor = background;
        cam.targetTexture = target;
        return cam;
    }

    void DrawAndRead() {
        window->renderer().Render(frame, window->width(), window->height());
        ASSERT_TRUE(window->renderer().ReadBack(*target));
    }
    // The target pixel at world position (x, y) on the z = 0 plane (orthographic, size 1.5).
    glm::u8vec4 At(float x, float y) const {
        int px = static_cast<int>((x / 3.0f + 0.5f) * target->width());
        int py = static_cast<int>((0.5f - y / 3.0f) * target->height());
        return target->GetPixel(px, py);
    }

    std::unique_ptr<Window> window;
    TexturePtr target;
    RenderFrame frame;
};

bool Near(glm::u8vec4 c, glm::ivec3 want, int tol = 40) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}
::testing::AssertionResult Is(glm::u8vec4 c, glm::ivec3 want, int tol = 40) {
    if (Near(c, want, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(c.r) << "," << int(c.g) << "," << int(c.b)
                                         << ") wanted (" << want.r << "," << want.g << "," << want.b << ")";
}

TEST_F(GLRenderTest, PlusXIsOnTheRightOfACameraLookingAlongPlusZ) {
    auto box = primitives::Box({1, 1, 1});
    Material red(ShaderKind::Unlit, {1, 0, 0, 1}), green(ShaderKind::Unlit, {0, 1, 0, 1});
    frame.cameras.push_back(Camera());
    frame.Add(box.get(), &red, glm::translate(glm::mat4(1), {-0.8f, 0, 0}));
    frame.Add(box.get(), &green, glm::translate(glm::mat4(1), {0.8f, 0, 0}));
    DrawAndRead();
    EXPECT_TRUE(Is(At(-0.8f, 0), {255, 0, 0}));
    EXPECT_TRUE(Is(At(0.8f, 0), {0, 255, 0}));
    EXPECT_TRUE(Is(At(0, 1.2f), {0, 0, 255}));  // background
}

TEST_F(GLRenderTest, LitDigitRowShowsItsColourAndTheHoleOfTheZero) {
    GlyphFont font;
    ASSERT_TRUE(font.Open(kFont));
    ASSERT_TRUE(font.SetScaleFromGlyph(U'0', 0.8f));
    auto zero = ExtrudeOutline(font.Outline(U'0'));
    auto one = ExtrudeOutline(font.Outline(U'1'));
    Material yellow(ShaderKind::Lit, {1, 0.85f, 0.1f, 1});
    Material cyan(ShaderKind::Lit, {0.1f, 0.8f, 1, 1});
    auto box = primitives::Box({0.6f, 0.6f, 0.6f});
    CameraDef cam = Camera({0.1f, 0.1f, 0.1f, 1});
    cam.projection = ProjectionKind::Perspective;
    cam.fieldOfView = 33.4f;  // 1.5 units half-height at the distance of 5
    frame.cameras.push_back(cam);
    // The row "10": glyph origins at the left edge of each glyph, so shift by the glyph centre.
    const float zc = 0.5f * (zero->bounds().min.x + zero->bounds().max.x);
    const float oc = 0.5f * (one->bounds().min.x + one->bounds().max.x);
    frame.Add(one.get(), &yellow, glm::translate(glm::mat4(1), {-0.4f - oc, -0.4f, 0}));
    frame.Add(zero.get(), &yellow, glm::translate(glm::mat4(1), {0.4f - zc, -0.4f, 0}));
    frame.Add(box.get(), &cyan, glm::translate(glm::mat4(1), {0, 1.1f, 0}));
    DrawAndRead();
    auto yellowish = [](glm::u8vec4 c) { return c.r > 150 && c.g > 110 && c.b < 90; };
    // The ring of the zero: left and right strokes at the middle height.
    const float w = zero->bounds().size().x;
    EXPECT_TRUE(yellowish(At(0.4f - w * 0.42f, 0))) << "left stroke of 0";
    EXPECT_TRUE(yellowish(At(0.4f + w * 0.42f, 0))) << "right stroke of 0";
    // The hole in its middle shows the background.
    EXPECT_TRUE(Is(At(0.4f, 0), {25, 25, 25}, 12)) << "hole of 0";
    // The one's stem.
    EXPECT_TRUE(yellowish(At(-0.4f - oc + one->bounds().center().x, 0))) << "stem of 1";
    glm::u8vec4 c = At(0, 1.1f);
    EXPECT_TRUE(c.b > 150 && c.g > 100 && c.r < 90) << "box";
    EXPECT_TRUE(Is(At(-1.3f, -1.3f), {25, 25, 25}, 12));
}

TEST_F(GLRenderTest, FillRateSplitsTheSurfaceAtItsHeight) {
    // A block shot away fills from 0.5 upwards: below the fill height its colour, above the
    // fill colour. Emission 1 keeps the light out of the comparison.
    auto box = primitives::Box({2, 2, 2});
    Material block(ShaderKind::Lit, {1, 0, 0, 1});
    block.SetFloat("_FillRate", 0.75f);
    block.SetColor("_FillColor", {1, 1, 1, 1});
    block.SetFloat("_Emission", 1);
    frame.cameras.push_back(Camera());
    frame.Add(box.get(), &block, glm::mat4(1));
    DrawAndRead();
    EXPECT_TRUE(Is(At(0, -0.5f), {255, 0, 0}, 10));     // 0.25 of the height: below the fill line
    EXPECT_TRUE(Is(At(0, 0.4f), {255, 0, 0}, 10));      // 0.7: still below
    EXPECT_TRUE(Is(At(0, 0.8f), {255, 255, 255}, 10));  // 0.9: above
    // Without the property the whole block keeps its colour.
    Material plain(ShaderKind::Lit, {1, 0, 0, 1});
    plain.SetFloat("_Emission", 1);
    frame.items.clear();
    frame.Add(box.get(), &plain, glm::mat4(1));
    DrawAndRead();
    EXPECT_TRUE(Is(At(0, 0.8f), {255, 0, 0}, 10));
}

// Each draw gets the shader variant of the features it uses: whichever variant runs, a texture is
// sampled when there is one, fog falls only under a fogged camera, and a cut-off discards (and
// writes no depth) only where it is asked for.
TEST_F(GLRenderTest, ShaderVariantsKeepTextureFogAndCutOff) {
    auto quad = primitives::Box({2, 2, 0.1f});
    auto back = primitives::Box({3, 3, 0.1f});
    // Left half red and opaque, right half green with no alpha.
    auto halves = std::make_shared<Texture>(2, 1, glm::u8vec4(255), "halves");
    halves->filter = FilterMode::Point;
    halves->SetPixel(0, 0, {255, 0, 0, 255});
    halves->SetPixel(1, 0, {0, 255, 0, 0});
    Material litTextured(ShaderKind::Lit, {1, 1, 1, 1});
    litTextured.mainTexture = halves;
    litTextured.SetFloat("_Emission", 1);
    litTextured.SetFloat("_Rim", 0);
    Material litPlain(ShaderKind::Lit, {1, 1, 0, 1});
    litPlain.SetFloat("_Emission", 1);
    litPlain.SetFloat("_Rim", 0);
    Material cut(ShaderKind::Unlit, {1, 1, 1, 1});
    cut.mainTexture = halves;
    cut.SetFloat("_Cutoff", 0.5f);
    Material uncut(ShaderKind::Unlit, {1, 1, 1, 1});
    uncut.mainTexture = halves;
    Material grey(ShaderKind::Unlit, {0.5f, 0.5f, 0.5f, 1});
    // The front face of each box sits at z = -0.05 (five units from the camera); the grey backdrop
    // behind at z = 1.
    struct Case {
        const char* name;
        const Material* material;
        bool fog;
        glm::ivec3 left, right;
    } cases[] = {
        {"lit, textured", &litTextured, false, {255, 0, 0}, {0, 255, 0}},
        {"lit, no texture", &litPlain, false, {255, 255, 0}, {255, 255, 0}},
        {"lit, fogged", &litPlain, true, {255, 0, 255}, {255, 0, 255}},
        {"unlit, cut-off", &cut, false, {255, 0, 0}, {128, 128, 128}},
        {"unlit, no cut-off", &uncut, false, {255, 0, 0}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraDef cam = Camera();
        if (c.fog) {
            cam.fogColor = {1, 0, 1, 1};
            cam.fogStart = 1;
            cam.fogEnd = 2;
        }
        frame.cameras = {cam};
        frame.items.clear();
        frame.Add(quad.get(), c.material, glm::mat4(1));
        frame.Add(back.get(), &grey, glm::translate(glm::mat4(1), {0, 0, 1}));
        DrawAndRead();
        EXPECT_TRUE(Is(At(-0.5f, 0), c.left, 12));
        EXPECT_TRUE(Is(At(0.5f, 0), c.right, 12));
    }
}

// Flat faces are lit per vertex; the picture must be the per-pixel one. A box turned towards a
// perspective camera, its faces at grazing angles (strong rim), under fog that ramps across it;
// a double-sided copy of the material takes the per-pixel variant, the box hides its back faces.
TEST_F(GLRenderTest, FlatFacesLitPerVertexMatchThePerPixelLight) {
    auto box = primitives::Box({1.6f, 1.0f, 1.2f});
    ASSERT_TRUE(box->flatShaded());
    auto checker = std::make_shared<Texture>(2, 2, glm::u8vec4(255), "checker");
    checker->filter = FilterMode::Point;
    checker->SetPixel(0, 0, {255, 120, 40, 255});
    checker->SetPixel(1, 1, {40, 200, 255, 255});
    Material plain(ShaderKind::Lit, {0.9f, 0.5f, 0.3f, 1});
    plain.SetFloat("_Rim", 0.6f);
    Material glowing = plain;
    glowing.SetFloat("_Emission", 0.4f);
    Material textured(ShaderKind::Lit, {1, 1, 1, 1});
    textured.mainTexture = checker;
    struct Case {
        const char* name;
        const Material* material;
        bool fog;
    } cases[] = {
        {"plain", &plain, false},
        {"fogged", &plain, true},
        {"emissive", &glowing, true},
        {"textured", &textured, true},
    };
    // Non-uniform scale and a turn: the normals go through the model matrix.
    const glm::mat4 model =
        glm::rotate(glm::rotate(glm::scale(glm::mat4(1), {1.2f, 0.8f, 1}), 0.7f, {0, 1, 0}), 0.5f, {1, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraDef cam = Camera({0.1f, 0.1f, 0.1f, 1});
        cam.projection = ProjectionKind::Perspective;
        cam.fieldOfView = 40;
        cam.position = {0, 0, -3};
        if (c.fog) {
            cam.fogColor = {0.2f, 0.9f, 0.3f, 1};
            cam.fogStart = 2.2f;
            cam.fogEnd = 3.6f;
        }
        frame.cameras = {cam};
        frame.light.direction = glm::normalize(glm::vec3(0.4f, -1, 0.6f));
        std::vector<glm::u8vec4> pictures[2];
        for (int perPixel = 0; perPixel < 2; ++perPixel) {
            Material m = *c.material;
            m.doubleSided = perPixel == 1;
            frame.items.clear();
            frame.Add(box.get(), &m, model);
            DrawAndRead();
            pictures[perPixel] = target->pixels();
        }
        int worst = 0, lit = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) {
            const glm::ivec4 d = glm::abs(glm::ivec4(pictures[0][i]) - glm::ivec4(pictures[1][i]));
            worst = std::max({worst, d.r, d.g, d.b});
            lit += !Near(pictures[1][i], {25, 25, 25}, 10);
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(lit, static_cast<int>(pictures[0].size() / 5));  // the box covers a good part of the view
    }
}

// Cameras drawing one after another onto the screen: a depth clear is left out only while nothing
// opaque has written depth since the last one, and an overlay draws over everything.
TEST_F(GLRenderTest, LaterCamerasClearDepthWhenItWasWrittenAndOverlaysIgnoreIt) {
    auto quad = primitives::Box({4, 4, 0.1f});
    Material red(ShaderKind::Unlit, {1, 0, 0, 1}), green(ShaderKind::Unlit, {0, 1, 0, 1});
    Material glass(ShaderKind::UnlitTransparent, {0, 0, 1, 0.5f});
    Material yellow(ShaderKind::Sprite, {1, 1, 0, 1});
    auto screenCentre = [&] {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(window->ReadPixels(w, h, rgba));
        const uint8_t* p = &rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
        return glm::u8vec4(p[0], p[1], p[2], 255);
    };
    auto onScreen = [&](int depth, ClearFlags clear, uint8_t layer) {
        CameraDef cam = Camera();
        cam.targetTexture = nullptr;
        cam.clearFlags = clear;
        cam.depth = depth;
        cam.cullingMask = 1u << layer;
        return cam;
    };
    // Camera 1 draws red near; camera 2 clears depth and draws blue glass (no depth written) and
    // then green near; camera 3 clears depth and draws red far behind: its red must show, as the
    // green wrote depth since camera 2's clear.
    frame.cameras = {onScreen(0, ClearFlags::SolidColor, 1), onScreen(1, ClearFlags::DepthOnly, 2),
                     onScreen(2, ClearFlags::DepthOnly, 3)};
    frame.Add(quad.get(), &red, glm::mat4(1), 1);
    frame.Add(quad.get(), &glass, glm::translate(glm::mat4(1), {0, 0, 1}), 2);
    frame.Add(quad.get(), &green, glm::mat4(1), 2);
    frame.Add(quad.get(), &red, glm::translate(glm::mat4(1), {0, 0, 3}), 3);
    window->renderer().Render(frame, window->width(), window->height());
    EXPECT_TRUE(Is(screenCentre(), {255, 0, 0}, 12));
    // An overlay far behind the nearest surface still draws over it.
    CameraDef overlay = onScreen(3, ClearFlags::DepthOnly, 4);
    overlay.overlay = true;
    frame.cameras.push_back(overlay);
    frame.Add(quad.get(), &yellow, glm::translate(glm::mat4(1), {0, 0, 4}), 4);
    window->renderer().Render(frame, window->width(), window->height());
    EXPECT_TRUE(Is(screenCentre(), {255, 255, 0}, 12));
}

// A camera of its own drawing into a picture (the claim screen's digits) draws again only when
// the picture would change; what it keeps reads back as it was drawn.
TEST_F(GLRenderTest, RenderTargetIsDrawnAgainOnlyWhenItsPictureChanges) {
    auto box = std::make_shared<Mesh>(*primitives::Box({1, 1, 1}));
    auto stripes = std::make_shared<Texture>(1, 1, glm::u8vec4(255), "stripes");
    Material paint(ShaderKind::Unlit, {1, 0, 0, 1});
    Material lit(ShaderKind::Lit, {1, 1, 1, 1});
    frame.cameras.push_back(Camera());
    frame.Add(box.get(), &paint, glm::mat4(1));
    frame.Add(box.get(), &lit, glm::translate(glm::mat4(1), {0, 1.2f, 0}));
    const RenderStats& stats = window->renderer().stats();
    DrawAndRead();
    EXPECT_EQ(stats.passes, 1u);
    DrawAndRead();
    EXPECT_EQ(stats.passes, 0u);
    EXPECT_EQ(stats.targetsKept, 1u);
    EXPECT_TRUE(Is(At(0, 0), {255, 0, 0}));
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"material colour", [&] { paint.color = {0, 1, 0, 1}; }},
        {"material property", [&] { paint.SetFloat("_Cutoff", 0.2f); }},
        {"texture pixels", [&] {
             paint.mainTexture = stripes;
             DrawAndRead();
             stripes->SetPixel(0, 0, {255, 255, 0, 255});
             stripes->Changed();
         }},
        {"item moved", [&] { frame.items[0].model = glm::translate(glm::mat4(1), {0.3f, 0, 0}); }},
        {"item tint", [&] { frame.items[0].tint = {0.5f, 0.5f, 0.5f, 1}; }},
        {"mesh edited", [&] { box->Changed(false); }},
        {"camera moved", [&] { frame.cameras[0].position.x += 0.1f; }},
        {"background", [&] { frame.cameras[0].backgroundColor = {1, 1, 1, 1}; }},
        {"light", [&] { frame.light.intensity *= 0.5f; }},
        {"item added", [&] { frame.Add(box.get(), &paint, glm::translate(glm::mat4(1), {-1, -1, 0})); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        DrawAndRead();
        EXPECT_EQ(stats.passes, 1u);
        DrawAndRead();
        EXPECT_EQ(stats.passes, 0u);  // and kept again from the next frame on
    }
    EXPECT_TRUE(Is(At(0.3f, 0), {0, 128, 0}, 12));  // green on the yellow texel, half tint: the last picture
    // Two cameras into one picture: neither is the whole of it, so both always draw.
    CameraDef second = Camera();
    second.clearFlags = ClearFlags::Nothing;
    frame.cameras.push_back(second);
    DrawAndRead();
    DrawAndRead();
    EXPECT_EQ(stats.passes, 2u);
    EXPECT_EQ(stats.targetsKept, 0u);
}

TEST_F(GLRenderTest, BrokenMeshIsSkippedWithOneLogLine) {
    Log::Capture capture;
    Log::ResetOnceKeys();
    auto bad = std::make_shared<Mesh>(*primitives::Box());
    bad->name = "broken";
    bad->EditIndices().push_back(9999);
    bad->EditIndices().push_back(0);
    bad->EditIndices().push_back(1);
    bad->Changed();
    Material red(ShaderKind::Unlit, {1, 0, 0, 1});
    frame.cameras.push_back(Camera());
    frame.Add(bad.get(), &red, glm::mat4(1));
    DrawAndRead();
    DrawAndRead();
    EXPECT_TRUE(Is(At(0, 0), {0, 0, 255}));  // nothing drawn over the background
    EXPECT_EQ(capture.Count("broken"), 1u);
}

TEST_F(GLRenderTest, TransparentItemsBlendBackToFront) {
    auto quad = primitives::Quad(1, 1);
    Material red(ShaderKind::UnlitTransparent, {1, 0, 0, 0.5f}),
        blue(ShaderKind::UnlitTransparent, {0, 0, 1, 0.5f});
    frame.cameras.push_back(Camera({0, 0, 0, 1}));
    // Submitted near first: only sorting gets "blue over red".
    frame.Add(quad.get(), &blue, glm::translate(glm::mat4(1), {0, 0, -1}));
    frame.Add(quad.get(), &red, glm::translate(glm::mat4(1), {0, 0, 1}));
    DrawAndRead();
    // red over black: (128, 0, 0); blue over that: (64, 0, 128).
    EXPECT_TRUE(Is(At(0, 0), {64, 0, 128}, 6));
}

TEST_F(GLRenderTest, RepeatedMeshesDrawInstancedInOneCall) {
    auto box = primitives::Box({0.1f, 0.1f, 0.1f});
    Material white(ShaderKind::Lit, {1, 1, 1, 1});
    Material other(ShaderKind::Lit, {1, 0, 1, 1});
    frame.cameras.push_back(Camera());
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p(-1.4f + (i % 20) * 0.14f, -1.4f + (i / 20) * 0.14f, 0);
        frame.Add(box.get(), i % 2 ? &white : &other, glm::translate(glm::mat4(1), p));
    }
    DrawAndRead();
    EXPECT_EQ(window->renderer().stats().drawCalls, 2u);
    EXPECT_EQ(window->renderer().stats().instances, 200u);
    // The first and the last instance of a batch both land where they should.
    EXPECT_TRUE(Is(At(-1.4f, -1.4f), {255, 0, 255}, 90));
    EXPECT_TRUE(Is(At(-1.4f + 19 * 0.14f, -1.4f + 9 * 0.14f), {255, 255, 255}, 90));
}

TEST_F(GLRenderTest, TintsColourOneSharedMaterialPerItem) {
    // Instanced (one mesh) and merged (a mesh each): both keep each item's own tint.
    auto box = primitives::Box({0.4f, 0.4f, 0.4f});
    Material paint(ShaderKind::Unlit, {1, 1, 1, 1});
    frame.cameras.push_back(Camera());
    frame.Add(box.get(), &paint, glm::translate(glm::mat4(1), {-1, 1, 0}), 0, 0, {1, 0, 0, 1});
    frame.Add(box.get(), &paint, glm::translate(glm::mat4(1), {1, 1, 0}), 0, 0, {0, 1, 0, 1});
    std::vector<std::shared_ptr<Mesh>> own;
    const glm::vec4 tints[] = {{1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        own.push_back(std::make_shared<Mesh>(*box));
        frame.Add(own.back().get(), &paint, glm::translate(glm::mat4(1), {-1.0f + i, -1, 0}), 0, 0, tints[i]);
    }
    DrawAndRead();
    EXPECT_EQ(window->renderer().stats().drawCalls, 2u);
    EXPECT_TRUE(Is(At(-1, 1), {255, 0, 0}, 10));
    EXPECT_TRUE(Is(At(1, 1), {0, 255, 0}, 10));
    EXPECT_TRUE(Is(At(-1, -1), {255, 255, 0}, 10));
    EXPECT_TRUE(Is(At(0, -1), {255, 0, 255}, 10));
    EXPECT_TRUE(Is(At(1, -1), {255, 255, 255}, 10));
    EXPECT_TRUE(Is(At(0, 1), {0, 0, 255}, 10));  // the background between them
}

TEST_F(GLRenderTest, RenderTargetTextureFeedsASpriteAndTheScreenshot) {
    // A preview camera draws a green box into a texture; a sprite shows that texture on screen.
    auto preview = Texture::MakeRenderTarget(32, 32, "preview");
    auto box = primitives::Box({2, 2, 2});
    Material green(ShaderKind::Unlit, {0, 1, 0, 1});
    CameraDef pc;
    pc.position = {0, 0, -5};
    pc.targetTexture = preview;
    pc.cullingMask = 1u << 3;
    pc.backgroundColor = {1, 0, 0, 1};
    frame.cameras.push_back(pc);
    frame.Add(box.get(), &green, glm::mat4(1), 3);

    auto quad = primitives::Quad(2, 2);
    Material sprite(ShaderKind::Sprite);
    sprite.mainTexture = preview;
    CameraDef screen;
    screen.position = {0, 0, -5};
    screen.projection = ProjectionKind::Orthographic;
    screen.orthographicSize = 1;
    screen.cullingMask = 1u << 0;
    screen.backgroundColor = {0, 0, 0, 1};
    frame.cameras.push_back(screen);
    frame.Add(quad.get(), &sprite, glm::mat4(1), 0);
    window->Draw(frame);

    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->ReadPixels(w, h, rgba));
    ASSERT_EQ(w, window->width());
    auto px = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return glm::u8vec4(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(Is(px(w / 2, h / 2), {0, 255, 0}));  // the box in the middle of the preview
    EXPECT_TRUE(Is(px(w / 2, 2), {255, 0, 0}));      // the preview's background at its top edge

    const std::string path = ::testing::TempDir() + "dd_screenshot_test.png";
    ASSERT_TRUE(window->SaveScreenshot(path));
    std::ifstream f(path, std::ios::binary);
    char head[24] = {};
    f.read(head, sizeof(head));
    ASSERT_EQ(std::string(head + 1, 3), "PNG");
    auto be32 = [&](int at) {
        return (uint8_t(head[at]) << 24) | (uint8_t(head[at + 1]) << 16) | (uint8_t(head[at + 2]) << 8) |
               uint8_t(head[at + 3]);
    };
    EXPECT_EQ(be32(16), w);
    EXPECT_EQ(be32(20), h);
    std::remove(path.c_str());
    EXPECT_FALSE(window->SaveScreenshot("no/such/dir/shot.png"));
}

// The phone's API: the same shader text under "#version 300 es" must build. Mesa offers GLES
// contexts on the desktop; where the driver does not, the headless text check still holds.
TEST(GLESShaders, CompileUnderAGLES3Context) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    WindowDef def;
    def.width = 64;
    def.height = 64;
    def.hidden = true;
    def.gles = true;
    auto window = Window::Open(def);
    if (!window) GTEST_SKIP() << "driver offers no GLES 3.0 context";
    EXPECT_STREQ(window->renderer().name(), "gles3");  // every program built in the ES dialect
    RenderFrame frame;
    auto box = primitives::Box();
    Material m(ShaderKind::Lit, {1, 0, 0, 1});
    CameraDef cam;
    cam.position = {0, 0, -3};
    frame.cameras.push_back(cam);
    frame.Add(box.get(), &m, glm::mat4(1));
    window->Draw(frame);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->ReadPixels(w, h, rgba));
    const uint8_t* mid = &rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    EXPECT_GT(mid[0], 100);
    EXPECT_LT(mid[1], 60);
}

}  // namespace
}  // namespace engine
