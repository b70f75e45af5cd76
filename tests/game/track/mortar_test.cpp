// The mortar: loaded with small numbers then regular ones of reward values, it fires number 0 at
// the first bullet and, once charged, every fifth bullet, each landing 2 units further on; it sinks
// after the last (a mortar of one number never fires again) or when the player comes close.
#include "game/track/mortar_controller.h"
#include "game/track/small_enemy_controller.h"
#include "scene/templates/prop_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

class MortarTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
    }
    M::MortarController* PlaceMortar(engine::Vec3 at, int hits, int small, int regular) {
        auto* m = Place("Mortar", at)->GetComponent<M::MortarController>();
        EXPECT_TRUE(m->LoadParameters("{\"hitRequiredToBlast\": " + std::to_string(hits) +
                                      ", \"smallNumberCount\": " + std::to_string(small) +
                                      ", \"regularNumberCount\": " + std::to_string(regular) + "}"));
        Step();
        return m;
    }
    // How many of the mortar's numbers have left it.
    static int Fired(const M::MortarController* m) {
        int n = 0;
        for (const auto& ref : m->numbers) n += ref && ref->transform()->parent() == nullptr;
        return n;
    }
};

TEST_F(MortarTest, ItIsLoadedWithSmallThenRegularRewardNumbers) {
    M::MortarController* m = PlaceMortar({0, 0, 20}, 3, 2, 2);
    ASSERT_EQ(m->numbers.size(), 4u);
    EXPECT_EQ(m->firstValue, 3);
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject* first = m->numbers[i]->transform()->GetChild(0)->gameObject();
        EXPECT_NEAR(m->numbers[i]->transform()->localScale().x, 0.1f, 1e-5f);
        if (i < 2) {
            auto* s = first->GetComponent<M::SmallEnemyController>();
            ASSERT_NE(s, nullptr) << i;
            EXPECT_GE(s->myValue(), 1);
            EXPECT_LE(s->myValue(), 39);
        } else {
            auto* e = first->GetComponent<M::EnemyNumberController>();
            ASSERT_NE(e, nullptr) << i;
            EXPECT_GE(e->myValue(), 100);
            EXPECT_LE(e->myValue(), 499);
        }
    }
}

TEST_F(MortarTest, TheFirstBulletFiresNumberZeroThenEveryFifthOnceChargedEachFurtherOn) {
    M::MortarController* m = PlaceMortar({0, 0, 20}, 3, 0, 3);
    engine::Ref<M::MortarController> ref(m);
    std::vector<int> firedAt;
    for (int bullet = 1; bullet <= 14 && ref; ++bullet) {
        const int before = Fired(m);
        m->ChargeUp();
        if (Fired(m) > before) firedAt.push_back(bullet);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{1, 7, 12}));
    EXPECT_TRUE(m->isFinished);
    const std::vector<engine::Ref<engine::GameObject>> numbers = m->numbers;
    StepSeconds(1.2f);
    EXPECT_FALSE(ref) << "sunk and gone after its last number";
    // Landed on the road 5, 7 and 9 units past the mortar, within a unit of the middle.
    for (size_t k = 0; k < numbers.size(); ++k) {
        ASSERT_TRUE(numbers[k]) << k;
        engine::Transform* t = numbers[k]->transform();
        EXPECT_NEAR(t->position().z, 25.0f + 2.0f * k, 1e-3f) << k;
        EXPECT_NEAR(t->position().y, 0.0f, 1e-3f) << k;
        EXPECT_LE(std::abs(t->position().x), 1.0f) << k;
        EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);
    }
}

TEST_F(MortarTest, AMortarOfOneNumberFiresItOnceAndTheApproachingPlayerSinksAnother) {
    M::MortarController* one = PlaceMortar({-2, 0, 20}, 2, 1, 0);
    one->ChargeUp();
    EXPECT_EQ(Fired(one), 1);
    EXPECT_TRUE(one->isFinished);
    for (int i = 0; i < 10; ++i) one->ChargeUp();
    EXPECT_EQ(Fired(one), 1);

    M::MortarController* loaded = PlaceMortar({2, 0, 6}, 2, 0, 2);
    engine::Ref<engine::GameObject> number = loaded->numbers[1];
    MakePlayer(5);
    player->transform()->SetPosition({0, 0, 4.5f});
    Step();
    EXPECT_TRUE(loaded->isTooClose);
    StepSeconds(1.0f);
    EXPECT_FALSE(number) << "its numbers go with it";
}

}  // namespace
}  // namespace dd_test
