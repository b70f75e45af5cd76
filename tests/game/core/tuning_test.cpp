// The remote tuning parameters and progress properties of GameData, and the shared list and
// every-Nth rules.
#include <algorithm>
#include <numeric>

#include "game/core/game_data.h"
#include "game/core/tuning.h"
#include "tests/game/game_fixture.h"

namespace {

using Halvex::Core::GameData;
using Halvex::Core::MatchesEveryNth;
using Halvex::Core::ParseIntList;
using Halvex::Core::SplitList;

// Checks how tuning text becomes values and how progress is kept. List texts are split at '*' and,
// for number lists, parsed piece by piece; GameData applies this to a remote value or, without
// one, to its default. Progress properties go to the store instead. The list and every-Nth rules
// are plain functions and use plain TEST, while the GameData tests need the fixture, which clears
// remote values, store and platform before each one.
class TuningTest : public dd_test::GameFixture {};

// There is always one piece more than there are '*' signs, so even an empty text gives one empty
// piece and never an empty list. A colon does not split: "0:750" stays whole for its reader to
// take apart.
TEST(ListFormat, SplitKeepsEveryEmptyPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"20*40*60", {"20", "40", "60"}},
        {"a**b", {"a", "", "b"}},
        {"a*", {"a", ""}},
        {"*", {"", ""}},
        {"", {""}},
        {"0:750*1:皮:2", {"0:750", "1:皮:2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitList(c.text), c.pieces) << '"' << c.text << '"';
}

// A bad piece becomes 0 but keeps its place, so later values do not move to another index: in
// "1**x*2.5*3" the 3 is still the fifth. "2.5" is bad as a whole and is not cut to 2, and a number
// beyond 32 bits gives 0 instead of wrapping.
TEST(ListFormat, IntPiecesParseWithSignAndBadPiecesReadZero) {
    engine::Log::Capture capture;
    EXPECT_EQ(ParseIntList("+5*-7*12"), (std::vector<int32_t>{5, -7, 12}));
    EXPECT_EQ(ParseIntList("1**x*2.5*3"), (std::vector<int32_t>{1, 0, 0, 0, 3}));
    EXPECT_EQ(ParseIntList("4*"), (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(ParseIntList("2147483648"), (std::vector<int32_t>{0})) << "out of 32 bits";
}

TEST(ListFormat, BadPieceIsLoggedOncePerKeyAndText) {
    // The once-keys outlive a single test, and a plain TEST gets no reset from the fixture.
    // Without this line an earlier report of the same text could leave the count at 0.
    engine::Log::ResetOnceKeys();
    engine::Log::Capture capture;
    for (int i = 0; i < 5; ++i) ParseIntList("1*x", "MoneyValue");
    EXPECT_EQ(capture.Count("MoneyValue"), 1u);
}

// The index counts from 0, so a match means that index + 1 is a multiple of the rate's size: index
// 4 at rate 5 is the fifth and matches, index 5 does not. Rate 0 has to be ruled out before
// dividing. For index 2147483647 the sum 2147483648 no longer fits 32 bits, so it needs a wider
// type.
TEST(EveryNth, Table) {
    struct Case {
        int index, rate;
        bool match;
    };
    const Case cases[] = {
        {0, 0, false},
        {4, 0, false},
        {-1, 0, false},  // rate 0 never matches
        {0, 1, true},
        {7, 1, true},
        {0, -1, true},
        {9, -1, true},
        {4, 5, true},
        {9, 5, true},
        {5, 5, false},
        {0, 5, false},
        {2, 3, true},
        {3, 3, false},
        {2, -3, true},  // a negative rate matches like its size
        {2147483646, 2147483647, true},
        {2147483647, 2, true},  // no overflow at the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesEveryNth(c.index, c.rate), c.match) << c.index << " / " << c.rate;
}

// The default order is a permutation of 1 to 215. It is not ascending: after 7 comes 63, and 8
// only follows in twelfth place.
TEST_F(TuningTest, LevelSortDefaultPlaysEveryAssetOnce) {
    const std::vector<std::string> sort = GameData::Level_Sort();
    ASSERT_EQ(sort.size(), 215u);
    std::vector<int> values;
    for (const std::string& s : sort) values.push_back(std::stoi(s));
    EXPECT_EQ((std::vector<int>(values.begin(), values.begin() + 12)),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 63, 66, 61, 70, 8}));
    EXPECT_EQ(values[5], 6);
    EXPECT_EQ(values[78], 60);
    EXPECT_EQ(values[79], 80);
    EXPECT_EQ(values.back(), 215);
    // Once sorted, the list must equal 1, 2, ... 215, so a repeated or a left-out level fails even
    // though the size is right.
    std::sort(values.begin(), values.end());
    std::vector<int> expected(215);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(values, expected);
}

// Sizes are checked next to single values because a lost '*' in a long default would join two
// pieces and shorten the list, while its last value could still be right.
TEST_F(TuningTest, ListDefaults) {
    const std::vector<std::string> spinner = GameData::Spinner_Reward_Sort();
    ASSERT_EQ(spinner.size(), 15u);
    EXPECT_EQ(spinner[2], "1:皮:2");
    EXPECT_EQ(spinner[3], "2:足迹:1");
    EXPECT_EQ(spinner.back(), "");
    EXPECT_EQ(GameData::UpgradePrice_Range().size(), 20u);
    EXPECT_EQ(GameData::UpgradePrice_Income().back(), 35400);
    EXPECT_EQ(GameData::LevelEndBlock_Values().size(), 52u);
    EXPECT_EQ(GameData::LevelEndBlock_Values().back(), 99999);
    EXPECT_EQ(GameData::LevelEnd_Gate_Values().size(), 13u);
    EXPECT_EQ(GameData::Chestroom_Get_Reward_Click_Count_Array().size(), 35u);
    EXPECT_EQ(GameData::Chestroom_Reward_Sort().back(), 2000);
    EXPECT_EQ(GameData::MoneyValue(), (std::vector<int32_t>{15, 30}));
    EXPECT_EQ(GameData::MoneyValueWhileChest(), (std::vector<int32_t>{70, 100}));
    EXPECT_EQ(GameData::FinishChest_JSON(), "");
}

// These defaults are also what unreadable remote text falls back to, so changing one such as
// Level_Loop_StartLevel affects the fallback test below as well.
TEST_F(TuningTest, ScalarDefaults) {
    EXPECT_EQ(GameData::Level_Loop_StartLevel(), 5);
    EXPECT_FLOAT_EQ(GameData::OfferDelay(), 1.0f);
    EXPECT_EQ(GameData::MegaOffer_LevelRate(), 5);
    EXPECT_EQ(GameData::SingleOffer_LevelRate(), 3);
    EXPECT_EQ(GameData::MultiShot_LevelRate(), 7);
    EXPECT_EQ(GameData::BonusOffer_LevelRate(), 4);
    EXPECT_TRUE(GameData::Fight_Offer_Status());
    EXPECT_FALSE(GameData::MoneyPack_Animation());
    EXPECT_FALSE(GameData::Debugger());
    EXPECT_EQ(GameData::StartCount_Upgrade_Increase_Value(), 10);
    EXPECT_EQ(GameData::Level_End_Speed(), 150);
    EXPECT_FLOAT_EQ(GameData::LevelEndBlock_Rate(), 5.0f);
    EXPECT_FLOAT_EQ(GameData::Shake_Rate(), 0.15f);
    EXPECT_FLOAT_EQ(GameData::Vibration_Rate_DRD(), 0.5f);
    EXPECT_EQ(GameData::Collectable_Pet_Rate(), 6);
}

TEST_F(TuningTest, RemoteValuesReplaceDefaultsAndBadTextFallsBack) {
    // Reading the list once before the remote change would expose a getter that keeps its first
    // result.
    EXPECT_EQ(GameData::MoneyValue(), (std::vector<int32_t>{15, 30}));  // read before the change
    engine::RemoteConfig::Set("MoneyValue", "20*40*60");
    EXPECT_EQ(GameData::MoneyValue(), (std::vector<int32_t>{20, 40, 60}));
    // A scalar that does not parse returns its default, here 5, unlike a bad list piece, which
    // reads 0.
    engine::RemoteConfig::Set("Level_Loop_StartLevel", "abc");
    EXPECT_EQ(GameData::Level_Loop_StartLevel(), 5);
    engine::RemoteConfig::Set("OfferDelay", "fast");
    EXPECT_FLOAT_EQ(GameData::OfferDelay(), 1.0f);
    engine::RemoteConfig::Set("Fight_Offer_Status", "maybe");
    EXPECT_TRUE(GameData::Fight_Offer_Status());
    // "0" is a valid number, so it replaces the default 5 and is not taken as missing. As a rate
    // for MatchesEveryNth, 0 never matches.
    engine::RemoteConfig::Set("MegaOffer_LevelRate", "0");
    EXPECT_EQ(GameData::MegaOffer_LevelRate(), 0);
    engine::RemoteConfig::Set("Finish_Chest_System", "true");
    EXPECT_TRUE(GameData::Finish_Chest_System());
}

// The caller owns the list it gets: overwriting its first entry must not change what the next read
// returns, still 250.
TEST_F(TuningTest, EveryListReadIsAFreshList) {
    std::vector<int32_t> first = GameData::Offer_StartCounts();
    first[0] = -1;
    EXPECT_EQ(GameData::Offer_StartCounts()[0], 250);
    engine::RemoteConfig::Set("Offer_StartCounts", "1*2");
    EXPECT_EQ(GameData::Offer_StartCounts(), (std::vector<int32_t>{1, 2}))
        << "a value delivered later is seen at once";
}

// The platform is looked up at each call, so switching it mid-test changes the result. Android
// takes the rates with the _DRD ending, and Desktop takes 0.15 and 0.25.
TEST_F(TuningTest, PlatformVariantsOfShakeAndVibrationRates) {
    engine::Platform::SetPlatform(engine::RuntimePlatform::Desktop);
    EXPECT_FLOAT_EQ(GameData::ShakeRateForPlatform(), 0.15f);
    EXPECT_FLOAT_EQ(GameData::VibrationRateForPlatform(), 0.25f);
    engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_FLOAT_EQ(GameData::ShakeRateForPlatform(), 0.25f);
    EXPECT_FLOAT_EQ(GameData::VibrationRateForPlatform(), 0.5f);
    // Android is still the current platform here, so the override of the _DRD key is the one that
    // shows.
    engine::RemoteConfig::Set("Shake_Rate_DRD", "0.4");
    EXPECT_FLOAT_EQ(GameData::ShakeRateForPlatform(), 0.4f);
}

TEST_F(TuningTest, ProgressPropertiesOverTheStore) {
    EXPECT_EQ(GameData::LastLevel(), 0);
    EXPECT_TRUE(GameData::Vibration());
    EXPECT_TRUE(GameData::Sound());
    EXPECT_FALSE(GameData::FPS());
    EXPECT_FALSE(GameData::TutorialFinished());

    GameData::SetVibration(false);
    // The fallback -5 tells a stored 0 from a missing key, which would return -5.
    EXPECT_EQ(store().GetInt("Vibration", -5), 0);
    EXPECT_FALSE(GameData::Vibration());
    GameData::SetVibration(true);
    EXPECT_EQ(store().GetInt("Vibration", -5), 1);

    // Sound, FPS, TutorialFinished and LastLevel get values that differ from the defaults read at
    // the top, so the getters cannot pass on defaults alone.
    GameData::SetSound(false);
    GameData::SetFPS(true);
    GameData::SetTutorialFinished(true);
    GameData::SetLastLevel(12);
    GameData::SetCurrentChestIndex(3);
    GameData::SetCurrentChestHealth(250);
    EXPECT_EQ(store().GetInt("Sound"), 0);
    EXPECT_EQ(store().GetInt("FPS"), 1);
    EXPECT_EQ(store().GetInt("TutorialFinished"), 1);
    EXPECT_EQ(GameData::LastLevel(), 12);
    EXPECT_EQ(GameData::CurrentChestIndex(), 3);
    EXPECT_EQ(GameData::CurrentChestHealth(), 250);

    // Written straight to the store, since SetSound takes a bool and could not produce a 2. The
    // getter compares with 1 and does not accept just any nonzero value.
    store().SetInt("Sound", 2);
    EXPECT_FALSE(GameData::Sound()) << "only 1 means on";
}

}  // namespace
