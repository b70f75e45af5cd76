// Bullets: arming, lifetime, what a hit does, the projectile multiplier, the pool's reset.
#include <gtest/gtest.h>

#include "engine/render/text.h"
#include "engine/tween/transform_tweens.h"
#include "game/track/track_interfaces.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// Shoot stands in for the player's gun: it takes a position, a damage and, where a test needs it,
// a lifetime in seconds. Bullets come from the pool and go back to it, so after a return the
// pointer still names an object and the tests ask IsSpawned whether it is in use.
class ProjectileTest : public RunFixture {};

TEST_F(ProjectileTest, ABulletGoesBackToThePoolWhenItsRangeRunsOut) {
    MakePlayer(1);
    SetState(C::GameStates::OnGame);
    M::ProjectileController* b = Shoot({0, 1, 100}, 1, 0.4f);
    // The two waits lie on either side of the 0.4 s lifetime: still flying at 0.38 s and back in
    // the pool by 0.43 s.
    StepSeconds(0.38f);
    EXPECT_TRUE(engine::Pool::IsSpawned(b->gameObject()));
    StepSeconds(0.05f);
    EXPECT_FALSE(engine::Pool::IsSpawned(b->gameObject()));
}

TEST_F(ProjectileTest, ItFliesAlongItsDirectionAtItsSpeed) {
    MakePlayer(1);
    // A lifetime of 5 s keeps the bullet flying through the whole measurement.
    M::ProjectileController* b = Shoot({0, 1, 100}, 1, 5.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(b->transform()->position().z, 100 + dd::kBulletSpeed * 0.02f * 0.5f, 0.6f);
}

TEST_F(ProjectileTest, AfterAReviveEveryBulletCarriesThreeLess) {
    MakePlayer(1);
    player->isUsedRevive = true;
    // 5 - 3 = 2. The reduction is made when the bullet is armed, so the damage and the text agree.
    M::ProjectileController* b = Shoot({0, 1, 100}, 5);
    EXPECT_EQ(b->myDamage, 2);
    EXPECT_EQ(b->text->text(), "+2");
    // A pet bullet of 1: the plus sign, then the negative value.
    M::ProjectileController* pet = Shoot({1, 1, 100}, 1);
    EXPECT_EQ(pet->myDamage, -2);
    EXPECT_EQ(pet->text->text(), "+-2");
}

TEST_F(ProjectileTest, AHitRaisesAnEnemyAndReturnsTheBulletButNotInsideAPipe) {
    MakePlayer(1);
    M::EnemyNumberController* e = PlaceEnemy({0, 0, 20}, R"({"myValue": -12})");
    Step();
    // Starts two units in front of the enemy and flies into it, so this hit comes through physics:
    // -12 + 5 = -7.
    M::ProjectileController* b = Shoot({0, 0.6f, 18}, 5);
    StepSeconds(0.2f);
    EXPECT_EQ(e->myValue(), -7);
    EXPECT_FALSE(engine::Pool::IsSpawned(b->gameObject()));
    // Inside a pipe the bullet is used up without effect, and still vibrates.
    e->isInsidePipe = true;
    player->vibrationTimer = 10;
    // The first hit may have left its own entries, and the check below wants exactly one
    // vibration.
    engine::ServiceLog::Clear();
    M::ProjectileController* b2 = Shoot({0, 0.6f, 18}, 5);
    Touch(b2, e->gameObject());
    EXPECT_EQ(e->myValue(), -7);
    EXPECT_FALSE(engine::Pool::IsSpawned(b2->gameObject()));
    EXPECT_EQ(Names("haptics"), std::vector<std::string>{"rigid"});
}

TEST_F(ProjectileTest, AProjectileMultiplierFansThreeBulletsAndTheFirstFliesOn) {
    MakePlayer(1);
    engine::GameObject* m = Place("ProjectileMultiplier", {0, 0, 30});
    Step();
    // The lifetime of 2 s lets the first bullet outlast the test's early part, so being spawned
    // shows that the multiplier did not use it up.
    M::ProjectileController* b = Shoot({0, 0.9f, 29}, 4, 2.0f);
    StepSeconds(0.1f);
    EXPECT_TRUE(engine::Pool::IsSpawned(b->gameObject()));
    std::vector<M::ProjectileController*> bullets;
    scene().FindObjectsOfType(bullets);
    int fanned = 0;
    for (auto* p : bullets) {
        // The first bullet is left out; the other three copy its damage of 4 but live 0.35 s at
        // most, and their own layer sets them apart from ordinary bullets.
        if (p == b) continue;
        ++fanned;
        EXPECT_EQ(p->myDamage, 4);
        EXPECT_LE(p->myLifetime, 0.35f);
        EXPECT_EQ(p->gameObject()->layer(), M::RunLayers::MutatedProjectile);
    }
    EXPECT_EQ(fanned, 3);
    EXPECT_TRUE(m->GetComponent<M::ProjectileMultiplier>()->isShootAnimStarted);
    // The animation flag has to fall again, here within half a second of the shot.
    StepSeconds(0.4f);
    EXPECT_FALSE(m->GetComponent<M::ProjectileMultiplier>()->isShootAnimStarted);
}

TEST_F(ProjectileTest, AReusedBulletIsAnOrdinaryBulletAgain) {
    MakePlayer(1);
    M::ProjectileController* b = Shoot({0, 1, 100}, 3);
    // As a U-tube leaves it: chasing, mirrored, turned, on the mutated layer, with the big box.
    b->isChasingPlayer = true;
    b->isInsideTube = true;
    b->chaseTimer = 1;
    b->gameObject()->SetLayer(M::RunLayers::MutatedProjectile);
    b->transform()->SetLocalScale({-1.5f, 1.5f, 1.5f});
    b->transform()->SetLocalEulerAngles({0, 180, 0});
    b->Return();
    M::ProjectileController* again = Shoot({0, 1, 100}, 3, 0.3f);
    // Stops the test if the pool hands out another bullet, since the checks below only mean
    // something on the one changed above.
    ASSERT_EQ(again, b);
    EXPECT_FALSE(again->isChasingPlayer);
    EXPECT_FALSE(again->isInsideTube);
    EXPECT_EQ(again->gameObject()->layer(), M::RunLayers::Projectile);
    EXPECT_EQ(again->transform()->localScale(), engine::Vec3(1));
    EXPECT_NEAR(glm::length(again->transform()->forward() - engine::Vec3(0, 0, 1)), 0.0f, 1e-5f);
    // The new lifetime of 0.3 s must run out as usual, which shows that the timing is armed afresh
    // and not left over from the first use.
    StepSeconds(0.35f);
    EXPECT_FALSE(engine::Pool::IsSpawned(again->gameObject()));
}

}  // namespace
}  // namespace dd_test
