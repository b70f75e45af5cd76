// The easing table: every curve at t = 0, 0.25, 0.5, 0.75 and 1 against values worked out from the
// closed forms in their original (t, b, c, d) shape, so a slip in a constant or a branch shows here.
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace engine {
namespace {

// Samples Ease::Evaluate against a table of expected values, then checks the edges a table can't
// show well. Table() holds one row per case, and the first test walks the rows at five times while
// collecting which curve types it met, so a missing row fails too. The other tests loop over the
// enum to check exact ends and out-of-range input, and tie the default ease and the overshoot
// parameter to simple formulas.
struct Row {
    Ease ease;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Built on the first call and shared by reference afterwards. The last two rows repeat a type with
// custom parameters: OutBack with overshoot 3 at t = 0.5 gives 1 + 4 * (-0.125) + 3 * 0.25 = 1.25.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {Ease::Linear, {0, 0.25, 0.5, 0.75, 1}},
        {Ease::InSine, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
        {Ease::OutSine, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
        {Ease::InOutSine, {0, 0.146446609, 0.5, 0.853553391, 1}},
        {Ease::InQuad, {0, 0.0625, 0.25, 0.5625, 1}},
        {Ease::OutQuad, {0, 0.4375, 0.75, 0.9375, 1}},
        {Ease::InOutQuad, {0, 0.125, 0.5, 0.875, 1}},
        {Ease::InCubic, {0, 0.015625, 0.125, 0.421875, 1}},
        {Ease::OutCubic, {0, 0.578125, 0.875, 0.984375, 1}},
        {Ease::InOutCubic, {0, 0.0625, 0.5, 0.9375, 1}},
        {Ease::InQuart, {0, 0.00390625, 0.0625, 0.31640625, 1}},
        {Ease::OutQuart, {0, 0.68359375, 0.9375, 0.99609375, 1}},
        {Ease::InOutQuart, {0, 0.03125, 0.5, 0.96875, 1}},
        {Ease::InQuint, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
        {Ease::OutQuint, {0, 0.762695312, 0.96875, 0.999023438, 1}},
        {Ease::InOutQuint, {0, 0.015625, 0.5, 0.984375, 1}},
        {Ease::InExpo, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
        {Ease::OutExpo, {0, 0.823223305, 0.96875, 0.994475728, 1}},
        {Ease::InOutExpo, {0, 0.015625, 0.5, 0.984375, 1}},
        {Ease::InCirc, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
        {Ease::OutCirc, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
        {Ease::InOutCirc, {0, 0.0669872981, 0.5, 0.933012702, 1}},
        {Ease::InBack, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
        {Ease::OutBack, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
        {Ease::InOutBack, {0, -0.0996818437, 0.5, 1.09968184, 1}},
        {Ease::InElastic, {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
        {Ease::OutElastic, {0, 0.911611652, 1.015625, 1.00552427, 1}},
        {Ease::InOutElastic, {0, 0.0119694444, 0.5, 0.988030556, 1}},
        {Ease::InBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
        {Ease::OutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
        {Ease::InOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
        {Ease::WithElastic(Ease::OutElastic, 2, 0.5f), {0, 1.1767767, 0.96875, 1.00552427, 1}},
        {Ease::WithOvershoot(Ease::OutBack, 3), {0, 1, 1.25, 1.125, 1}},
    };
    return rows;
}

TEST(Ease, EveryCurveMatchesItsClosedForm) {
    // Must stay in the same order as Row::at, since both are read with the same index.
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    std::set<int> seen;
    for (const Row& row : Table()) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "curve " << int(row.ease.type()) << " at t=" << ts[i]);
            EXPECT_NEAR(Ease::Evaluate(row.ease, ts[i]), row.at[i], 2e-6f);
        }
        // Only rows with default parameters count towards coverage. Otherwise the custom OutBack
        // row could hide the loss of the plain one.
        if (row.ease.overshoot() == Ease::kDefaultOvershoot && row.ease.period() == 0)
            seen.insert(row.ease.type());
    }
    // A curve added to the enum without a row here would go unchecked.
    EXPECT_EQ(seen.size(), size_t(Ease::Count));
}

TEST(Ease, EndsAreExactAndInputIsClamped) {
    for (int i = 0; i < Ease::Count; ++i) {
        const Ease e(static_cast<Ease::Type>(i));
        SCOPED_TRACE(i);
        // Exact comparison on purpose: the table test's tolerance would let a curve stop slightly
        // short of its end.
        EXPECT_EQ(Ease::Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Ease::Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Ease::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Ease::Evaluate(e, 2), 1.0f);
        // A NaN time has to give the start value rather than spread NaN into whatever is being
        // animated.
        EXPECT_EQ(Ease::Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Ease, DefaultIsOutQuadAndBackWithoutOvershootIsCubic) {
    EXPECT_EQ(Ease().type(), Ease::OutQuad);
    for (float t : {0.1f, 0.4f, 0.8f}) {
        // InBack is t * t * ((s + 1) * t - s), so with s = 0 it reduces to t cubed, for example
        // 0.064 at t = 0.4.
        EXPECT_NEAR(Ease::Evaluate(Ease::WithOvershoot(Ease::InBack, 0), t), t * t * t, 1e-6f);
    }
}

}  // namespace
}  // namespace engine
