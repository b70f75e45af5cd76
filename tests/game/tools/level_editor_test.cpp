// The level loaders: building a level, bad entries, saving it back, collectables, the old format
// and the converter, and the parameter records of track objects.
#include "game/core/level_editor.h"
#include "engine/platform/application.h"
#include "engine/random/random.h"
#include "game/core/collectables.h"
#include "game/tools/level_editor/converter.h"
#include "game/tools/level_editor/old_level_editor.h"
#include "tests/game/core/level_templates.h"
#include "tests/game/game_fixture.h"

namespace {

using dd_test::Entry;
using dd_test::Level;
using dd_test::ProbeCollectable;
using dd_test::ProbeNumber;
using Halvex::Core::ShopItemType;
using Halvex::Core::ShopLink;
using Halvex::Tools::LevelEditor::LevelData;
using Halvex::Tools::LevelEditor::LevelEditor;
using Halvex::Tools::LevelEditor::ParameterReader;
using Halvex::Tools::LevelEditor::ParameterWriter;

// Gives each test an empty container and a loader whose levelObjects points at it, so whatever a
// level builds can be read back as the container's children. The base SetUp has to run first,
// because scene() is used right after it.
class LevelEditorTest : public dd_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Registered before any test loads, because entries name their template, such as Number or
        // Collectable, and an entry whose name is unknown builds nothing.
        dd_test::RegisterProbeTemplates();
        container = scene().CreateGameObject("LevelObjects");
        loader = scene().CreateGameObject("LevelEditor")->AddComponent<LevelEditor>();
        loader->levelObjects = container;
    }
    void TearDown() override {
        // Some tests turn playing off so that SaveData will work. The flag belongs to the
        // application and not to the fixture object, so it is put back here or it would carry over
        // into the next test.
        engine::Application::SetIsPlaying(true);
        GameFixture::TearDown();
    }
    // The index is the build order, counting only objects that were really built: an entry that
    // was skipped leaves no gap.
    engine::Transform* Child(size_t i) const { return container->transform()->GetChild(i); }
    // Counts direct children only. The child that the Block template brings along sits one level
    // deeper and does not add to the number.
    size_t Count() const { return container->transform()->childCount(); }

    engine::GameObject* container = nullptr;
    LevelEditor* loader = nullptr;
};

// Each entry covers a different case: Block places itself and its child, Flat gives a child
// placement its template cannot use, Number carries its parameters as JSON text inside a JSON
// string, and Key and Collectable leave the placement out. The spelling RootTransfrom is part of
// the format and must stay as it is. A rotation with y and w both 0.7071068 is a quarter turn
// about y, which the tests read back as 90 degrees.
const char* kFullLevel = R"({"levelObjects":[
  {"Object":"Block","ActiveSelf":true,"ParametersJSON":"",
   "RootTransfrom":{"LocalPosition":{"x":1,"y":0,"z":20},"LocalRotation":{"x":0,"y":0.7071068,"z":0,"w":0.7071068},
                    "LocalScale":{"x":2,"y":1,"z":1}},
   "ChildTransfrom":{"LocalPosition":{"x":0,"y":3,"z":0},"LocalRotation":{"x":0,"y":0,"z":0,"w":1},
                     "LocalScale":{"x":1,"y":4,"z":1}}},
  {"Object":"Flat","ActiveSelf":false,"ParametersJSON":"",
   "RootTransfrom":{"LocalPosition":{"x":0,"y":0,"z":30}},
   "ChildTransfrom":{"LocalPosition":{"x":9,"y":9,"z":9}}},
  {"Object":"Number","ActiveSelf":true,"ParametersJSON":"{\"myValue\":-15,\"canMove\":true}",
   "RootTransfrom":{"LocalPosition":{"x":-2,"y":0,"z":40}}},
  {"Object":"Key","ActiveSelf":false},
  {"Object":"Collectable","ActiveSelf":true}
]})";

// Walks the five children in the order of the entries, so a wrong order shows up as a wrong name
// or position and not only as a wrong count.
TEST_F(LevelEditorTest, LoadDataBuildsEveryObjectInOrder) {
    loader->levelData = LevelData::FromJson(kFullLevel, "Levels/Level 0");
    ASSERT_TRUE(loader->levelData);
    loader->LoadData();
    ASSERT_EQ(Count(), 5u);
    EXPECT_EQ(Child(0)->gameObject()->name(), "Block");
    EXPECT_EQ(Child(0)->localPosition(), glm::vec3(1, 0, 20));
    // Compared with a tolerance, since the angle is computed from a quaternion given to seven
    // digits.
    EXPECT_NEAR(Child(0)->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(Child(0)->localScale(), glm::vec3(2, 1, 1));
    EXPECT_EQ(Child(0)->GetChild(0)->localPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(Child(0)->GetChild(0)->localScale(), glm::vec3(1, 4, 1));

    EXPECT_FALSE(Child(1)->gameObject()->activeSelf());
    EXPECT_EQ(Child(1)->localPosition(), glm::vec3(0, 0, 30));
    EXPECT_EQ(Child(1)->childCount(), 0u) << "a template without a child ignores ChildTransfrom";

    // Looked up through the children as well, so the test does not depend on whether the template
    // keeps the component on its root or below it.
    auto* number = Child(2)->gameObject()->GetComponentInChildren<ProbeNumber>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->myValue, -15);
    EXPECT_TRUE(number->canMove);

    // The loader keeps references to the key and the collectable it built. They must be the very
    // objects in the container, not copies, which is why pointers are compared below.
    ASSERT_TRUE(loader->key);
    EXPECT_EQ(loader->key.Get(), Child(3)->gameObject());
    EXPECT_FALSE(loader->key->activeSelf()) << "as ActiveSelf gives it";
    ASSERT_TRUE(loader->collectableItem);
    EXPECT_EQ(loader->collectableItem.Get(), Child(4)->gameObject());
    EXPECT_TRUE(loader->collectableItem->activeSelf());
}

// The object in the container was not made by the loader. It survives only if LoadData gives up on
// a null levelData before it clears anything.
TEST_F(LevelEditorTest, WithoutAnAssetTheContainerIsLeftAlone) {
    scene().CreateGameObject("authored", container->transform());
    loader->LoadData();
    EXPECT_EQ(Count(), 1u);
}

// No frame is stepped between the two loads. Five objects followed by two must leave two; if the
// old ones were only queued for destruction, the count would be seven here.
TEST_F(LevelEditorTest, ASecondLoadReplacesTheFirstAtOnce) {
    loader->levelData = LevelData::FromJson(kFullLevel, "first");
    loader->LoadData();
    loader->levelData = LevelData::FromJson(Level({Entry("Flat"), Entry("Flat")}), "second");
    loader->LoadData();
    EXPECT_EQ(Count(), 2u) << "the first level went in the same frame";
    EXPECT_FALSE(loader->key) << "the old key is gone; nothing replaced it";
    loader->Clear();
    EXPECT_EQ(Count(), 0u);
}

// Takes a level from text to scene, changes it, saves it to a new asset, turns that into text and
// loads it again. Playing is switched off first because SaveData does nothing while the game runs.
TEST_F(LevelEditorTest, SaveDataRoundTrip) {
    engine::Application::SetIsPlaying(false);
    loader->levelData = LevelData::FromJson(kFullLevel, "Levels/Level 0");
    loader->LoadData();
    // An authoring change before saving: move the number and change its value.
    Child(2)->SetLocalPosition({-1.5f, 0, 42});
    Child(2)->gameObject()->GetComponentInChildren<ProbeNumber>()->myValue = 99;
    // With the asset gone, SaveData has to make a new one from the container. Otherwise the checks
    // below could pass on the data that was loaded at the start.
    loader->levelData = nullptr;
    loader->SaveData();
    ASSERT_TRUE(loader->levelData);
    ASSERT_EQ(loader->levelData->levelObjects.size(), 5u);

    // Going through text means the second load sees only what ToJson wrote, so a field lost in
    // writing cannot be hidden by an object still in memory.
    const std::string json = loader->levelData->ToJson();
    auto reloaded = LevelData::FromJson(json, "saved");
    ASSERT_TRUE(reloaded);
    loader->levelData = reloaded;
    loader->LoadData();
    ASSERT_EQ(Count(), 5u);
    const char* names[] = {"Block", "Flat", "Number", "Key", "Collectable"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Child(i)->gameObject()->name(), names[i]);
    EXPECT_EQ(Child(0)->GetChild(0)->localScale(), glm::vec3(1, 4, 1));
    EXPECT_NEAR(Child(0)->localEulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(Child(1)->gameObject()->activeSelf());
    // The position and the value 99 are the edited ones, which shows that saving reads the live
    // objects and their components. canMove was not edited and must still be true from the first
    // load.
    EXPECT_EQ(Child(2)->localPosition(), glm::vec3(-1.5f, 0, 42));
    EXPECT_EQ(Child(2)->gameObject()->GetComponentInChildren<ProbeNumber>()->myValue, 99);
    EXPECT_TRUE(Child(2)->gameObject()->GetComponentInChildren<ProbeNumber>()->canMove);
    EXPECT_EQ(loader->key.Get(), Child(3)->gameObject());
    EXPECT_EQ(reloaded->ToJson(), json) << "saving what was loaded changes nothing";
}

// The extra child would become a sixth entry if saving took place. Both the pointer and the size
// are checked, since an asset could be replaced by a new one or rewritten where it is.
TEST_F(LevelEditorTest, SaveDataDoesNothingInTheGame) {
    loader->levelData = LevelData::FromJson(kFullLevel, "x");
    loader->LoadData();
    auto before = loader->levelData;
    scene().CreateGameObject("extra", container->transform());
    loader->SaveData();
    EXPECT_EQ(loader->levelData, before);
    EXPECT_EQ(loader->levelData->levelObjects.size(), 5u);
}

// Four ways for a whole file to be unusable: text that is not JSON, a root that is not an object,
// a levelObjects that is not a list, and none at all. Each gives a null level and a single line
// naming the file. The capture is made inside the loop so that every text is counted on its own.
TEST_F(LevelEditorTest, ABadFileGivesNoLevelAndOneLine) {
    for (const char* text : {"not json", "[1,2]", R"({"levelObjects": 3})", R"({"other": []})"}) {
        engine::Log::Capture capture;
        EXPECT_FALSE(LevelData::FromJson(text, "Levels/Level 9")) << text;
        EXPECT_EQ(capture.lines().size(), 1u) << text;
        EXPECT_TRUE(capture.Contains("Levels/Level 9")) << text;
    }
}

// The file is read without building a document, and must take what a parsed document would: the
// last of a key given twice, fields it does not know (however nested) passed over, entries that
// are arrays left out, and nothing of a file that fails to parse further on.
TEST_F(LevelEditorTest, TheReaderTakesWhatAParsedDocumentWould) {
    // A null objects means the whole text must be refused, and then the two root values are not
    // looked at. An entry without a placement reads as position 0 and scale 1, which is what most
    // rows expect of their last entry.
    struct Case {
        const char* text;
        const char* objects;  // the template names read, comma-joined
        float rootZ;          // the last entry's root position z
        float rootScaleX;     // and scale x
        size_t lines;         // log lines
        const char* line;     // a fragment of the first one
    } cases[] = {
        {R"({"levelObjects":[[{"Object":"A"}],{"Object":"Flat"}]})", "Flat", 0, 1, 1, "entry 0: not an object"},
        {R"({"meta":[{"levelObjects":3}],"levelObjects":[{"Object":"Flat","extra":{"Object":"X","a":[{"b":1}]},
            "RootTransfrom":{"note":[1,{"z":9}],"LocalPosition":{"z":4,"q":{"x":1}}}}],"after":{"x":[]}})",
         "Flat", 4, 1, 0, ""},
        {R"({"levelObjects":[{"Object":"A","Object":"Flat","RootTransfrom":{"LocalPosition":{"z":1}},
            "RootTransfrom":{"LocalScale":{"x":2}}}]})",
         "Flat", 0, 2, 0, ""},
        {R"({"levelObjects":[{"Object":"A"}],"levelObjects":[{"Object":"B"},{"Object":"Flat"}]})", "B,Flat", 0, 1, 0,
         ""},
        {R"({"levelObjects":[{"Object":"Flat","RootTransfrom":{"LocalPosition":{"x":null}}},{"Object":"Flat"}]})",
         "Flat", 0, 1, 1, "\"RootTransfrom.LocalPosition.x\" is not a number"},
        {R"({"levelObjects":[{"Object":"Flat","ChildTransfrom":{"LocalRotation":{"w":"1"}}},{"Object":"Flat"}]})",
         "Flat", 0, 1, 1, "\"ChildTransfrom.LocalRotation.w\" is not a number"},
        {R"({"levelObjects":[7,{"Object":"Flat"}] x})", nullptr, 0, 1, 1, "not a JSON object"},
        {R"({"levelObjects":{"Object":"Flat"}})", nullptr, 0, 1, 1, "no \"levelObjects\" list"},
    };
    // The row with RootTransfrom given twice is the subtle one. The first sets position z to 1 and
    // the second sets only scale x to 2; the expected result is z 0 and scale x 2, so the later
    // object replaces the earlier one whole and is not merged into it. A levelObjects list given
    // twice works the same way: A is gone and only B and Flat remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Log::Capture capture;
        const auto level = LevelData::FromJson(c.text, "Levels/Level 5");
        // The count also fixes when entry messages may appear. In the row that starts with 7 and
        // breaks after the list, the bad entry must not be reported as well: one line about the
        // file is all that is allowed. It is an ASSERT because lines()[0] is read below.
        ASSERT_EQ(capture.lines().size(), c.lines);
        if (c.lines) {
            EXPECT_TRUE(capture.Contains(c.line)) << capture.lines()[0].text;
        }
        if (!c.objects) {
            EXPECT_FALSE(level);
            continue;
        }
        ASSERT_TRUE(level);
        std::string names;
        // Joins the names with commas, so that one comparison checks how many entries were read,
        // which ones, and their order.
        for (const auto& o : level->levelObjects) names += (names.empty() ? "" : ",") + o.Object;
        EXPECT_EQ(names, c.objects);
        // Only the last entry is measured, so each row puts the entry it is about at the end.
        // back() relies on a row that expects a level also expecting at least one entry.
        EXPECT_FLOAT_EQ(level->levelObjects.back().RootTransfrom.LocalPosition.z, c.rootZ);
        EXPECT_FLOAT_EQ(level->levelObjects.back().RootTransfrom.LocalScale.x, c.rootScaleX);
    }
}

// Eleven entries, eight of them bad, so three objects and eight lines. Apart from the first, each
// entry made by Entry has its own index as z, which lets the checks tell which entries survived: z
// 10 on the last child can only be entry 10.
TEST_F(LevelEditorTest, BadEntriesAreSkippedOneLineEachAndTheRestLoads) {
    const std::string text = Level({
        Entry("Flat", true, "", 1),                                        // 0 fine
        "42",                                                              // 1 not an object
        R"({"ActiveSelf":true})",                                          // 2 no template name
        R"({"Object":"Flat","ActiveSelf":"yes"})",                         // 3 wrong type
        R"({"Object":"Flat","RootTransfrom":{"LocalPosition":[1,2,3]}})",  // 4 bad placement
        Entry("NoSuchThing", true, "", 5),                                 // 5 unknown template
        Entry("Number", true, "{not json", 6),                             // 6 parameters do not parse
        Entry("Number", true, R"({"myValue":"ten"})", 7),                  // 7 a field of the wrong type
        Entry("Number", true, R"({"myValue":1.5})", 8),                    // 8 not a whole number
        Entry("Number", true, R"({"myValue":12})", 9),                     // 9 fine
        Entry("Flat", true, "", 10),                                       // 10 fine
    });
    // One capture spans both reading and building, because an entry can fail at either stage and
    // must be reported once over the two.
    engine::Log::Capture capture;
    loader->levelData = LevelData::FromJson(text, "Levels/Level 3");
    ASSERT_TRUE(loader->levelData);
    loader->LoadData();
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Child(0)->localPosition().z, 1);
    EXPECT_EQ(Child(1)->gameObject()->GetComponentInChildren<ProbeNumber>()->myValue, 12);
    EXPECT_EQ(Child(2)->localPosition().z, 10);
    EXPECT_EQ(capture.lines().size(), 8u);
    // The number in a message is the entry's place in the text, not its place among those that
    // were kept. Entries 1 to 4 are dropped early, which would move the unknown template up to
    // index 1, yet it must still be reported as entry 5 for the line to be of use to whoever edits
    // the level.
    for (int bad : {1, 2, 3, 4, 5, 6, 7, 8}) {
        EXPECT_EQ(capture.Count("\"Levels/Level 3\" entry " + std::to_string(bad) + ":"), 1u)
            << "entry " << bad;
    }
}

// The override supplies the text for a path, so no real asset is needed. Load keeps that path as
// origin, and a path without text gives null and not an empty level.
TEST_F(LevelEditorTest, LoadReadsTextAssets) {
    engine::Resources::SetTextOverride("Levels/Level 4", Level({Entry("Flat")}));
    auto data = LevelData::Load("Levels/Level 4");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->origin, "Levels/Level 4");
    EXPECT_EQ(data->levelObjects.size(), 1u);
    EXPECT_FALSE(LevelData::Load("Levels/Level 999"));
}

// Traces the search for a free item. Skins 1 and 2 are taken, so it stops at 3, which is inside a
// list of five. Trails 1 and 2 are taken too, so it stops at 3, which a list of three does not
// have. Only the skin can be placed, whichever way the coin falls.
TEST_F(LevelEditorTest, CollectableSkipsTakenSkinsAndPlacesTheFirstFreeOne) {
    ShopLink::itemCount = [](ShopItemType type) { return type == ShopItemType::Skin ? 5 : 3; };
    store().SetString("SkinPanelItem_1", "Obtained");
    store().SetString("SkinPanelItem_2", "Obtained");
    store().SetString("TrailPanelItem_1", "Unlocked");
    store().SetString("TrailPanelItem_2", "Unlocked");
    engine::GameObject* item = engine::Resources::Instantiate("Collectable", container->transform());
    // Starts inactive, so that finding it active afterwards proves the loader placed it.
    item->SetActive(false);
    loader->SetCollectable(7, item);
    // The search marks the index it stops at as Unlocked. This is also what makes the next search
    // move on, as Unlocked counts as taken just like Obtained.
    EXPECT_EQ(store().GetString("SkinPanelItem_3"), "Unlocked");
    EXPECT_EQ(store().GetString("TrailPanelItem_3"), "Unlocked") << "the first index past the trail list";
    EXPECT_EQ(store().GetString("SkinPanelItem_0", "absent"), "absent") << "the loaders search from 1";
    EXPECT_TRUE(item->activeSelf());
    auto* probe = item->GetComponent<ProbeCollectable>();
    // Type 0 is a skin here and type 1 a trail; the id is the index the search stopped at.
    EXPECT_EQ(probe->itemType, 0);
    EXPECT_EQ(probe->itemID, 3);
}

// With two items per list and a search that begins at 1, index 1 is the only candidate. It is
// taken in both lists, so both searches end at 2, past the end, and the item stays inactive.
TEST_F(LevelEditorTest, CollectableWithEverythingTakenPlacesNothing) {
    ShopLink::itemCount = [](ShopItemType) { return 2; };
    store().SetString("SkinPanelItem_1", "Selected");
    store().SetString("TrailPanelItem_1", "Obtained");
    engine::GameObject* item = engine::Resources::Instantiate("Collectable", container->transform());
    item->SetActive(false);
    loader->SetCollectable(0, item);
    EXPECT_FALSE(item->activeSelf());
    // The probe still holds -1, so it was never told of an item.
    EXPECT_EQ(item->GetComponent<ProbeCollectable>()->itemType, -1);
    EXPECT_EQ(store().GetString("SkinPanelItem_2"), "Unlocked") << "the searches still ran";

    loader->SetCollectable(0, nullptr);  // a level without a collectable: nothing at all
    // The call above left index 2 Unlocked, so another search would have gone on to 3 and marked
    // it. That 3 is absent shows that a null item stops the call before it searches.
    EXPECT_EQ(store().GetString("SkinPanelItem_3", "absent"), "absent");
}

// Each call uses up an index in both lists, so 200 calls need about 200 items in each. With 1000
// neither list runs out and the coin alone decides.
TEST_F(LevelEditorTest, SkinOrTrailIsAFairCoin) {
    ShopLink::itemCount = [](ShopItemType) { return 1000; };
    int trails = 0;
    // A fixed seed makes the count the same on every run. A fair coin gives about 100 trails in
    // 200 throws with a standard deviation near 7, so the limits of 70 and 130 are about four
    // deviations away.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* item = engine::Resources::Instantiate("Collectable", container->transform());
        loader->SetCollectable(i, item);
        // The comparison adds 1 when the item became a trail and 0 otherwise. Each round uses a
        // new item, so the probe holds only the result of its own call.
        trails += item->GetComponent<ProbeCollectable>()->itemType == 1;
    }
    EXPECT_GT(trails, 70);
    EXPECT_LT(trails, 130);
}

// Two pets means indexes 0 and 1. Pet 0 is taken, so the first call places pet 1 and marks it; the
// second call then stops at 2, past the list, and leaves its item inactive. Index 2 is marked all
// the same, as with skins and trails.
TEST_F(LevelEditorTest, PetsWhileThePetListLasts) {
    ShopLink::itemCount = [](ShopItemType type) { return type == ShopItemType::Pet ? 2 : 0; };
    store().SetString("PetPanelItem_0", "Obtained");
    engine::GameObject* a = engine::Resources::Instantiate("Collectable", container->transform());
    a->SetActive(false);
    loader->SetCollectablePet(0, a);
    EXPECT_TRUE(a->activeSelf());
    // Type 3 is a pet. The other lists report no items at all.
    EXPECT_EQ(a->GetComponent<ProbeCollectable>()->itemType, 3);
    EXPECT_EQ(a->GetComponent<ProbeCollectable>()->itemID, 1);
    engine::GameObject* b = engine::Resources::Instantiate("Collectable", container->transform());
    b->SetActive(false);
    loader->SetCollectablePet(0, b);
    EXPECT_FALSE(b->activeSelf()) << "pet 2 is past the list";
    EXPECT_EQ(store().GetString("PetPanelItem_2"), "Unlocked");
}

namespace old = Halvex::Tools::LevelEditor::Old;

// In the old format the collectable and the key are fields of their own, the child's placement
// lies beside the object's, and parameters holds a name for the object and not a record. The four
// entries are two good ones, one with an unknown template and one with no template at all; the
// empty key template means a level without a key.
const char* kOldLevel = R"({
  "collectibleItem": {"Object":"Collectable","parameters":"Prize","localPosition":{"x":0,"y":1,"z":50}},
  "keyPrefab": {"Object":"","parameters":""},
  "levelObjects": [
    {"Object":"Block","parameters":"Wall A","localPosition":{"x":1,"y":0,"z":5},
     "localRotation":{"x":0,"y":0,"z":0,"w":1},"localScale":{"x":1,"y":2,"z":1},
     "childPosition":{"x":0,"y":0.5,"z":0},"childScale":{"x":3,"y":1,"z":1}},
    {"Object":"Number","parameters":"","localPosition":{"x":0,"y":0,"z":9}},
    {"Object":"Missing","parameters":""},
    {"parameters":"no template"}
  ]})";

// Follows an old level from reading to building. The two bad entries fail at different stages, and
// the capture covers both.
TEST_F(LevelEditorTest, OldLoaderBuildsSpecialItemsInactiveAndRenames) {
    auto* oldLoader = scene().CreateGameObject("Old")->AddComponent<old::LevelEditor>();
    oldLoader->levelObjects = container;
    EXPECT_TRUE(oldLoader->Objects().empty()) << "no asset: an empty list";
    engine::Log::Capture capture;
    oldLoader->levelData = old::LevelData::FromJson(kOldLevel, "old 1");
    ASSERT_TRUE(oldLoader->levelData);
    // Missing is still in the list of three: reading drops only an entry that gives no template
    // name. A name that is given but unknown is found out when the level is built.
    EXPECT_EQ(oldLoader->Objects().size(), 3u) << "the entry without a template was left out";
    oldLoader->LoadData();
    ASSERT_TRUE(oldLoader->collectableItem);
    EXPECT_FALSE(oldLoader->collectableItem->activeSelf());
    EXPECT_EQ(oldLoader->collectableItem->name(), "Prize");
    EXPECT_EQ(oldLoader->collectableItem->transform()->localPosition(), glm::vec3(0, 1, 50));
    EXPECT_FALSE(oldLoader->key) << "no key template: no key";
    // The collectable is built into the same container and comes first, then Block under the name
    // Wall A, then Number. Missing adds nothing, so the total is three again.
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Child(1)->gameObject()->name(), "Wall A");
    EXPECT_EQ(Child(1)->localScale(), glm::vec3(1, 2, 1));
    EXPECT_EQ(Child(1)->GetChild(0)->localPosition(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(Child(1)->GetChild(0)->localScale(), glm::vec3(3, 1, 1));
    EXPECT_EQ(Child(2)->gameObject()->name(), "Number") << "empty parameters keep the template's name";
    // As in the current loader, the numbers are places in the levelObjects list; the special items
    // are not counted.
    EXPECT_EQ(capture.Count("entry 2"), 1u);
    EXPECT_EQ(capture.Count("entry 3"), 1u);
}

// For each pair the old loader builds its level into the container, the new loader saves what it
// finds there, and the container is emptied. Playing has to be off, or the saving step would do
// nothing.
TEST_F(LevelEditorTest, ConverterWritesOldLevelsInTheCurrentFormat) {
    engine::Application::SetIsPlaying(false);
    auto* oldLoader = scene().CreateGameObject("Old")->AddComponent<old::LevelEditor>();
    // Both loaders must share one container: it is the only way the objects pass from the old
    // loader to the new one.
    oldLoader->levelObjects = container;
    auto* converter =
        scene().CreateGameObject("Converter")->AddComponent<Halvex::Tools::LevelEditor::Converter>();
    converter->LevelEditorOld = oldLoader;
    converter->LevelEditorNew = loader;
    engine::Log::Capture quiet;
    converter->oldData = {old::LevelData::FromJson(kOldLevel, "old 1"),
                          old::LevelData::FromJson(R"({"levelObjects":[{"Object":"Flat"}]})", "old 2")};
    // The first slot is empty and the second already has an asset, so the converter is tried with
    // both. An empty slot has to be filled with a new level.
    converter->newData = {nullptr, std::make_shared<LevelData>()};
    // A count and not a last index: 2 covers pairs 0 and 1.
    converter->maxIndex = 2;
    converter->Convert();
    EXPECT_EQ(Count(), 0u) << "each pair is cleared after saving";
    ASSERT_TRUE(converter->newData[0]);
    const auto& first = converter->newData[0]->levelObjects;
    ASSERT_EQ(first.size(), 3u) << "the special item was built into the container too";
    EXPECT_EQ(first[0].Object, "Collectable");
    // The old loader builds its special items inactive, and saving records the state it finds, so
    // the converted entry is inactive as well.
    EXPECT_FALSE(first[0].ActiveSelf);
    EXPECT_EQ(first[1].Object, "Block") << "the template, not the old name";
    EXPECT_EQ(first[1].ChildTransfrom.LocalScale, glm::vec3(3, 1, 1));
    // The old entry had no parameters. Saving writes the component's current values, so its
    // defaults now stand in the level explicitly.
    EXPECT_EQ(first[2].ParametersJSON, R"({"myValue":0,"canMove":false})");
    // One object, which also shows that the first level was cleared before the second was built;
    // left in place, its three objects would have made this four.
    EXPECT_EQ(converter->newData[1]->levelObjects.size(), 1u);

    // What was saved builds in the current loader.
    loader->levelData = converter->newData[0];
    loader->LoadData();
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(loader->collectableItem.Get(), Child(0)->gameObject());

    // Two pairs under a limit of five: index 2 is the first without a pair, and it has to be
    // reported and not read from the lists.
    converter->maxIndex = 5;
    engine::Log::Capture capture;
    converter->Convert();
    EXPECT_EQ(capture.Count("no level pair 2"), 1u);
}

// Reads each text into one field of every kind and checks whether the reader accepts it. Any
// single bad field makes the whole record fail.
TEST(ParameterRecords, ReaderTable) {
    struct Case {
        std::string json;
        bool ok;
    };
    const Case cases[] = {
        {"", true},
        // A float beyond the float range reads as no number (it would be an infinity, written
        // back as null); the largest float is fine.
        {R"({"f":1e39})", false},
        {R"({"f":-3.4e38})", true},
        {R"({"v":{"z":1e39}})", false},
        {R"({"i":18446744073709551615})", false},
        {R"({"f":1e400})", false},
        {R"({"s":)" + std::string(75000, '[') + std::string(75000, ']') + "}", false},
        {"  ", true},
        {"{}", true},
        {R"({"i":3,"f":2,"b":true,"s":"x","v":{"x":1},"l":[1,2]})", true},
        {R"({"i":3.0})", true},
        {R"({"i":3.5})", false},
        {R"({"i":"3"})", false},
        {R"({"i":4294967296})", false},
        {R"({"f":"1"})", false},
        {R"({"b":1})", false},
        {R"({"s":5})", false},
        {R"({"v":[1,2,3]})", false},
        {R"({"v":{"x":"a"}})", false},
        {R"({"l":[1,"a"]})", false},
        {R"([1])", false},
        {R"({"i":)", false},
    };
    // The integer rows test the edges of int32_t: 3.0 is whole and passes, 3.5 does not, and
    // 4294967296 is two to the power 32, one more than even an unsigned 32-bit value can hold.
    // 18446744073709551615 is the largest unsigned 64-bit value and must not wrap round to -1.
    // Nothing is converted between kinds, so "3" is no integer and 1 is no bool, but the integer 2
    // is fine for a float. The text with 75000 nested brackets must end as an ordinary error too.
    for (const Case& c : cases) {
        // Each field starts with a value that can be told from a cleared one, so a key that is
        // absent from the text can be seen to leave its field as it was.
        int32_t i = 7;
        float f = 0.5f;
        bool b = false;
        std::string s = "keep";
        glm::vec3 v(9);
        std::vector<int32_t> l{5};
        ParameterReader r(c.json);
        // Read returns the reader, and a failure is kept inside it, so a chain runs to its end and
        // is judged once afterwards. ok() and an empty error() must agree in every row.
        r.Read("i", i).Read("f", f).Read("b", b).Read("s", s).Read("v", v).Read("l", l);
        EXPECT_EQ(r.ok(), c.ok) << c.json;
        EXPECT_EQ(r.error().empty(), c.ok) << c.json;
        if (c.json.empty()) {
            EXPECT_EQ(i, 7) << "absent keys keep the field";
            EXPECT_EQ(s, "keep");
        }
    }
    int32_t i = 0;
    glm::vec3 v(9);
    // The lowest int32_t is still in range. Read writes straight into the field, so the values
    // remain after this temporary reader is gone.
    ParameterReader(R"({"i":-2147483648,"v":{"y":2}})").Read("i", i).Read("v", v);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(v, glm::vec3(9, 2, 9)) << "a vector keeps the components the text leaves out";
}

// Writes one value of each kind, checks the exact text, then reads it back into fields that start
// out different, so a read that did nothing would be noticed.
TEST(ParameterRecords, WriterReadsBack) {
    // B is 4 and not 1, so writing the position of the enumerator in place of its value would
    // show.
    enum class Kind { A = 0, B = 4 };
    const std::string json = ParameterWriter()
                                 .Write("myValue", -15)
                                 .Write("speed", 2.5f)
                                 .Write("canMove", true)
                                 .Write("label", "门")
                                 .Write("kind", Kind::B)
                                 .Write("offset", glm::vec3(1, 2, 3))
                                 .Write("values", std::vector<int32_t>{3, 4})
                                 .ToJson();
    // The exact text fixes several rules: keys stay in the order of the Write calls, an enum is
    // written as its number, whole floats keep their .0, and text beyond ASCII is written as it is
    // and not escaped.
    EXPECT_EQ(
        json,
        R"({"myValue":-15,"speed":2.5,"canMove":true,"label":"门","kind":4,"offset":{"x":1.0,"y":2.0,"z":3.0},"values":[3,4]})");
    int32_t value = 0;
    float speed = 0;
    bool canMove = false;
    std::string label;
    Kind kind = Kind::A;
    glm::vec3 offset(0);
    std::vector<int32_t> values;
    ParameterReader r(json);
    r.Read("myValue", value)
        .Read("speed", speed)
        .Read("canMove", canMove)
        .Read("label", label)
        .Read("kind", kind);
    r.Read("offset", offset).Read("values", values);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(value, -15);
    EXPECT_FLOAT_EQ(speed, 2.5f);
    EXPECT_TRUE(canMove);
    EXPECT_EQ(label, "门");
    EXPECT_EQ(kind, Kind::B);
    EXPECT_EQ(offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(values, (std::vector<int32_t>{3, 4}));
}

}  // namespace
