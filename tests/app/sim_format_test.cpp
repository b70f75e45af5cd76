// The scenario format: what parses, what is refused (and how the refusal names the field), and the
// shape of the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "test_paths.h"

using namespace dd;

// ParseScenario returns either a Scenario or an error string, and an empty object must give the
// first. A scenario that leaves out one of these keys plays differently once its default moves.
TEST(ScenarioParse, DefaultsWhenEmpty) {
    auto r = ParseScenario("{}");
    ASSERT_TRUE(std::holds_alternative<Scenario>(r));
    const Scenario& s = std::get<Scenario>(r);
    EXPECT_EQ(s.seed, 1);
    // Together with the 300 s limit below, this step lets a default run last about 300 * 60 =
    // 18000 frames.
    EXPECT_DOUBLE_EQ(s.dt, 1.0 / 60.0);
    EXPECT_EQ(s.platform, "desktop");
    EXPECT_TRUE(s.adsReady);
    EXPECT_FALSE(s.adsTestMode);
    EXPECT_EQ(s.adOutcomes, std::vector<std::string>{"finished"});
    EXPECT_TRUE(s.firstLoad);
    EXPECT_DOUBLE_EQ(s.untilSeconds, 300);
}

TEST(ScenarioParse, ReadsEveryField) {
    auto r = ParseScenario(R"({
      "seed": 7, "dt": 0.02, "platform": "android", "device": {"memoryMB": 4096, "cpuMHz": 2400},
      "store": {"LastLevel": 5, "LifetimePT": 3000.5, "SkinPanelItem_0": "Selected"},
      "tuning": {"Level_Sort": "1*2", "OfferDelay": 1.5, "Debugger": true, "Revive_Shown_Rate": 4},
      "ads": {"ready": false, "testMode": true, "outcomes": ["skipped", "finished"]},
      "firstLoad": false, "resources": {"Levels/Level 0": {"levelObjects": []}},
      "script": [{"at": 1, "press": "buttonPlay"}, {"at": 2, "drag": {"dx": 40, "frames": 10}},
                 {"at": 3, "release": true}, {"at": 4, "key": "F"}, {"at": 5, "quit": true}],
      "autopilot": true, "until": {"state": "End", "reloads": 2, "panel": "panelFail", "seconds": 90}
    })");
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the error string; on success it would throw.
    ASSERT_TRUE(std::holds_alternative<Scenario>(r)) << std::get<std::string>(r);
    const Scenario& s = std::get<Scenario>(r);
    EXPECT_EQ(s.seed, 7);
    // Memory comes first, then CPU speed. Both are plain numbers, so only this check would notice
    // them swapped.
    EXPECT_EQ(s.device, std::make_pair(4096, 2400));
    ASSERT_EQ(s.store.size(), 3u);
    // The indexes hold because the three keys stand in the same order in the text and
    // alphabetically: LastLevel, LifetimePT, SkinPanelItem_0.
    EXPECT_EQ(s.store[1].type, StoreSeed::Type::Float);
    EXPECT_EQ(s.store[2].stringValue, "Selected");
    // Numbers and booleans reach the game as the text a remote service would deliver.
    // (Keyed values are taken by key, in no particular order.)
    auto tuned = [&s](const std::string& key) {
        for (const auto& [k, text] : s.tuning)
            if (k == key) return text;
        // A missing key yields a text that no expectation below uses, so the comparison fails and
        // shows it.
        return std::string("(absent)");
    };
    // The count catches a lost or extra entry that the lookups miss; Level_Sort, for one, is not
    // looked up.
    EXPECT_EQ(s.tuning.size(), 4u);
    EXPECT_EQ(tuned("OfferDelay"), "1.5");
    EXPECT_EQ(tuned("Debugger"), "true");
    EXPECT_EQ(tuned("Revive_Shown_Rate"), "4");
    EXPECT_EQ(s.adOutcomes, (std::vector<std::string>{"skipped", "finished"}));
    // Fatal on purpose, since the checks below index as far as script[4].
    ASSERT_EQ(s.script.size(), 5u);
    EXPECT_EQ(s.script[1].kind, ScenarioStep::Kind::Drag);
    EXPECT_EQ(s.script[1].frames, 10);
    EXPECT_EQ(s.script[4].kind, ScenarioStep::Kind::Quit);
    EXPECT_EQ(*s.untilState, "End");
    EXPECT_EQ(*s.untilReloads, 2);
}

// Each case holds one mistake and the part of the message that must point to it. Nested fields are
// named by their dotted path from the root, with array positions in brackets.
TEST(ScenarioParse, RefusalsNameTheField) {
    struct Case {
        std::string text;
        // The quotes are part of the match, so "script[0]" with its closing quote is not satisfied
        // by a message about "script[0].at". The last two cases match a phrase, as they have no
        // field to name.
        const char* field;
    } cases[] = {
        {R"({"sed": 1})", "\"sed\""},
        {R"({"seed": "x"})", "\"seed\""},
        {R"({"dt": 0})", "\"dt\""},
        {R"({"platform": "ios"})", "\"platform\""},
        {R"({"device": {"ram": 1}})", "\"device.ram\""},
        {R"({"store": {"k": [1]}})", "\"store.k\""},
        {R"({"ads": {"outcomes": ["maybe"]}})", "\"ads.outcomes[0]\""},
        {R"({"script": [{"at": 1}]})", "\"script[0]\""},
        {R"({"script": [{"at": 1, "press": "a", "key": "F"}]})", "\"script[0]\""},
        {R"({"script": [{"press": "a"}]})", "\"script[0].at\""},
        {R"({"script": [{"at": 1, "drag": {"dx": 5, "frames": 0}}]})", "\"script[0].drag.frames\""},
        {R"({"until": {"state": "Won"}})", "\"until.state\""},
        {R"({"until": {"second": 3}})", "\"until.second\""},
        {R"({"resources": {"Levels/Level 0": 3}})", "\"resources.Levels/Level 0\""},
        // Numbers beyond the documented bounds: each would run no frames, for hours, or wrap.
        {R"({"until": {"seconds": 1e300}})", "\"until.seconds\""},
        {R"({"until": {"seconds": 3601}})", "\"until.seconds\""},
        {R"({"dt": 1e-300})", "\"dt\""},
        {R"({"dt": 1e-7})", "\"dt\""},
        {R"({"dt": 0.001, "until": {"seconds": 1001}})", "\"until.seconds\""},
        {R"({"script": [{"at": 1, "drag": {"dx": 1e300}}]})", "\"script[0].drag.dx\""},
        {R"({"script": [{"at": 1, "drag": {"dx": 5, "frames": 1000001}}]})", "\"script[0].drag.frames\""},
        {R"({"seed": 18446744073709551615})", "\"seed\""},
        {R"({"seed": 9223372036854775808})", "\"seed\""},
        {R"({"store": {"Money": 18446744073709551615}})", "\"store.Money\""},
        {R"({"store": {"LifetimePT": 1e39}})", "\"store.LifetimePT\""},
        // A number beyond a double, and nesting deeper than any scenario needs.
        {R"({"seed": 1e400})", "not valid JSON"},
        {R"({"resources": {"Levels/Level 0": )" + std::string(75000, '[') + std::string(75000, ']') + "}}",
         "nested deeper than 100"},
    };
    for (const Case& c : cases) {
        auto r = ParseScenario(c.text);
        // Stops at the first text wrongly accepted, because std::get on the next line would throw
        // for a Scenario.
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
        const std::string& e = std::get<std::string>(r);
        EXPECT_NE(e.find(c.field), std::string::npos) << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << "one line";
    }
    // Broken syntax comes back as an error string too, not as an exception.
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseScenario("{not json")));
}

// The accepted side of the limits refused above: 1000 s at 0.001 is 1000000 frames and passes,
// while 1001 s at the same step is refused. Likewise a drag of 1000000 frames passes and 1000001
// does not.
TEST(ScenarioParse, NumbersAtTheirBoundsAreTaken) {
    auto r = ParseScenario(R"({"dt": 0.001, "until": {"seconds": 1000},
        "script": [{"at": 0, "drag": {"dx": -100000, "frames": 1000000}}],
        "tuning": {"MoneyValue": 18446744073709551615}})");
    ASSERT_TRUE(std::holds_alternative<Scenario>(r)) << std::get<std::string>(r);
    const Scenario& s = std::get<Scenario>(r);
    EXPECT_DOUBLE_EQ(s.dt, 0.001);
    EXPECT_DOUBLE_EQ(s.untilSeconds, 1000);
    EXPECT_EQ(s.script[0].dx, -100000);
    // A tuning number travels as its text, whatever its size: the game's reader judges it.
    EXPECT_EQ(s.tuning[0].second, "18446744073709551615");
}

// Runs the built binary through the shell, so it covers the exit status and the output streams
// that calling ParseScenario directly cannot reach.
TEST(SimCommand, ExitStatusAndOneLineErrors) {
    std::string dir = ::testing::TempDir();
    std::string good = dir + "/good.json", bad = dir + "/bad.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(good) << R"({"until": {"seconds": 0.5}})";
    std::ofstream(bad) << R"({"until": {"seconds": -1}})";
    std::string cmd = std::string(dd::test::GameBinary()) + " sim ";
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + good + " > " + dir + "/out.json").c_str())), 0);
    // Parsing throws on anything besides one JSON value, so stdout must carry the result and
    // nothing else.
    nlohmann::json out = nlohmann::json::parse(std::ifstream(dir + "/out.json"));
    EXPECT_EQ(out["stoppedBy"], "seconds");
    // 0.5 s at the default step of 1/60 s is 30 frames.
    EXPECT_EQ(out["frames"], 30);
    for (const char* k : {"state", "time", "frames", "reloads", "level", "player", "money", "store", "events",
                          "panels", "warnings"}) {
        // Only the presence of each key is checked here, as the values depend on how the run went.
        EXPECT_TRUE(out.contains(k)) << k;
    }
    // A refused scenario exits with 2, and so does a file that does not exist, on the next line.
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + bad + " 2> " + dir + "/err.txt").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + dir + "/missing.json 2>/dev/null").c_str())), 2);
}
