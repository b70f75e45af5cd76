/*
 * Checks how setting text is turned into ints, floats and bools, and how values from the command
 * line, the program and JSON files compete for one key. A value is kept as text and converted at
 * each typed read, so text that does not convert costs that one read and gives the caller's
 * default, while the key and its string stay readable. The store is static, so the tests that fill
 * it run in a fixture that clears it; the parse tests store nothing and need no fixture.
 */
#include "engine/config/remote_config.h"

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/debug/log.h"

namespace engine {
namespace {

// Values outlive a test because the store is static. It is emptied before each test against
// whatever ran earlier, and after it so that no value reaches another suite in the same program.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { RemoteConfig::Clear(); }
    void TearDown() override { RemoteConfig::Clear(); }
};

// One optional sign, then decimal digits up to the end of the text. Leading zeros do not mean
// octal, and one step past either limit, as in 2147483648, gives no value instead of wrapping or
// clamping.
TEST(RemoteConfigParse, Int) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    } cases[] = {
        {"5", 5},
        {"-12", -12},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
    };
    // The text is printed in quotes so that a failing case that is empty or has a space at one end
    // can be recognised.
    for (const auto& c : cases) EXPECT_EQ(RemoteConfig::ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

// Exponents and a bare leading point are accepted; a decimal comma, hex, a suffix and the words
// inf and nan are not. 1e50 is above the largest float, about 3.4e38, and must give no value, not
// infinity.
TEST(RemoteConfigParse, Float) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    } cases[] = {
        {"0.25", 0.25f},
        {"1e-3", 0.001f},
        {"5", 5.0f},
        {"-2.5", -2.5f},
        {"+1.5", 1.5f},
        {".5", 0.5f},
        {"1E3", 1000.0f},
        {"0.0333334", 0.0333334f},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"0,25", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e50", std::nullopt},
        {" 1", std::nullopt},
        {"1f", std::nullopt},
        {"--1", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    // The comparison is exact, so the parser has to round to the same float as the compiler does
    // for the literal.
    for (const auto& c : cases)
        EXPECT_EQ(RemoteConfig::ParseFloat(c.text), c.expected) << '"' << c.text << '"';
}

// Case is ignored for the two words, but numbers count only as exactly "1" or "0": "2" and "01"
// are fine as ints and still no bool.
TEST(RemoteConfigParse, Bool) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"true", true},     {"TRUE", true},          {"True", true},
        {"1", true},        {"false", false},        {"FaLsE", false},
        {"0", false},       {"yes", std::nullopt},   {"2", std::nullopt},
        {"", std::nullopt}, {"true ", std::nullopt}, {"01", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoteConfig::ParseBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(RemoteConfigTest, TypedReadsFallBackToTheCallersDefault) {
    EXPECT_EQ(RemoteConfig::GetInt("Level_Loop_StartLevel", 5), 5);
    EXPECT_EQ(RemoteConfig::GetString("FinishChest_JSON", ""), "");
    EXPECT_FALSE(RemoteConfig::HasKey("Level_Loop_StartLevel"));

    RemoteConfig::Set("Level_Loop_StartLevel", "abc");
    RemoteConfig::Set("OfferDelay", "0.25");
    RemoteConfig::Set("Debugger", "TRUE");
    RemoteConfig::Set("MoneyValue", "20*40*60");
    // A key exists whether or not its text converts, so HasKey cannot tell a caller that GetInt
    // will avoid the default.
    EXPECT_TRUE(RemoteConfig::HasKey("Level_Loop_StartLevel"));
    EXPECT_EQ(RemoteConfig::GetInt("Level_Loop_StartLevel", 5), 5);
    EXPECT_EQ(RemoteConfig::GetString("Level_Loop_StartLevel", "x"), "abc");
    EXPECT_EQ(RemoteConfig::GetFloat("OfferDelay", 1.0f), 0.25f);
    // "0.25" is not cut down to 0: it fails as an int, so the default 1 comes back.
    EXPECT_EQ(RemoteConfig::GetInt("OfferDelay", 1), 1);
    EXPECT_TRUE(RemoteConfig::GetBool("Debugger", false));
    EXPECT_EQ(RemoteConfig::GetString("MoneyValue"), "20*40*60");
    EXPECT_FALSE(RemoteConfig::GetBool("MoneyValue", false));
}

TEST_F(RemoteConfigTest, LaterSourcesOverrideWhateverTheLoadOrder) {
    // The sources arrive strongest first, the reverse of their priority. A store that kept the
    // last write would end with 1.5 for Rulo_Speed instead of 3.
    ASSERT_TRUE(RemoteConfig::ParseTuneArg("Rulo_Speed=3"));
    RemoteConfig::Set("Rulo_Speed", "2");
    RemoteConfig::Set("Shake_Rate", "0.5");
    ASSERT_TRUE(RemoteConfig::LoadJson(R"({"Rulo_Speed": 1.5, "Shake_Rate": 0.2, "Vibration_Rate": 0.1})"));
    EXPECT_EQ(RemoteConfig::GetFloat("Rulo_Speed", 0), 3.0f);      // command line
    EXPECT_EQ(RemoteConfig::GetFloat("Shake_Rate", 0), 0.5f);      // program over file
    EXPECT_EQ(RemoteConfig::GetFloat("Vibration_Rate", 0), 0.1f);  // file alone

    // Within the file source, a later file overrides an earlier one.
    ASSERT_TRUE(RemoteConfig::LoadJson(R"({"Vibration_Rate": "0.3"})"));
    EXPECT_EQ(RemoteConfig::GetFloat("Vibration_Rate", 0), 0.3f);

    // Clear drops every source, the command line included, so the read below gives its default 1
    // and not 3.
    RemoteConfig::Clear();
    EXPECT_FALSE(RemoteConfig::HasKey("Rulo_Speed"));
    EXPECT_EQ(RemoteConfig::GetFloat("Rulo_Speed", 1.0f), 1.0f);
}

TEST_F(RemoteConfigTest, JsonValuesBecomeText) {
    Log::Capture capture;
    ASSERT_TRUE(RemoteConfig::LoadJson(R"({
        "NoThanksWaitTime": 2, "LevelEndBlock_Rate": 5.5, "Tiny": 1e-5, "Debugger": true,
        "Level_Sort": "1*2*3", "FinishChest_JSON": [{"health": 10}], "Nothing": null,
        "Level_End_Speed": -150, "Big": 10000000000
    })"));
    EXPECT_EQ(RemoteConfig::GetString("NoThanksWaitTime"), "2");
    EXPECT_EQ(RemoteConfig::GetInt("NoThanksWaitTime", 0), 2);
    EXPECT_EQ(RemoteConfig::GetFloat("LevelEndBlock_Rate", 0), 5.5f);
    EXPECT_EQ(RemoteConfig::GetFloat("Tiny", 0), 1e-5f);
    EXPECT_EQ(RemoteConfig::GetString("Debugger"), "true");
    EXPECT_TRUE(RemoteConfig::GetBool("Debugger", false));
    EXPECT_EQ(RemoteConfig::GetString("Level_Sort"), "1*2*3");
    // Nested JSON is kept as compact text: the space after the colon in the input is gone.
    EXPECT_EQ(RemoteConfig::GetString("FinishChest_JSON"), R"([{"health":10}])");
    EXPECT_EQ(RemoteConfig::GetInt("Level_End_Speed", 0), -150);
    EXPECT_EQ(RemoteConfig::GetInt("Big", 7), 7);  // out of 32-bit range
    EXPECT_FALSE(RemoteConfig::HasKey("Nothing"));
    // The capture is still running during the reads above, so this also shows that the
    // out-of-range read of Big logs nothing; the single line is for the null.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("null"));
}

TEST_F(RemoteConfigTest, ABadFileGivesOneLogLineAndNoValues) {
    // The process id keeps two test runs at the same time out of each other's files.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("dd_config_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    // Well-formed JSON nested 75000 arrays deep: the loader must refuse it with a log line, not
    // run out of stack.
    const std::string deep =
        R"({"OfferDelay": "3", "x": )" + std::string(75000, '[') + std::string(75000, ']') + "}";
    // The broken objects hold a good OfferDelay ahead of the fault, so a loader that stored keys
    // as it went would leave one behind and fail the HasKey check.
    struct Case {
        const char* name;
        const char* text;  // nullptr: the file does not exist
    } cases[] = {
        {"missing.json", nullptr},
        {"huge.json", R"({"OfferDelay": "3", "Rulo_Speed": 1e400})"},
        {"deep.json", deep.c_str()},
        {"truncated.json", R"({"OfferDelay": "3", "Rulo_Speed": )"},
        {"trailing.json", R"({"OfferDelay": "3"} x)"},
        {"array.json", R"(["OfferDelay", 3])"},
        {"empty.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // LoadFile opens it.
        if (c.text) std::ofstream(path) << c.text;
        Log::Capture capture;
        EXPECT_FALSE(RemoteConfig::LoadFile(path));
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.Contains(path));
        EXPECT_FALSE(RemoteConfig::HasKey("OfferDelay"));
    }
    const std::string good = dir + "/good.json";
    std::ofstream(good) << R"({"OfferDelay": 3})";
    EXPECT_TRUE(RemoteConfig::LoadFile(good));
    EXPECT_EQ(RemoteConfig::GetFloat("OfferDelay", 1), 3.0f);
    // The checks above are all EXPECT, which do not leave the test, so a failed one still reaches
    // this clean-up.
    std::filesystem::remove_all(dir);
}

TEST_F(RemoteConfigTest, TuneArguments) {
    Log::Capture capture;
    EXPECT_TRUE(RemoteConfig::ParseTuneArg("A=1"));
    EXPECT_TRUE(RemoteConfig::ParseTuneArg("Empty="));
    // The split is at the first equals sign; later ones belong to the value.
    EXPECT_TRUE(RemoteConfig::ParseTuneArg("Spinner_Reward_Sort=0:750*1:a=b*"));
    EXPECT_FALSE(RemoteConfig::ParseTuneArg("=5"));
    EXPECT_FALSE(RemoteConfig::ParseTuneArg("no-equals"));
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(RemoteConfig::GetInt("A", 0), 1);
    EXPECT_TRUE(RemoteConfig::HasKey("Empty"));
    // An empty value still creates the key, but it is no int, so the default 9 is returned.
    EXPECT_EQ(RemoteConfig::GetInt("Empty", 9), 9);
    EXPECT_EQ(RemoteConfig::GetString("Spinner_Reward_Sort"), "0:750*1:a=b*");

    capture.Clear();
    // Both spellings are covered, the setting as the next argument and after an equals sign.
    // "--tuner" must not match as a prefix, and the last "--tune" has nothing after it.
    const char* argv[] = {"digitdash", "sim",   "run.json", "--tune", "Rulo_Speed=2", "--tune=Shake_Rate=0.5",
                          "--tuner",   "--tune"};
    // The result counts the settings applied, so the dangling option is not included.
    EXPECT_EQ(RemoteConfig::ApplyCommandLine(8, argv), 2);
    EXPECT_EQ(RemoteConfig::GetFloat("Rulo_Speed", 1), 2.0f);
    EXPECT_EQ(RemoteConfig::GetFloat("Shake_Rate", 1), 0.5f);
    EXPECT_EQ(capture.lines().size(), 1u);  // the dangling --tune
}

}  // namespace
}  // namespace engine
