// The game's generated art (scene/art), checked where it is drawn: every character exists, is
// closed and sized for the digit row, symbols line up with digits at the row's heights, a missing
// font still gives numbers, and the procedural textures have the shapes materials rely on.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "engine/debug/log.h"
#include "engine/render/glyph_mesh.h"
#include "engine/resources/resources.h"
#include "engine/window/window.h"
#include "scene/art/art.h"

namespace dd::art {
namespace {

using engine::Bounds;
using engine::Mesh;

double SignedVolume(const Mesh& m) {
    double v = 0;
    const auto& p = m.vertices();
    const auto& i = m.indices();
    for (size_t k = 0; k + 2 < i.size(); k += 3)
        v += glm::dot(p[i[k]].position, engine::meshutil::FrontNormal(p[i[k]].position, p[i[k + 1]].position,
                                                                      p[i[k + 2]].position)) /
             6.0;
    return v;
}

class CharacterMeshesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { set = new CharacterMeshes(BuildCharacterMeshes()); }
    static void TearDownTestSuite() { delete set; }
    static CharacterMeshes* set;
    // A mesh's vertical extent once the row places it at slot height h.
    static glm::vec2 Placed(const Mesh& m, float h) { return {m.bounds().min.y + h, m.bounds().max.y + h}; }
};
CharacterMeshes* CharacterMeshesTest::set = nullptr;

TEST_F(CharacterMeshesTest, EveryCharacterIsASolidCentredMesh) {
    std::vector<engine::MeshPtr> all(set->digitMeshes.begin(), set->digitMeshes.end());
    all.insert(all.end(), set->moneyMeshes.begin(), set->moneyMeshes.end());
    all.insert(all.end(), set->mathMeshes.begin(), set->mathMeshes.end());
    ASSERT_EQ(set->moneyMeshes.size(), kMoneyStyles.size());
    std::set<const Mesh*> distinct;
    for (const auto& m : all) {
        ASSERT_TRUE(m);
        SCOPED_TRACE(m->name);
        EXPECT_GT(m->triangleCount(), 10u);
        EXPECT_NEAR(m->bounds().center().x, 0, 0.01f);
        EXPECT_NEAR(m->bounds().size().z, 0.25f, 1e-3f);
        EXPECT_LE(m->bounds().size().x, 0.73f);
        EXPECT_GT(SignedVolume(*m), 0);
        distinct.insert(m.get());
    }
    EXPECT_EQ(distinct.size(), all.size());
    for (int d = 0; d < 10; ++d) {
        EXPECT_NEAR(set->digitMeshes[d]->bounds().size().y, 0.8f, 0.04f) << d;
        EXPECT_NEAR(set->digitMeshes[d]->bounds().min.y, 0, 0.03f) << d;
    }
    // The bitcoin sign is built (the font lacks it): its bars reach beyond a plain B.
    EXPECT_GT(set->moneyMeshes[7]->bounds().size().y, 0.85f);
}

TEST_F(CharacterMeshesTest, CoarserLevelsAreCheaperAndSitInTheSamePlace) {
    std::vector<engine::MeshPtr> all(set->digitMeshes.begin(), set->digitMeshes.end());
    all.insert(all.end(), set->moneyMeshes.begin(), set->moneyMeshes.end());
    all.insert(all.end(), set->mathMeshes.begin(), set->mathMeshes.end());
    for (const auto& m : all) {
        SCOPED_TRACE(m->name);
        ASSERT_EQ(m->lods.size(), 2u);
        const Mesh& mid = *m->lods[0].mesh;
        const Mesh& far = *m->lods[1].mesh;
        EXPECT_GT(m->lods[0].belowScreenHeight, m->lods[1].belowScreenHeight);
        EXPECT_LE(mid.triangleCount(), m->triangleCount());
        EXPECT_LT(far.triangleCount(), mid.triangleCount());
        EXPECT_GT(far.triangleCount(), 0u);
        for (const Mesh* l : {&mid, &far}) {
            EXPECT_NEAR(l->bounds().min.y, m->bounds().min.y, 0.02f);
            EXPECT_NEAR(l->bounds().max.y, m->bounds().max.y, 0.02f);
            EXPECT_NEAR(l->bounds().center().x, m->bounds().center().x, 0.02f);
        }
        // The far stand-in is the front face alone, where the full mesh's front is.
        for (const engine::Vertex& v : far.vertices()) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
        EXPECT_NEAR(far.bounds().min.z, m->bounds().min.z, 1e-4f);
    }
}

TEST_F(CharacterMeshesTest, SymbolsLineUpWithDigitsAtTheRowHeights) {
    const glm::vec2 digit = Placed(*set->digitMeshes[8], kRowHeightDigit);
    const float middle = 0.5f * (digit.x + digit.y);
    auto mid = [](glm::vec2 r) { return 0.5f * (r.x + r.y); };
    EXPECT_NEAR(mid(Placed(*set->digitMeshes[10], kRowHeightMinus)), middle, 0.03f);
    EXPECT_NEAR(mid(Placed(*set->mathMeshes[1], kRowHeightMath)), middle, 0.03f);
    EXPECT_NEAR(mid(Placed(*set->mathMeshes[2], kRowHeightMath)), middle, 0.03f);
    for (const auto& m : set->moneyMeshes)
        EXPECT_NEAR(mid(Placed(*m, kRowHeightCurrency)), middle, 0.03f) << m->name;
    EXPECT_NEAR(Placed(*set->mathMeshes[0], kRowHeightPoint).x, digit.x,
                0.02f);  // the point sits on the baseline
}

TEST(CharacterMeshesFallback, NoFontStillGivesEveryCharacter) {
    engine::Log::Capture capture;
    engine::Log::ResetOnceKeys();
    CharacterMeshesDef def;
    def.fontPath = "missing/font.ttf";
    CharacterMeshes set = BuildCharacterMeshes(def);
    for (const auto& m : set.digitMeshes) EXPECT_GT(m->triangleCount(), 0u) << m->name;
    for (const auto& m : set.moneyMeshes) EXPECT_GT(m->triangleCount(), 0u) << m->name;
    for (const auto& m : set.mathMeshes) EXPECT_GT(m->triangleCount(), 0u) << m->name;
    EXPECT_GT(SignedVolume(*set.digitMeshes[8]), 0);
    int errors = 0;
    for (const auto& line : capture.lines()) errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

TEST(ArtTextures, ShapesTheMaterialsRelyOn) {
    auto road = MakeRoadTexture(128);
    // The road material tiles (0, length / 9): the u = 0 column alone must still show the bands.
    glm::u8vec4 top = road->GetPixel(0, 10), bottom = road->GetPixel(0, 100);
    EXPECT_NE(top, bottom);
    for (int y = 0; y < 128; ++y) EXPECT_LT(road->GetPixel(0, y).r, 200) << "no line at u = 0";

    std::set<std::vector<uint8_t>> looks;
    for (int i = 0; i < kTrailCount; ++i) {
        auto t = MakeTrailTexture(i, 32, 128);
        SCOPED_TRACE(t->name);
        ASSERT_EQ(t->width(), 32);
        ASSERT_EQ(t->height(), 128);
        int edge = 0, middle = 0;
        for (int y = 0; y < 128; ++y) {
            edge = std::max<int>(edge, t->GetPixel(0, y).a);
            middle = std::max<int>(middle, t->GetPixel(16, y).a);
        }
        EXPECT_LT(edge, 40);     // soft edges across the ribbon
        EXPECT_GT(middle, 150);  // a visible body
        std::vector<uint8_t> bytes;
        for (const auto& p : t->pixels()) bytes.insert(bytes.end(), {p.r, p.g, p.b});
        looks.insert(bytes);
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(kTrailCount));

    for (auto t : {MakeSoftCircleTexture(), MakeSparkleTexture(), MakeSmokeTexture(), MakeRingTexture(),
                   MakeBlobShadowTexture()}) {
        SCOPED_TRACE(t->name);
        EXPECT_EQ(t->GetPixel(0, 0).a, 0);  // sprites fade out before their corners
        EXPECT_EQ(t->wrap, engine::WrapMode::Clamp);
    }
    auto sky = MakeSkyTexture();
    EXPECT_GT(sky->GetPixel(0, 0).b, sky->GetPixel(0, 0).r);                  // blue at the top
    EXPECT_GT(sky->GetPixel(0, sky->height() - 1).r, sky->GetPixel(0, 0).r);  // warmer low down
}

TEST(ArtLibrary, RegisteredAssetsAreTheSharedOnes) {
    RegisterArtAssets();
    const ArtLibrary& a = Art();
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Digits/7").get(), a.characters.digitMeshes[7].get());
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Money/Bitcoin").get(), a.characters.moneyMeshes[7].get());
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Primitives/RoundedBox").get(),
              a.primitives.roundedBox.get());
    EXPECT_EQ(engine::Resources::Load<engine::Texture>("Art/Textures/Trail/3").get(),
              a.textures.trails[3].get());
    EXPECT_EQ(&Art(), &a);  // built once
    EXPECT_GT(a.buildMilliseconds, 0);
}

// The digit row "25$" drawn as the row places it (slot 0 rightmost) reads left to right in each
// digit's own colour, the currency sign in gold, on the sky colour.
TEST(ArtOnScreen, DigitRowReadsLeftToRightInItsColours) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    engine::WindowDef wd;
    wd.width = wd.height = 64;
    wd.hidden = true;
    auto window = engine::Window::Open(wd);
    ASSERT_TRUE(window);
    const ArtLibrary& a = Art();
    CharacterMaterials mats = MakeCharacterMaterials();
    auto target = engine::Texture::MakeRenderTarget(200, 80);
    engine::RenderFrame frame;
    engine::CameraDef cam;
    cam.position = {0, 0, -5};
    cam.projection = engine::ProjectionKind::Orthographic;
    cam.orthographicSize = 0.5f;
    cam.backgroundColor = kSkyClear;
    cam.targetTexture = target;
    frame.cameras.push_back(cam);
    // Slot holders at (step * i, 0.5), scaled 0.55; characters at their row heights inside.
    const float step = -0.4f, scale = 0.55f;
    const int n = 3;
    const float rowX = -step * (n - 1) / 2;
    auto place = [&](const engine::MeshPtr& m, const engine::MaterialPtr& mat, int slot, float h) {
        glm::mat4 holder = glm::translate(glm::mat4(1), {rowX + step * slot, 0.5f - 0.55f, 0}) *
                           glm::scale(glm::mat4(1), glm::vec3(scale));
        frame.Add(m.get(), mat.get(), holder * glm::translate(glm::mat4(1), {0, h, 0}));
    };
    place(a.characters.moneyMeshes[0], mats.positiveMaterial, 0, kRowHeightCurrency);
    place(a.characters.digitMeshes[5], mats.digitMaterial[5], 1, kRowHeightDigit);
    place(a.characters.digitMeshes[2], mats.digitMaterial[2], 2, kRowHeightDigit);
    window->renderer().Render(frame, window->width(), window->height());
    ASSERT_TRUE(window->renderer().ReadBack(*target));
    // Pixels of a colour family in the band of one slot (world x within 0.15 of its centre).
    auto count = [&](int slot, auto pred) {
        int c = 0;
        const float centre = rowX + step * slot;
        for (int y = 0; y < target->height(); ++y)
            for (int x = 0; x < target->width(); ++x) {
                float wx = ((x + 0.5f) / target->width() - 0.5f) * 2.5f;
                if (std::abs(wx - centre) < 0.15f && pred(target->GetPixel(x, y))) ++c;
            }
        return c;
    };
    auto yellow = [](glm::u8vec4 c) { return c.r > 170 && c.g > 120 && c.b < 80; };
    auto teal = [](glm::u8vec4 c) { return c.r < 90 && c.g > 130 && c.b > 120; };
    EXPECT_GT(count(2, yellow), 50) << "the 2 on the left";
    EXPECT_LT(count(2, teal), 5);
    EXPECT_GT(count(1, teal), 50) << "the 5 in the middle";
    EXPECT_LT(count(1, yellow), 5);
    EXPECT_GT(count(0, yellow), 30) << "the gold currency sign on the right";
    EXPECT_LT(count(0, teal), 5);
    glm::u8vec4 corner = target->GetPixel(0, 0);
    EXPECT_NEAR(corner.b, 255, 8);
}

}  // namespace
}  // namespace dd::art
