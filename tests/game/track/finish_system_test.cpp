// The level-end row: its layout in both stage forms, finish gates with checkpoints and the club,
// the chest ending, the blocks, doors and stage strips, and a player spending its value on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/components.h"
#include "engine/render/text.h"
#include "game/core/keys.h"
#include "game/track/block_handler.h"
#include "game/track/combo_block_handler.h"
#include "game/track/finish_gate_handler.h"
#include "game/track/finish_multiplier_trigger.h"
#include "game/track/finish_system_controller.h"
#include "game/track/gate_handler.h"
#include "game/track/gate_level_end_handler.h"
#include "game/ui/ui_manager.h"
#include "scene/templates/finish_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

namespace Keys = C::Keys;

// A chest template for the chest ending, standing in for the finish chest of a later part.
class ProbeChest : public engine::Component, public M::IFinishChest {
public:
    void AddPrizes(std::string_view type, int value) override {
        prizes.push_back(std::string(type) + ":" + std::to_string(value));
    }
    void SetChestInfo(std::string_view type, int level) override {
        chestType = type;
        chestLevel = level;
    }
    std::vector<std::string> prizes;
    std::string chestType;
    int chestLevel = -1;
};

class FinishRowTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterFinishTemplates();
    }

    // The finish of a level at `z`; its first frame lays the row out.
    M::FinishSystemController* MakeRow(bool blockCombo = true, float z = 0) {
        data->isHumanGunLevelEndActive = blockCombo;
        engine::GameObject* o = Place("Finish", engine::Vec3(0, 0, z));
        Step();
        return o->GetComponent<M::FinishSystemController>();
    }
    static M::ComboBlockHandler* Combo(M::FinishSystemController* row, size_t i) {
        return row->stages()[i]->GetComponent<M::ComboBlockHandler>();
    }
    static engine::GameObject* Strip(engine::GameObject* stage) {
        return stage->GetComponentInChildren<M::FinishMultiplierTrigger>(true)->gameObject();
    }
    // The player's body runs into stage i's strip.
    void EnterStage(M::FinishSystemController* row, size_t i) {
        engine::GameObject* strip = Strip(row->stages()[i].Get());
        Touch(strip->GetComponent<M::FinishMultiplierTrigger>(), PlayerHitbox());
    }
    static bool GateStage(M::ComboBlockHandler* c) {
        return c->transform()->GetChild(3)->gameObject()->activeSelf();
    }
    static int Pieces(engine::Transform* container) { return static_cast<int>(container->childCount()); }
};

TEST_F(FinishRowTest, DefaultRowHasTenBlockStagesAndGrowsByOneForEveryStageEntered) {
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    ASSERT_EQ(row->stageCount(), 10);
    const std::vector<int> values = C::GameData::LevelEndBlock_Values();
    for (size_t i = 0; i < 10; ++i) {
        engine::GameObject* stage = row->stages()[i].Get();
        EXPECT_FLOAT_EQ(stage->transform()->localPosition().z, 5.0f * (i + 1)) << "stage " << i;
        M::ComboBlockHandler* c = Combo(row, i);
        EXPECT_FALSE(GateStage(c));
        for (M::BlockHandler* b : {c->leftBlock.Get(), c->middleBlock.Get(), c->rightBlock.Get()}) {
            EXPECT_EQ(b->myValue, values[i]);
            EXPECT_EQ(b->blockIndex, static_cast<int>(i));
        }
        EXPECT_EQ(c->myMultiplierText->text(), "X" + std::to_string(i + 1));
    }
    // Money stacks grow with the stage index: 1 piece up to stage 4, 2 for 5-6, 3 for 7-9.
    EXPECT_EQ(Pieces(Combo(row, 4)->leftBlock->myMoneyContainer.Get()), 1);
    EXPECT_EQ(Pieces(Combo(row, 6)->middleBlock->myMoneyContainer.Get()), 2);
    EXPECT_EQ(Pieces(Combo(row, 7)->rightBlock->myMoneyContainer.Get()), 3);

    EnterStage(row, 0);
    EXPECT_EQ(row->stageCount(), 11);
    EXPECT_FLOAT_EQ(row->stages()[10]->transform()->localPosition().z, 55.0f);
    EXPECT_EQ(Combo(row, 10)->leftBlock->myValue, values[10]);
    EXPECT_EQ(player->lastMultiplier.Get(), Strip(row->stages()[0].Get()));
    EnterStage(row, 0);  // the same strip again: its trigger is spent
    EXPECT_EQ(row->stageCount(), 11);
}

// Every stage the row can show is built before the run: a few a frame on the start screen, the
// rest as the run starts. Laying one as the player enters a stage then shows a stage already built
// (no object is made while the row is run), in both stage forms, and the row reads as it would had
// each been built as it was laid.
class FinishRowFormTest : public FinishRowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishRowFormTest, EnteringStagesShowsStagesBuiltBeforeTheRun) {
    const bool blockCombo = GetParam();
    using Row = M::FinishSystemController;
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow(blockCombo);
    ASSERT_EQ(row->stageCount(), 10);
    EXPECT_LE(row->builtCount(), 10 + Row::kStagesBuiltPerFrame);
    Step();
    EXPECT_LE(row->builtCount(), 10 + 2 * Row::kStagesBuiltPerFrame);
    EXPECT_LT(row->builtCount(), Row::kMaxStages);
    StartLevel();
    Step();
    ASSERT_EQ(row->builtCount(), Row::kMaxStages);

    const uint64_t made = scene().objectsMade();
    for (size_t i = 0; i < 30; ++i) {
        EnterStage(row, i);
        Step();
    }
    EXPECT_EQ(scene().objectsMade(), made) << "a stage was built while the row was run";
    ASSERT_EQ(row->stageCount(), 40);
    for (size_t i = 0; i < 40; ++i) {
        engine::GameObject* stage = row->stages()[i].Get();
        EXPECT_TRUE(stage->activeInHierarchy()) << "stage " << i;
        EXPECT_FLOAT_EQ(stage->transform()->localPosition().z, 5.0f * (i + 1)) << "stage " << i;
    }
    EXPECT_FLOAT_EQ(row->_globalZIndex, 5.0f * 40);
    EXPECT_EQ(row->_globalBlockIndex, 40);
    if (blockCombo) {
        EXPECT_EQ(Combo(row, 39)->myMultiplierText->text(), "X40");
    }
    // The stages not laid yet are hidden: their blocks and strips cannot be met.
    engine::Transform* blocks = row->blockParent.Get();
    int shown = 0;
    for (size_t i = 0; i < blocks->childCount(); ++i) shown += blocks->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(shown, 40);
}
INSTANTIATE_TEST_SUITE_P(BothForms, FinishRowFormTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BlockCombo" : "GateStages"; });

// A number too strong for every block would make the row grow for ever: it stops at its most
// stages, and entering the last of them ends the run there, once.
TEST_F(FinishRowTest, TheRowEndsAtItsMostStages) {
    MakePlayer(INT32_MAX);
    M::FinishSystemController* row = MakeRow();
    StartLevel();
    for (int i = 0; row->stageCount() < M::FinishSystemController::kMaxStages; ++i) {
        ASSERT_LT(i, M::FinishSystemController::kMaxStages) << "the row stopped growing early";
        EnterStage(row, static_cast<size_t>(i));
    }
    const int last = M::FinishSystemController::kMaxStages - 1;
    for (int i = row->stageCount() - 10; i < last; ++i) EnterStage(row, static_cast<size_t>(i));
    EXPECT_EQ(row->stageCount(), M::FinishSystemController::kMaxStages);
    EXPECT_EQ(data->GameState(), C::GameStates::OnGame);
    EnterStage(row, static_cast<size_t>(last));
    EXPECT_EQ(row->stageCount(), M::FinishSystemController::kMaxStages);
    Step();
    EXPECT_EQ(data->GameState(), C::GameStates::Win) << "the run goes on past the row";
    EXPECT_EQ(CountEvents("level_completed"), 1);
}

// A chest list whose row is longer than any row is laid at the most stages.
TEST_F(FinishRowTest, AChestRowLongerThanAnyRowIsLaidAtTheMostStages) {
    engine::RemoteConfig::Set("Finish_Chest_System", "true");
    engine::RemoteConfig::Set("FinishChest_JSON",
                              R"({"data": [{"chestType": "gold", "blockCount": 2147483647}]})");
    M::FinishSystemController* row = MakeRow();
    EXPECT_EQ(row->stageCount(), M::FinishSystemController::kMaxStages);
}

TEST_F(FinishRowTest, FreshInstallShowsTheBestStageMarkerOnStageZeroAndSetTableMovesIt) {
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    EXPECT_TRUE(Combo(row, 0)->highScoreTable->activeSelf());
    EXPECT_FALSE(Combo(row, 1)->highScoreTable->activeSelf());
    Combo(row, 3)->leftBlock->SetTAble();
    EXPECT_FALSE(Combo(row, 0)->highScoreTable->activeSelf());
    EXPECT_TRUE(Combo(row, 3)->highScoreTable->activeSelf());
}

TEST_F(FinishRowTest, BlockOfTwelveHitByFivesOpensAtTheThirdBulletAndDropsItsMoney) {
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    M::BlockHandler* b = Combo(row, 2)->middleBlock.Get();  // value 12
    ASSERT_EQ(b->myValue, 12);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        b->SetValue(5);
        shown.push_back(std::stoi(b->myText->text()));
        EXPECT_EQ(b->isOpen(), i == 2);
    }
    EXPECT_EQ(shown, (std::vector<int>{7, 2, -3}));
    EXPECT_FALSE(b->gameObject()->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(b->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(b->transform()->GetChild(1)->gameObject()->activeSelf());
    StepSeconds(0.4f);
    EXPECT_NEAR(b->myMoneyContainer->localPosition().y, 0.0f, 1e-4f);  // on the road
}

TEST_F(FinishRowTest, GateStagesAlternateDoorsAndOpenForAHighEnoughValue) {
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow(false);
    ASSERT_EQ(row->stageCount(), 10);
    auto* g0 = row->stages()[0]->GetComponent<M::GateLevelEndHandler>();
    auto* g1 = row->stages()[1]->GetComponent<M::GateLevelEndHandler>();
    EXPECT_TRUE(g0->gatePivotLeft->activeSelf());
    EXPECT_FALSE(g0->gatePivotRight->activeSelf());
    EXPECT_TRUE(g1->gatePivotRight->activeSelf());
    EXPECT_EQ(g0->gateText->text(), "5");
    EXPECT_EQ(g1->gateText2->text(), "8");
    EXPECT_EQ(g0->myMultiplierText->text(), "");
    auto* door = g0->gatePivotLeft->GetComponentInChildren<M::GateHandler>();
    EXPECT_EQ(door->myValue, 5);
    // Stage 6 stacks two pieces, even pieces turned a little.
    auto* g6 = row->stages()[6]->GetComponent<M::GateLevelEndHandler>();
    EXPECT_EQ(Pieces(g6->myMoneyContainer2.Get()), 2);

    door->OpenGate();
    EXPECT_FALSE(door->gameObject()->GetComponent<engine::Collider>()->enabled());
    StepSeconds(0.3f);
    const float turned =
        std::fmod(door->transform()->localEulerAngles().y - door->targetYRot + 720.0f, 360.0f);
    EXPECT_NEAR(std::min(turned, 360 - turned), 0.0f, 0.5f);
    EXPECT_EQ(Names("haptics").back(), "medium");
}

TEST_F(FinishRowTest, FinishGatesEveryFifthStageTakeGateValuesAndTheClubShowsThePassedOne) {
    engine::RemoteConfig::Set("LevelEndBlock_Gate_Status", "true");
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    const std::vector<int> gates = C::GameData::LevelEnd_Gate_Values();
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(GateStage(Combo(row, i)), i == 4 || i == 9) << "stage " << i;
    EXPECT_FLOAT_EQ(Combo(row, 4)->multiplierGateController->finishGateValue(), static_cast<float>(gates[0]));
    EXPECT_EQ(Combo(row, 9)->multiplierGateController->gateValueIndex, 1);
    EXPECT_EQ(Combo(row, 9)->multiplierGateController->checkPointIndex, 9);
    EXPECT_FALSE(row->clubParentObject->activeSelf());  // no gate passed yet

    // Each strip lies before its stage's gate: reaching the gate of stage 4 has entered 0 to 4.
    for (size_t i = 0; i <= 4; ++i) EnterStage(row, i);
    ASSERT_EQ(row->stageCount(), 15);
    EXPECT_TRUE(GateStage(Combo(row, 14)));
    EXPECT_EQ(Combo(row, 14)->multiplierGateController->gateValueIndex, 2);

    // The club banner after passing the gate of stage 4 shows that gate's value.
    auto* ui = scene().CreateGameObject("UI")->AddComponent<M::UIManager>();
    Step();
    row->PlayParticle();
    EXPECT_EQ(ui->clubText.text, std::to_string(gates[0]) + "s Club");
    EXPECT_EQ(Names("haptics").back(), "heavy");
}

TEST_F(FinishRowTest, CheckpointStartsTheNextRowAfterTheGatePassedAndShowsItsClub) {
    engine::RemoteConfig::Set("LevelEndBlock_Gate_Status", "true");
    store().SetInt(Keys::LastCheckPointIndex, 9);
    store().SetInt(Keys::LastGateValueIndex, 2);
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    const std::vector<int> gates = C::GameData::LevelEnd_Gate_Values();
    EXPECT_EQ(Combo(row, 0)->leftBlock->blockIndex, 10);
    EXPECT_EQ(Combo(row, 0)->myMultiplierText->text(), "X11");
    // Stage index 14 is the next gate, with gate value index 2.
    EXPECT_TRUE(GateStage(Combo(row, 4)));
    EXPECT_EQ(Combo(row, 4)->multiplierGateController->gateValueIndex, 2);
    EXPECT_TRUE(row->clubParentObject->activeSelf());
    EXPECT_EQ(row->clubText->text(), std::to_string(gates[1]) + "s Club");
    EXPECT_EQ(row->clubSprite1->sprite(), row->clubRankSprites[0]);
}

TEST_F(FinishRowTest, LateRowsRepeatTheLastValues) {
    engine::RemoteConfig::Set("LevelEndBlock_Values", "5*8");
    engine::RemoteConfig::Set("LevelEndBlock_Gate_Status", "true");
    engine::RemoteConfig::Set("LevelEnd_Gate_Values", "200");
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    EXPECT_EQ(Combo(row, 1)->leftBlock->myValue, 8);
    EXPECT_EQ(Combo(row, 7)->leftBlock->myValue, 8);
    EXPECT_EQ(Combo(row, 7)->leftBlock->blockIndex, 1);  // limited to the last index
}

TEST_F(FinishRowTest, ChestEndingLaysTheChestsRowWithItsLineAndChest) {
    engine::Resources::RegisterTemplate("ChestSilver", [](engine::Scene& s, engine::Transform* parent) {
        engine::GameObject* o = s.CreateGameObject("ChestSilver", parent);
        o->AddComponent<ProbeChest>();
        return o;
    });
    engine::RemoteConfig::Set("Finish_Chest_System", "true");
    engine::RemoteConfig::Set("FinishChest_JSON",
                              R"({"data":[{"chestType":"silver","chestLevel":3,"blockCount":6,
        "chestHealth":40,"blockValues":[1,2,3,4,5,6],
        "chestPrizes":[{"prizeType":"money","prizeValue":500},{"prizeType":"skin","prizeValue":2},
                       {"prizeType":"pet","prizeValue":1},{"prizeType":"trail","prizeValue":4}]}]})");
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    ASSERT_EQ(row->stageCount(), 6);
    EXPECT_EQ(Combo(row, 5)->leftBlock->myValue, 6);  // the chest's own block values
    EXPECT_FALSE(Combo(row, 0)->highScoreTable->activeSelf());
    ASSERT_TRUE(row->finishLine->activeSelf());
    EXPECT_FLOAT_EQ(row->finishLine->transform()->localPosition().z, 33.75f);
    auto* chest = row->gameObject()->GetComponentInChildren<ProbeChest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_FLOAT_EQ(chest->transform()->localPosition().z, 40.0f);
    EXPECT_EQ(chest->prizes, (std::vector<std::string>{"money:500", "skin:2", "pet:1"}));
    EXPECT_EQ(chest->chestType, "silver");
    EXPECT_EQ(chest->chestLevel, 3);
    EXPECT_EQ(C::GameData::CurrentChestHealth(), 40);
    EnterStage(row, 0);
    EXPECT_EQ(row->stageCount(), 6);  // the chest's row does not grow
}

TEST_F(FinishRowTest, DamagedChestKeepsWhatIsLeftOfItsHealth) {
    engine::RemoteConfig::Set("Finish_Chest_System", "true");
    engine::RemoteConfig::Set("FinishChest_JSON",
                              R"({"data":[{"chestType":"gold","blockCount":3,"chestHealth":40}]})");
    C::GameData::SetCurrentChestHealth(7);
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    EXPECT_EQ(row->stageCount(), 3);
    EXPECT_EQ(C::GameData::CurrentChestHealth(), 7);
}

TEST_F(FinishRowTest, ChestEndingWithoutAChestLaysThePlainRow) {
    engine::RemoteConfig::Set("Finish_Chest_System", "true");
    engine::RemoteConfig::Set("FinishChest_JSON", "");
    MakePlayer(10);
    M::FinishSystemController* row = MakeRow();
    EXPECT_EQ(row->stageCount(), 10);
    EXPECT_FALSE(row->finishLine->activeSelf());
    EXPECT_TRUE(Combo(row, 0)->highScoreTable->activeSelf());
    EnterStage(row, 0);
    EXPECT_EQ(row->stageCount(), 11);  // with no chest to lead to, the row grows as without one
}

// The whole row played: a player of 30 crosses the finish, shoots the blocks open (each shot
// costs it 1), picks up the money that drops and stops at the first block it cannot open.
TEST_F(FinishRowTest, PlayerSpendsItsValueOnTheRowAndWinsWithMoney) {
    MakePlayer(30);
    MakeRow(true, 8);
    StartLevel();
    StepSeconds(40);
    EXPECT_EQ(data->GameState(), C::GameStates::Win);
    EXPECT_TRUE(player->isInFinish);
    EXPECT_GT(player->gainMoneyContainer, 0);
    ASSERT_TRUE(player->lastMultiplier);
    EXPECT_EQ(CountEvents("level_completed"), 1);
}

// Road pieces run on under the finish: every floor of the row must lie under the road's surface,
// or the two share a plane and the road shows through the floor in stripes.
TEST_F(FinishRowTest, EveryFloorOfTheRowLiesUnderTheRoadItCovers) {
    MakePlayer(10);
    engine::GameObject* road = Place("Road", engine::Vec3(0, 0, 8));
    M::FinishSystemController* row = MakeRow(true, 0);
    engine::Transform* surface = road->transform()->Find("Surface");
    ASSERT_TRUE(surface);
    const float roadTop = surface->gameObject()->GetComponent<engine::MeshRenderer>()->bounds().max.y;
    std::vector<engine::MeshRenderer*> renderers;
    row->gameObject()->GetComponentsInChildren(renderers, true);
    int floors = 0;
    for (engine::MeshRenderer* r : renderers) {
        if (r->gameObject()->name() != "Floor") continue;
        ++floors;
        EXPECT_LT(r->bounds().max.y, roadTop - 0.005f) << "floor at z " << r->transform()->position().z;
    }
    EXPECT_GT(floors, 10);  // the finish line's floor and one under each stage
}

}  // namespace
}  // namespace dd_test
