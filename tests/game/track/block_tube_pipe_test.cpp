// The block, tube and pipe props and the small movers, in a headless scene: a block breaks once
// however many bullets arrive together and fills at once when it had no value to shoot away; the
// U-tube's mouth shuts once when the number comes near; look-at-player turns at most 120 degrees a
// second; the garbage collector sends a pooled bullet back to its pool and leaves the number alone;
// and each kind tells the level validator what in its record cannot play.
#include "engine/physics/collider.h"
#include "engine/pool/pool.h"
#include "game/track/garbage_collector.h"
#include "game/track/in_game_block_handler.h"
#include "game/track/look_at_player.h"
#include "game/track/u_tube_controller.h"
#include "game/track/velocity_changer.h"
#include "scene/templates/prop_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

class BlockTubePipeTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
    }
    M::InGameBlockHandler* PlaceBlock(engine::Vec3 at, std::string_view params) {
        auto* b = Place("InGameBlock", at)->GetComponent<M::InGameBlockHandler>();
        EXPECT_TRUE(b->LoadParameters(params));
        return b;
    }
};

TEST_F(BlockTubePipeTest, ABlockBreaksOnceAndItsEnemyDropsOnce) {
    MakePlayer(10);
    M::InGameBlockHandler* block = PlaceBlock({0, 0, 30}, R"({"myValue": 5, "myNumberValue": -3})");
    StepSeconds(0.2f);  // the number inside has its value
    M::EnemyNumberController* inner = block->number.Get();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->myValue(), -3);
    engine::Transform* holder = inner->transform()->parent();
    // Locked in, the number cannot be run into; dropped out, it can.
    engine::Collider* volume = inner->gameObject()->GetComponent<engine::Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->enabled());
    // Three bullets in one step: the first breaks it, the rest change nothing.
    block->SetValue(5);
    block->SetValue(5);
    block->SetValue(5);
    EXPECT_TRUE(block->isBroken());
    EXPECT_EQ(block->myValue(), 0);
    EXPECT_FLOAT_EQ(block->fillRate, M::InGameBlockHandler::kFullFill);
    EXPECT_EQ(holder->parent(), nullptr) << "the number left the block";
    EXPECT_TRUE(volume->enabled());
    StepSeconds(0.6f);
    EXPECT_NEAR(holder->position().y, 0.0f, 0.01f) << "it lands once, on the road";
    EXPECT_FALSE(block->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(block->transform()->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(BlockTubePipeTest, ABlockWithNoValueFillsAtTheFirstBullet) {
    MakePlayer(10);
    M::InGameBlockHandler* block = PlaceBlock({0, 0, 30}, R"({"myValue": 0, "myNumberValue": 4})");
    Step();
    block->SetValue(1);
    EXPECT_FLOAT_EQ(block->fillRate, M::InGameBlockHandler::kFullFill);
    EXPECT_TRUE(block->isBroken());
}

TEST_F(BlockTubePipeTest, TheUTubeShutsOnceWithinFourUnits) {
    MakePlayer(10);
    engine::GameObject* o = Place("UTube", {1.1f, 0, 4.5f});
    auto* tube = o->GetComponent<M::UTubeController>();
    Step();
    ASSERT_EQ(tube->GetTubePath().size(), 7u);
    EXPECT_FALSE(tube->isClosed);
    player->transform()->SetPosition({0, 0, 0.6f});
    Step();
    EXPECT_TRUE(tube->isClosed);
    EXPECT_FALSE(tube->hole.Get()->gameObject()->GetComponent<engine::Collider>()->enabled());
}

TEST_F(BlockTubePipeTest, LookAtPlayerTurnsAtMostOneHundredTwentyDegreesASecond) {
    MakePlayer(10);
    engine::GameObject* sign = scene().CreateGameObject("Sign");
    sign->transform()->SetPosition({0, 0, -10});  // behind the number: facing it means turning round
    sign->AddComponent<M::LookAtPlayer>();
    Step(30);  // half a second
    const float turned = glm::degrees(glm::angle(sign->transform()->rotation()));
    EXPECT_NEAR(turned, 60.0f, 2.5f);
    Step(90);
    EXPECT_NEAR(glm::degrees(glm::angle(sign->transform()->rotation())), 180.0f, 1.0f);
}

TEST_F(BlockTubePipeTest, TheGarbageCollectorPoolsABulletAndSparesTheNumber) {
    MakePlayer(10);
    Place("GarbageCollector", {0, 0, 3});
    M::ProjectileController* bullet = Shoot({0, 0.8f, 1}, 1, 5.0f);
    engine::GameObject* b = bullet->gameObject();
    StepSeconds(0.3f);
    EXPECT_FALSE(engine::Pool::IsSpawned(b)) << "back in its pool";
    EXPECT_FALSE(b->isDestroyed());
    player->transform()->SetPosition({0, 0, 3});
    StepSeconds(0.1f);
    EXPECT_FALSE(player->gameObject()->isDestroyed());
}

TEST_F(BlockTubePipeTest, EachKindNamesWhatItsRecordCannotPlay) {
    struct Case {
        const char* name;
        const char* record;
        bool fine;
    } cases[] = {
        {"InGameBlock", R"({"myValue": 20, "myNumberValue": -15})", true},
        {"InGameBlock", R"({"myValue": 0, "myNumberValue": 3})", false},
        {"VelocityChanger", R"({"targetDir": {"x": 0, "y": 0, "z": 1}, "speed": 3, "changeTime": 2})", true},
        {"VelocityChanger", R"({"targetDir": {"x": 0, "y": 0, "z": 1}, "speed": 0, "changeTime": 2})", false},
        {"VelocityChanger", R"({"targetDir": {"x": 0, "y": 0, "z": 0}, "speed": 3, "changeTime": 2})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto* level =
            Place(c.name, {0, 0, 0})->GetComponentInChildren<Halvex::Tools::LevelEditor::ILevelObject>();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->LoadParameters(c.record));
        EXPECT_EQ(level->ParameterProblem({}).empty(), c.fine) << level->ParameterProblem({});
    }
}

}  // namespace
}  // namespace dd_test
