// Shaped tweens at sample times: punch, shake, jump and path, all with a linear ease so the samples
// read straight off the shape.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/tween.h"

namespace engine {
namespace {

class ShapeTest : public testing::Test {
protected:
    void SetUp() override { Tweens::Reset(); }
    void TearDown() override { Tweens::Reset(); }

    auto Get() {
        return [this] { return p; };
    }
    auto Set() {
        return [this](const glm::vec3& v) { p = v; };
    }
    static void Advance(float seconds) { Tweens::Update(seconds, seconds); }

    glm::vec3 p{0};
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ShapeTest, ShortPunchGoesOutOnceAndBack) {
    // 0.2 s at vibrato 10: two legs, the game's usual punch. Out with a sine that leaves at speed,
    // back with one that settles.
    p = glm::vec3(1);
    Tween t = Tweens::Punch(Get(), Set(), glm::vec3(0.3f), 0.2f, 10, 1).SetEase(Ease::Linear);
    const float s = 0.3f;
    Advance(0.05f);
    ExpectNear(p, glm::vec3(1 + s * std::sin(3.14159265f / 4)));
    Advance(0.05f);
    ExpectNear(p, glm::vec3(1 + s));
    Advance(0.05f);
    ExpectNear(p, glm::vec3(1 + s * 0.5f));
    Advance(0.05f);
    EXPECT_EQ(p, glm::vec3(1));  // exactly the start
    EXPECT_FALSE(t.IsActive());
}

TEST_F(ShapeTest, LongerPunchSwingsBackByItsElasticity) {
    // 0.5 s at vibrato 8: four legs with keys +1, -2/3 e, +1/3, 0 (times the punch).
    struct Case {
        float elasticity;
        float atHalf;  // offset on y at the second key
    };
    for (const Case c : {Case{1, -2.0f / 3}, Case{0.5f, -1.0f / 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.elasticity);
        Tweens::Reset();
        p = glm::vec3(0);
        Tweens::Punch(Get(), Set(), glm::vec3(0, 1, 0), 0.5f, 8, c.elasticity).SetEase(Ease::Linear);
        float lowest = 0;
        for (int i = 1; i <= 40; ++i) {  // steps of 1/80 s: the keys fall on steps 10, 20 and 30
            Advance(0.0125f);
            lowest = std::min(lowest, p.y);
            if (i == 10) {
                EXPECT_NEAR(p.y, 1.0f, 1e-4f);
            }
            if (i == 20) {
                EXPECT_NEAR(p.y, c.atHalf, 1e-4f);
            }
            if (i == 30) {
                EXPECT_NEAR(p.y, 1.0f / 3, 1e-4f);
            }
        }
        EXPECT_NEAR(lowest, c.atHalf, 1e-3f);  // never further back than the key
        EXPECT_EQ(p, glm::vec3(0));
    }
}

TEST_F(ShapeTest, ShakeStaysWithinStrengthReturnsToStartAndRepeatsWithItsSeed) {
    auto run = [&](uint64_t seed) {
        Tweens::Reset();
        Tweens::SetShakeSeed(seed);
        p = glm::vec3(5, 0, 0);
        Tweens::Shake(Get(), Set(), glm::vec3(1, 2, 0), 1.0f, 10).SetEase(Ease::Linear);
        std::vector<glm::vec3> samples;
        for (int i = 0; i < 100; ++i) {
            Advance(0.01f);
            samples.push_back(p);
            EXPECT_LE(std::abs(p.x - 5), 1.0f + 1e-5f);
            EXPECT_LE(std::abs(p.y), 2.0f + 1e-5f);
            EXPECT_EQ(p.z, 0.0f);  // no strength, no movement
        }
        EXPECT_EQ(p, glm::vec3(5, 0, 0));
        return samples;
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // It really shakes: the middle of the run leaves the start by a good part of the strength.
    float far = 0;
    for (const glm::vec3& s : a) far = std::max(far, std::abs(s.y));
    EXPECT_GT(far, 1.0f);
}

TEST_F(ShapeTest, JumpRidesSineArcsOverALine) {
    struct Case {
        int jumps;
        float t;
        glm::vec3 expected;
    };
    // From (0, 0, 0) to (10, 2, 4) with jump height 3 over 1 s.
    const float r = 3 * std::sin(3.14159265f / 4);
    const Case cases[] = {
        {1, 0.25f, {2.5f, 0.5f + r, 1}}, {1, 0.5f, {5, 1 + 3, 2}}, {1, 0.75f, {7.5f, 1.5f + r, 3}},
        {2, 0.25f, {2.5f, 0.5f + 3, 1}}, {2, 0.5f, {5, 1, 2}},     {3, 0.5f, {5, 1 + 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps at " << c.t);
        Tweens::Reset();
        p = glm::vec3(0);
        Tweens::Jump(Get(), Set(), glm::vec3(10, 2, 4), 3, c.jumps, 1).SetEase(Ease::Linear);
        Advance(c.t);
        ExpectNear(p, c.expected);
        Advance(1);
        EXPECT_EQ(p, glm::vec3(10, 2, 4));
    }
}

TEST_F(ShapeTest, PathMovesAtConstantSpeedAlongItsSegments) {
    // From the start (0, 0, 0) through (3, 0, 0), (3, 4, 0), (3, 4, 2): 9 units over 9 s.
    p = glm::vec3(0);
    Tween t = Tweens::Path(Get(), Set(), {{3, 0, 0}, {3, 4, 0}, {3, 4, 2}}, 9, 10).SetEase(Ease::Linear);
    const std::pair<float, glm::vec3> samples[] = {
        {1.5f, {1.5f, 0, 0}}, {3, {3, 0, 0}}, {5, {3, 2, 0}}, {8, {3, 4, 1}}, {9, {3, 4, 2}},
    };
    float now = 0;
    for (const auto& [at, expected] : samples) {
        Advance(at - now);
        now = at;
        SCOPED_TRACE(at);
        ExpectNear(p, expected);
    }
    EXPECT_FALSE(t.IsActive());
}

TEST_F(ShapeTest, SpeedBasedRelativePath) {
    // A pipe ride: 8 units per second along points given relative to where the rider enters.
    p = glm::vec3(10, 0, 0);
    Tween t = Tweens::Path(Get(), Set(), {{0, 0, 8}, {0, 8, 8}}, 8, 10)
                  .SetSpeedBased()
                  .SetRelative()
                  .SetEase(Ease::Linear);
    Advance(1.5f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    ExpectNear(p, glm::vec3(10, 4, 8));
    Advance(0.5f);
    EXPECT_EQ(p, glm::vec3(10, 8, 8));
}

TEST_F(ShapeTest, EmptyPathStaysPut) {
    p = glm::vec3(1, 2, 3);
    Tween t = Tweens::Path(Get(), Set(), {}, 1);
    Advance(0.5f);
    EXPECT_EQ(p, glm::vec3(1, 2, 3));
    Advance(0.6f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine
