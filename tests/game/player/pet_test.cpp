// The pet: it runs right behind the player's body on its inner side, switching sides only past the
// track's edge zone and sliding across at a capped speed; it fires in one loop per level at most.
#include <gtest/gtest.h>

#include "game/player/pet_controller.h"
#include "tests/game/game_fixture.h"

namespace {

using Halvex::Scripts::Main::PetController;

class PetTest : public dd_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::GameObject* player = scene().CreateGameObject("Player");
        body = scene().CreateGameObject("Body", player->transform())->transform();
        engine::GameObject* holder = scene().CreateGameObject("Pet", player->transform());
        pet = holder->AddComponent<PetController>();
        pet->targetObject = body;
        model = scene().CreateGameObject("Model", holder->transform());
        pet->allPets = {model};
        Step();
    }
    engine::Transform* body = nullptr;
    engine::GameObject* model = nullptr;
    PetController* pet = nullptr;
};

TEST_F(PetTest, ItKeepsToTheInnerSideOfABodyNearTheEdge) {
    struct Case {
        const char* name;
        float bodyX;
        float startSide;
        float side;
    } cases[] = {{"far right: left of it", 0.6f, 0.4f, -0.4f},
                 {"far left: right of it", -0.6f, -0.4f, 0.4f},
                 {"in between: keeps its side", 0.3f, -0.4f, -0.4f},
                 {"in between, the other side", 0.3f, 0.4f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pet->distanceVal = c.startSide;
        body->SetLocalPosition({c.bodyX, 0.5f, 3});
        StepSeconds(1);
        const engine::Vec3 at = pet->transform()->position();
        EXPECT_NEAR(at.x, c.bodyX + c.side, 1e-3);
        EXPECT_NEAR(at.y, 0.5f, 1e-4);
        EXPECT_NEAR(at.z, 3 - 0.65f, 1e-4);
    }
}

TEST_F(PetTest, ItSlidesAcrossAtFiveUnitsASecondAtMost) {
    body->SetLocalPosition({0, 0, 0});
    StepSeconds(1);
    body->SetLocalPosition({2, 0, 0});  // past the edge zone: the pet goes to x 1.6
    Step(6);                            // 0.1 s
    EXPECT_NEAR(pet->transform()->position().x, 0.4f + 0.5f, 1e-3);
}

TEST_F(PetTest, ChoosingAPetShowsItsModelAndValuesItsBulletsByIndex) {
    engine::GameObject* second = scene().CreateGameObject("Second", pet->transform());
    pet->allPets.push_back(second);
    pet->SetPet(1);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(pet->activePetObject.Get(), second);
    EXPECT_EQ(pet->myValue, 2);
    pet->SetPet(7);  // out of range: every model hidden, nothing else changes
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(pet->myValue, 2);
}

TEST_F(PetTest, OnceStoppedItDoesNotFireAgainThatLevel) {
    pet->SetPet(0);
    pet->StartFire();
    ASSERT_TRUE(pet->_fireCor);
    const engine::RoutineHandle first = pet->_fireCor;
    pet->StopFire();
    pet->StartFire();
    EXPECT_EQ(pet->_fireCor, first) << "the stopped loop's handle stays; no second loop starts";
}

}  // namespace
