// Swipe steering: the body follows the finger directly, within the clamp, and only in play.
#include <gtest/gtest.h>

#include "game/player/touch_input.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

namespace P = Halvex::Tools::Player;

// Checks swipe steering and the choice of input state on a player built in the headless run scene.
// Drag feeds a press, a move and a release to the engine's input and steps one frame after each,
// so the movement code receives them through the normal frame loop. A test has to create the
// player first, because body() reads it, and set the game state before it drags. Results are read
// from the body's local x, or from moved, which covers the frame of the move alone.
class SteeringTest : public RunFixture {
protected:
    // One frame of `dt` in which a finger, already down, moves `dx` pixels.
    void Drag(float dx, float dt) {
        // The press gets a frame of its own, so the position sampled below already includes
        // whatever the press does.
        engine::Input::InjectPointer(1, engine::FingerPhase::Down, 200, 300);
        Step(1, dt);
        engine::Input::InjectPointer(1, engine::FingerPhase::Move, 200 + dx, 300);
        const float before = body()->localPosition().x;
        Step(1, dt);
        moved = body()->localPosition().x - before;
        // Lifting the same pointer ends the gesture, so the next Drag begins with a fresh press at
        // x 200.
        engine::Input::InjectPointer(1, engine::FingerPhase::Up, 200 + dx, 300);
        Step(1, dt);
    }
    engine::Transform* body() { return player->body(); }
    float moved = 0;
};

TEST_F(SteeringTest, AHundredPixelsInATwoHundredthsFrameMoveTheBodyTwoUnits) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    Drag(100, 0.02f);
    EXPECT_NEAR(moved, 2.0f, 1e-4f);
    EXPECT_NEAR(body()->localPosition().x, 2.0f, 1e-4f);
    // Steering moves the body, not the player object.
    EXPECT_FLOAT_EQ(player->transform()->localPosition().x, 0.0f);
}

TEST_F(SteeringTest, TheBodyIsClampedToTheSwipeClamp) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    Drag(400, 0.02f);
    EXPECT_FLOAT_EQ(body()->localPosition().x, 3.0f);
    // This drag starts from the right limit, so it has to carry the body across the full 6 units
    // to the left one.
    Drag(-800, 0.02f);
    EXPECT_FLOAT_EQ(body()->localPosition().x, -3.0f);
}

TEST_F(SteeringTest, AFightLevelNarrowsTheClamp) {
    // Set before MakePlayer, which runs the player's first frame: the clamp is read straight after
    // it and must already be 0.8.
    levels->isFightLevel = true;
    MakePlayer(1);
    EXPECT_FLOAT_EQ(movement()->swipeClamp, 0.8f);
    SetState(C::GameStates::OnGame);
    Drag(400, 0.02f);
    EXPECT_FLOAT_EQ(body()->localPosition().x, 0.8f);
}

TEST_F(SteeringTest, DragsOutsidePlayOrWithTouchInputOffDoNothing) {
    MakePlayer(1);
    for (C::GameStates s : {C::GameStates::PreGame, C::GameStates::Tutorial, C::GameStates::Win}) {
        SetState(s);
        Drag(100, 0.02f);
        EXPECT_FLOAT_EQ(body()->localPosition().x, 0.0f) << static_cast<int>(s);
    }
    SetState(C::GameStates::OnGame);
    player->SetTouchInput(false);
    Drag(100, 0.02f);
    EXPECT_FLOAT_EQ(body()->localPosition().x, 0.0f);
    // The body ends at 2 and no further, so none of the four ignored drags was stored up and
    // applied late.
    player->SetTouchInput(true);
    Drag(100, 0.02f);
    EXPECT_NEAR(body()->localPosition().x, 2.0f, 1e-4f);
}

TEST_F(SteeringTest, TheInputStateFollowsTheMoveType) {
    MakePlayer(1);
    EXPECT_EQ(movement()->StateName(), "MoveWithSwipe");
    movement()->moveType = P::MoveTypes::JoystickFloat;
    // The returned state is a temporary that lives until the comparison is done, so the cast
    // pointer is still valid here.
    EXPECT_NE(dynamic_cast<P::FloatWithJoystick*>(movement()->MakeInputState().get()), nullptr);
    movement()->moveType = P::MoveTypes::JoystickWalk;
    movement()->moveWithPhsyics = true;
    EXPECT_NE(dynamic_cast<P::MoveWithJoystickRB*>(movement()->MakeInputState().get()), nullptr);
    // A move type of 7 yields null, not a default state.
    movement()->moveType = static_cast<P::MoveTypes>(7);
    EXPECT_EQ(movement()->MakeInputState(), nullptr);
}

// A swipe state keeps its release listener through OnStop; once the machine lets go of the state,
// a lifted finger must not reach it any more.
TEST_F(SteeringTest, ASwipeStateThatGoesTakesItsListenersWithIt) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    P::TouchInput* touch = movement()->touchInput();
    ASSERT_NE(touch, nullptr);
    // Together with the state the player began with, this makes four swipe states in turn.
    for (int i = 0; i < 3; ++i) movement()->ChangeState(movement()->MakeInputState());
    // The current and the previous swipe state are alive; the first two are gone.
    EXPECT_EQ(touch->OnFingerInactive.Count(), 2u);
    // Only the current state listens for moves. If the previous one still did, a single drag could
    // be applied twice and overshoot the 2 units expected below.
    EXPECT_EQ(touch->OnFingerUpdate.Count(), 1u);
    Drag(100, 0.02f);
    EXPECT_NEAR(body()->localPosition().x, 2.0f, 1e-4f);
}

TEST_F(SteeringTest, AFloatInputBelowTheDeadLengthSetsSpeedAndMovesNothing) {
    MakePlayer(1);
    engine::GameObject* stickObject = scene().CreateGameObject("Joystick");
    auto* stick = stickObject->AddComponent<P::OnScreenJoystick>();
    auto* figure = player->DigitTransforms[0]->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
    // Built by hand and driven by direct calls, so the movement controller's own state plays no
    // part.
    P::FloatWithJoystick state(movement(), stick, figure, 5);
    state.OnStart();
    // The finger sits 4 to the right of the stick's centre, which gives a Speed of 0.04 while the
    // position must stay exactly equal.
    stick->stick.OnFingerUpdate(engine::Finger{
        1, stick->stick.centre() + glm::vec2(4, 0), stick->stick.centre(), {}, {}, 0, true, true, false});
    const engine::Vec3 before = player->transform()->position();
    state.OnUpdate();
    EXPECT_NEAR(figure->GetFloat("Speed"), 0.04f, 1e-4f);
    EXPECT_EQ(player->transform()->position(), before);
}

}  // namespace
}  // namespace dd_test
