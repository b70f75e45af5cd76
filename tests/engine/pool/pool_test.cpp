// Pool reuse and its callbacks.
#include <gtest/gtest.h>

#include "engine/pool/pool.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

// Awake is counted apart from the pool callbacks, because a reused instance gets OnSpawned again
// but must not be awoken again.
struct Bullet : Component, Poolable {
    int spawned = 0, despawned = 0, awakes = 0;
    void Awake() override { ++awakes; }
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override { ++despawned; }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        builds = 0;
        Resources::RegisterTemplate("Bullet", [this](Scene& s, Transform* parent) {
            // Counts real constructions, which is how the tests tell a new instance from a reused
            // one.
            ++builds;
            auto* go = s.CreateGameObject("Bullet", parent);
            go->AddComponent<Bullet>();
            return go;
        });
    }
    // The registered template captures this fixture, so it has to be dropped before the fixture is
    // gone.
    void TearDown() override { Resources::Clear(); }
    Runtime rt;
    int builds = 0;
};

}  // namespace

TEST_F(PoolTest, ReusesInstancesAndCallsBack) {
    GameObject* a = Pool::Spawn("Bullet", {1, 2, 3}, Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    auto* b = a->GetComponent<Bullet>();
    EXPECT_EQ(b->spawned, 1);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->position(), Vec3(1, 2, 3));
    // The object is switched off and kept, not destroyed, so b stays valid for the checks that
    // follow.
    Pool::Despawn(a);
    EXPECT_EQ(b->despawned, 1);
    EXPECT_FALSE(a->activeInHierarchy());
    Pool::Despawn(a);  // already back: nothing happens
    EXPECT_EQ(b->despawned, 1);

    auto* parent = CreateGameObject("parent");
    GameObject* again = Pool::Spawn("Bullet", {0, 0, 5}, Quat(1, 0, 0, 0), parent->transform());
    EXPECT_EQ(again, a);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(b->awakes, 1) << "a reused instance is not awoken again";
    EXPECT_EQ(b->spawned, 2);
    EXPECT_EQ(again->transform()->parent(), parent->transform());
    EXPECT_EQ(Pool::LiveCount("Bullet"), 1);
}

TEST_F(PoolTest, DelayedDespawnSkipsAnInstanceHandedOutAgain) {
    GameObject* a = Pool::Spawn("Bullet", {}, Quat(1, 0, 0, 0));
    // This timer belongs to the first use. The immediate Despawn ends that use, and the next Spawn
    // hands out the same object while the timer is still pending.
    Pool::Despawn(a, 0.5f);
    Pool::Despawn(a);
    GameObject* again = Pool::Spawn("Bullet", {}, Quat(1, 0, 0, 0));
    // Without the same instance coming back, the check at the end would prove nothing.
    ASSERT_EQ(again, a);
    // One second of frames, well past the 0.5 s delay.
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_TRUE(Pool::IsSpawned(a)) << "the old timer must not take back the new use";
}

TEST_F(PoolTest, WarmBuildsAheadAndUnknownTemplatesGiveNull) {
    Pool::Warm("Bullet", 5);
    EXPECT_EQ(builds, 5);
    EXPECT_EQ(Pool::IdleCount("Bullet"), 5);
    // The five instances built ahead cover these calls, so the build count must not move.
    for (int i = 0; i < 5; ++i) Pool::Spawn("Bullet", {}, Quat(1, 0, 0, 0));
    EXPECT_EQ(builds, 5);
    Pool::Warm("Bullet", 6);  // fills up to six, counting the five handed out
    EXPECT_EQ(builds, 6);
    EXPECT_EQ(Pool::IdleCount("Bullet"), 1);
    EXPECT_EQ(Pool::Spawn("Nothing", {}, Quat(1, 0, 0, 0)), nullptr);
}

TEST_F(PoolTest, ForeignObjectsAreDestroyedAndSceneLoadsEmptyThePools) {
    auto* stray = CreateGameObject("stray");
    Ref<GameObject> ref(stray);
    Pool::Despawn(stray);
    // The stray did not come from a pool, so it is destroyed instead of kept. The reference is
    // checked after a full frame, which gives the destruction time to take effect.
    rt.Frame(1.0f / 60);
    EXPECT_FALSE(ref);

    rt.scene().RegisterScene(1, [](Scene&) {});
    Pool::Spawn("Bullet", {}, Quat(1, 0, 0, 0));
    // The load destroys the old scene's objects, so the pool must forget them. Had it kept the
    // first bullet, the next Spawn would return a dead object and builds would stay at 1.
    rt.scene().LoadSceneNow(1);
    EXPECT_EQ(Pool::IdleCount("Bullet"), 0);
    ASSERT_NE(Pool::Spawn("Bullet", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(builds, 2);
}
