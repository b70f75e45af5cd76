// The track props' templates: each builds with the tag and volume its contacts are told apart by,
// the pipe and the U-tube carry their travel paths as point objects where the tube meshes run,
// and every in-game block fills through a material of its own.
#include "scene/templates/prop_templates.h"
#include "engine/render/components.h"
#include "scene/art/prop_art.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

class PropTemplatesTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
    }
    // The first object under `root` (or root itself) tagged `tag` with a volume.
    static engine::GameObject* Tagged(engine::GameObject* root, std::string_view tag) {
        if (root->tag() == tag && root->GetComponent<engine::Collider>()) return root;
        for (engine::Transform* c : root->transform()->children())
            if (engine::GameObject* found = Tagged(c->gameObject(), tag)) return found;
        return nullptr;
    }
};

TEST_F(PropTemplatesTest, EachKindBuildsWithTheTagAndTriggerItsContactsUse) {
    struct Case {
        const char* name;
        const char* tag;  // empty: the root's own volume (the component checks the player's tag)
    };
    const Case cases[] = {
        {"Mortar", "Mortar"},
        {"PositiveBomb", "PositiveBomb"},
        {"Pipe", "Pipe"},
        {"UTube", "UTube"},
        {"InGameBlock", "InGameBlock"},
        {"JumperPlatform", "JumperPlatform"},
        {"InGameJumper", "InGameJumper"},
        {"BonusBarrier", "BonusBarrier"},
        {"EnemyMux", "EnemyMux"},
        {"SmallEnemy", "SmallEnemyNumber"},
        {"Deadzone", "Deadzone"},
        {"ChestKey", "ChestKey"},
        {"CollectableShopItem", "CollectableShopItem"},
        {"Rail", "RailTrigger"},
    };
    for (const Case& c : cases) {
        engine::GameObject* root = Place(c.name, engine::Vec3(0));
        ASSERT_NE(root, nullptr) << c.name;
        engine::GameObject* o = *c.tag ? Tagged(root, c.tag) : root;
        ASSERT_NE(o, nullptr) << c.name << " has no volume tagged " << c.tag;
        auto* volume = o->GetComponent<engine::Collider>();
        ASSERT_NE(volume, nullptr) << c.name;
        EXPECT_TRUE(volume->isTrigger()) << c.name;
    }
}

TEST_F(PropTemplatesTest, PipeAndUTubePathsAreWhereTheirTubesRun) {
    struct Case {
        const char* name;
        const char* holder;
        const std::vector<glm::vec3>& path;
    };
    const Case cases[] = {{"Pipe", "PipePath", dd::art::PipePath()},
                          {"UTube", "TubePath", dd::art::UTubePath()}};
    for (const Case& c : cases) {
        engine::GameObject* root = Place(c.name, engine::Vec3(2, 0, 30));
        engine::Transform* holder = root->transform()->Find(c.holder);
        ASSERT_NE(holder, nullptr) << c.name;
        ASSERT_EQ(holder->childCount(), c.path.size()) << c.name;
        for (size_t i = 0; i < c.path.size(); ++i)
            EXPECT_EQ(holder->GetChild(i)->position(), c.path[i] + glm::vec3(2, 0, 30))
                << c.name << " point " << i;
    }
    // The U's mouth and outlet open where its path begins and ends.
    engine::GameObject* tube = Place("UTube", engine::Vec3(0));
    EXPECT_EQ(tube->transform()->Find("Hole")->localPosition(), dd::art::UTubePath().front());
    EXPECT_EQ(tube->transform()->Find("Outlet")->localPosition(), dd::art::UTubePath().back());
}

TEST_F(PropTemplatesTest, EveryBlockFillsThroughItsOwnMaterialStartingHalfFull) {
    engine::GameObject* a = Place("InGameBlock", engine::Vec3(0));
    engine::GameObject* b = Place("InGameBlock", engine::Vec3(2, 0, 0));
    auto* ra = a->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* rb = b->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_NE(ra->sharedMaterial(), rb->sharedMaterial());
    EXPECT_FLOAT_EQ(ra->sharedMaterial()->GetFloat("_FillRate"), 0.5f);
    ra->sharedMaterial()->SetFloat("_FillRate", 1.2f);
    EXPECT_FLOAT_EQ(rb->sharedMaterial()->GetFloat("_FillRate"), 0.5f);
    EXPECT_FLOAT_EQ(dd::art::Props().blockFill->GetFloat("_FillRate"), 0.5f)
        << "the shared default untouched";
    // It holds an enemy number to drop when it breaks.
    EXPECT_NE(a->transform()->Find("Number"), nullptr);
}

}  // namespace
}  // namespace dd_test
