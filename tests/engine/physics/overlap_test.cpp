// The exact trigger test: the box-box separating-axis test is held against an exact solver on random
// rotated and swept boxes, spheres and capsules against dense sampling and hand-made cases.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/overlap.h"

namespace engine {
namespace {

using overlap::Volume;

// The rotation reaches Place as a 3x3 matrix, so the quaternion is converted here. glm takes w
// first, which makes the default (1, 0, 0, 0) the identity, an unturned box.
Volume Box(glm::vec3 center, glm::vec3 half, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return overlap::Place(ShapeDef::Box(half), center, glm::mat3_cast(rotation));
}

// Four independent normal values point in a uniformly random direction in four dimensions, so the
// normalized quaternion is a uniformly random rotation. Uniform values in a cube would favour its
// corners.
glm::quat RandomRotation(std::mt19937& rng) {
    std::normal_distribution<float> n(0.0f, 1.0f);
    return glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
}

// An exact answer by other means: the (swept) boxes share a point when these linear constraints on
// (x, t) can all hold: |A_i.(x - t d - cA)| <= a_i, |B_j.(x - cB)| <= b_j, 0 <= t <= 1. A feasible
// set that is not empty has a corner where as many constraint planes meet as there are unknowns,
// so trying every such choice of planes decides it. `grow` widens every half extent.
bool ReferenceOverlap(const Volume& A, glm::dvec3 d, const Volume& B, double grow) {
    // One half-space over the unknowns (x, y, z, t): n . (x, y, z, t) <= c. For a pair that is not
    // swept the fourth coefficient has no effect.
    struct Row {
        double n[4];
        double c;
    };
    std::vector<Row> rows;
    // Splits |axis.x - along t - offset| <= half into its two one-sided rows. With axis (1, 0, 0),
    // along 0, half 0.5 and offset 1 they read x <= 1.5 and -x <= -0.5, so x lies in 0.5 to 1.5.
    auto slab = [&](glm::dvec3 axis, double along, double half, double offset) {
        rows.push_back({{axis.x, axis.y, axis.z, -along}, half + offset});
        rows.push_back({{-axis.x, -axis.y, -axis.z, along}, half - offset});
    };
    for (int i = 0; i < 3; ++i) {
        const glm::dvec3 axis(A.axes[i]);
        // A is the box that moves: at time t its centre has gone t d, which shifts the slab by t
        // times the part of d along this axis.
        slab(axis, glm::dot(axis, d), A.halfExtents[i] + grow, glm::dot(axis, glm::dvec3(A.center)));
    }
    for (int j = 0; j < 3; ++j) {
        const glm::dvec3 axis(B.axes[j]);
        slab(axis, 0.0, B.halfExtents[j] + grow, glm::dot(axis, glm::dvec3(B.center)));
    }
    // Without motion the t column is zero in every row, so a four-unknown system would be singular
    // for every choice and the answer would be false even for overlapping boxes. Such pairs are
    // solved in x, y, z alone.
    const bool swept = glm::dot(d, d) > 0;
    if (swept) {
        // These two rows are t <= 1 and -t <= 0. They keep the feasible set bounded in time, as
        // B's slabs bound it in space, which is what guarantees that a non-empty set has a corner.
        rows.push_back({{0, 0, 0, 1}, 1});
        rows.push_back({{0, 0, 0, -1}, 0});
    }
    const int unknowns = swept ? 4 : 3;
    const int n = int(rows.size());
    int pick[4];
    // Picks row indices in rising order, so each set of planes is tried once: at most 220 sets of
    // 3 from 12 rows when still, 1001 sets of 4 from 14 when swept. The first feasible corner ends
    // the search. It is a std::function because the lambda has to call itself.
    std::function<bool(int, int)> choose = [&](int from, int depth) -> bool {
        if (depth == unknowns) {
            double m[4][5];
            for (int r = 0; r < unknowns; ++r) {
                for (int c = 0; c < unknowns; ++c) m[r][c] = rows[pick[r]].n[c];
                m[r][unknowns] = rows[pick[r]].c;
            }
            for (int c = 0; c < unknowns; ++c) {  // Gaussian elimination with partial pivoting
                int best = c;
                for (int r = c + 1; r < unknowns; ++r)
                    if (std::fabs(m[r][c]) > std::fabs(m[best][c])) best = r;
                // A vanishing pivot means the chosen planes do not meet in a single point, as with
                // the two opposite faces of one slab. The choice defines no corner and is skipped;
                // other choices cover the set's real corners.
                if (std::fabs(m[best][c]) < 1e-12) return false;
                std::swap(m[c], m[best]);
                // Clears the column above the pivot as well as below it, so the matrix ends up
                // diagonal and each unknown is a single division with no back substitution.
                for (int r = 0; r < unknowns; ++r) {
                    if (r == c) continue;
                    const double f = m[r][c] / m[c][c];
                    for (int k = c; k <= unknowns; ++k) m[r][k] -= f * m[c][k];
                }
            }
            // For a pair that is not swept x[3] stays 0, so the four-term sum below works for both
            // cases.
            double x[4] = {0, 0, 0, 0};
            for (int c = 0; c < unknowns; ++c) x[c] = m[c][unknowns] / m[c][c];
            for (const Row& row : rows) {
                const double lhs = row.n[0] * x[0] + row.n[1] * x[1] + row.n[2] * x[2] + row.n[3] * x[3];
                // The corner lies on its own planes only up to rounding, so an exact comparison
                // could reject it. The slack of 1e-9 is far below the 1e-3 by which the caller
                // grows and shrinks the boxes, so it cannot sway a sure answer.
                if (lhs > row.c + 1e-9) return false;
            }
            return true;
        }
        for (int r = from; r < n; ++r) {
            pick[depth] = r;
            if (choose(r + 1, depth + 1)) return true;
        }
        return false;
    };
    return choose(0, 0);
}

// Random rotated pairs near contact, half of them swept. Where the exact answer is sure (it does
// not change when both boxes shrink or grow by a hair), the separating-axis test must agree.
TEST(BoxOverlap, AgreesWithAnExactSolverOnRandomRotatedAndSweptBoxes) {
    // A fixed seed keeps the trials repeatable, so the trial number in a failure message is enough
    // to find the pair again.
    std::mt19937 rng(1234);
    // The smallest half extent, 0.02, is still positive after shrinking by kHair. A size below
    // kHair would turn into a negative extent and make the shrunken box empty.
    std::uniform_real_distribution<float> size(0.02f, 1.5f), offset(-2.5f, 2.5f), sweep(-3.0f, 3.0f);
    constexpr double kHair = 1e-3;
    int apart = 0, touching = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const Volume a = Box({0, 0, 0}, {size(rng), size(rng), size(rng)}, RandomRotation(rng));
        const Volume b = Box({offset(rng), offset(rng), offset(rng)}, {size(rng), size(rng), size(rng)},
                             RandomRotation(rng));
        const glm::vec3 d = trial % 2 ? glm::vec3(sweep(rng), sweep(rng), sweep(rng)) : glm::vec3(0.0f);
        // If the shrunken boxes still share a point, the real ones do so with room to spare; if
        // even the grown ones do not, there is a real gap. Both cannot be true at once, because
        // the shrunken boxes lie inside the grown ones.
        const bool surelyTouching = ReferenceOverlap(a, d, b, -kHair);
        const bool surelyApart = !ReferenceOverlap(a, d, b, kHair);
        // Contact within a hair could go either way in float arithmetic, so these trials are left
        // out and not counted.
        if (!surelyApart && !surelyTouching) continue;
        apart += surelyApart;
        touching += surelyTouching;
        ASSERT_EQ(overlap::BoxesOverlap(a, d, b), surelyTouching) << "trial " << trial;
    }
    // Without these floors the test could pass with nearly every trial skipped, or with a
    // separating-axis test that gives one constant answer on a one-sided sample.
    EXPECT_GT(apart, 500);
    EXPECT_GT(touching, 500);
}

// Spheres and capsules, still and swept, against random boxes: the distance from the set the core
// covers to the box, sampled densely, brackets the true distance (it is at most one sample step
// more), so wherever the bracket clears the radius the answer is known.
TEST(RoundOverlap, AgreesWithDenseSamplingAgainstRandomBoxes) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> size(0.05f, 1.0f), offset(-2.0f, 2.0f), sweep(-2.0f, 2.0f);
    constexpr int kSamples = 120;
    int decided = 0;
    for (int trial = 0; trial < 1200; ++trial) {
        const Volume box = Box({0, 0, 0}, {size(rng), size(rng), size(rng)}, RandomRotation(rng));
        // The remainders by 2, 3 and 4 choose shape, capsule direction and sweep, so every 12
        // trials run through all their combinations. Trial 7, for example, is a swept capsule
        // along direction 1.
        const bool capsule = trial % 2;
        const glm::vec3 where(offset(rng), offset(rng), offset(rng));
        const Volume round = capsule ? overlap::Place(ShapeDef::Capsule(size(rng) * 0.5f, 2.5f * size(rng), trial % 3),
                                                      where, glm::mat3_cast(RandomRotation(rng)))
                                     : overlap::Place(ShapeDef::Sphere(size(rng) * 0.5f), where, glm::mat3(1.0f));
        const glm::vec3 d = (trial / 2) % 2 ? glm::vec3(sweep(rng), sweep(rng), sweep(rng)) : glm::vec3(0.0f);
        // The core segment is read from the placed volume, not from the height asked for, so the
        // samples follow what the overlap code sees. A sphere has a zero axis and its core is one
        // point.
        const glm::vec3 axis = capsule ? round.axes[round.direction] * (2.0f * round.halfHeight) : glm::vec3(0.0f);
        const glm::vec3 origin = round.center - 0.5f * axis;
        float best = 1e30f;
        for (int i = 0; i <= kSamples; ++i)
            for (int j = 0; j <= kSamples; ++j) {
                // i walks along the core and j along the sweep, so the grid of 121 by 121 points
                // covers the parallelogram that the core passes over.
                const glm::vec3 p = origin + axis * (i / float(kSamples)) + d * (j / float(kSamples));
                // The transpose of a rotation is its inverse, so this brings the point into the
                // box's own frame. What sticks out past the half extents is then the offset to the
                // nearest box point, zero inside: 0.9 against 0.5 leaves 0.4.
                const glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
                const glm::vec3 excess = glm::max(glm::abs(local) - box.halfExtents, glm::vec3(0.0f));
                best = std::min(best, glm::length(excess));
            }
        // No covered point is farther from a sample than half a spacing along each direction, and
        // the distance to the box changes no faster than the point moves. A core of 1.2 and a
        // sweep of 3.6 give 0.5 * 4.8 / 120 = 0.02.
        const float step = 0.5f * (glm::length(axis) + glm::length(d)) / kSamples;
        // The samples lie on the covered set, so best can only be too large: a value under the
        // radius proves contact. Separation must also allow for the step. The 1e-3 margins absorb
        // float rounding.
        const bool surelyTouching = best < round.radius - 1e-3f;
        const bool surelyApart = best - step > round.radius + 1e-3f;
        if (!surelyTouching && !surelyApart) continue;
        ++decided;
        ASSERT_EQ(overlap::Overlaps(round, d, box), surelyTouching) << "trial " << trial;
        // Moving the box by -d past a still round shape is the same relative motion, so both
        // argument orders must give one answer.
        ASSERT_EQ(overlap::Overlaps(box, -d, round), surelyTouching) << "trial " << trial << " (box moving)";
    }
    EXPECT_GT(decided, 1000);
}

TEST(BoxOverlap, HandMadeCases) {
    // Turned by 45 degrees, the box reaches 0.5 * sqrt(2) = 0.707 along x instead of 0.5. Contact
    // with the unturned box therefore ends at a distance of 1.207, between the 1.2 and 1.22 used
    // below.
    const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* what;
        Volume a;
        glm::vec3 sweep;
        Volume b;
        bool overlaps;
    };
    // In the diagonal cases the deciding axis is (1, 0, -1) / sqrt(2), where the half widths add
    // up to 0.354 + 0.707 = 1.061. The centres are 2.475 apart on it in the miss and 0.99 in the
    // hit.
    const Case cases[] = {
        {"faces touching count", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {}, Box({1, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"a gap on x", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {}, Box({1.01f, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        {"corner of a turned box into a face", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {},
         Box({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, yaw45), true},
        {"turned box just short", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), {},
         Box({1.22f, 0, 0}, {0.5f, 0.5f, 0.5f}, yaw45), false},
        {"sweep through a thin plate", Box({0, 0, -2}, {0.1f, 0.1f, 0.025f}), {0, 0, 4},
         Box({0, 0, 0}, {1, 1, 0.05f}), true},
        {"sweep stops short of the plate", Box({0, 0, -2}, {0.1f, 0.1f, 0.025f}), {0, 0, 1.9f},
         Box({0, 0, 0}, {1, 1, 0.05f}), false},
        {"sweep passes beside the plate", Box({1.5f, 0, -2}, {0.1f, 0.1f, 0.025f}), {0, 0, 4},
         Box({0, 0, 0}, {1, 1, 0.05f}), false},
        // Bounds and face axes overlap here; only the axis across the motion separates.
        {"diagonal sweep past a box", Box({-2, 0, 0}, {0.25f, 0.25f, 0.25f}), {4, 0, 4},
         Box({1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        {"diagonal sweep clipping a box", Box({-2, 0, 0}, {0.25f, 0.25f, 0.25f}), {4, 0, 4},
         Box({1.0f, 0, 1.6f}, {0.5f, 0.5f, 0.5f}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlap::BoxesOverlap(c.a, c.sweep, c.b), c.overlaps) << c.what;
        // The general entry point must give the same result as the box-only function for two
        // boxes.
        EXPECT_EQ(overlap::Overlaps(c.a, c.sweep, c.b), c.overlaps) << c.what;
    }
}

TEST(RoundOverlap, SpheresAndCapsulesAgainstEveryShape) {
    const Volume unitBox = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto sphere = [](glm::vec3 c, float r) { return overlap::Place(ShapeDef::Sphere(r), c, glm::mat3(1.0f)); };
    auto capsule = [](glm::vec3 c, float r, float h, int dir) {
        return overlap::Place(ShapeDef::Capsule(r, h, dir), c, glm::mat3(1.0f));
    };
    struct Case {
        const char* what;
        Volume a;
        glm::vec3 sweep;
        Volume b;
        bool overlaps;
    };
    // At the box corner the sphere's centre is 0.3 out on each axis, 0.52 in all, so radius 0.5
    // misses and 0.53 hits. The capsule's height includes its caps: height 2 ends at y = 1, which
    // the sphere reaching down to 0.95 touches and the one reaching down to 1.05 does not.
    const Case cases[] = {
        {"sphere at a box face", sphere({0.9f, 0, 0}, 0.41f), {}, unitBox, true},
        {"sphere off a box face", sphere({0.9f, 0, 0}, 0.39f), {}, unitBox, false},
        {"sphere off a box corner", sphere({0.8f, 0.8f, 0.8f}, 0.5f), {}, unitBox, false},
        {"sphere at a box corner", sphere({0.8f, 0.8f, 0.8f}, 0.53f), {}, unitBox, true},
        {"box against a sphere (either order)", unitBox, {}, sphere({0.9f, 0, 0}, 0.41f), true},
        {"spheres touching", sphere({0, 0, 0}, 0.5f), {}, sphere({0.99f, 0, 0}, 0.5f), true},
        {"spheres apart", sphere({0, 0, 0}, 0.5f), {}, sphere({1.01f, 0, 0}, 0.5f), false},
        {"sphere swept through a sphere", sphere({-3, 0, 0}, 0.1f), {6, 0, 0}, sphere({0, 0.15f, 0}, 0.1f), true},
        {"sphere swept past a sphere", sphere({-3, 0, 0}, 0.1f), {6, 0, 0}, sphere({0, 0.25f, 0}, 0.1f), false},
        {"still sphere, capsule swept into it", capsule({0, 0, -3}, 0.2f, 2.0f, 1), {0, 0, 6},
         sphere({0, 0.9f, 0}, 0.1f), true},
        {"capsule end reaching a sphere", capsule({0, 0, 0}, 0.2f, 2.0f, 1), {}, sphere({0, 1.05f, 0}, 0.1f), true},
        {"capsule end short of a sphere", capsule({0, 0, 0}, 0.2f, 2.0f, 1), {}, sphere({0, 1.15f, 0}, 0.1f), false},
        {"capsules crossed", capsule({0, 0, 0}, 0.1f, 2.0f, 0), {}, capsule({0, 0.15f, 0}, 0.1f, 2.0f, 2), true},
        {"capsule beside a box", capsule({1.0f, 0, 0}, 0.4f, 3.0f, 1), {}, unitBox, false},
        {"capsule against a box", capsule({0.85f, 0, 0}, 0.4f, 3.0f, 1), {}, unitBox, true},
        {"sphere swept through a thin plate", sphere({0, 0, -2}, 0.025f), {0, 0, 4}, Box({0, 0, 0}, {1, 1, 0.05f}),
         true},
        {"sphere swept beside a thin plate", sphere({0, 1.1f, -2}, 0.025f), {0, 0, 4},
         Box({0, 0, 0}, {1, 1, 0.05f}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(overlap::Overlaps(c.a, c.sweep, c.b), c.overlaps) << c.what;
}

}  // namespace
}  // namespace engine
