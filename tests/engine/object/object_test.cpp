// Lifecycle, first-frame order, destruction, activation, refs, routines and scene loads, on a
// headless runtime stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// Records every engine call it receives, prefixed with its label.
class Probe : public Component {
public:
    explicit Probe(std::string label, int order = 0) : label_(std::move(label)), order_(order) {}
    void Awake() override { g_log.push_back(label_ + ":Awake"); }
    void OnEnable() override { g_log.push_back(label_ + ":OnEnable"); }
    void Start() override { g_log.push_back(label_ + ":Start"); }
    void Update() override {
        if (logUpdates) g_log.push_back(label_ + ":Update");
        ++updates;
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_log.push_back(label_ + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(label_ + ":OnDestroy"); }
    void OnApplicationQuit() override { g_log.push_back(label_ + ":Quit"); }
    int ExecutionOrder() const override { return order_; }

    bool logUpdates = false;
    int updates = 0;
    int fixedUpdates = 0;

private:
    std::string label_;
    int order_;
};

// No overrides: must never be ticked.
class Quiet : public Component {};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Frame(1.0f / 60);
    }
    Runtime rt;
};

}  // namespace

TEST_F(ObjectTest, LifecycleOrderOfOneComponent) {
    auto* go = CreateGameObject("a");
    auto* p = go->AddComponent<Probe>("a");
    p->logUpdates = true;
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
    g_log.clear();
    Destroy(go);
    EXPECT_TRUE(g_log.empty()) << "Destroy waits for the end of the frame";
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ObjectTest, BuildDefersAwakeUntilEveryFieldIsSet) {
    rt.scene().BeginBuild();
    auto* a = CreateGameObject("a")->AddComponent<Probe>("a");
    auto* b = CreateGameObject("b")->AddComponent<Probe>("b");
    EXPECT_TRUE(g_log.empty());
    rt.scene().EndBuild();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    (void)a;
    (void)b;
}

TEST_F(ObjectTest, FirstFramesFollowExecutionOrderThenCreation) {
    rt.scene().BeginBuild();
    CreateGameObject("player")->AddComponent<Probe>("player", 0);
    CreateGameObject("ui")->AddComponent<Probe>("ui", -80);
    CreateGameObject("data")->AddComponent<Probe>("data", -100);
    CreateGameObject("level")->AddComponent<Probe>("level", -90);
    CreateGameObject("other")->AddComponent<Probe>("other", 0);
    rt.scene().EndBuild();
    g_log.clear();
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"data:Start", "level:Start", "ui:Start", "player:Start",
                                               "other:Start"}));
}

TEST_F(ObjectTest, DeactivationDisablesAndReactivationDoesNotStartAgain) {
    auto* parent = CreateGameObject("parent");
    auto* child = CreateGameObject("child", parent->transform());
    auto* p = child->AddComponent<Probe>("c");
    Step();
    g_log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    int before = p->updates;
    Step(3);
    EXPECT_EQ(p->updates, before);
    parent->SetActive(true);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));
    EXPECT_EQ(p->updates, before + 1);
}

TEST_F(ObjectTest, InactiveObjectAwakesWhenFirstActivated) {
    auto* go = CreateGameObject("a");
    go->SetActive(false);
    go->AddComponent<Probe>("a");
    Step();
    EXPECT_TRUE(g_log.empty());
    go->SetActive(true);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start"}));
}

TEST_F(ObjectTest, DestroyImmediateAndRefsReadEmpty) {
    auto* parent = CreateGameObject("parent");
    auto* child = CreateGameObject("child", parent->transform());
    auto* p = child->AddComponent<Probe>("c");
    Ref<GameObject> parentRef(parent);
    Ref<Probe> probeRef(p);
    Ref<Transform> childTf(child->transform());
    Step();
    g_log.clear();
    DestroyImmediate(parent);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childTf);
    EXPECT_EQ(rt.scene().objectCount(), 0u);
    Step();  // nothing dangling left in the walk
}

TEST_F(ObjectTest, ComponentsWithoutUpdateAreNotTicked) {
    auto* go = CreateGameObject("a");
    go->AddComponent<Quiet>();
    auto* p = go->AddComponent<Probe>("a");
    Step(5);
    EXPECT_EQ(p->updates, 5);
    // 5/60 s hold four 0.02 s steps; the first falls in frame 2, after this component's Start.
    EXPECT_EQ(p->fixedUpdates, 4);
}

TEST_F(ObjectTest, DestroyDuringWalkSkipsTheRest) {
    // A component that destroys another at once during Update: the other's Update must not run.
    struct Killer : Component {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) DestroyImmediate(victim);
            victim = nullptr;
        }
    };
    auto* k = CreateGameObject("k")->AddComponent<Killer>();
    auto* v = CreateGameObject("v");
    auto* p = v->AddComponent<Probe>("v");
    Step();
    int before = p->updates;
    k->victim = v;
    Step();
    EXPECT_EQ(before, 1);
    Step();
}

TEST_F(ObjectTest, BatchDestroyTakesChildrenFromTheirParentAndSurvivesNestedDestroys) {
    // One child's OnDestroy destroys a sibling outside the batch and its own grandchild at once;
    // the batch still ends with the kept children in order and nothing dangling.
    struct Chain : Component {
        GameObject* also = nullptr;
        GameObject* inner = nullptr;
        void OnDestroy() override {
            DestroyImmediate(also);
            DestroyImmediate(inner);
        }
    };
    auto* container = CreateGameObject("container");
    std::vector<GameObject*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(CreateGameObject("c" + std::to_string(i), container->transform()));
        CreateGameObject("g" + std::to_string(i), children.back()->transform())->AddComponent<Probe>("g" + std::to_string(i));
    }
    auto* chain = children[1]->AddComponent<Chain>();
    chain->also = children[4];
    chain->inner = children[1]->transform()->GetChild(0)->gameObject();
    Ref<GameObject> kept(children[2]);
    Step();
    g_log.clear();
    rt.scene().DestroyImmediate(std::vector<GameObject*>{children[0], children[1], nullptr, children[3]});
    ASSERT_EQ(container->transform()->childCount(), 2u);
    EXPECT_EQ(container->transform()->GetChild(0)->gameObject()->name(), "c2");
    EXPECT_EQ(container->transform()->GetChild(1)->gameObject()->name(), "c5");
    EXPECT_TRUE(kept);
    EXPECT_EQ(rt.scene().objectCount(), 1u + 2u * 2u);
    for (const char* gone : {"g0", "g1", "g3", "g4"})
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), std::string(gone) + ":OnDestroy"), g_log.end()) << gone;
    Step();
    DestroyImmediate(container);
    EXPECT_EQ(rt.scene().objectCount(), 0u);
    Step();
}

TEST_F(ObjectTest, SceneReloadKeepsPersistentObjects) {
    int builds = 0;
    rt.scene().RegisterScene(1, [&](Scene& s) {
        ++builds;
        s.CreateGameObject("level")->AddComponent<Probe>("level");
    });
    rt.scene().LoadSceneNow(1);
    auto* keeper = CreateGameObject("keeper");
    keeper->AddComponent<Probe>("keeper");
    DontDestroyOnLoad(keeper);
    Step();
    g_log.clear();
    rt.scene().LoadScene(1);
    EXPECT_EQ(builds, 1);
    Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"level:OnDisable", "level:OnDestroy", "level:Awake",
                                               "level:OnEnable"}));
    EXPECT_NE(rt.scene().Find("keeper"), nullptr);
    EXPECT_EQ(rt.scene().loadCount(), 2);
}

TEST_F(ObjectTest, QuitReachesEveryComponent) {
    CreateGameObject("a")->AddComponent<Probe>("a");
    auto* b = CreateGameObject("b");
    b->AddComponent<Probe>("b");
    b->SetActive(false);
    g_log.clear();
    rt.Quit();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:Quit", "b:Quit"}));
}

TEST_F(ObjectTest, TransformHierarchyAndWorldPlacement) {
    auto* a = CreateGameObject("a");
    auto* b = CreateGameObject("b", a->transform());
    a->transform()->SetLocalPosition({1, 0, 0});
    a->transform()->SetLocalEulerAngles({0, 90, 0});
    b->transform()->SetLocalPosition({0, 0, 1});
    Vec3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Re-parenting keeps the world placement.
    b->transform()->SetParent(nullptr);
    EXPECT_NEAR(b->transform()->localPosition().x, 2, 1e-5);
    Vec3 e = b->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    EXPECT_EQ(a->transform()->Find("b"), nullptr);
}

TEST(EulerTest, RoundTripsAndFollowsZxyOrder) {
    const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 170, 250}};
    for (const Vec3& c : cases) {
        Vec3 back = QuatToEuler(EulerToQuat(c));
        Quat q1 = EulerToQuat(c), q2 = EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4) << c.x << " " << c.y << " " << c.z;
    }
    // Yaw 90 turns forward (+z) to +x.
    Vec3 f = EulerToQuat({0, 90, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
}

TEST_F(ObjectTest, TemplatesBuildFreshInstancesWithDeferredAwake) {
    Resources::RegisterTemplate("Thing", [](Scene& s, Transform* parent) {
        auto* go = s.CreateGameObject("Thing", parent);
        go->AddComponent<Probe>("thing");
        g_log.push_back("built");
        return go;
    });
    auto* root = CreateGameObject("root");
    GameObject* a = Resources::Instantiate("Thing", root->transform());
    GameObject* b = Resources::Instantiate("Thing", {1, 2, 3}, Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->parent(), root->transform());
    EXPECT_EQ(b->transform()->position(), Vec3(1, 2, 3));
    EXPECT_EQ(g_log[0], "built");
    EXPECT_EQ(g_log[1], "thing:Awake");
    EXPECT_EQ(Resources::Instantiate("Nope"), nullptr);
    Resources::Clear();
}

TEST_F(ObjectTest, TypeAttachCountsAndRenamesTellACacheItIsStale) {
    Scene& scene = rt.scene();
    const uint64_t probes = scene.AttachedOfType<Probe>();
    const uint64_t renames = scene.renames();
    auto* a = CreateGameObject("a");
    a->AddComponent<Quiet>();
    EXPECT_EQ(scene.AttachedOfType<Probe>(), probes);  // another type leaves it alone
    auto* p = a->AddComponent<Probe>("p");
    EXPECT_EQ(scene.AttachedOfType<Probe>(), probes + 1);
    // One destroyed and another made in its place: the count still moves, so a cache that saw
    // the first is not taken for current.
    scene.DestroyImmediate(p);
    a->AddComponent<Probe>("q");
    EXPECT_EQ(scene.AttachedOfType<Probe>(), probes + 2);
    a->SetName("b");
    EXPECT_EQ(scene.renames(), renames + 1);
    EXPECT_EQ(a->name(), "b");
}

namespace {

// What a tag lookup must find: a pass over every object of the scene, in its order.
std::vector<GameObject*> ScanForTag(const Scene& scene, std::string_view tag, bool includeInactive) {
    std::vector<GameObject*> found;
    for (const auto& o : scene.objects()) {
        if (!o->isDestroyed() && (includeInactive || o->activeInHierarchy()) && o->CompareTag(tag))
            found.push_back(o.get());
    }
    return found;
}

std::vector<GameObject*> WithTag(const Scene& scene, std::string_view tag, bool includeInactive = false) {
    std::vector<GameObject*> found;
    scene.FindObjectsWithTag(tag, found, includeInactive);
    return found;
}

}  // namespace

TEST_F(ObjectTest, TagListsFollowRetagsActivationAndDestruction) {
    Scene& scene = rt.scene();
    auto* a = CreateGameObject("a");
    auto* b = CreateGameObject("b");
    auto* c = CreateGameObject("c");
    auto* d = CreateGameObject("d");
    for (GameObject* o : {a, b, c}) o->SetTag("Enemy");
    d->SetTag("Money");
    b->SetTag("Money");  // leaves the enemies, joins the money in the scene's order
    b->SetTag("Money");  // the same tag again changes nothing
    EXPECT_EQ(WithTag(scene, "Enemy"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(WithTag(scene, "Money"), (std::vector<GameObject*>{b, d}));
    EXPECT_TRUE(WithTag(scene, "Nothing").empty());
    EXPECT_EQ(scene.FindWithTag("Money"), b);

    // Inactive, by its own switch or its parent's: found only when asked.
    auto* child = CreateGameObject("child", d->transform());
    child->SetTag("Enemy");
    c->SetActive(false);
    d->SetActive(false);
    EXPECT_EQ(WithTag(scene, "Enemy"), (std::vector<GameObject*>{a}));
    EXPECT_EQ(WithTag(scene, "Enemy", true), (std::vector<GameObject*>{a, c, child}));
    EXPECT_EQ(GameObject::FindWithTag("Money"), b);

    // Marked for the end of the frame: gone from lookups at once, and from the list once freed.
    scene.Destroy(a);
    EXPECT_EQ(WithTag(scene, "Enemy", true), (std::vector<GameObject*>{c, child}));
    Step();
    EXPECT_EQ(WithTag(scene, "Enemy", true), ScanForTag(scene, "Enemy", true));
    // A parent destroyed takes its tagged child out of its list too.
    scene.DestroyImmediate(d);
    EXPECT_EQ(WithTag(scene, "Enemy", true), (std::vector<GameObject*>{c}));
    EXPECT_EQ(WithTag(scene, "Money", true), (std::vector<GameObject*>{b}));
}

TEST_F(ObjectTest, TagListsSurviveDestroysWhileIteratingAndObjectsThatLastNoFrame) {
    Scene& scene = rt.scene();
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(CreateGameObject("e" + std::to_string(i)));
        made.back()->SetTag("Enemy");
    }
    // Destroying what a lookup returned, one by one, as a caller walks it: each removal moves
    // another member within the list, and the lookups between must stay exact.
    for (GameObject* o : WithTag(scene, "Enemy")) {
        scene.DestroyImmediate(o);
        EXPECT_EQ(WithTag(scene, "Enemy", true), ScanForTag(scene, "Enemy", true));
    }
    EXPECT_TRUE(WithTag(scene, "Enemy", true).empty());

    // Made, tagged and destroyed within one frame, by either door.
    auto* brief = CreateGameObject("brief");
    brief->SetTag("Enemy");
    scene.Destroy(brief);
    auto* gone = CreateGameObject("gone");
    gone->SetTag("Enemy");
    scene.DestroyImmediate(gone);
    EXPECT_EQ(scene.FindWithTag("Enemy", true), nullptr);
    auto* stays = CreateGameObject("stays");
    stays->SetTag("Enemy");
    Step();
    EXPECT_EQ(WithTag(scene, "Enemy", true), (std::vector<GameObject*>{stays}));
}

TEST_F(ObjectTest, TagListsAreRebuiltWithTheSceneAndKeepPersistentObjects) {
    Scene& scene = rt.scene();
    scene.RegisterScene(1, [](Scene& s) {
        for (const char* name : {"coin0", "coin1"}) s.CreateGameObject(name)->SetTag("Money");
    });
    scene.LoadSceneNow(1);
    auto* keeper = CreateGameObject("keeper");
    keeper->SetTag("Money");
    DontDestroyOnLoad(keeper);
    const std::vector<GameObject*> first = WithTag(scene, "Money");
    ASSERT_EQ(first.size(), 3u);
    scene.LoadScene(1);
    Step();
    const std::vector<GameObject*> second = WithTag(scene, "Money");
    EXPECT_EQ(second, ScanForTag(scene, "Money", false));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NE(std::find(second.begin(), second.end(), keeper), second.end());
    for (GameObject* o : second) EXPECT_TRUE(o == keeper || o->name().starts_with("coin"));
}

// Any mix of creations, retags, activations and destroys, frame after frame: the lists answer as
// a pass over every object would.
TEST_F(ObjectTest, TagListsAgreeWithAScanThroughAnyMixOfChanges) {
    Scene& scene = rt.scene();
    const std::string_view tags[] = {"Untagged", "Enemy", "Money", "Wall"};
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Ref<GameObject>> pool;
    for (int op = 0; op < 1500; ++op) {
        GameObject* pick = pool.empty() ? nullptr : pool[next(static_cast<uint32_t>(pool.size()))].Get();
        switch (next(7)) {
            case 0:
            case 1: {
                GameObject* parent = pick && next(2) == 0 ? pick : nullptr;
                GameObject* o = scene.CreateGameObject("o", parent ? parent->transform() : nullptr);
                o->SetTag(tags[next(4)]);
                pool.emplace_back(o);
                break;
            }
            case 2:
                if (pick) pick->SetTag(tags[next(4)]);
                break;
            case 3:
                if (pick) pick->SetActive(next(2) == 0);
                break;
            case 4:
                if (pick) scene.Destroy(pick);
                break;
            case 5:
                if (pick && next(3) == 0) scene.DestroyImmediate(pick);
                break;
            case 6:
                Step();
                break;
        }
        for (std::string_view tag : tags) {
            for (bool inactive : {false, true}) {
                ASSERT_EQ(WithTag(scene, tag, inactive), ScanForTag(scene, tag, inactive)) << "op " << op;
            }
        }
    }
}

// A cache of plain pointers trusts them while the scene's frees have not moved: every way an
// object or a component is freed must move it, and nothing short of freeing may.
TEST_F(ObjectTest, FreesMoveWheneverAnObjectOrAComponentIsFreed) {
    Scene& scene = rt.scene();
    scene.RegisterScene(1, [](Scene& s) { s.CreateGameObject("level"); });
    scene.LoadSceneNow(1);
    auto* a = CreateGameObject("a");
    auto* child = CreateGameObject("child", a->transform());
    Probe* p = a->AddComponent<Probe>("p");
    uint64_t seen = scene.frees();
    auto moved = [&] {
        const bool m = scene.frees() != seen;
        seen = scene.frees();
        return m;
    };
    a->SetActive(false);
    a->SetTag("Enemy");
    scene.Destroy(child);  // marked only: still allocated until the frame ends
    EXPECT_FALSE(moved());
    Step();
    EXPECT_TRUE(moved());
    scene.Destroy(p);
    EXPECT_FALSE(moved());
    Step();
    EXPECT_TRUE(moved());
    scene.DestroyImmediate(a->AddComponent<Quiet>());
    EXPECT_TRUE(moved());
    scene.DestroyImmediate(a);
    EXPECT_TRUE(moved());
    scene.LoadSceneNow(1);  // the level's objects go with the load
    EXPECT_TRUE(moved());
    Step();
    EXPECT_FALSE(moved());
}

// A cache of a few objects' activity trusts its list while the watched count has not moved: a
// switch of a watched object, by its own hand or its parent's, must move it; the switches of the
// objects nobody watches (pooled bullets) must not.
TEST_F(ObjectTest, WatchedActivationsCountWatchedObjectsOnly) {
    Scene& scene = rt.scene();
    scene.RegisterScene(1, [](Scene& s) { s.CreateGameObject("level"); });
    scene.LoadSceneNow(1);
    auto* stage = CreateGameObject("stage");
    auto* piece = CreateGameObject("piece", stage->transform());
    auto* bullet = CreateGameObject("bullet");
    scene.WatchActivation(piece);
    uint64_t seen = scene.watchedActivations();
    auto moved = [&] {
        const bool m = scene.watchedActivations() != seen;
        seen = scene.watchedActivations();
        return m;
    };
    const uint64_t allBefore = scene.activations();
    bullet->SetActive(false);
    bullet->SetActive(true);
    EXPECT_FALSE(moved());
    EXPECT_GT(scene.activations(), allBefore);

    stage->SetActive(false);  // through its parent
    EXPECT_TRUE(moved());
    piece->SetActive(false);  // already off in the hierarchy: nothing switched
    EXPECT_FALSE(moved());
    piece->SetActive(true);
    stage->SetActive(true);
    EXPECT_TRUE(moved());
    stage->SetTag("Finish");  // a retag is no switch, and the watch stays
    piece->SetTag("Money");
    EXPECT_FALSE(moved());
    auto* hidden = CreateGameObject("hidden");
    hidden->SetActive(false);
    piece->transform()->SetParent(hidden->transform());  // put under an inactive parent
    EXPECT_TRUE(moved());

    // Watched, then gone within the frame by either door: nothing is left to count.
    auto* brief = CreateGameObject("brief");
    scene.WatchActivation(brief);
    scene.Destroy(brief);
    auto* gone = CreateGameObject("gone");
    scene.WatchActivation(gone);
    scene.DestroyImmediate(gone);
    Step();
    moved();
    bullet->SetActive(false);
    EXPECT_FALSE(moved());

    // A reload: the level's new objects are nobody's, a watched object kept across it still counts
    // and the count never falls.
    auto* keeper = CreateGameObject("keeper");
    scene.WatchActivation(keeper);
    DontDestroyOnLoad(keeper);
    scene.LoadScene(1);
    Step();
    EXPECT_GE(scene.watchedActivations(), seen);
    moved();
    scene.Find("level")->SetActive(false);
    EXPECT_FALSE(moved());
    keeper->SetActive(false);
    EXPECT_TRUE(moved());
}

// Any mix of creations, watches, switches, moves between parents and destroys: whenever a watched
// object still there is on where it was off (or the other way round), the count has moved, and a
// step that switched none of them leaves it where it was.
TEST_F(ObjectTest, WatchedActivationsFollowAnyMixOfChanges) {
    Scene& scene = rt.scene();
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Ref<GameObject>> pool;
    std::vector<Ref<GameObject>> watched;
    for (int op = 0; op < 1500; ++op) {
        std::vector<std::pair<GameObject*, bool>> before;
        for (const Ref<GameObject>& r : watched) {
            if (GameObject* o = r.Get()) before.emplace_back(o, o->activeInHierarchy());
        }
        const uint64_t count = scene.watchedActivations();
        GameObject* pick = pool.empty() ? nullptr : pool[next(static_cast<uint32_t>(pool.size()))].Get();
        bool destroys = false;
        switch (next(8)) {
            case 0:
            case 1: {
                GameObject* parent = pick && next(2) == 0 ? pick : nullptr;
                GameObject* o = scene.CreateGameObject("o", parent ? parent->transform() : nullptr);
                pool.emplace_back(o);
                if (next(2) == 0) {
                    scene.WatchActivation(o);
                    watched.emplace_back(o);
                }
                break;
            }
            case 2:
            case 3:
                if (pick) pick->SetActive(next(2) == 0);
                break;
            case 4: {
                GameObject* to = pool.empty() ? nullptr : pool[next(static_cast<uint32_t>(pool.size()))].Get();
                // Never under itself or one of its own children.
                bool own = false;
                for (Transform* t = to ? to->transform() : nullptr; t; t = t->parent())
                    own |= pick && t == pick->transform();
                if (pick && !own) pick->transform()->SetParent(to ? to->transform() : nullptr);
                break;
            }
            case 5:
                if (pick) scene.Destroy(pick);
                destroys = true;
                break;
            case 6:
                if (pick && next(3) == 0) scene.DestroyImmediate(pick);
                destroys = true;
                break;
            case 7:
                Step();
                destroys = true;
                break;
        }
        bool switched = false;
        for (const auto& [o, was] : before) {
            bool alive = false;
            for (const Ref<GameObject>& r : watched) alive |= r.Get() == o;
            if (alive && o->activeInHierarchy() != was) switched = true;
        }
        if (switched) {
            ASSERT_NE(scene.watchedActivations(), count) << "op " << op;
        } else if (!destroys) {
            ASSERT_EQ(scene.watchedActivations(), count) << "op " << op;
        }
    }
}
