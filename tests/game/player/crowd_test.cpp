// The crowd: the steered centre within its limit (set, or from the crowd's width), the walls at
// the limit, runners pulled to the centre and spawned round the middle, and despawning down to an
// empty crowd.
#include "engine/debug/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "game/player/crowd_controller.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

namespace P = Halvex::Tools::Player;

// The crowd is put together by hand: a controller on the root, with the centre, the runners'
// parent and both walls as its children, so their local positions are all in the root's frame.
// Tests call SetClamp, HandleCrowd, Spawn and DeSpawn directly, and step the scene where the
// per-frame steering or a destruction has to take effect.
class CrowdTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // A runner: a unit box mesh and a body the crowd steers.
        engine::Resources::RegisterTemplate("CrowdRunner", [](engine::Scene& s, engine::Transform* parent) {
            engine::GameObject* o = s.CreateGameObject("Runner", parent);
            o->AddComponent<engine::MeshFilter>(engine::primitives::Box());
            o->AddComponent<engine::MeshRenderer>();
            auto* rb = o->AddComponent<engine::Rigidbody>();
            rb->SetIsKinematic(true);
            return o;
        });
        root = scene().CreateGameObject("Crowd");
        crowd = root->AddComponent<P::CrowdController>();
        crowd->crowdPlayer = "CrowdRunner";
        // With automatic clamping the limit is half of what the crowd leaves free of this width,
        // so the expected limits depend on it.
        crowd->platformWidth = 6;
        crowd->center = scene().CreateGameObject("Center", root->transform())->transform();
        crowd->players = scene().CreateGameObject("Players", root->transform())->transform();
        crowd->leftWall = scene().CreateGameObject("LeftWall", root->transform())->transform();
        crowd->rightWall = scene().CreateGameObject("RightWall", root->transform())->transform();
    }
    engine::GameObject* root = nullptr;
    P::CrowdController* crowd = nullptr;
};

TEST_F(CrowdTest, TheCentreStaysWithinTheLimitSetOrLeftByTheCrowdsWidth) {
    engine::Finger finger;
    // A drag far beyond any limit, so the centre's final position shows the clamp and not the
    // sensitivity of the steering.
    finger.scaledDelta = {100000, 0};
    crowd->SetClamp(1.5f);
    EXPECT_FLOAT_EQ(crowd->rightWall->localPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(crowd->leftWall->localPosition().x, -1.5f);
    Step();
    crowd->HandleCrowd(finger);
    EXPECT_FLOAT_EQ(crowd->center->localPosition().x, 1.5f);
    // A crowd 2 wide on a platform of 6: the centre moves within +-2.
    crowd->autoClampWithCrowd = true;
    // Two boxes one unit wide, centred at -0.5 and 0.5, cover -1 to 1, which is a width of 2. The
    // limit is then (6 - 2) / 2 = 2 and replaces the 1.5 set before.
    for (float x : {-0.5f, 0.5f}) {
        engine::GameObject* r = engine::Resources::Instantiate("CrowdRunner", crowd->players.Get());
        r->transform()->SetLocalPosition({x, 0, 0});
    }
    EXPECT_FLOAT_EQ(crowd->Clamp(), 2.0f);
    crowd->HandleCrowd(finger);
    EXPECT_FLOAT_EQ(crowd->center->localPosition().x, 2.0f);
    // One call crosses from the right limit to the left one, so the clamp holds on both sides.
    finger.scaledDelta = {-100000, 0};
    crowd->HandleCrowd(finger);
    EXPECT_FLOAT_EQ(crowd->center->localPosition().x, -2.0f);
}

TEST_F(CrowdTest, RunnersSpawnRoundTheMiddleAndArePulledToTheCentre) {
    crowd->solidity = 2;
    for (int i = 0; i < 3; ++i) crowd->Spawn();
    ASSERT_EQ(crowd->playerList.size(), 3u);
    for (const auto& r : crowd->playerList) {
        EXPECT_EQ(r->transform()->parent(), crowd->players.Get());
        EXPECT_FLOAT_EQ(r->transform()->localPosition().y, 0);
        // Spawn positions lie in a flat circle of radius 1 round the parent; the small extra
        // allows for float rounding.
        EXPECT_LE(glm::length(r->transform()->localPosition()), 1.0f + 1e-4f);
    }
    crowd->center->SetLocalPosition({1, 0, 4});
    // Turning the root makes its frame differ from the world's, so a mix-up of local and world
    // directions would show in the velocity and in the facing.
    root->transform()->SetLocalEulerAngles({0, 30, 0});
    Step();
    engine::GameObject* first = crowd->playerList[0].Get();
    // The pull is the solidity times the way to the centre, in world space: at solidity 2 a runner
    // one unit away moves at 2 units a second. The tolerance of 0.2 covers a runner moving between
    // the steering and this reading.
    const engine::Vec3 expected = 2.0f * (crowd->center->position() - first->transform()->position());
    EXPECT_NEAR(glm::length(first->GetComponent<engine::Rigidbody>()->velocity() - expected), 0, 0.2f);
    // Both are unit vectors, so 0.999 allows about 2.5 degrees between the runner's facing and the
    // root's.
    EXPECT_GT(glm::dot(first->transform()->forward(), root->transform()->forward()), 0.999f);
}

TEST_F(CrowdTest, DespawningTakesTheLastRunnerAndAnEmptyCrowdOnlyLogsGameOver) {
    crowd->Spawn();
    crowd->Spawn();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> second = crowd->playerList[1];
    crowd->DeSpawn();
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(crowd->playerList.size(), 1u);
    crowd->DeSpawn();
    // The capture begins after the second despawn, so the one "GameOver" it counts comes from the
    // call that finds no runner left.
    engine::Log::Capture log;
    crowd->DeSpawn();
    EXPECT_TRUE(crowd->playerList.empty());
    EXPECT_EQ(log.Count("GameOver"), 1u);
}

}  // namespace
}  // namespace dd_test
