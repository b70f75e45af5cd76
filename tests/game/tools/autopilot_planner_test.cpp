#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/tools/autopilot/autopilot_planner.h"

using namespace Halvex::Scripts::Main;
using Kind = Sighting::Kind;

namespace {

Sighting At(Kind kind, float x, float ahead, float value, bool shootable = false) {
    Sighting s;
    s.kind = kind;
    s.x = x;
    s.ahead = ahead;
    s.value = value;
    s.shootable = shootable;
    return s;
}

PlannerInput Player(int value, float x = 0) {
    PlannerInput in;
    in.myValue = value;
    in.bodyX = x;
    in.fireRate = 1000;  // no shots reach anything unless a test says so
    return in;
}

}  // namespace

TEST(AutopilotPlanner, TakesThePositiveEnemyAndAvoidsTheNegative) {
    std::vector<Sighting> ahead = {At(Kind::Enemy, -2, 8, -30), At(Kind::Enemy, 2, 8, 25)};
    LanePlan plan = PlanLane(Player(10), ahead);
    EXPECT_LE(std::fabs(plan.targetX - 2), 0.9f);  // touches it (enemy 0.5 + body 0.4 across)
    EXPECT_TRUE(plan.survives);
}

TEST(AutopilotPlanner, PrefersSurvivingOverAnyGain) {
    // Left: a big prize behind a deadly enemy. Right: nothing at all.
    std::vector<Sighting> ahead = {At(Kind::Enemy, -2, 5, -20), At(Kind::Enemy, -2, 9, 500)};
    LanePlan plan = PlanLane(Player(10, -2), ahead);
    EXPECT_GT(std::fabs(plan.targetX + 2), 0.9f);  // clear of the left lane
    EXPECT_TRUE(plan.survives);
}

TEST(AutopilotPlanner, CountsTheShotsThatRaiseAnEnemyBeforeItIsReached) {
    PlannerInput in = Player(5);
    in.fireRate = 0.1f;  // 10 shots in the second it takes to get there, 7 of them landing: -8 becomes -1
    in.runSpeed = 10;
    in.bulletReach = 20;
    std::vector<Sighting> ahead = {At(Kind::Enemy, 0, 10, -8, true)};
    bool survives = false;
    EXPECT_FLOAT_EQ(ScoreLane(in, ahead, 0, survives), 5 - 8 + 7);
    EXPECT_TRUE(survives);
}

TEST(AutopilotPlanner, OrderMattersForMultipliers) {
    // +10 then x2 is worth more than x2 alone; the value met later uses what came before.
    std::vector<Sighting> ahead = {At(Kind::Enemy, 0, 4, 10), At(Kind::Multiplier, 0, 8, 100)};
    bool survives = false;
    EXPECT_FLOAT_EQ(ScoreLane(Player(10), ahead, 0, survives), 40);
}

TEST(AutopilotPlanner, PicksTheBetterGateOfAPairAndStaysOffObstacles) {
    std::vector<Sighting> gates = {At(Kind::FireRateGate, -1.5f, 6, -10),
                                   At(Kind::FireRateGate, 1.5f, 6, 10)};
    EXPECT_GT(PlanLane(Player(10), gates).targetX, 0.5f);

    std::vector<Sighting> wall = {At(Kind::Obstacle, 0, 5, 0)};
    wall[0].halfWidth = 1.5f;
    EXPECT_GT(std::fabs(PlanLane(Player(10), wall).targetX), 1.8f);

    std::vector<Sighting> jumper = {At(Kind::ValueGate, 0, 5, 50)};
    jumper[0].halfWidth = 3.5f;  // across the whole track: nothing to choose, nothing breaks
    EXPECT_FALSE(PlanLane(Player(10), jumper).score > 0);
}

TEST(AutopilotPlanner, LevelEndBlocksAreShotOpenInTheirOwnLane) {
    PlannerInput in = Player(20);
    in.fireRate = 0.1f;
    in.runSpeed = 3;
    in.bulletReach = 25;
    in.bodyHalfWidth = 0.55f;
    // Three blocks of 5 across the road, 6 units ahead: 2 seconds of shots open the one in line.
    std::vector<Sighting> row;
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        Sighting b = At(Kind::Block, x, 6, 5, true);
        b.halfWidth = 0.95f;
        row.push_back(b);
    }
    LanePlan plan = PlanLane(in, row);
    EXPECT_TRUE(plan.score > 0);
    // Straddling two blocks shoots one open and runs into the other.
    bool survives = false;
    EXPECT_LT(ScoreLane(in, row, -1.0f, survives), plan.score);
    // A block too strong for the shots left stops the run: no lane gets through.
    for (Sighting& b : row) b.value = 500;
    EXPECT_LT(PlanLane(in, row).score, 0);
}

TEST(AutopilotPlanner, StaysPutWhenNothingDiffers) {
    LanePlan plan = PlanLane(Player(10, 1.3f), {});
    EXPECT_FLOAT_EQ(plan.targetX, 1.3f);
}

TEST(AutopilotPlanner, ATrackBlockIsAnObstacleUntilShotOpenAndThenItsEnemyIsMet) {
    // Bullets of 5 every 0.1 s, 10 ahead: enough shots land to open a block of 20 but not 500.
    PlannerInput in = Player(10);
    in.fireRate = 0.1f;
    in.myBulletValue = 5;
    Sighting weak = At(Kind::TrackBlock, -2, 10, 20, true);
    weak.inner = 8;
    Sighting strong = At(Kind::TrackBlock, 2, 10, 500, true);
    strong.inner = 8;
    std::vector<Sighting> ahead = {weak, strong};
    LanePlan plan = PlanLane(in, ahead);
    EXPECT_LE(std::fabs(plan.targetX + 2), 0.9f) << "shoots the weak block open and takes its 8";
    // An enemy inside that would end the run keeps the body off the block it opens.
    weak.inner = -40;
    ahead = {weak, strong};
    plan = PlanLane(in, ahead);
    EXPECT_GT(std::fabs(plan.targetX + 2), 0.9f);
    EXPECT_GT(std::fabs(plan.targetX - 2), 0.9f);
    EXPECT_TRUE(plan.survives);
}

TEST(AutopilotPlanner, HeadsForAUTubesMouthWhileItIsOpen) {
    PlannerInput in = Player(10);
    in.fireRate = 0.1f;
    std::vector<Sighting> ahead = {At(Kind::ReturnTube, 1.5f, 12, 0)};
    EXPECT_LE(std::fabs(PlanLane(in, ahead).targetX - 1.5f), 0.5f + 1e-4f);  // its bullets in the mouth
    // Within its shut distance it takes no more: nowhere is better than where the body is.
    ahead = {At(Kind::ReturnTube, 1.5f, 3, 0)};
    EXPECT_NEAR(PlanLane(in, ahead).targetX, 0.0f, 1e-4f);
}

TEST(AutopilotPlanner, StaysOutOfADeadZoneWhateverItsValueAndTakesNoPickupForValue) {
    // A dead zone straight ahead ends any run, however strong the number.
    Sighting pit = At(Kind::Deadzone, 0, 8, 0);
    pit.halfWidth = 1.5f;
    std::vector<Sighting> ahead = {pit};
    bool survives = true;
    ScoreLane(Player(1000), ahead, 0, survives);
    EXPECT_FALSE(survives);
    LanePlan plan = PlanLane(Player(1000), ahead);
    EXPECT_TRUE(plan.survives);
    EXPECT_GT(std::fabs(plan.targetX), 1.5f + 0.4f);
    // A key, a collectable, a trampoline: the same score through them as beside them (each lane
    // taken from where the body already is, so no move is paid for).
    for (Kind k : {Kind::Pickup, Kind::Ride}) {
        std::vector<Sighting> one = {At(k, 0, 8, 0)};
        bool a = false, b = false;
        EXPECT_FLOAT_EQ(ScoreLane(Player(10, 0), one, 0, a), ScoreLane(Player(10, 2.5f), one, 2.5f, b));
        EXPECT_TRUE(a && b);
    }
}

TEST(AutopilotPlanner, WaitsUntilADeepObjectBesideItIsPassedBeforeCrossingItsLane) {
    // A prize on the far side of a pit or a standing track block that the body has half passed:
    // its centre is behind the body, but its depth still reaches beside it. Crossing now runs
    // into it; a body that took it for as thin as a number would cross at once.
    struct Case {
        Kind kind;
        float x, halfWidth, halfDepth, ahead;
        float bodyX, prizeX;
    };
    for (const Case& c : {Case{Kind::TrackBlock, 0, 0.95f, 0.7f, -0.7f, -1.8f, 1.5f},
                          Case{Kind::Deadzone, -2.25f, 1.5f, 1.5f, -1.2f, 0.2f, -1.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PlannerInput in = Player(100, c.bodyX);
        in.bodyHalfWidth = 0.55f;
        Sighting deep = At(c.kind, c.x, c.ahead, 500);
        deep.halfWidth = c.halfWidth;
        deep.halfDepth = c.halfDepth;
        std::vector<Sighting> ahead = {deep, At(Kind::Enemy, c.prizeX, 6, 30)};
        LanePlan plan = PlanLane(in, ahead);
        EXPECT_TRUE(plan.survives);
        EXPECT_LT(std::fabs(plan.targetX - c.bodyX), 0.3f) << "holds its side while beside it";
        ahead[0].halfDepth = 0;
        EXPECT_LT(std::fabs(PlanLane(in, ahead).targetX - c.prizeX), 0.9f) << "the fault it guards against";
    }
}
