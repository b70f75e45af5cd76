// The positive bomb: charged by bullets it launches on the last one (and later bullets do
// nothing), its rocket's blast turns the negative enemies within 5 units positive, a bomb that
// needs no bullets never launches, and the player coming close sinks it.
#include "engine/animation/animator.h"
#include "game/track/positive_bomb_controller.h"
#include "scene/templates/prop_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

class PositiveBombTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
    }
    M::PositiveBombController* PlaceBomb(engine::Vec3 at, int hits) {
        auto* b = Place("PositiveBomb", at)->GetComponent<M::PositiveBombController>();
        EXPECT_TRUE(b->LoadParameters("{\"hitRequiredToBlast\": " + std::to_string(hits) + "}"));
        return b;
    }
};

TEST_F(PositiveBombTest, ItLaunchesOnTheLastBulletAndItsBlastTurnsNearbyNegativesPositive) {
    M::PositiveBombController* bomb = PlaceBomb({0, 0, 0}, 4);
    // The rocket flies 100 units down the road: enemies where it bursts, and one just out of reach.
    M::EnemyNumberController* near = PlaceEnemy({0, 0, 100}, R"({"myValue": -30})");
    M::EnemyNumberController* positive = PlaceEnemy({3, 0, 100}, R"({"myValue": 12})");
    M::EnemyNumberController* far = PlaceEnemy({0, 0, 106}, R"({"myValue": -30})");
    Step();
    for (int i = 0; i < 3; ++i) bomb->TakeHit();
    EXPECT_FALSE(bomb->isLaunched);
    EXPECT_TRUE(bomb->isShootAnimStarted);
    bomb->TakeHit();
    EXPECT_TRUE(bomb->isLaunched);
    EXPECT_FALSE(bomb->gameObject()->GetComponent<engine::Collider>()->enabled());
    bomb->TakeHit();  // after the launch: nothing more
    bomb->TakeHit();
    EXPECT_EQ(bomb->hitRequiredToBlast(), -1);
    StepSeconds(1.0f);
    EXPECT_EQ(near->myValue(), -30) << "not yet: the rocket is in flight";
    StepSeconds(0.4f);
    EXPECT_EQ(near->myValue(), 30);
    EXPECT_EQ(positive->myValue(), 12);
    EXPECT_EQ(far->myValue(), -30);
    EXPECT_EQ(bomb->explodeFeedback->playCount(), 1);
    engine::Ref<M::PositiveBombController> ref(bomb);
    StepSeconds(0.6f);
    EXPECT_FALSE(ref) << "gone half a second after the flight";
}

TEST_F(PositiveBombTest, TheShootingShakeStopsAQuarterSecondAfterTheLastBullet) {
    M::PositiveBombController* bomb = PlaceBomb({0, 0, 20}, 10);
    Step();
    bomb->TakeHit();
    StepSeconds(0.2f);
    EXPECT_TRUE(bomb->isShootAnimStarted);
    StepSeconds(0.1f);
    EXPECT_FALSE(bomb->isShootAnimStarted);
}

TEST_F(PositiveBombTest, ABombNeedingNoBulletsNeverLaunchesAndTheApproachingPlayerSinksIt) {
    M::PositiveBombController* idle = PlaceBomb({0, 0, 6}, 0);
    Step();
    idle->TakeHit();
    idle->TakeHit();
    EXPECT_FALSE(idle->isLaunched);
    MakePlayer(5);
    player->transform()->SetPosition({0, 0, 4.5f});
    Step();
    EXPECT_TRUE(idle->isTooClose);
    engine::Ref<M::PositiveBombController> ref(idle);
    StepSeconds(0.6f);
    EXPECT_LT(idle->transform()->position().y, -1.9f);
    StepSeconds(0.6f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace dd_test
