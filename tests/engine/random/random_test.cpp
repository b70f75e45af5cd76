/*
 * Tests the random generator at three levels: the exact bits it gives, the bounds of its ranges,
 * and the spread of its values and points. Most tests use a RandomGenerator of their own with a
 * fixed seed, so a failure repeats on every run. Two go through Random, whose state is shared, and
 * therefore seed it before drawing.
 */
#include "engine/random/random.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// The published xoshiro128** sequence from state {1, 2, 3, 4}, and splitmix64's first output for
// seed 0: these pin the algorithm itself, not just "the same as last time".
TEST(RandomAlgorithm, MatchesReferenceSequences) {
    RandomGenerator g;
    g.SetState({1, 2, 3, 4});
    // Worked by hand, the output is rotl(s1 * 5, 7) * 9: with s1 = 2 that is 10 * 128 * 9 = 11520.
    // The state update then makes s1 zero, which explains the second output, and after that 1029,
    // which gives 1029 * 5 * 128 * 9 = 5927040.
    EXPECT_EQ(g.NextUInt(), 11520u);
    EXPECT_EQ(g.NextUInt(), 0u);
    EXPECT_EQ(g.NextUInt(), 5927040u);

    g.InitState(0);
    // The 64-bit output 0xE220A8397B1DCDAF is split with its low half first. Swapping the halves
    // would change the sequence of every seed.
    EXPECT_EQ(g.state()[0], 0x7B1DCDAFu);
    EXPECT_EQ(g.state()[1], 0xE220A839u);
}

// From an all-zero state this algorithm can only produce zeros, so it is replaced by the state
// that seed 0 gives.
TEST(RandomAlgorithm, ZeroStateIsReplaced) {
    RandomGenerator g;
    g.SetState({0, 0, 0, 0});
    RandomGenerator seeded0(0);
    EXPECT_EQ(g.state(), seeded0.state());
}

// Bit-exact draws of one seed. A change here means a recorded scenario no longer replays: it
// caught the components of a point coming out in a different order under gcc and clang.
TEST(RandomDeterminism, SeedGivesTheSameBitsOnEveryBuild) {
    // The draws share one generator, so each expected value depends on the calls above it. Adding,
    // removing or reordering a call shifts everything after it. The hex literals are exact, and
    // there is no tolerance. C++ leaves the order of function arguments open, so a point's
    // components have to be drawn in separate steps.
    RandomGenerator g(12345);
    EXPECT_EQ(g.value(), 0x1.13e97ep-1f);
    EXPECT_EQ(g.Range(-3.0f, 7.0f), 0x1.688ec8p+1f);
    EXPECT_EQ(g.Range(-1000, 1000), -43);
    EXPECT_EQ(g.insideUnitSphere(), glm::vec3(-0x1.4fc51cp-2f, 0x1.35de1cp-1f, 0x1.57ae4p-2f));
    EXPECT_EQ(g.onUnitSphere(), glm::vec3(0x1.3c3b82p-2f, 0x1.54736cp-1f, -0x1.5c30b4p-1f));
    EXPECT_EQ(g.insideUnitCircle(), glm::vec2(0x1.ad9c8p-2f, 0x1.597ep-5f));
}

TEST(RandomDeterminism, SameSeedSameDrawsOfEveryKind) {
    auto draw = [](int32_t seed) {
        // Restarts the shared generator, so that a second call does not carry on where the first
        // stopped.
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(-100, 100)));
            out.push_back(Random::Range(-3.0f, 7.0f));
            out.push_back(Random::value());
            glm::vec3 a = Random::insideUnitSphere(), b = Random::onUnitSphere();
            glm::vec2 c = Random::insideUnitCircle();
            out.insert(out.end(), {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y});
        }
        return out;
    };
    EXPECT_EQ(draw(1234), draw(1234));
    EXPECT_NE(draw(1234), draw(1235));
}

TEST(RandomDeterminism, StateRoundTripResumesTheSequence) {
    Random::InitState(7);
    // Moves off the seed's starting state, so the saved state is one from the middle of a
    // sequence.
    Random::value();
    auto saved = Random::state();
    float a = Random::value();
    int32_t b = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

struct IntRangeCase {
    // The expected bounds are both inclusive, while maxExclusive is not.
    int32_t min, maxExclusive, expectLo, expectHi;
};

TEST(RandomBounds, IntRangeExcludesTheTop) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // An empty or reversed range gives back min: 5..5 yields 5 and 7..3 yields 7. The width of
    // kMin..kMax is 2^32 - 1, too large for int32_t, so the range must not be computed by signed
    // 32-bit subtraction.
    const IntRangeCase cases[] = {
        {0, 10, 0, 9},
        {-5, 5, -5, 4},
        {0, 1, 0, 0},
        {5, 5, 5, 5},
        {7, 3, 7, 7},
        {-3, -2, -3, -3},
        {kMin, kMax, kMin, kMax - 1},
        {kMax - 2, kMax, kMax - 2, kMax - 1},
    };
    RandomGenerator g(99);
    for (const auto& c : cases) {
        // Started at the opposite extremes, so the first draw replaces both.
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        // Enough for the end-to-end check: the chance of 4000 draws missing one given value out of
        // ten is 0.9^4000, practically zero.
        for (int i = 0; i < 4000; ++i) {
            int32_t v = g.Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.expectLo) << c.min << ".." << c.maxExclusive;
            ASSERT_LE(v, c.expectHi) << c.min << ".." << c.maxExclusive;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Small ranges are hit end to end.
        if (static_cast<int64_t>(c.expectHi) - c.expectLo < 20) {
            EXPECT_EQ(lo, c.expectLo) << c.min << ".." << c.maxExclusive;
            EXPECT_EQ(hi, c.expectHi) << c.min << ".." << c.maxExclusive;
        }
    }
}

TEST(RandomBounds, FloatRangeIncludesBothEnds) {
    struct Case {
        float min, max;
    };
    // Reversed bounds are accepted and cover the same interval. In the last case max - min
    // overflows to infinity, so a plain min + t * (max - min) would fail the isfinite check.
    // Fractions such as 0.1 and 0.3 catch rounding that steps past an end.
    const Case cases[] = {{0, 1},
                          {-2.5f, 2.5f},
                          {0.1f, 0.3f},
                          {3, 3},
                          {5, 1},
                          {-1e30f, 1e30f},
                          {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
    RandomGenerator g(5);
    for (const auto& c : cases) {
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 4000; ++i) {
            float v = g.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
        }
    }
    // Exactly 1 is allowed, unlike in generators that stop just short of it.
    for (int i = 0; i < 4000; ++i) {
        float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomDistribution, IntRangeIsUniform) {
    RandomGenerator g(2024);
    constexpr int kBuckets = 10, kDraws = 200000;
    int counts[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[g.Range(0, kBuckets)];
    double chi2 = 0;
    const double expected = kDraws / double(kBuckets);
    // Chi-squared: the squared miss of each bucket over the expected 20000. If all ten were off by
    // 141, each would add about 1, for a total near 10.
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    // 9 degrees of freedom: 27.9 is the 0.1% tail, so a fair generator fails this ~never.
    EXPECT_LT(chi2, 27.9);
}

TEST(RandomDistribution, FloatsAndShapesHaveTheRightSpread) {
    RandomGenerator g(77);
    constexpr int kDraws = 100000;
    double valueSum = 0;
    int sphereInner = 0, circleInner = 0;
    // Summed in double, since adding 100000 small floats would lose precision.
    glm::dvec3 sphereMean(0), surfaceMean(0);
    for (int i = 0; i < kDraws; ++i) {
        valueSum += g.value();

        glm::vec3 p = g.insideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        sphereMean += glm::dvec3(p);
        if (glm::length(p) < 0.5f) ++sphereInner;

        // Points on the surface must have length 1 to within rounding, whereas the two inside
        // shapes are held to a strict upper bound.
        glm::vec3 s = g.onUnitSphere();
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-6f);
        surfaceMean += glm::dvec3(s);

        glm::vec2 c = g.insideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        if (glm::length(c) < 0.5f) ++circleInner;
    }
    EXPECT_NEAR(valueSum / kDraws, 0.5, 0.01);
    // Uniform in volume / area: a radius of 0.5 holds 1/8 of the ball and 1/4 of the disc.
    EXPECT_NEAR(sphereInner / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(circleInner / double(kDraws), 0.25, 0.01);
    // Random directions cancel out, so the average point lies near the centre. A generator that
    // favoured one side would pass the radius checks and fail here.
    EXPECT_LT(glm::length(sphereMean / double(kDraws)), 0.02);
    EXPECT_LT(glm::length(surfaceMean / double(kDraws)), 0.02);
}

}  // namespace
}  // namespace engine
