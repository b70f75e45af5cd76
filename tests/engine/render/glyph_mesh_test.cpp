// Glyph meshes from the bold font: sizes, holes, and that the extruded solids are closed and face
// outwards (a wrong winding shows as a digit drawn inside out).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/glyph_mesh.h"

namespace engine {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

float TrianglesArea(const std::vector<glm::vec2>& t) {
    float a = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        glm::vec2 e1 = t[i + 1] - t[i], e2 = t[i + 2] - t[i];
        a += 0.5f * (e1.x * e2.y - e1.y * e2.x);
    }
    return a;
}

class GlyphMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!font.Open(kFont)) GTEST_SKIP() << "font not installed";
        ASSERT_TRUE(font.SetScaleFromGlyph(U'0', 0.8f));
    }
    GlyphFont font;
};

struct Edge {
    std::tuple<long, long, long> a, b;
    bool operator<(const Edge& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
};
std::tuple<long, long, long> Key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Every directed edge must be matched by its reverse exactly once: the surface is closed and
// wound consistently. Returns the signed volume (positive when the front faces point outwards).
float CheckClosed(const Mesh& m, int& unmatched) {
    std::map<Edge, int> edges;
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    float volume = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        glm::vec3 p[3] = {v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position};
        volume += glm::dot(p[0], meshutil::FrontNormal(p[0], p[1], p[2])) / 6;
        for (int k = 0; k < 3; ++k) ++edges[Edge{Key(p[k]), Key(p[(k + 1) % 3])}];
    }
    unmatched = 0;
    for (const auto& [e, count] : edges) {
        auto rev = edges.find(Edge{e.b, e.a});
        if (count != 1 || rev == edges.end() || rev->second != 1) ++unmatched;
    }
    return volume;
}

TEST_F(GlyphMeshTest, DigitsAreSizedCentredClosedAndFaceOutwards) {
    for (char32_t c : std::u32string(U"0123456789-")) {
        SCOPED_TRACE(static_cast<char>(c));
        GlyphOutline o = font.Outline(c);
        ASSERT_FALSE(o.empty());
        ExtrudeDef def;
        auto mesh = ExtrudeOutline(o, def);
        EXPECT_GT(mesh->triangleCount(), 0u);
        const Bounds& b = mesh->bounds();
        if (c != U'-') {
            EXPECT_NEAR(b.size().y, 0.8f, 0.04f);
            EXPECT_NEAR(b.min.y, 0.0f, 0.03f);  // on the baseline (round digits overshoot a little)
        }
        EXPECT_NEAR(b.min.z, -0.125f, 1e-4f);
        EXPECT_NEAR(b.max.z, 0.125f, 1e-4f);
        int unmatched = -1;
        float volume = CheckClosed(*mesh, unmatched);
        EXPECT_EQ(unmatched, 0);
        EXPECT_GT(volume, 0.0f);
        // Lean enough for a screen full of numbers.
        EXPECT_LT(mesh->triangleCount(), 1500u);
    }
}

TEST_F(GlyphMeshTest, CapsKeepTheHolesOfRoundDigits) {
    struct Case {
        char32_t c;
        size_t contours;
    };
    for (Case k :
         {Case{U'0', 2}, Case{U'8', 3}, Case{U'6', 2}, Case{U'4', 2}, Case{U'1', 1}, Case{U'7', 1}}) {
        SCOPED_TRACE(static_cast<char>(k.c));
        GlyphOutline o = font.Outline(k.c);
        ASSERT_EQ(o.contours.size(), k.contours);
        float outer = 0, signedSum = 0;
        for (const auto& c : o.contours) {
            outer = std::max(outer, ContourArea(c));
            signedSum += ContourArea(c);
        }
        float cap = TrianglesArea(TriangulateOutline(o));
        EXPECT_NEAR(cap, signedSum, 1e-3f);  // holes are subtracted, nothing else
        if (k.contours > 1)
            EXPECT_LT(cap, outer * 0.9f);
        else
            EXPECT_NEAR(cap, outer, 1e-3f);
    }
}

TEST_F(GlyphMeshTest, AddedRectanglesMergeWithTheGlyph) {
    // A letter with bars through it (how a missing currency sign gets built).
    GlyphOutline o = font.Outline(U'B');
    float before = 0;
    for (const auto& c : o.contours) before += ContourArea(c);
    glm::vec4 e = o.Extent();
    o.AddRectangle({e.x + 0.1f, e.w - 0.05f}, {e.x + 0.2f, e.w + 0.12f});  // overlaps the top by 0.05
    ASSERT_TRUE(o.Normalize());
    float after = 0;
    for (const auto& c : o.contours) after += ContourArea(c);
    EXPECT_NEAR(after - before, 0.1f * 0.12f, 2e-3f);  // only the part outside counts
    EXPECT_EQ(o.contours.size(), 3u);                  // merged into the outer contour
    int unmatched = -1;
    EXPECT_GT(CheckClosed(*ExtrudeOutline(o), unmatched), 0.0f);
    EXPECT_EQ(unmatched, 0);
}

TEST(GlyphFontErrors, BadInputGivesEmptyResultsNotCrashes) {
    GlyphFont font;
    EXPECT_FALSE(font.Open("no/such/font.ttf"));
    EXPECT_FALSE(font.isOpen());
    EXPECT_TRUE(font.Outline(U'1').empty());
    EXPECT_FALSE(font.SetScaleFromGlyph(U'1', 1));
    EXPECT_EQ(ExtrudeOutline(GlyphOutline{})->triangleCount(), 0u);
    GlyphFont real;
    if (real.Open(kFont)) {
        EXPECT_FALSE(real.HasGlyph(U'\u4E2D'));
        EXPECT_TRUE(real.Outline(U'\u4E2D').empty());
    }
}

}  // namespace
}  // namespace engine
