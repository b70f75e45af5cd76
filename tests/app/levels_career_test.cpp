// `levels validate --career` on a few inline levels of the test's own, put in place of the first
// assets of the play order: the career carries the store from one scene load to the next, the
// built-in player spends between levels, and a level failed a fourth time in a row stops the career
// with exit status 1. The band table is checked on a hand-made report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/levels/level_career.h"
#include "scenario_fixture.h"

namespace {

using namespace scenario_fixture;
using namespace dd::levels;

json Winnable() {
    return Level({Money(0, 8), Money(0, 14), Finish(30)});
}
// A pit from curb to curb: no strength gets past it.
json Unwinnable() {
    return Level({Entry("Deadzone", -3, 12), Entry("Deadzone", -1.5f, 12), Entry("Deadzone", 0, 12),
                  Entry("Deadzone", 1.5f, 12), Entry("Deadzone", 3, 12), Finish(30)});
}

CareerOptions Career(const std::vector<json>& levels) {
    CareerOptions o;
    o.count = static_cast<int>(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
        o.resources.emplace_back("Levels/Level " + std::to_string(i), levels[i].dump());
    // Bullet-count levels cheap enough for a short level's pay, so the spending shows.
    std::string cheap;
    for (int i = 0; i < 20; ++i) cheap += (i ? "*" : "") + std::to_string(40);
    o.tuning.emplace_back("UpgradePrice_Bullet_Count", cheap);
    return o;
}

TEST(Career, CarriesTheStoreAcrossReloadsAndSpendsBetweenLevels) {
    std::ostringstream out;
    const CareerReport report = PlayCareer(Career({Winnable(), Winnable(), Winnable()}));
    ASSERT_EQ(report.levels.size(), 3u);
    EXPECT_TRUE(CareerHeld(report));
    for (size_t i = 0; i < report.levels.size(); ++i) {
        SCOPED_TRACE(i);
        const CareerLevel& l = report.levels[i];
        EXPECT_EQ(l.position, static_cast<int>(i));
        EXPECT_TRUE(l.won);
        EXPECT_EQ(l.tries, 1);
        if (i > 0) {
            EXPECT_EQ(l.moneyBefore, report.levels[i - 1].moneyAfter) << "the wallet carries over";
        }
    }
    EXPECT_GT(report.levels[2].moneyAfter, 0);
    EXPECT_GT(report.levels[2].buttonLevels[0], report.levels[0].buttonLevels[0])
        << "the start screen's purchases happened between levels";

    const int status = RunCareerValidation(Career({Winnable(), Winnable()}), out);
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_NE(out.str().find("   1 won   tries  1"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("    1-2  "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("carries the player"), std::string::npos) << out.str();
}

TEST(Career, AFourthFailInARowStopsTheCareerWithExitOne) {
    std::ostringstream out;
    const int status = RunCareerValidation(Career({Winnable(), Unwinnable(), Winnable()}), out);
    const std::string text = out.str();
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("   2 LOST  tries  4"), std::string::npos) << text;
    EXPECT_EQ(text.find("   3 "), std::string::npos) << "nothing is played past the stop\n" << text;
    EXPECT_NE(text.find("    1-2  "), std::string::npos) << "the table still prints\n" << text;
    EXPECT_NE(text.find("level 2 was failed 4 times in a row"), std::string::npos) << text;
}

CareerLevel Played(int position, int tries, int money, int bullet) {
    CareerLevel l;
    l.position = position;
    l.tries = tries;
    l.won = true;
    l.moneyAfter = money;
    l.buttonLevels = {bullet, 1, 1, 1, 1};
    return l;
}

TEST(Career, TheTableHasOneRowPerBandOfTwentyAndTheVerdictFollowsTheStreak) {
    CareerReport report;
    for (int p = 0; p < 25; ++p) report.levels.push_back(Played(p, p == 4 ? 4 : 1, 100 * p, 1 + p / 5));
    report.longestFailStreak = 3;
    report.longestFailStreakAt = 4;
    std::ostringstream out;
    PrintCareerTable(report, out);
    const std::string text = out.str();
    // Band 1: 23 tries over 20 levels, level 5 retried; money and upgrades after level 20.
    EXPECT_NE(text.find("    1-20      1900    4/ 1/ 1/ 1/ 1        1.15    4    1"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   21-25      2400    5/ 1/ 1/ 1/ 1        1.00    1    0"), std::string::npos)
        << text;

    struct Case {
        const char* what;
        int streak;
        bool lost, broken, held;
    } cases[] = {
        {"three fails in a row still hold", 3, false, false, true},
        {"a fourth does not", 4, false, false, false},
        {"a level never won does not", 0, true, false, false},
        {"an attempt without a result does not", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CareerReport r = report;
        r.longestFailStreak = c.streak;
        r.levels.back().won = !c.lost;
        r.broken = c.broken;
        EXPECT_EQ(CareerHeld(r), c.held);
    }
}

}  // namespace
