/*
 * Checks a stick that turns one finger's position into a direction inside the unit circle. A
 * finger takes the stick when it lands on it, steers it through later updates and frees it when
 * that same finger goes inactive. Most tests hand fingers straight to the stick; the last one goes
 * through Input, where the stick subscribes itself and must unsubscribe when it is destroyed.
 */
#include "engine/input/joystick.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/debug/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Builds a finger by hand, with no Input or frames. The began flag matters most: it separates
// landing on the stick from being dragged over it.
Finger Touch(int index, glm::vec2 position, bool began) {
    Finger f;
    f.index = index;
    f.screenPosition = position;
    f.isDown = true;
    f.began = began;
    return f;
}

// With centre (200, 200) and radius 100, every pixel from the centre is worth 0.01, so x = 250
// reads 0.5.
JoystickDef Fixed() {
    JoystickDef def;
    def.centre = {200, 200};
    def.radius = 100;
    def.visible = true;
    return def;
}

TEST(JoystickTest, FingerOffsetOverRadiusClampedToTheUnitCircle) {
    struct Case {
        glm::vec2 to;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {{250, 200}, {0.5f, 0.f}},                 // half way right
        {{200, 150}, {0.f, -0.5f}},                // down the screen is negative
        {{500, 200}, {1.f, 0.f}},                  // beyond the rim
        {{400, 400}, {0.70710677f, 0.70710677f}},  // beyond, on the diagonal: length 1
    };
    for (const Case& c : cases) {
        Joystick stick(Fixed());
        // Landing off centre shows that the offset is taken from the stick's centre: 250 gives
        // 0.5, where measuring from the landing point would give 0.4.
        stick.OnFingerUpdate(Touch(1, {210, 200}, true));
        stick.OnFingerUpdate(Touch(1, c.to, false));
        EXPECT_NEAR(stick.horizontal(), c.expected.x, 1e-5f);
        EXPECT_NEAR(stick.vertical(), c.expected.y, 1e-5f);
        EXPECT_LE(glm::length(stick.direction()), 1.f + 1e-6f);
    }
}

TEST(JoystickTest, OnlyAFingerThatLandsOnTheStickTakesIt) {
    Joystick stick(Fixed());
    stick.OnFingerUpdate(Touch(1, {400, 400}, true));   // lands outside
    stick.OnFingerUpdate(Touch(1, {220, 200}, false));  // dragged in from outside
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.horizontal(), 0.f);

    stick.OnFingerUpdate(Touch(2, {200, 260}, true));
    EXPECT_TRUE(stick.held());
    EXPECT_FLOAT_EQ(stick.vertical(), 0.6f);
    stick.OnFingerUpdate(Touch(3, {150, 200}, true));  // a second finger does not steal it
    EXPECT_FLOAT_EQ(stick.vertical(), 0.6f);
    Finger lifted = Touch(3, {150, 200}, false);
    stick.OnFingerInactive(lifted);  // another finger lifting changes nothing
    EXPECT_TRUE(stick.held());
    // The stick lets go by finger index: the same lifted finger had no effect as number 3 and
    // frees it as number 2.
    lifted.index = 2;
    stick.OnFingerInactive(lifted);
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.direction(), glm::vec2(0));
}

TEST(JoystickTest, HiddenStickReadsZeroAndTakesNoFinger) {
    Joystick stick(Fixed());
    stick.OnFingerUpdate(Touch(1, {250, 200}, true));
    stick.Hide();
    EXPECT_FALSE(stick.visible());
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.horizontal(), 0.f);
    stick.OnFingerUpdate(Touch(4, {250, 200}, true));
    EXPECT_FALSE(stick.held());
    stick.Show();
    // The finger must land anew after Show, since Hide let go of the earlier one.
    stick.OnFingerUpdate(Touch(4, {250, 200}, true));
    EXPECT_FLOAT_EQ(stick.horizontal(), 0.5f);
}

TEST(JoystickTest, FloatingStickCentresOnTheFingerAndReturnsAfterwards) {
    JoystickDef def = Fixed();
    def.floating = true;
    Joystick stick(def);
    // This point lies far outside the resting circle, where a fixed stick would ignore it.
    stick.OnFingerUpdate(Touch(1, {450, 700}, true));
    EXPECT_EQ(stick.centre(), glm::vec2(450, 700));
    EXPECT_EQ(stick.direction(), glm::vec2(0));
    stick.OnFingerUpdate(Touch(1, {420, 700}, false));
    // Measured from the moved centre: (420 - 450) / 100 = -0.3.
    EXPECT_FLOAT_EQ(stick.horizontal(), -0.3f);
    stick.OnFingerInactive(Touch(1, {420, 700}, false));
    EXPECT_EQ(stick.centre(), def.centre);
}

TEST(JoystickTest, DeadZoneReadsZeroBelowItsDeflection) {
    JoystickDef def = Fixed();
    def.deadZone = 0.2f;
    Joystick stick(def);
    stick.OnFingerUpdate(Touch(1, {215, 200}, true));
    // A deflection of 0.15 is under the dead zone of 0.2, so it reads zero.
    EXPECT_EQ(stick.horizontal(), 0.f);
    stick.OnFingerUpdate(Touch(1, {230, 200}, false));
    // Past the dead zone the value is not rescaled: 0.3 stays 0.3 and does not restart from zero
    // at the zone's edge.
    EXPECT_FLOAT_EQ(stick.horizontal(), 0.3f);
}

TEST(JoystickTest, BadRadiusFallsBackWithALogLine) {
    Log::Capture capture;
    JoystickDef def = Fixed();
    def.radius = 0;
    Joystick stick(def);
    // The radius is the divisor of the offset, so zero is replaced by 1 before it can be used.
    EXPECT_EQ(stick.def().radius, 1.f);
    EXPECT_EQ(capture.Count(LogLevel::Warn), 1u);
}

TEST(JoystickTest, ConnectedStickFollowsInputAndLetsGoOfItWhenDestroyed) {
    // The listener counts below are exact, so no subscription may be left from an earlier test.
    Input::Reset();
    Time::Reset();
    {
        Joystick stick(Fixed());
        stick.Connect();
        stick.Connect();  // once is enough
        EXPECT_EQ(Input::onFingerUpdate.Count(), 1u);
        Input::InjectPointer(1, FingerPhase::Down, 200, 200);
        Input::InjectPointer(1, FingerPhase::Move, 200, 300);
        Input::Dispatch();
        // The press and the move arrive as one update, already at the rim: (300 - 200) / 100 = 1.
        EXPECT_FLOAT_EQ(stick.vertical(), 1.f);
        Input::InjectPointer(1, FingerPhase::Up, 200, 300);
        Input::Dispatch();
        EXPECT_FALSE(stick.held());
    }
    // The stick is gone at this point; a listener left behind would call into a destroyed object
    // at the next dispatch.
    EXPECT_EQ(Input::onFingerUpdate.Count(), 0u);
    EXPECT_EQ(Input::onFingerInactive.Count(), 0u);
    Input::Reset();
}

}  // namespace
}  // namespace engine
