// LevelManager: which level is built (list modes, Level_Sort, the loop and its fallbacks), the
// extras it places, the start offer, and a level's start and end.
#include "engine/object/scene.h"
#include "game/core/core.h"
#include "game/core/level_objects.h"
#include "tests/game/core/core_probes.h"
#include "tests/game/core/level_templates.h"

namespace {

using dd_test::CoreScene;
using dd_test::Has;
using Halvex::Core::CORE;
using Halvex::Core::GameStates;
using Halvex::Core::LevelListTypes;
using Halvex::Core::LevelManager;
using Halvex::Core::PlayerLink;
using Halvex::Core::ShopItemType;
using Halvex::Core::ShopLink;

// Runs LevelManager through the first frame of a core scene and checks which level ends up in the
// container, then drives its start, finish and special levels. A test stores progress, remote
// config and level templates first, then calls Start, which builds the scene, applies the test's
// changes and steps one frame. That frame picks an index, loads the level and places its extras,
// so later changes to those inputs do not alter the level already built. Marked levels carry a
// number that BuiltMarker reads back, which tells one built level from another. Loops that start
// several scenes call ClearScene between passes.
class LevelManagerTest : public dd_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dd_test::RegisterProbeTemplates();
        // A long offer delay keeps ShowOffer out of the way unless a test waits for it.
        engine::RemoteConfig::Set("OfferDelay", "100");
        // Most tests build levels that do not exist; their one error line each is expected.
        quiet_ = std::make_unique<engine::Log::Capture>();
    }
    void TearDown() override {
        // Ends the capture before the base teardown, so nothing logged from there on is swallowed
        // by it.
        quiet_.reset();
        GameFixture::TearDown();
    }
    // Builds the core scene and runs its first frame.
    CoreScene Start(std::function<void(CoreScene&)> configure = nullptr) {
        CoreScene s = CoreScene::Build(scene());
        // Has to run between the build and the first frame: LevelManager reads its list mode,
        // counts and custom level in that frame, and changes made after Step come too late.
        if (configure) configure(s);
        Step();
        return s;
    }
    // The marker of the level built into the container (its first object's z), or -1.
    static float BuiltMarker(const CoreScene& s) {
        // -1 cannot be mistaken for a level, since the markers used in these tests are zero or
        // more.
        if (s.container->transform()->childCount() == 0) return -1;
        return s.container->transform()->GetChild(0)->localPosition().z;
    }
    std::unique_ptr<engine::Log::Capture> quiet_;
};

TEST_F(LevelManagerTest, LevelIndexLoopsOverTheTail) {
    CoreScene s = Start();
    LevelManager& lm = *s.levels;
    lm.startIndexAfterLoop = 5;
    struct Case {
        int current, index;
    };
    // Below 215 the level is its own index; from there on it is 5 + (current - 215) mod 210, where
    // 210 is the length of the tail from 5 to 214. So 424 gives 5 + 209 = 214 and 425 starts again
    // at 5. The 2000000000 row holds the rule far beyond normal play.
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{214, 214}, Case{215, 5}, Case{216, 6}, Case{424, 214},
                   Case{425, 5}, Case{2000000000, 5 + (2000000000 - 215) % 210}}) {
        lm.currentLevel = c.current;
        EXPECT_EQ(lm.GetLevelIndex(215), c.index) << "currentLevel " << c.current;
    }
    lm.currentLevel = -3;
    EXPECT_EQ(lm.GetLevelIndex(215), 0) << "a negative level counts as level 0";
    // A list of size 0 leaves nothing to take a remainder by, so the answer has to be 0 without
    // dividing.
    lm.currentLevel = 7;
    EXPECT_EQ(lm.GetLevelIndex(0), 0);
}

TEST_F(LevelManagerTest, LoopStartOutsideTheListReplaysEverything) {
    CoreScene s = Start();
    LevelManager& lm = *s.levels;
    // For a list of 10, valid starts are 0 to 9, so 10 is the first one too high. Any of these
    // counts as 0: level 12 gives (12 - 10) mod 10 = 2 and level 25 gives 15 mod 10 = 5.
    for (int bad : {-1, 10, 300}) {
        // A new capture for each value: two reads must log one line between them, and the next bad
        // value must be reported afresh.
        engine::Log::Capture capture;
        lm.startIndexAfterLoop = bad;
        lm.currentLevel = 12;
        EXPECT_EQ(lm.GetLevelIndex(10), 2) << "start " << bad;
        lm.currentLevel = 25;
        EXPECT_EQ(lm.GetLevelIndex(10), 5) << "start " << bad;
        EXPECT_EQ(capture.Count("Level_Loop_StartLevel"), 1u) << "named once, not per read";
    }
}

TEST_F(LevelManagerTest, DefaultSortAfter215WinsPlaysAssetFive) {
    store().SetInt("LastLevel", 215);
    // Asset 214 exists as well, so stopping at the last level instead of looping would build it
    // and show up as marker 214.
    for (int i : {5, 214})
        dd_test::AddMarkedLevel("Levels/Level " + std::to_string(i), static_cast<float>(i));
    CoreScene s = Start();
    EXPECT_EQ(s.levels->currentLevel, 215);
    EXPECT_EQ(s.levels->totalLevelNumber, 215);
    EXPECT_EQ(s.levels->selectedLvl, 5) << "index 5 holds asset number 6";
    ASSERT_TRUE(s.levels->currentSO);
    EXPECT_EQ(s.levels->currentSO->origin, "Levels/Level 5");
    EXPECT_FLOAT_EQ(BuiltMarker(s), 5);
    EXPECT_EQ(s.ui->levelText.text, "关卡 216");
}

TEST_F(LevelManagerTest, SortEntriesPickTheAsset) {
    // Sort entries count from 1 and asset names from 0, so entry 63 means "Levels/Level 62". The
    // label ignores the sort and shows wins plus one, 8.
    store().SetInt("LastLevel", 7);  // the eighth entry of the default order is 63
    dd_test::AddMarkedLevel("Levels/Level 62", 62);
    CoreScene s = Start();
    EXPECT_EQ(s.levels->selectedLvl, 62);
    EXPECT_FLOAT_EQ(BuiltMarker(s), 62);
    EXPECT_EQ(s.ui->levelText.text, "关卡 8");
}

TEST_F(LevelManagerTest, BadSortEntriesFallBackToTheListPosition) {
    struct Case {
        const char* sort;
        int lastLevel;
        float built;  // -1: nothing built
        int selected;
    };
    // Entries are split at "*", and an entry n means asset n - 1. Level 1 reads the middle entry,
    // and if that is unusable the list position 1 is itself the asset. In the last row level 2
    // reads 7, asset 6, so a bad entry elsewhere does no harm.
    const Case cases[] = {
        {"3*x*7", 1, 1, 1},   // not a number: asset 1, the list position
        {"3*99*7", 1, 1, 1},  // no asset 98: asset 1
        {"3*-4*7", 1, 1, 1},  // a negative asset number
        {"3*2*7", 1, 1, 1},   // a good entry (asset 1) for comparison
        {"3*99*7", 2, 6, 6},  // a good entry at another position
    };
    for (const Case& c : cases) {
        // Removes the last pass's levels and the probe templates with them, so the probes must be
        // registered again before a level is built.
        engine::Resources::Clear();
        dd_test::RegisterProbeTemplates();
        for (int i : {1, 6})
            dd_test::AddMarkedLevel("Levels/Level " + std::to_string(i), static_cast<float>(i));
        engine::RemoteConfig::Set("Level_Sort", c.sort);
        store().SetInt("LastLevel", c.lastLevel);
        engine::Log::Capture capture;
        CoreScene s = Start();
        EXPECT_EQ(s.levels->selectedLvl, c.selected) << c.sort;
        EXPECT_FLOAT_EQ(BuiltMarker(s), c.built) << c.sort;
        // A bad entry still counts towards the length of the list, which keeps the later positions
        // where they are.
        EXPECT_EQ(s.levels->totalLevelNumber, 3);
        ClearScene();
    }
}

TEST_F(LevelManagerTest, MissingAssetBuildsNothingAndTheSceneStillStarts) {
    // Opened before Start, because the error is logged during the first frame.
    engine::Log::Capture capture;
    CoreScene s = Start();
    EXPECT_FALSE(s.levels->currentSO);
    EXPECT_FLOAT_EQ(BuiltMarker(s), -1);
    EXPECT_EQ(capture.Count("no level asset"), 1u);
    EXPECT_EQ(s.ui->levelText.text, "关卡 1");
    // Touches are switched off for the wait before the start offer, so false here means that
    // start-up went on past the failed level.
    EXPECT_FALSE(s.ui->playButtonRaycastTarget()) << "the rest of the start-up ran";
}

TEST_F(LevelManagerTest, EmptySortTextUsesTheAssetCount) {
    engine::RemoteConfig::Set("Level_Sort", "");
    store().SetInt("LastLevel", 4);
    dd_test::AddMarkedLevel("Levels/Level 2", 2);
    // Both values are read during the first frame, so they are set before it; the loop start goes
    // through remote config here, not through the field.
    CoreScene s = Start([](CoreScene& s) {
        s.levels->scriptableObjectCount = 3;
        engine::RemoteConfig::Set("Level_Loop_StartLevel", "1");
    });
    EXPECT_EQ(s.levels->totalLevelNumber, 3);
    // 4 wins in a list of 3 that loops from 1: index 1 + (4 - 3) mod 2 = 2, played as asset 2.
    EXPECT_EQ(s.levels->selectedLvl, 2);
    EXPECT_FLOAT_EQ(BuiltMarker(s), 2);
}

TEST_F(LevelManagerTest, FirstStartResetsMoney) {
    // No LastLevel is stored, which is what marks a first start; the stored 500 is there to be
    // overwritten.
    store().SetInt("Money", 500);
    CoreScene s = Start();
    EXPECT_EQ(s.data->Money(), 0);
    // The default of -1 tells a 0 that was really written from a missing key.
    EXPECT_EQ(store().GetInt("Money", -1), 0);
    EXPECT_EQ(s.ui->moneyText.text, "0");
}

TEST_F(LevelManagerTest, LaterStartsKeepMoney) {
    store().SetInt("Money", 500);
    // The key is present though its value is 0, and that alone makes this a later start, so the
    // 500 stays.
    store().SetInt("LastLevel", 0);
    CoreScene s = Start();
    EXPECT_EQ(s.data->Money(), 500);
    EXPECT_EQ(s.ui->moneyText.text, "500");
}

TEST_F(LevelManagerTest, CustomLevelOnTheDesktopOnly) {
    store().SetInt("LastLevel", 3);
    // Levels 9 and 3 both exist, so whichever rule wins builds something, and the marker shows
    // which one it was.
    dd_test::AddMarkedLevel("Levels/Level 9", 9);
    dd_test::AddMarkedLevel("Levels/Level 3", 3);
    engine::Platform::SetPlatform(engine::RuntimePlatform::Desktop);
    CoreScene s = Start([](CoreScene& s) {
        s.levels->customLevel = true;
        s.levels->customLevelNo = 9;
    });
    EXPECT_EQ(s.levels->currentLevel, 9);
    EXPECT_EQ(s.levels->selectedLvl, 9) << "the override plays the list position, not the sort entry";
    EXPECT_FLOAT_EQ(BuiltMarker(s), 9);
    ClearScene();

    engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
    CoreScene phone = Start([](CoreScene& s) {
        s.levels->customLevel = true;
        s.levels->customLevelNo = 9;
    });
    // The same custom settings are ignored on the phone, and the stored 3 wins decide again.
    EXPECT_EQ(phone.levels->currentLevel, 3);
    EXPECT_EQ(phone.levels->selectedLvl, 3) << "the asset rule applies on every platform";
}

TEST_F(LevelManagerTest, TemplateModes) {
    for (const char* name : {"LevelT/Level 0", "LevelT/Level 1", "LevelT/Level 2", "A", "B", "C"}) {
        // The name is captured by value, so each template keeps its own after the loop has moved
        // on.
        engine::Resources::RegisterTemplate(name, [name](engine::Scene& s, engine::Transform* p) {
            return s.CreateGameObject(std::string("built ") + name, p);
        });
    }
    engine::RemoteConfig::Set("Level_Loop_StartLevel", "1");
    store().SetInt("LastLevel", 4);  // 4 in a list of 3 looping from 1: 1 + (1 mod 2) = 2

    CoreScene list = Start([](CoreScene& s) {
        s.levels->LevelListType = LevelListTypes::PrefabList;
        s.levels->levelPrefabs = {"A", "B", "C"};
    });
    ASSERT_TRUE(list.levels->_instancedLevelObject);
    EXPECT_EQ(list.levels->_instancedLevelObject->name(), "built C");
    EXPECT_EQ(list.levels->totalLevelNumber, 3);
    // Index 2 was built, yet selectedLvl stays 0: in this mode it does not follow the list
    // position.
    EXPECT_EQ(list.levels->selectedLvl, 0);
    ClearScene();

    CoreScene folder = Start([](CoreScene& s) {
        s.levels->LevelListType = LevelListTypes::PrefabFromFolder;
        s.levels->levelFolderPath = "LevelT";
        // The folder is not counted at start-up here; this number sets the length of the list, and
        // the index is then appended to the path as "LevelT/Level 2".
        s.levels->levelObjectCount = 3;
    });
    EXPECT_EQ(folder.levels->currentLevelObject, "LevelT/Level 2");
    ASSERT_TRUE(folder.levels->_instancedLevelObject);
    EXPECT_EQ(folder.levels->_instancedLevelObject->name(), "built LevelT/Level 2");
    ClearScene();

    // The count still leads to index 2, but "Nowhere/Level 2" has no template, so the name is
    // dropped and nothing is built.
    CoreScene missing = Start([](CoreScene& s) {
        s.levels->LevelListType = LevelListTypes::PrefabFromFolder;
        s.levels->levelFolderPath = "Nowhere";
        s.levels->levelObjectCount = 3;
    });
    EXPECT_EQ(missing.levels->currentLevelObject, "");
    EXPECT_FALSE(missing.levels->_instancedLevelObject);
    ClearScene();

    CoreScene empty = Start([](CoreScene& s) { s.levels->LevelListType = LevelListTypes::PrefabList; });
    EXPECT_EQ(empty.levels->totalLevelNumber, 0);
    EXPECT_FALSE(empty.levels->_instancedLevelObject) << "a list of 0 chooses nothing";
}

TEST_F(LevelManagerTest, AssetListMode) {
    // The 10 here and the 20 below become the z of each level's first object, the marker that
    // BuiltMarker reads.
    auto a = Halvex::Tools::LevelEditor::LevelData::FromJson(
        dd_test::Level({dd_test::Entry("Flat", true, "", 10)}), "a");
    auto b = Halvex::Tools::LevelEditor::LevelData::FromJson(
        dd_test::Level({dd_test::Entry("Flat", true, "", 20)}), "b");
    store().SetInt("LastLevel", 1);
    CoreScene s = Start([&](CoreScene& s) {
        s.levels->LevelListType = LevelListTypes::ScriptableObjectList;
        s.levels->levelScriptableObjects = {a, b};
    });
    // Index 1 is taken straight from the list, with no sort entry in between, so the very same
    // object is expected.
    EXPECT_EQ(s.levels->currentSO, b);
    EXPECT_FLOAT_EQ(BuiltMarker(s), 20);
}

// A level template with a collectable and a key, both inactive.
void RegisterTemplateWithExtras() {
    engine::Resources::RegisterTemplate("Extras", [](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = s.CreateGameObject("Extras", p);
        auto* extras = root->AddComponent<Halvex::Core::LevelObjects>();
        engine::GameObject* item = s.CreateGameObject("Collectable", root->transform());
        item->AddComponent<dd_test::ProbeCollectable>();
        // The extras start inactive, so an active one later proves that LevelManager switched it
        // on.
        item->SetActive(false);
        engine::GameObject* key = s.CreateGameObject("Key", root->transform());
        key->SetActive(false);
        // LevelManager reaches the extras through these fields; without them the objects would be
        // mere children of the level.
        extras->collectableObject = item;
        extras->keyPrefabObject = key;
        return root;
    });
}

TEST_F(LevelManagerTest, TemplateLevelExtras) {
    RegisterTemplateWithExtras();
    ShopLink::itemCount = [](ShopItemType) { return 4; };
    // A rate of 1 makes every level due, so whether an extra appears depends on the other
    // conditions.
    engine::RemoteConfig::Set("Collectable_Item_Rate", "1");
    engine::RemoteConfig::Set("ChestKey_Shown_Rate", "1");
    store().SetInt("LastLevel", 2);
    // Takes skin 0 out of the choice. Skin or trail is not fixed, which is why the check below
    // accepts either result.
    store().SetString("SkinPanelItem_0", "Selected");
    auto configure = [](CoreScene& s) {
        s.levels->LevelListType = LevelListTypes::PrefabList;
        s.levels->levelPrefabs = {"Extras", "Extras", "Extras", "Extras"};
    };
    CoreScene s = Start(configure);
    auto* extras = s.levels->_instancedLevelObject->GetComponent<Halvex::Core::LevelObjects>();
    EXPECT_TRUE(extras->collectableObject->activeSelf());
    EXPECT_TRUE(extras->keyPrefabObject->activeSelf());
    auto* item = extras->collectableObject->GetComponent<dd_test::ProbeCollectable>();
    // Template levels search from index 0: skin 0 is taken, so skin 1 or trail 0.
    EXPECT_TRUE((item->itemType == 0 && item->itemID == 1) || (item->itemType == 1 && item->itemID == 0))
        << item->itemType << " " << item->itemID;
    ClearScene();

    // Keys are stored by level number, the 2 wins plus one. The second start uses the same store,
    // so the key counts as collected.
    store().SetInt("KeyStatus3", 1);
    CoreScene again = Start(configure);
    auto* extras2 = again.levels->_instancedLevelObject->GetComponent<Halvex::Core::LevelObjects>();
    EXPECT_FALSE(extras2->keyPrefabObject->activeSelf()) << "a collected key is not placed again";
}

struct ExtrasCase {
    const char* name;
    const char* petStatus;
    int fightEnable;
    bool bonus;
    int keyStatus;
    int expectType;  // -1 none
    bool keyShown;
};

TEST_F(LevelManagerTest, AssetLevelExtrasTable) {
    // With each rate at 1, a pet (3) comes before a skin or trail, turning pets off leaves a skin
    // (0), and a fight level that is due holds back both collectable and key. A collected key
    // hides just the key.
    const ExtrasCase cases[] = {
        {"pet level", "true", 0, false, 0, 3, true},
        {"pets off: skin or trail", "false", 0, false, 0, 0, true},
        {"fight level due: nothing", "true", 1, false, 0, -1, false},
        {"key collected", "true", 0, false, 1, 3, false},
    };
    // With no trails to give, the choice between skin and trail can end only in a skin, which
    // makes the second row certain.
    ShopLink::itemCount = [](ShopItemType type) { return type == ShopItemType::Trail ? 0 : 5; };
    for (const ExtrasCase& c : cases) {
        engine::Resources::Clear();
        dd_test::RegisterProbeTemplates();
        dd_test::AddMarkedLevel("Levels/Level 5", 5, true);
        engine::RemoteConfig::Set("Collectable_Pet_Rate", "1");
        engine::RemoteConfig::Set("Collectable_Item_Rate", "1");
        engine::RemoteConfig::Set("ChestKey_Shown_Rate", "1");
        engine::RemoteConfig::Set("Collectable_Pet_Status", c.petStatus);
        // A fresh store drops whatever the row before left in it. The values below must come after
        // this line or they would go with the old store.
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
        store().SetInt("LastLevel", 5);
        store().SetInt("FightLevelEnable", c.fightEnable);
        // Level number 6 is the stored 5 wins plus one, the same shift as in the template test.
        store().SetInt("KeyStatus6", c.keyStatus);
        CoreScene s = Start();
        // Both objects exist in each row, shown or not, so these checks guard the pointers used
        // below while activeSelf carries the result.
        ASSERT_TRUE(s.loader->collectableItem) << c.name;
        ASSERT_TRUE(s.loader->key) << c.name;
        auto* item = s.loader->collectableItem->GetComponent<dd_test::ProbeCollectable>();
        EXPECT_EQ(item->itemType, c.expectType) << c.name;
        EXPECT_EQ(s.loader->collectableItem->activeSelf(), c.expectType >= 0) << c.name;
        EXPECT_EQ(s.loader->key->activeSelf(), c.keyShown) << c.name;
        ClearScene();
    }
}

TEST_F(LevelManagerTest, LevelsOffTheRateCarryNoExtras) {
    // The last argument gives the level a collectable and a key. Level number 3 divides by 3 but
    // not by 5 or 6, so the key alone is due.
    dd_test::AddMarkedLevel("Levels/Level 2", 2, true);
    store().SetInt("LastLevel", 2);  // level index 2: default rates 6, 5 and 3 -> only the key (3)
    ShopLink::itemCount = [](ShopItemType) { return 5; };
    CoreScene s = Start();
    EXPECT_FALSE(s.loader->collectableItem->activeSelf());
    EXPECT_TRUE(s.loader->key->activeSelf());
    EXPECT_EQ(store().GetString("SkinPanelItem_1", "none"), "none") << "nothing was unlocked";
}

// One row of the offer table: the stored state before the first frame and the single UI call
// expected once the delay is over.
struct OfferCase {
    int level;
    int bonusAvailable;  // -1: not stored
    bool loading;
    int fightEnable;
    const char* expected;  // "" none
};

TEST_F(LevelManagerTest, StartOfferTable) {
    // Default rates: mega 5, single 3, multi-shot 7, bonus 4.
    const OfferCase cases[] = {
        {4, -1, false, 0, "ShowOfferItem"},
        {9, -1, false, 0, "ShowOfferItem"},
        {2, -1, false, 0, "ShowSingleOfferItem"},
        {14, -1, false, 0, "ShowOfferItem"},  // mega before single
        {6, -1, false, 0, "ShowMultiShotItem"},
        {3, -1, false, 0, "ShowBonusOfferItem"},  // fresh install reads 2
        {3, 1, false, 0, "ShowStartOffer"},
        {3, 2, false, 0, "ShowBonusOfferItem"},
        {1, -1, false, 0, "ShowStartOffer"},
        {0, -1, false, 0, ""},  // level 0: nothing
        {4, -1, true, 0, ""},
        {4, -1, false, 1, ""},
    };
    for (const OfferCase& c : cases) {
        // Without a new store, BonusOfferAvailable from one row would remain for later rows that
        // mean it to be absent.
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
        store().SetInt("LastLevel", c.level);
        if (c.bonusAvailable >= 0) store().SetInt("BonusOfferAvailable", c.bonusAvailable);
        store().SetInt("FightLevelEnable", c.fightEnable);
        // Replaces the 100 from SetUp, so that the 1.05 s stepped below is enough for the offer to
        // appear.
        engine::RemoteConfig::Set("OfferDelay", "1");
        CoreScene s = Start([&](CoreScene& s) { s.ui->loadingPanelUp = c.loading; });
        EXPECT_FALSE(s.ui->playButtonRaycastTarget());
        // Drops calls made during start-up; the exact comparison below then also catches a second
        // offer in the same row.
        s.ui->calls.clear();
        StepSeconds(1.05f);
        std::vector<std::string> expected;
        if (*c.expected) expected.push_back(c.expected);
        EXPECT_EQ(s.ui->calls, expected) << "level " << c.level;
        EXPECT_TRUE(s.ui->playButtonRaycastTarget()) << "touches come back in every case";
        ClearScene();
    }
}

TEST_F(LevelManagerTest, StartGameStartsPlayAndFiring) {
    int fired = 0;
    PlayerLink::startFire = [&] { ++fired; };
    CoreScene s = Start();
    s.levels->StartGame();
    EXPECT_EQ(s.data->GameState(), GameStates::OnGame);
    // The list was not cleared, so it also shows that start-up made no call of its own; the long
    // OfferDelay keeps the offer out.
    EXPECT_EQ(s.ui->calls, (std::vector<std::string>{"LevelStart"}));
    EXPECT_EQ(fired, 1);
}

TEST_F(LevelManagerTest, FightLevelStartsTheFakePlayer) {
    engine::GameObject* fired = nullptr;
    PlayerLink::startFireOn = [&](engine::GameObject* o) { fired = o; };
    CoreScene s = Start();
    // Created after the first frame and still found, so StartGame has to look for it when called,
    // not at start-up.
    engine::GameObject* fake = scene().CreateGameObject("FakePlayer");
    s.levels->StartGame();
    EXPECT_EQ(fired, nullptr) << "not a fight level";
    // Set by hand to reach the fight branch without loading a fight level; the object was there
    // for the first call too, so the flag makes the difference.
    s.levels->isFightLevel = true;
    s.levels->StartGame();
    EXPECT_EQ(fired, fake);
}

TEST_F(LevelManagerTest, LevelStartMilestones) {
    struct Case {
        int lastLevel;
        size_t tokens;
        bool lvl75;
    };
    std::vector<std::string> seen;
    // Milestones go by level number, wins plus one: 9 gives 10, 19 gives 20, up to 49 for 50, then
    // 74 for 75. The rows with 8, 50 and 75 lie right beside one and must send nothing.
    for (Case c :
         {Case{8, 0, false}, Case{9, 1, false}, Case{19, 1, false}, Case{29, 1, false}, Case{39, 1, false},
          Case{49, 1, false}, Case{50, 0, false}, Case{74, 1, true}, Case{75, 0, false}}) {
        store().SetInt("LastLevel", c.lastLevel);
        CoreScene s = Start();
        // Cleared after start-up, so that what is counted comes from StartGame.
        engine::ServiceLog::Clear();
        s.levels->StartGame();
        const auto tokens = Names("attribution");
        EXPECT_EQ(tokens.size(), c.tokens) << c.lastLevel;
        for (const auto& t : tokens) seen.push_back(t);
        bool lvl75 = false;
        for (const auto& e : Events("analytics"))
            lvl75 = lvl75 || Has(e, R"("name":"lvl75","level":75,"params":{})");
        EXPECT_EQ(lvl75, c.lvl75) << c.lastLevel;
        ClearScene();
    }
    // std::unique drops just neighbouring equals, so the tokens must be sorted first; it returns
    // the end if no two are the same.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "six milestones, six tokens";
}

TEST_F(LevelManagerTest, ALevelEndsOnce) {
    store().SetInt("LastLevel", 3);
    CoreScene s = Start();
    s.data->SetMoney(80);
    // The state is still PreGame, so this must neither win nor raise LastLevel; otherwise the 4
    // expected at the end would be 5.
    s.levels->FinishGame();
    EXPECT_EQ(s.data->GameState(), GameStates::PreGame) << "not playing yet: nothing happens";
    s.levels->StartGame();
    s.ui->calls.clear();
    s.levels->FinishGame();
    // The first ending decides: this repeat and the GameOver after it leave state, UI calls and
    // progress as they are.
    s.levels->FinishGame();
    s.levels->GameOver();
    EXPECT_EQ(s.data->GameState(), GameStates::Win);
    EXPECT_EQ(s.ui->calls, (std::vector<std::string>{"Win"}));
    EXPECT_EQ(store().GetInt("LastLevel"), 4);
    // SetMoney does not write to the store, so the 80 got there through the win.
    EXPECT_EQ(store().GetInt("Money"), 80);
    // The same missing key reads as 2 when the start offer is chosen but as 0 when a win adds to
    // it; the two defaults must not be merged.
    EXPECT_EQ(store().GetInt("BonusOfferAvailable", -1), 1) << "absent counts 0 when a win adds 1";
}

TEST_F(LevelManagerTest, GameOverFailsWithoutProgress) {
    store().SetInt("LastLevel", 3);
    CoreScene s = Start();
    s.levels->StartGame();
    s.ui->calls.clear();
    s.levels->GameOver();
    s.levels->GameOver();
    // Too late to turn the failure into a win; if it got through, LastLevel would become 4.
    s.levels->FinishGame();
    EXPECT_EQ(s.data->GameState(), GameStates::Fail);
    EXPECT_EQ(s.ui->calls, (std::vector<std::string>{"Fail"}));
    EXPECT_EQ(store().GetInt("LastLevel"), 3);
}

TEST_F(LevelManagerTest, BonusLevelReplacesTheRegularOne) {
    // The regular level has marker 1 and a key, so both the change of level and the loss of the
    // key can be seen.
    dd_test::AddMarkedLevel("Levels/Level 0", 1, true);
    dd_test::AddMarkedLevel("Extras/Bonus Level", 77);
    std::pair<float, float> fireAndRange{0, 0};
    PlayerLink::setFireRateAndRange = [&](float f, float r) { fireAndRange = {f, r}; };
    // A non-zero count, so that the 0 expected after loading must have been written by
    // LoadBonusLevel.
    store().SetInt("BonusOfferAvailable", 3);
    CoreScene s = Start();
    EXPECT_TRUE(s.loader->key);
    s.levels->LoadBonusLevel();
    EXPECT_TRUE(s.levels->isBonusLevel);
    // Exactly one child: the regular level has to leave the container before the bonus level goes
    // in, and no frame is stepped in between.
    EXPECT_EQ(s.container->transform()->childCount(), 1u);
    EXPECT_FLOAT_EQ(BuiltMarker(s), 77);
    EXPECT_FALSE(s.loader->key) << "the regular level's key went with it";
    EXPECT_FLOAT_EQ(fireAndRange.first, 0.08f);
    EXPECT_FLOAT_EQ(fireAndRange.second, 3.0f);
    EXPECT_EQ(s.ui->levelText.text, "奖励关卡");
    EXPECT_EQ(store().GetInt("BonusOfferAvailable", -1), 0);
}

// Records the flag and name handed over; "unset" tells a badge that was not called from one that
// was given a name.
class ProbeBadge : public engine::Component, public Halvex::Core::IFakePlayerNameHandler {
public:
    std::shared_ptr<const engine::Texture> flag;
    std::string name = "unset";
    void SetUI(std::shared_ptr<const engine::Texture> f, const std::string& n) override {
        flag = std::move(f);
        name = n;
    }
};

TEST_F(LevelManagerTest, FightLevelLoadsWhenDueAndNamesTheOpponent) {
    dd_test::AddMarkedLevel("Levels/Level 0", 1);
    dd_test::AddMarkedLevel("Extras/Fight Level", 88);
    store().SetInt("LastLevel", 0);
    store().SetInt("FightLevelEnable", 1);
    store().SetInt("selectedFlag", 1);
    store().SetInt("selectedName", 7);  // past the list: the first name
    auto flagA = std::make_shared<engine::Texture>();
    auto flagB = std::make_shared<engine::Texture>();
    ProbeBadge* badge = nullptr;
    engine::GameObject* fightCam = nullptr;
    // Badge, camera, flags and names are put in place before the first frame, because that frame
    // already loads the fight level and switches the camera on.
    CoreScene s = Start([&](CoreScene& s) {
        badge = scene().CreateGameObject("FakePlayerName")->AddComponent<ProbeBadge>();
        fightCam = scene().CreateGameObject("FightCam");
        fightCam->SetActive(false);
        s.ui->fightCam = fightCam;
        s.ui->flagSprites = {flagA, flagB};
        s.ui->fakeNames = {"小明", "阿强"};
    });
    EXPECT_TRUE(s.levels->isFightLevel) << "UIManager's first frame loaded it";
    EXPECT_FLOAT_EQ(BuiltMarker(s), 88);
    EXPECT_TRUE(fightCam->activeSelf());
    EXPECT_EQ(s.ui->levelText.text, "Boss关卡");
    // The badge is filled after a wait, not with the level, so it is still untouched here and gets
    // its values during the next 1.05 s.
    EXPECT_EQ(badge->name, "unset");
    StepSeconds(1.05f);
    // The stored index 1 is inside the two flags and picks the second, while 7 is outside the two
    // names and falls back to the first.
    EXPECT_EQ(badge->flag, flagB);
    EXPECT_EQ(badge->name, "小明");
}

TEST_F(LevelManagerTest, LevelCountCountsAFolder) {
    // Two names lie directly in "Lv". "Lv/Sub/Level 0" is one folder deeper and "Other" is
    // outside, so neither may be counted.
    for (const char* name : {"Lv/Level 0", "Lv/Level 1", "Lv/Sub/Level 0", "Other"}) {
        engine::Resources::RegisterTemplate(
            name, [](engine::Scene& s, engine::Transform* p) { return s.CreateGameObject("t", p); });
    }
    for (int i = 0; i < 4; ++i) dd_test::AddMarkedLevel("Levels/Level " + std::to_string(i), 0);
    CoreScene s = Start();
    s.levels->levelFolderPath = "Lv";
    // One call refreshes both counts: templates from levelFolderPath, and level assets from the
    // four "Levels/" entries.
    s.levels->GetLevelCount();
    EXPECT_EQ(s.levels->levelObjectCount, 2);
    EXPECT_EQ(s.levels->scriptableObjectCount, 4);
}

}  // namespace
