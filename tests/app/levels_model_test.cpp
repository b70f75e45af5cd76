// The level tool's models: its own generator, the play order, the player's progression and the run
// model that level values are chosen with. No scene needed.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "app/levels/level_file.h"
#include "app/levels/level_rng.h"
#include "app/levels/progression.h"
#include "app/levels/run_model.h"
#include "app/levels/shipped.h"
#include "engine/debug/log.h"
#include "game/core/level_data.h"
#include "game/rules/run_rules.h"

using namespace dd::levels;

TEST(LevelRng, SameSeedSameNumbersOnEveryBuild) {
    // Pinned: the shipped levels are committed data, so a change of the draws must be deliberate.
    LevelRng a(1);
    EXPECT_EQ(a.NextU64(), 0x910a2dec89025cc1ull);
    EXPECT_EQ(a.NextU64(), 0xbeeb8da1658eec67ull);
    LevelRng b = LevelRng::Stream(1, 62);
    LevelRng c = LevelRng::Stream(1, 62);
    LevelRng d = LevelRng::Stream(1, 63);
    const uint64_t first = b.NextU64();
    EXPECT_EQ(first, c.NextU64());
    EXPECT_NE(first, d.NextU64());
}

TEST(LevelRng, DrawsStayInTheirRanges) {
    LevelRng r(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Int(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const float f = r.Unit();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 5u);  // both ends are reached
    EXPECT_EQ(r.Int(4, 4), 4);
    EXPECT_EQ(r.Int(5, 3), 5);
    const std::vector<float> onlySecond{0, 1, 0};
    for (int i = 0; i < 50; ++i) ASSERT_EQ(r.Pick(onlySecond), 1);
}

TEST(PlayOrder, FollowsLevelSortNotAssetNumbers) {
    const GeneratorConfig cfg = ShippedConfig(1, RunTuning{});
    const PlayOrder order = PlayOrder::FromLevelSort(cfg.levelSort, kShippedLevelCount);
    ASSERT_EQ(order.count(), kShippedLevelCount);
    struct Case {
        int position;
        int asset;  // 0-based: "Levels/Level k" is asset number k + 1
    } cases[] = {{0, 0}, {6, 6}, {7, 62}, {8, 65}, {9, 60}, {10, 69}, {11, 7}, {79, 79}, {214, 214}};
    for (const Case& c : cases) {
        EXPECT_EQ(order.assetAt(c.position), c.asset) << "position " << c.position;
        EXPECT_EQ(order.positionOf(c.asset), c.position) << "asset " << c.asset;
    }
}

TEST(PlayOrder, BadEntriesAreSkippedAndUnlistedAssetsPlayedLast) {
    engine::Log::Capture log;
    const PlayOrder order = PlayOrder::FromLevelSort({"3", "x", "3", "0", "1"}, 4);
    ASSERT_EQ(order.count(), 4);
    EXPECT_EQ(order.assetAt(0), 2);
    EXPECT_EQ(order.assetAt(1), 0);
    EXPECT_EQ(order.assetAt(2), 1);  // never listed: after the list, in asset order
    EXPECT_EQ(order.assetAt(3), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn), 3u);  // "x", the repeated 3, and 0
}

TEST(Progression, LengthAndDifficultyClimbAlongThePlayOrder) {
    EXPECT_EQ(TrackLengthAt(0, 215, 10), 80);
    EXPECT_EQ(TrackLengthAt(214, 215, 10), 220);
    float lastLength = 0;
    for (int p = 0; p < 215; ++p) {
        const float length = TrackLengthAt(p, 215, 10);
        EXPECT_GE(length, lastLength);
        EXPECT_EQ(std::fmod(length, 10.0f), 0.0f);  // whole road pieces
        lastLength = length;
        // Only the small breather steps go down.
        if (p > 0) {
            EXPECT_GT(DifficultyAt(p, 215), DifficultyAt(p - 1, 215) - 0.1f);
        }
    }
    EXPECT_LT(DifficultyAt(0, 215), 0.1f);
    EXPECT_GT(DifficultyAt(214, 215), 0.9f);
    EXPECT_LT(DifficultyAt(100, 215), DifficultyAt(120, 215));
}

TEST(Progression, EconomyBuysAsTheStartScreenPlayerDoes) {
    const GeneratorConfig cfg = ShippedConfig(1, RunTuning{});
    EconomyModel economy(cfg.prices);
    RunTuning tuning;
    tuning.baseFireRate = 0.3f;
    tuning.baseRange = 1.0f;
    EXPECT_EQ(economy.strength().startValue(), 0);  // a fresh player
    EXPECT_EQ(economy.strength().bulletValue(), 1);
    EXPECT_FLOAT_EQ(economy.Start(tuning).fireRate, 0.3f);
    // 75 claimed + 6 of 10 pieces at 23 (15 … 29 at 22 on average, income 1 drawn 1 or 2) + the
    // stages 5, 8, 12, 25, 50 and 70 passed with 70: a piece each on the first five, two on the sixth.
    EXPECT_EQ(economy.LevelMoney(10, 70), 75 + 6 * 23 + 7 * 23);
    EXPECT_EQ(economy.LevelMoney(10, 49), 75 + 6 * 23 + 4 * 23);
    economy.FinishLevel(0, 0);  // 75: nothing affordable yet
    EXPECT_EQ(economy.strength().money, 75);
    // The five prices tie at 400: one round buys them in button order, bullet count first.
    std::vector<int> order;
    while (economy.strength().buttonLevels[4] < 2) {
        const std::array<int, 5> before = economy.strength().buttonLevels;
        economy.FinishLevel(0, 0);
        for (int i = 0; i < 5; ++i)
            if (economy.strength().buttonLevels[i] != before[i]) order.push_back(i);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    const PlayerStrength& s = economy.strength();
    EXPECT_EQ(s.bulletValue(), 2);
    EXPECT_EQ(s.startValue(), 10);  // effect level 11
    EXPECT_EQ(s.incomeLevel(), 2);
    EXPECT_EQ(s.fireRateLevel(), 2);  // an absent level counts as 1 when a purchase raises it
    EXPECT_EQ(s.rangeLevel(), 2);
    EXPECT_FLOAT_EQ(economy.Start(tuning).fireRate, 0.3f - 2 / 500.0f);
    EXPECT_FLOAT_EQ(economy.Start(tuning).range, 1.0f + 2 / 50.0f);
    // The income level adds to every money piece: 22 + 2 x 1.5.
    EXPECT_EQ(economy.LevelMoney(10, 0), 75 + 6 * 25);
    // Then the second round, at 700 each.
    while (s.buttonLevels[0] < 3) economy.FinishLevel(0, 0);
    EXPECT_EQ(s.buttonLevels, (std::array<int, 5>{3, 2, 2, 2, 2}));
    EXPECT_LT(s.money, 700);
}

TEST(Progression, CarelessTargetIsAllFirstThenFallsSmoothly) {
    for (int p = 0; p < 5; ++p) EXPECT_EQ(CarelessTargetAt(p, 215), 1.0f);
    for (int p = 6; p < 215; ++p) {
        EXPECT_LT(CarelessTargetAt(p, 215), CarelessTargetAt(p - 1, 215));
        EXPECT_GT(CarelessTargetAt(p, 215), CarelessTargetAt(p - 1, 215) - 0.05f);
    }
    EXPECT_NEAR(CarelessTargetAt(214, 215), 0.22f, 1e-4f);
}

// ---- Run model ----

namespace {

// Round numbers: 10 units/s, bullets reach 10 units, every shot counted.
RunTuning PlainTuning() {
    RunTuning t;
    t.runSpeed = 10;
    t.bulletSpeed = 20;
    t.shotEfficiency = 1;
    t.minShotDistance = 1;
    return t;
}

RunStart Start(int value, float fireRate = 0.5f, float range = 0.5f, int bullet = 1) {
    return RunStart{value, bullet, fireRate, range};
}

}  // namespace

TEST(RunModel, ShotsRaiseTheEnemyInTheLaneBeforeContact) {
    // Shots at z 0, 5, 10, 15: the enemy at 19 is within reach (10) of the last two only.
    std::vector<TrackObject> objects{{.kind = ObjKind::Enemy, .x = 0, .z = 19, .value = -5}};
    RunResult r = SimulateRun(PlainTuning(), Start(10), objects, {}, 30);
    EXPECT_FLOAT_EQ(r.outcomes[0].shots, 2);
    EXPECT_TRUE(r.outcomes[0].touched);
    EXPECT_EQ(r.outcomes[0].valueBefore, 10);
    EXPECT_EQ(r.finalValue, 7);
    EXPECT_EQ(r.minAfterLoss, 7);
    EXPECT_TRUE(r.reachedEnd);

    // The same enemy beside the path is neither shot nor met.
    objects[0].x = 2;
    r = SimulateRun(PlainTuning(), Start(10), objects, {}, 30);
    EXPECT_EQ(r.outcomes[0].shots, 0);
    EXPECT_FALSE(r.outcomes[0].touched);
    EXPECT_EQ(r.finalValue, 10);

    // A player that steers over to it meets it.
    r = SimulateRun(PlainTuning(), Start(10), objects, {{5, 2}}, 30);
    EXPECT_TRUE(r.outcomes[0].touched);
}

TEST(RunModel, ShotsGoToTheNearestInTheLaneWhateverTheOrderOfTheList) {
    // Listed far first: the near one takes the shots until it is met; on a tie the first listed.
    std::vector<TrackObject> objects{{.kind = ObjKind::Enemy, .x = 0, .z = 60, .value = -50},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 19, .value = -5},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 40, .value = -3},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 40, .value = -3}};
    const RunResult r = SimulateRun(PlainTuning(), Start(100), objects, {}, 70);
    EXPECT_FLOAT_EQ(r.outcomes[1].shots, 2);
    EXPECT_GT(r.outcomes[2].shots, 0);
    EXPECT_EQ(r.outcomes[3].shots, 0);
    EXPECT_GT(r.outcomes[0].shots, 0);
    for (const ObjectOutcome& o : r.outcomes) EXPECT_TRUE(o.touched);
}

TEST(RunModel, AWalkAlongThePathGivesPathXToTheBit) {
    // Waypoints sharing a z, moves overlapping one another, a move back, no transit at all, moves of
    // their own length (a short one inside a long one, one at once).
    const std::vector<Waypoint> path{{2, 1.3f},       {2, -0.7f},      {4.5f, 2.9f},   {5, -3},
                                     {11, 0.1f, 6.0f}, {12, 2.5f, 0.8f}, {30, 1.7f, 0}, {31, -1}};
    for (const float transit : {3.0f, 0.7f, 0.0f}) {
        PathWalk walk(path, transit);
        for (int step = 0; step < 4000; ++step) {
            const float z = static_cast<float>(step) * 0.0137f;
            ASSERT_EQ(walk.At(z), PathX(path, z, transit)) << "z " << z << " transit " << transit;
        }
    }
    // A move of its own length is half way over half way along it, whatever the path's.
    EXPECT_FLOAT_EQ(PathX({{10, 2, 1}}, 10.5f, 3), 1.0f);
    EXPECT_FLOAT_EQ(PathX({{10, 2, 1}}, 11, 3), 2.0f);
}

TEST(RunModel, AProjectileMultiplierInTheLaneSendsItsFanIntoTheLanesBehindIt) {
    // The game's own numbers (as the fan's scenario test plays them), every shot counted: enemies
    // at x -2, 0 and 2, 12.5 ahead, a multiplier at 8 in the middle lane, then one off the lane.
    RunTuning t;
    t.shotEfficiency = 1;
    const auto shots = [&](std::optional<float> fanX) {
        std::vector<TrackObject> objects{{.kind = ObjKind::Enemy, .x = -2, .z = 12.5f, .value = -40},
                                         {.kind = ObjKind::Enemy, .x = 0, .z = 12.5f, .value = -40},
                                         {.kind = ObjKind::Enemy, .x = 2, .z = 12.5f, .value = -40}};
        if (fanX) objects.push_back({.kind = ObjKind::BulletFan, .x = *fanX, .z = 8});
        const RunResult r = SimulateRun(t, Start(100, 0.3f, 1.0f), objects, {}, 30);
        return std::vector<float>{r.outcomes[0].shots, r.outcomes[1].shots, r.outcomes[2].shots};
    };
    const std::vector<float> plain = shots(std::nullopt);
    const std::vector<float> fanned = shots(0.0f);
    EXPECT_EQ(plain[0], 0);
    EXPECT_EQ(plain[2], 0);
    EXPECT_GT(fanned[1], plain[1]);
    EXPECT_GT(fanned[0], 0) << "the fan's side bullets reach the neighbouring lanes";
    EXPECT_EQ(fanned[0], fanned[2]);
    // Only while it is open: the bursts that reach it before the player is 3 units from it.
    EXPECT_EQ(fanned[1] - plain[1], fanned[0]);
    EXPECT_EQ(shots(3.0f), plain) << "a multiplier off the lane is not shot through";
}

TEST(RunModel, ValueBelowZeroLosesAndCountsAsNotReached) {
    std::vector<TrackObject> objects{{.kind = ObjKind::Enemy, .x = 0, .z = 3, .value = -10}};
    RunTuning t = PlainTuning();
    t.minShotDistance = 100;  // no shot counts
    RunResult r = SimulateRun(t, Start(3), objects, {}, 30);
    EXPECT_FALSE(r.reachedEnd);
    EXPECT_EQ(r.finalValue, -7);
}

TEST(RunModel, SteeringPastSomethingStillTouchesIt) {
    // The player leaves lane 0 just as it reaches the enemy there: the boxes already overlap.
    std::vector<TrackObject> objects{{.kind = ObjKind::Enemy, .x = 0, .z = 20, .value = -3}};
    RunTuning t = PlainTuning();
    t.minShotDistance = 100;
    RunResult r = SimulateRun(t, Start(10), objects, {{19.6f, 2.0f}}, 30);
    EXPECT_TRUE(r.outcomes[0].touched);
    EXPECT_EQ(r.finalValue, 7);
    // Having left in time, it passes by.
    r = SimulateRun(t, Start(10), objects, {{15.0f, 2.0f}}, 30);
    EXPECT_FALSE(r.outcomes[0].touched);
}

TEST(RunModel, GatesFollowTheGameRulesAndAPairActsOnce) {
    std::vector<TrackObject> objects{
        {.kind = ObjKind::FireRateGate, .x = -1.5f, .z = 5, .amount = 8, .group = 0},
        {.kind = ObjKind::RangeGate, .x = 1.5f, .z = 5, .amount = -10, .group = 0},
    };
    // Close enough that no shot reaches them first (minimum shot distance 1, first shot at z 0
    // is 5 away but the gates are not in the lane until the player has moved over).
    RunTuning t = PlainTuning();
    t.minShotDistance = 100;
    RunResult r = SimulateRun(t, Start(0, 0.3f, 1.0f), objects, {{0, -1.5f}}, 30);
    EXPECT_NEAR(r.fireRate, 0.3f - 8.0f / 80.0f, 1e-6);
    EXPECT_FLOAT_EQ(r.range, 1.0f);
    EXPECT_TRUE(r.outcomes[0].touched);
    EXPECT_EQ(r.outcomes[1].shots, 0);
    EXPECT_FALSE(r.outcomes[1].touched);
    // The clamps of SetStatus.
    EXPECT_FLOAT_EQ(ApplyFireRateGate(0.3f, 20), 0.05f);
    EXPECT_FLOAT_EQ(ApplyFireRateGate(0.3f, -400), 2.0f);
    EXPECT_FLOAT_EQ(ApplyRangeGate(7.0f, 0), 5.0f);
    EXPECT_FLOAT_EQ(ApplyRangeGate(0.5f, -50), 0.4f);
}

TEST(RunModel, MultiplierTruncatesAsThePlayerDoes) {
    struct Case {
        int value;
        float percent;
        int expected;
    } cases[] = {{10, 50, 15},   {10, -50, 6},   {10, -201, 3}, {40, 50, 60},
                 {40, -100, 20}, {40, -200, 13}, {10, 350, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyMultiplier(c.value, c.percent), c.expected) << c.value << " by " << c.percent;
    }
}

TEST(RunModel, AShieldThatStillStandsBlocksThePath) {
    // 20 pieces drop at 15 left: a record of 8 hits takes 8 / 20 per piece, so 2 bullets.
    std::vector<TrackObject> objects{
        {.kind = ObjKind::Enemy, .x = 0, .z = 20, .value = 5, .armored = true, .shieldHits = 8}};
    RunResult r = SimulateRun(PlainTuning(), Start(1, 0.25f), objects, {}, 30);
    EXPECT_FALSE(r.blocked);
    EXPECT_TRUE(r.outcomes[0].touched);
    EXPECT_GT(r.finalValue, 1 + 5);  // the bullet that dropped the shield and the rest counted

    objects[0].shieldHits = 400;
    r = SimulateRun(PlainTuning(), Start(1, 0.25f), objects, {}, 30);
    EXPECT_TRUE(r.blocked);
    EXPECT_TRUE(r.outcomes[0].blocked);

    // Shot away just before the player gets there: the sinking shield still throws it back. With a
    // reach of 2 units the one bullet it needs is fired at z 17.5, 0.13 s before the contact.
    objects[0].shieldHits = 4;
    objects[0].z = 19;
    RunTuning near = PlainTuning();
    near.bulletSpeed = 4;
    r = SimulateRun(near, Start(1, 0.25f), objects, {}, 30);
    EXPECT_FLOAT_EQ(r.outcomes[0].shots, 1);
    EXPECT_TRUE(r.outcomes[0].blocked);
    near.shieldDropTime = 0;
    r = SimulateRun(near, Start(1, 0.25f), objects, {}, 30);
    EXPECT_FALSE(r.outcomes[0].blocked);
}

TEST(RunModel, RunnersAreMetWhereTheirEasedRunTakesThem) {
    // The move tween eases out: 60 units in 40 s, 3 units/s at first. After 2 s it has covered
    // 60 x (1 - 0.95^2) = 5.85 units, so one starting at 25.85 meets a player at 10 units/s at 20.
    RunTuning t = PlainTuning();
    EXPECT_NEAR(RunnerTravel(t, 2), 5.85f, 1e-4);
    EXPECT_FLOAT_EQ(RunnerTravel(t, 40), 60);
    EXPECT_FLOAT_EQ(RunnerTravel(t, 90), 60);
    std::vector<TrackObject> objects{
        {.kind = ObjKind::Enemy, .x = 0, .z = 25.85f, .value = 4, .runner = true}};
    RunResult r = SimulateRun(t, Start(0, 10.0f), objects, {}, 40);
    ASSERT_TRUE(r.outcomes[0].touched);
    // The boxes meet about half a unit before their centres do.
    EXPECT_NEAR(r.outcomes[0].atZ, 19.5f, 0.3f);
}

TEST(RunModel, RollingStopsTheShotsAndTheFinishMergesTheStack) {
    RunTuning t = PlainTuning();
    t.rollLength = 22;
    t.minShotDistance = 3;  // the small number at 2 is too close for the first shots
    std::vector<TrackObject> objects{
        {.kind = ObjKind::SmallEnemy, .x = 0, .z = 2, .value = 3},
        {.kind = ObjKind::RollGate, .x = 0, .z = 4},
        {.kind = ObjKind::Enemy, .x = 0, .z = 15, .value = -2},
        {.kind = ObjKind::Finish, .x = 0, .z = 40},
    };
    RunResult r = SimulateRun(t, Start(5, 0.1f), objects, {}, 100);
    EXPECT_EQ(r.outcomes[2].shots, 0);  // rolling from 4 to 26
    EXPECT_EQ(r.finalValue, 5 - 2 + 3);
    EXPECT_EQ(r.stack, 0);
}

// ---- The level file ----

TEST(LevelFile, WritesWhatTheGameLoaderReads) {
    LevelFile level;
    LevelEntry road;
    road.templateName = "Road";
    road.root.position = {0, 0, -0.0f};
    LevelEntry enemy;
    enemy.templateName = "EnemyNumber";
    enemy.active = false;
    enemy.parameters = R"({"myValue":-12})";
    enemy.root.position = {1.0f / 3.0f, 0, 42.5f};
    enemy.root.rotation = glm::quat(0, 0, 1, 0);
    enemy.child.position = {0, 0.25f, 0};
    enemy.child.scale = {0.5f, 0.5f, 0.5f};
    level.objects = {road, enemy};

    const std::string text = WriteLevelJson(level);
    EXPECT_EQ(text, WriteLevelJson(level));
    EXPECT_EQ(text.find("-0"), std::string::npos);     // no negative zero
    EXPECT_NE(text.find("0.333"), std::string::npos);  // rounded to thousandths
    EXPECT_EQ(text.find("0.3333"), std::string::npos);

    auto data = Halvex::Tools::LevelEditor::LevelData::FromJson(text, "test");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelObjects.size(), 2u);
    const auto& e = data->levelObjects[1];
    EXPECT_EQ(e.Object, "EnemyNumber");
    EXPECT_FALSE(e.ActiveSelf);
    EXPECT_EQ(e.ParametersJSON, R"({"myValue":-12})");
    EXPECT_NEAR(e.RootTransfrom.LocalPosition.x, 0.333f, 1e-6);
    EXPECT_FLOAT_EQ(e.RootTransfrom.LocalPosition.z, 42.5f);
    EXPECT_FLOAT_EQ(e.RootTransfrom.LocalRotation.y, 1);
    EXPECT_FLOAT_EQ(e.RootTransfrom.LocalRotation.w, 0);
    EXPECT_FLOAT_EQ(e.ChildTransfrom.LocalPosition.y, 0.25f);
    EXPECT_FLOAT_EQ(e.ChildTransfrom.LocalScale.z, 0.5f);
}

TEST(RunModel, LaunchersSoakShotsAndSinkPitsFailPadsFlyOver) {
    // Bullets reach 10 units; the player runs at 10 units a second and fires every 0.5 s.
    const RunTuning t = PlainTuning();
    // A launcher ahead takes the shots meant for the enemy behind it, and sinks 2 units before
    // the player: nothing is touched.
    std::vector<TrackObject> objects{{.kind = ObjKind::Mortar, .x = 0, .z = 8, .value = 3},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 12, .value = -5}};
    RunResult r = SimulateRun(t, Start(10), objects, {}, 30);
    EXPECT_GT(r.outcomes[0].shots, 0);
    EXPECT_FALSE(r.outcomes[0].touched);
    // A bomb takes only the bullets it needs, then the rest fly on to the enemy.
    std::vector<TrackObject> bomb = objects;
    bomb[0].kind = ObjKind::PositiveBomb;
    bomb[0].value = 1;
    const RunResult withBomb = SimulateRun(t, Start(10), bomb, {}, 30);
    EXPECT_EQ(withBomb.outcomes[0].shots, 1);
    EXPECT_GT(withBomb.outcomes[1].shots, r.outcomes[1].shots);
    // A pit fails the run whatever the value; beside it the run goes on.
    const std::vector<TrackObject> pit{{.kind = ObjKind::Deadzone, .x = 1.5f, .z = 6}};
    EXPECT_FALSE(SimulateRun(t, Start(500), pit, {}, 30).reachedEnd);
    EXPECT_TRUE(SimulateRun(t, Start(500), pit, {{0, -1.5f}}, 30).reachedEnd);
    // The pit is 3 deep: a player who crosses over once its middle is passed still falls in; one
    // who waits until the far edge (and its own half depth) is past does not.
    EXPECT_FALSE(SimulateRun(t, Start(500), pit, {{0, -1.5f}, {6.6f, 1.5f}}, 30).reachedEnd);
    EXPECT_TRUE(SimulateRun(t, Start(500), pit, {{0, -1.5f}, {7.9f, 1.5f}}, 30).reachedEnd);
    // A jump pad throws the player over what stands on its flight; missed, the row is met.
    TrackObject pad{.kind = ObjKind::JumperPlatform, .x = 0, .z = 5};
    pad.amount = 12;
    const std::vector<TrackObject> jump{pad, {.kind = ObjKind::Enemy, .x = 0, .z = 11, .value = -50}};
    r = SimulateRun(t, Start(10), jump, {}, 30);
    EXPECT_TRUE(r.reachedEnd);
    EXPECT_FALSE(r.outcomes[1].touched);
    std::vector<TrackObject> missed = jump;
    missed[1].x = 2;
    EXPECT_FALSE(SimulateRun(t, Start(10), missed, {{0, 2}}, 30).reachedEnd);
}

TEST(RunModel, RidesCarryTheNumberOnAtTheRunRulesPace) {
    // 50 units at 10 a second take 5 s.
    RunTuning t = PlainTuning();
    EXPECT_NEAR(SimulateRun(t, Start(10), {}, {}, 50).seconds, 5.0f, 0.05f);
    // A jump pad's arc covers its 30 units in the flight time, whatever the run speed (from the
    // pad's front edge, where it is touched).
    TrackObject pad{.kind = ObjKind::JumperPlatform, .x = 0, .z = 5};
    pad.amount = 30;
    const float padSeconds = SimulateRun(t, Start(10), {pad}, {}, 50).seconds;
    EXPECT_NEAR(padSeconds, 4.45f / 10 + Halvex::Rules::kJumpPadFlightTime + 15.0f / 10, 0.05f);
    // A pipe: its 16-unit path (14 along the track) at the ride speed, the slide at its own pace.
    t.pipeLength = 14;
    t.pipePathLength = 16;
    const std::vector<TrackObject> pipe{{.kind = ObjKind::Pipe, .x = 0, .z = 10}};
    const float pipeSeconds = SimulateRun(t, Start(10), pipe, {}, 50).seconds;
    EXPECT_NEAR(pipeSeconds,
                1.0f + 16 / Halvex::Rules::kPipeRideSpeed + Halvex::Rules::kPipeSlideTime + 6.0f / 10, 0.05f);
}

TEST(RunModel, AUTubeReturnsTheBulletsThatReachItsMouthBeforeItShuts) {
    // The mouth (1.1 left of the tube) in the lane; bullets reach 20. Shots from z 20, 25 and 30
    // get there before the number is within 4 (a bullet covers dz while the number covers dz / 2);
    // the one from 35 would not. Each comes back a bullet's value later on.
    std::vector<TrackObject> objects{{.kind = ObjKind::UTube, .x = 1.1f, .z = 40}};
    RunResult r = SimulateRun(PlainTuning(), Start(10, 0.5f, 1.0f), objects, {}, 80);
    EXPECT_FLOAT_EQ(r.outcomes[0].shots, 3);
    EXPECT_EQ(r.finalValue, 13);

    // Its mouth beside the lane takes nothing.
    objects[0].x = 0;
    r = SimulateRun(PlainTuning(), Start(10, 0.5f, 1.0f), objects, {}, 80);
    EXPECT_EQ(r.finalValue, 10);
}

TEST(RunModel, APipeCarriesTheNumberOverWhatStandsBelowAndHoldsTheFiring) {
    // Mouth at 10: the -20 under the pipe is passed over; the slide from 24 to 44 runs down the
    // middle (the +5 at 30 is met even though the lane is 2) and fires nothing, so the -1 at 40 is
    // met as it stands. The shot before the pipe goes into its mouth.
    std::vector<TrackObject> objects{{.kind = ObjKind::Pipe, .x = 0, .z = 10},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 15, .value = -20},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 30, .value = 5},
                                     {.kind = ObjKind::Enemy, .x = 0, .z = 40, .value = -1}};
    RunResult r = SimulateRun(PlainTuning(), Start(10), objects, {{12, 2}}, 60);
    EXPECT_TRUE(r.outcomes[0].touched);
    EXPECT_EQ(r.outcomes[1].shots, 0);
    EXPECT_FALSE(r.outcomes[1].touched);
    EXPECT_TRUE(r.outcomes[2].touched);
    EXPECT_EQ(r.outcomes[3].shots, 0);
    EXPECT_EQ(r.finalValue, 14);
}
