/*
 * Checks the plain rules behind the finish row: how stage and gate indices become money pieces,
 * rank sprites and colours, and how chest text becomes chest records and a template index. Each
 * test calls the functions directly with values, without a scene, so the tests share no state and
 * need no order. Bad chest text has two outcomes: the whole list comes back empty, or only the
 * faulty field falls back to its default.
 */
#include <gtest/gtest.h>

#include "game/track/finish_chest_data.h"
#include "game/track/finish_rules.h"

using namespace Halvex::Scripts::Main;

// The samples sit on both sides of each step, such as 4 and 5 or 9 and 10. Below zero the size
// stays 1, and from 20 on it stays 6.
TEST(FinishRules, MoneyStackSizeByStageIndex) {
    struct Case {
        int index, pieces;
    };
    const Case cases[] = {{-3, 1}, {0, 1},  {4, 1},  {5, 2},  {6, 2},  {7, 3},  {9, 3},
                          {10, 4}, {14, 4}, {15, 5}, {19, 5}, {20, 6}, {21, 6}, {500, 6}};
    for (const Case& c : cases) EXPECT_EQ(MoneyStackSize(c.index), c.pieces) << "stage " << c.index;
}

TEST(FinishRules, ClubRankSpriteByGateValueIndex) {
    const int expected[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};  // index 0 .. 13
    // Most sprites cover two indices, but the first and last cover three: 0 to 2 and 11 to 13.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(ClubRankSpriteIndex(i), expected[i]) << "index " << i;
    EXPECT_EQ(ClubRankSpriteIndex(-4), 0);
    EXPECT_EQ(ClubText(500), "500s Club");
}

TEST(FinishRules, StageColourCyclesThroughTheKeys) {
    ColorGradient g;
    // Each key gets its own red value, so an equal colour proves which key was picked. With eight
    // keys, stage 11 wraps to key 3 and stage 16 to key 0; without keys the answer is white.
    for (int i = 0; i < 8; ++i) g.colorKeys.push_back(glm::vec4(i / 8.f, 0, 0, 1));
    EXPECT_EQ(g.StageColor(3), g.colorKeys[3]);
    EXPECT_EQ(g.StageColor(11), g.colorKeys[3]);
    EXPECT_EQ(g.StageColor(16), g.colorKeys[0]);
    EXPECT_EQ(ColorGradient{}.StageColor(5), glm::vec4(1));
}

TEST(FinishChestData, ParsesTheChestList) {
    const char* text = R"({"data":[
        {"chestType":"silver","chestLevel":2,"blockCount":6,"chestHealth":40,
         "blockValues":[5,8,12,25,50,70],
         "chestPrizes":[{"prizeType":"money","prizeValue":500},{"prizeType":"skin","prizeValue":3},
                        {"prizeType":"pet","prizeValue":1},{"prizeType":"trail","prizeValue":2}]},
        {"chestType":"gold"}]})";
    ChestData d = ParseChestData(text);
    ASSERT_EQ(d.data.size(), 2u);
    const Chest& c = *d.data[0];
    EXPECT_EQ(c.chestType, "silver");
    EXPECT_EQ(c.chestLevel, 2);
    EXPECT_EQ(c.blockCount, 6);
    EXPECT_EQ(c.chestHealth, 40);
    EXPECT_EQ(c.blockValues, (std::vector<int>{5, 8, 12, 25, 50, 70}));
    ASSERT_EQ(c.chestPrizes.size(), 4u);
    EXPECT_EQ(c.chestPrizes[1].prizeType, "skin");
    EXPECT_EQ(c.chestPrizes[1].prizeValue, 3);
    // The second chest gives only its type, so its block count shows the default for an absent
    // field.
    EXPECT_EQ(d.data[1]->chestType, "gold");
    EXPECT_EQ(d.data[1]->blockCount, 0);
}

TEST(FinishChestData, BadTextGivesDefaultsNotACrash) {
    EXPECT_TRUE(ParseChestData("").data.empty());
    EXPECT_TRUE(ParseChestData("{not json").data.empty());
    EXPECT_TRUE(ParseChestData("[1,2,3]").data.empty());
    EXPECT_TRUE(ParseChestData(R"({"data":5})").data.empty());
    // A field of the wrong type keeps its default; the rest of the record is read.
    ChestData d = ParseChestData(R"({"data":[{"chestType":7,"blockCount":"six","chestHealth":9,
                                             "blockValues":[1,"x",3],"chestPrizes":[4]}]})");
    // Bad entries keep their place: "x" becomes 0 between 1 and 3, so later block values do not
    // shift to another stage, and the prize 4 still yields one default prize.
    ASSERT_EQ(d.data.size(), 1u);
    EXPECT_EQ(d.data[0]->chestType, "");
    EXPECT_EQ(d.data[0]->blockCount, 0);
    EXPECT_EQ(d.data[0]->chestHealth, 9);
    EXPECT_EQ(d.data[0]->blockValues, (std::vector<int>{1, 0, 3}));
    ASSERT_EQ(d.data[0]->chestPrizes.size(), 1u);
    EXPECT_EQ(d.data[0]->chestPrizes[0].prizeValue, 0);
    // Numbers out of range: beyond a double, beyond 32 bits (an unsigned one must not wrap into
    // -1), and nesting deeper than any list needs.
    EXPECT_TRUE(ParseChestData(R"({"data":[{"chestHealth":1e400}]})").data.empty());
    // The brackets balance, so the text is well formed and its depth is what sets it apart.
    EXPECT_TRUE(
        ParseChestData(R"({"data":)" + std::string(75000, '[') + std::string(75000, ']') + "}").data.empty());
    // Cut to 32 bits, these would read as -1, 1 and INT32_MIN. Each becomes 0 instead, and the
    // valid 7 beside them survives.
    d = ParseChestData(R"({"data":[{"chestHealth":18446744073709551615,"blockCount":4294967297,
                                    "blockValues":[18446744073709551615, 2147483648, 7]}]})");
    ASSERT_EQ(d.data.size(), 1u);
    EXPECT_EQ(d.data[0]->chestHealth, 0);
    EXPECT_EQ(d.data[0]->blockCount, 0);
    EXPECT_EQ(d.data[0]->blockValues, (std::vector<int>{0, 0, 7}));
}

// Empty and unknown types share index 0 with bronze, so a mistyped type gives a bronze chest, not
// an error.
TEST(FinishChestData, ChestTemplateByType) {
    EXPECT_EQ(ChestTemplateIndex("bronze"), 0);
    EXPECT_EQ(ChestTemplateIndex(""), 0);
    EXPECT_EQ(ChestTemplateIndex("silver"), 1);
    EXPECT_EQ(ChestTemplateIndex("gold"), 2);
    EXPECT_EQ(ChestTemplateIndex("platinum"), 0);
}
