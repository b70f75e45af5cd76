// The digit-row layout as the player and the enemy numbers draw it, and its throttle.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "game/player/digit_row.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

using M::DigitRowStep;

// The slot a text position goes to, and that slot's glyph.
engine::GameObject* GlyphAt(const std::vector<engine::Ref<engine::MeshFilter>>& digits, size_t slot) {
    // The index is not checked, so the slot must be below digits.size(). Slot 0 is the rightmost
    // character.
    return digits[slot]->gameObject();
}

// The text is written into the caller's buffer. The longest value, INT32_MIN with its sign and
// "$", takes 12 characters, so 16 are enough.
TEST(DigitRowText, ValueTextAndStep) {
    std::array<char, 16> buffer;
    EXPECT_EQ(M::ValueText(0, buffer), "0$");
    EXPECT_EQ(M::ValueText(-25, buffer), "-25$");
    EXPECT_EQ(M::ValueText(INT32_MAX, buffer), "2147483647$");
    EXPECT_EQ(M::ValueText(INT32_MIN, buffer), "-2147483648$");
    struct Case {
        float from, to, t, step;
    };
    // A linear blend with t held to 0..1: -0.4 + 0.08 x 0.1234 = -0.390128, while t = 3 stops at
    // the far end and t = -1 at the near one.
    for (const Case& c : {Case{-0.4f, -0.32f, 0.1234f, -0.390128f}, Case{-0.4f, -0.32f, 0.5f, -0.36f},
                          Case{-0.4f, -0.32f, 3.0f, -0.32f}, Case{-0.45f, -0.35f, -1.0f, -0.45f}}) {
        EXPECT_NEAR(DigitRowStep(c.from, c.to, c.t), c.step, 1e-6f) << c.t;
    }
}

// A buffer too short for the value and its sign gives no text rather than a cut one or a write
// past its end; an empty buffer included.
TEST(DigitRowText, ValueTextInAShortBufferIsEmpty) {
    // "12345$" needs six characters and only four are there.
    std::array<char, 4> small;
    EXPECT_EQ(M::ValueText(12345, small), "");
    EXPECT_EQ(M::ValueText(7, std::span<char>()), "");
}

// A value becomes text, and the text fills slots from right to left: DigitTransforms hold the
// slots' places, Digits the meshes and DigitRenderers the materials, all under the same index. The
// tests set myValue, call SetMeshNumber and read these lists back.
class DigitRowTest : public RunFixture {};

TEST_F(DigitRowTest, Player1234LaysOutFiveCharactersCentred) {
    MakePlayer(1234);
    EXPECT_EQ(player->activeDigitCount, 5);
    const engine::Vec3 row = player->digitsTransform->localPosition();
    // Half the row's width, to centre it: five characters have four gaps, so 0.390128 x 4 / 2 =
    // 0.780256. The step comes from the blend at 1234 / 10000.
    EXPECT_NEAR(row.x, 0.780256f, 1e-5f);
    EXPECT_NEAR(row.y, -0.55f, 1e-6f);
    const float step = -0.390128f;
    // Every slot is placed, even the unused ones; only the first five are switched on.
    for (size_t i = 0; i < player->DigitTransforms.size(); ++i) {
        const engine::Vec3 p = player->DigitTransforms[i]->localPosition();
        EXPECT_NEAR(p.x, step * static_cast<float>(i), 1e-5f) << i;
        EXPECT_FLOAT_EQ(p.y, 0.5f);
        EXPECT_EQ(GlyphAt(player->Digits, i)->activeSelf(), i < 5) << i;
    }
    const M::CharacterData& set = *data->CharacterData;
    // "1234$": the "$" in slot 0 (rightmost), then 4, 3, 2, 1 leftwards.
    EXPECT_EQ(player->Digits[0]->mesh, set.moneyMeshes[0]);
    EXPECT_EQ(player->DigitRenderers[0]->sharedMaterial(), set.positiveMaterial);
    EXPECT_FLOAT_EQ(GlyphAt(player->Digits, 0)->transform()->localPosition().y, 0.1f);
    for (int d = 1; d <= 4; ++d) {
        // Digits run left to right but slots right to left: the 1 goes to slot 4 and the 4 to slot
        // 1.
        const size_t slot = static_cast<size_t>(5 - d);
        EXPECT_EQ(player->Digits[slot]->mesh, set.digitMeshes[static_cast<size_t>(d)]) << d;
        EXPECT_EQ(player->DigitRenderers[slot]->sharedMaterial(), set.digitMaterial[static_cast<size_t>(d)])
            << d;
        EXPECT_FLOAT_EQ(GlyphAt(player->Digits, slot)->transform()->localPosition().y, -0.5f);
    }
}

// Zero must not come out as an empty number: "0$" fills two slots and the third stays hidden.
TEST_F(DigitRowTest, ZeroIsADigitAndTheCurrencySign) {
    MakePlayer(0);
    EXPECT_EQ(player->activeDigitCount, 2);
    EXPECT_EQ(player->Digits[1]->mesh, data->CharacterData->digitMeshes[0]);
    EXPECT_EQ(player->Digits[0]->mesh, data->CharacterData->moneyMeshes[0]);
    EXPECT_FALSE(GlyphAt(player->Digits, 2)->activeSelf());
}

TEST_F(DigitRowTest, NegativeEnemyUsesTheNegativeMaterials) {
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 5}, R"({"myValue": -25})");
    Step();
    // Enemies draw from their own character set, not from the player's. The minus is mesh 10,
    // right after the ten digits, and shares its material with the "$", while each digit has its
    // own negative material.
    const M::CharacterData& set = *data->EnemyData;
    // "-25$": minus in slot 3, 2 in slot 2, 5 in slot 1, "$" in slot 0.
    EXPECT_EQ(e->Digits[3]->mesh, set.digitMeshes[10]);
    EXPECT_EQ(e->DigitRenderers[3]->sharedMaterial(), set.negativeMaterial);
    EXPECT_FLOAT_EQ(e->Digits[3]->transform()->localPosition().y, 0.3f);
    EXPECT_EQ(e->DigitRenderers[2]->sharedMaterial(), set.negativeDigitMaterial[2]);
    EXPECT_EQ(e->DigitRenderers[1]->sharedMaterial(), set.negativeDigitMaterial[5]);
    EXPECT_EQ(e->DigitRenderers[0]->sharedMaterial(), set.negativeMaterial);
    // The step uses the size of the value without its sign: -0.45 + 0.1 x 0.025 = -0.4475. Four
    // characters have three gaps, so the row starts at 0.4475 x 3 / 2 = 0.67125.
    const float step = DigitRowStep(-0.45f, -0.35f, 25.0f / 1000.0f);
    EXPECT_NEAR(e->digitsTransform->localPosition().x, -step * 3 / 2, 1e-5f);
    EXPECT_FLOAT_EQ(e->digitsTransform->localPosition().y, 0.0f);
}

TEST_F(DigitRowTest, RedrawsAreThrottledWhilePlayingButNotBeforeTheStart) {
    MakePlayer(7);
    // Before the start (the shop changes skins several times in a row) every call draws.
    player->myValue = 12;
    player->SetMeshNumber();
    player->myValue = 345;
    player->SetMeshNumber();
    EXPECT_EQ(player->activeDigitCount, 4);

    SetState(C::GameStates::OnGame);
    Step();  // more than 0.015 s since the last draw
    player->myValue = 50;
    player->SetMeshNumber();
    EXPECT_EQ(player->activeDigitCount, 3);
    player->meshTimer = 0.005f;  // the second change 5 ms later draws nothing
    player->myValue = 5000;
    player->SetMeshNumber();
    // The skipped call leaves the old "50$" as it was, with its 5 still in slot 2.
    EXPECT_EQ(player->activeDigitCount, 3);
    EXPECT_EQ(player->Digits[2]->mesh, data->CharacterData->digitMeshes[5]);
    Step();
    // A skipped change is not lost, because the value stays in myValue: the next call after the
    // interval draws "5000$" in five slots.
    player->SetMeshNumber();
    EXPECT_EQ(player->activeDigitCount, 5);
}

TEST_F(DigitRowTest, ShrinkingHidesTheSlotsNoLongerUsed) {
    MakePlayer(4321);
    EXPECT_TRUE(GlyphAt(player->Digits, 4)->activeSelf());
    player->myValue = 12;
    player->SetMeshNumber();
    // "12$" needs three slots where "4321$" needed five, so slots 3 and 4 have to be switched off
    // or the old digits would still show.
    EXPECT_EQ(player->activeDigitCount, 3);
    for (size_t i = 3; i < player->Digits.size(); ++i)
        EXPECT_FALSE(GlyphAt(player->Digits, i)->activeSelf()) << i;
}

TEST_F(DigitRowTest, TheSelectedMoneyStyleIsDrawnAndAnOutOfRangeOneIsClamped) {
    M::MoneyStyleLink::selectedMoney = [] { return 3; };
    MakePlayer(1);
    EXPECT_EQ(player->Digits[0]->mesh, data->CharacterData->moneyMeshes[3]);
    // There is no style 99, so the last one in the set is used instead of reading past its end.
    M::MoneyStyleLink::selectedMoney = [] { return 99; };
    player->SetMeshNumber();
    EXPECT_EQ(player->Digits[0]->mesh, data->CharacterData->moneyMeshes.back());
    // The link is static and outlives the test, so it is cleared to keep style 99 out of the tests
    // that follow.
    M::MoneyStyleLink::selectedMoney = nullptr;
}

// SetMeshNumber is also where a negative value is noticed: it draws nothing, keeps the last row
// and fails the run. The second call finds the run already ended and logs no further event.
TEST_F(DigitRowTest, ANegativePlayerValueIsNeverDrawnAndEndsTheRunOnce) {
    MakePlayer(3);
    StartLevel();
    Step();
    player->myValue = -4;
    player->SetMeshNumber();
    player->SetMeshNumber();
    EXPECT_TRUE(player->_isFailed);
    EXPECT_EQ(player->activeDigitCount, 2);  // still "3$"
    EXPECT_EQ(data->gameState, C::GameStates::Fail);
    EXPECT_EQ(CountEvents("level_failed"), 1);
}

}  // namespace
}  // namespace dd_test
