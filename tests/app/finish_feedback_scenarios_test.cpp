// The ends of a run as the player sees and hears them: the bonus level's money shower, a fatal
// hit, the level-end screens and the feedback that goes with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario_fixture.h"

namespace {

using namespace scenario_fixture;

// A level that ends, as the bonus level does, at the money shower `showerZ` ahead, played from
// `startValue`. (The start screen has no bonus-level button yet, so the shower stands in a
// regular level: what the shower does depends on its trigger alone.)
json BonusLevel(int startValue, float showerZ = 12) {
    json s = PlayLevel(Level({Entry("FinishBonus", 0, showerZ)}), 14);
    s["store"] = {{"Money", 0}, {"upgrade2_level", startValue + 1}};
    return s;
}

bool Shown(const json& result, const std::string& panel) {
    const json& panels = result["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

TEST(BonusLevelEnd, TheShowerPaysItsShareAndNoLevelEndFollows) {
    // The shower pays round(40 % of the value) in 50 whole units; nothing else pays or ends the
    // level: no win, no level-end popup over the shower.
    struct Case {
        int value;
        int paid;
    } cases[] = {{1000, 400}, {100, 0}, {3, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        json r = RunSim(BonusLevel(c.value));
        EXPECT_EQ(r["money"], c.paid);
        EXPECT_EQ(r["store"]["Money"], c.paid);
        EXPECT_EQ(r["state"], "OnGame");
        EXPECT_FALSE(Shown(r, "panelLevelEndPopup"));
        EXPECT_FALSE(r["player"]["isInFinish"].get<bool>());
        EXPECT_TRUE(Events(r, "analytics", "level_completed").empty());
        EXPECT_TRUE(Events(r, "analytics", "level_failed").empty());
    }
}

}  // namespace
