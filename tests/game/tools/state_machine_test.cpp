// The state-machine toolkit: ChangeState / RevertState rules, forwarding of the engine's calls,
// StateName, the death state (animation and ragdoll forms) and the tutorial scaffold.
#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/tools/states/death.h"
#include "game/tools/states/state_machine.h"
#include "game/tools/states/tutorial_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using Halvex::Tools::States::State;
using Halvex::Tools::States::StateMachine;

class StateTest : public dd_test::GameFixture {};

// The shared record of every state call, in order, across all the states of a test. It outlives a
// test, so each test that reads it clears it first, and again before each step whose calls it
// wants to see alone.
std::vector<std::string> g_calls;

// Writes each call it receives to g_calls as its tag and the step, for example "walk.start". The
// tag tells apart several states of this one type.
class Walk : public State {
public:
    explicit Walk(std::string tag = "walk") : tag(std::move(tag)) {}
    std::string tag;
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override { g_calls.push_back(tag + ".update"); }
    void OnStop() override { g_calls.push_back(tag + ".stop"); }
    void OnFixedUpdate() override { g_calls.push_back(tag + ".fixed"); }
    void OnTriggerEnter(engine::Collider*) override { g_calls.push_back(tag + ".trigger"); }
    void OnCollisionExit(const engine::Collision&) override { g_calls.push_back(tag + ".collisionExit"); }
    void OnPointerClick(const engine::PointerEvent&) override { g_calls.push_back(tag + ".click"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

namespace deep::inside {
// Behaves as Walk under another tag. It sits in a nested namespace so that StateName has a
// qualified name to shorten.
class Run : public Walk {
public:
    Run() : Walk("run") {}
};
}  // namespace deep::inside

class Machine : public StateMachine {};

// Goes through the changes in turn: none to walk, walk to itself, walk to run, and run to none.
// The old state is stopped before the new one starts, and the state left behind becomes
// previousState.
TEST_F(StateTest, ChangeStateRules) {
    g_calls.clear();
    auto* m = scene().CreateGameObject("m")->AddComponent<Machine>();
    auto walk = std::make_shared<Walk>();
    auto run = std::make_shared<deep::inside::Run>();
    EXPECT_EQ(m->StateName(), "");

    m->ChangeState(walk);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.start"}));
    EXPECT_EQ(m->previousState, nullptr);
    g_calls.clear();
    m->ChangeState(walk);
    EXPECT_TRUE(g_calls.empty()) << "the current state again: no stop, no start";

    m->ChangeState(run);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.stop", "run.start"}));
    EXPECT_EQ(m->previousState, walk);
    EXPECT_EQ(m->StateName(), "Run") << "no namespace";

    g_calls.clear();
    // Null is a valid target: the current state is stopped and nothing starts. run is remembered
    // as the previous state, so it could still be reverted to.
    m->ChangeState(nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"run.stop"}));
    EXPECT_EQ(m->currentState, nullptr);
    EXPECT_EQ(m->previousState, run);
    EXPECT_EQ(m->StateName(), "");
}

// A revert stops the current state and starts previousState, or leaves no state if there is none.
// Unlike ChangeState, it does not pass over a target that is already current.
TEST_F(StateTest, RevertRules) {
    g_calls.clear();
    auto* m = scene().CreateGameObject("m")->AddComponent<Machine>();
    auto walk = std::make_shared<Walk>();
    m->ChangeState(walk);
    g_calls.clear();
    m->RevertState();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.stop"})) << "no previous state: none is left";
    EXPECT_EQ(m->currentState, nullptr);

    auto run = std::make_shared<deep::inside::Run>();
    m->ChangeState(walk);
    m->ChangeState(run);
    g_calls.clear();
    // With run current and walk previous, the first revert stops run and starts walk.
    // previousState is still walk, so the second one stops walk and starts it again, which gives
    // the four calls below.
    m->RevertState();
    m->RevertState();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"run.stop", "walk.start", "walk.stop", "walk.start"}))
        << "previousState is not updated by a revert";
    EXPECT_EQ(m->currentState, walk);
    EXPECT_EQ(m->previousState, walk);
}

// A state that switches its machine from inside its own stop step.
class Redirect : public Walk {
public:
    Redirect(StateMachine* m, std::shared_ptr<State> to)
        : Walk("redirect"), machine(m), target(std::move(to)) {}
    StateMachine* machine;
    std::shared_ptr<State> target;
    void OnStop() override {
        Walk::OnStop();
        if (target) {
            // The target is moved out before the nested ChangeState, because this state may still
            // be the current one and be stopped again. The second OnStop then finds target empty
            // and ends there; without that the two would call each other without end.
            auto t = std::move(target);
            machine->ChangeState(t);
        }
    }
};

TEST_F(StateTest, PreviousStateIsReadAfterTheStopStep) {
    g_calls.clear();
    auto* m = scene().CreateGameObject("m")->AddComponent<Machine>();
    auto detour = std::make_shared<Walk>("detour");
    auto redirect = std::make_shared<Redirect>(m, detour);
    m->ChangeState(redirect);
    auto final = std::make_shared<Walk>("final");
    // Stopping redirect switches the machine to detour before this call goes on. Since the
    // previous state is read only then, it is detour and not redirect, and final still ends up
    // current.
    m->ChangeState(final);
    EXPECT_EQ(m->previousState, detour);
    EXPECT_EQ(m->currentState, final);
}

// Checks that the machine passes the engine's calls on to whichever state is current, and that
// having no state is no error.
TEST_F(StateTest, ForwardsEngineCallsToTheCurrentState) {
    g_calls.clear();
    auto* m = scene().CreateGameObject("m")->AddComponent<Machine>();
    Step();  // no state: nothing to forward
    EXPECT_TRUE(g_calls.empty());
    m->ChangeState(std::make_shared<Walk>());
    g_calls.clear();
    // A frame of this length gives one fixed step and one update, with the fixed step first.
    rt->Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.fixed", "walk.update"}));
    g_calls.clear();
    // The null collider is passed on untouched; Walk does not look at it. In the next call the
    // argument 2 selects the exit phase of a collision, as the expected "walk.collisionExit"
    // shows.
    engine::Scene::SendTriggerEnter(m->gameObject(), nullptr);
    engine::Scene::SendCollision(m->gameObject(), engine::Collision{}, 2);
    m->OnPointerClick(engine::PointerEvent{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.trigger", "walk.collisionExit", "walk.click"}));
}

// Disabling gives the state its stop call but leaves it current, and enabling only lets updates
// flow again. A state that undoes its setup in OnStop therefore does not get it back this way.
TEST_F(StateTest, DisablingStopsButKeepsTheState) {
    g_calls.clear();
    auto* m = scene().CreateGameObject("m")->AddComponent<Machine>();
    auto walk = std::make_shared<Walk>();
    m->ChangeState(walk);
    Step();
    g_calls.clear();
    m->SetEnabled(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.stop"}));
    EXPECT_EQ(m->currentState, walk);
    Step(3);
    EXPECT_EQ(g_calls.size(), 1u) << "no updates while disabled";
    m->SetEnabled(true);
    Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "walk.start"), 0) << "no second start";
    EXPECT_EQ(g_calls.back(), "walk.update");
    g_calls.clear();
    // Destroyed at once, so the calls can be read on the next line. The state gets its stop before
    // its destroy.
    engine::DestroyImmediate(m->gameObject());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"walk.stop", "walk.destroy"}));
}

// The template case needs the arguments cut off before the last "::" is looked for. They contain
// "::" themselves, so the other order would give "PlayerMovementController>" and not "Death".
TEST(StateNames, BareTypeName) {
    using Halvex::Tools::States::BareTypeName;
    EXPECT_EQ(BareTypeName("Halvex::Tools::States::Tutorial_Walk"), "Tutorial_Walk");
    EXPECT_EQ(BareTypeName("Halvex::Tools::States::Death<Halvex::Tools::Player::PlayerMovementController>"),
              "Death");
    EXPECT_EQ(BareTypeName("Plain"), "Plain");
}

// ---- Death over a fake movement component ----

class FakeAnimator : public engine::Component {
public:
    // Trigger names in the order they were fired, so a test can check both which ones came and
    // that there were no others.
    std::vector<std::string> triggers;
    void SetTrigger(std::string_view name) { triggers.emplace_back(name); }
};
// Stands in for a physics body by remembering the kinematic flag alone. It is a component so that
// the death state can find the ones under the ragdoll.
class FakeBody : public engine::Component {
public:
    bool kinematic = false;
    void SetIsKinematic(bool on) { kinematic = on; }
};
// Needs no members: the tests look only at the enabled flag that every component has.
class FakeCollider : public engine::Component {};

// Offers the members that the death state uses through its template parameter. They are bound by
// name, so the spelling moveWithPhsyics has to match the one used there.
class FakeMover : public StateMachine {
public:
    bool dieWithRagdoll = false;
    bool moveWithPhsyics = true;
    engine::Ref<FakeAnimator> animator;
    engine::Ref<engine::GameObject> ragdoll;
    FakeCollider* playerCollider = nullptr;
    engine::Ref<FakeBody> rb;
};

using Death = Halvex::Tools::States::Death<FakeMover>;

// The engine's own animator, collider and body fit the death state: every member is built here.
class EngineMover : public StateMachine {
public:
    bool dieWithRagdoll = true;
    bool moveWithPhsyics = true;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> ragdoll;
    engine::Ref<engine::Collider> playerCollider;
    engine::Ref<engine::Rigidbody> rb;
};

// Pointers into the scene for the tests to check; nothing here owns the objects. ragdollBodies
// holds the body of the ragdoll's root first, then that of its arm.
struct Figure {
    FakeMover* mover;
    engine::GameObject* figure;
    engine::GameObject* ragdoll;
    std::vector<FakeBody*> ragdollBodies;
};

// A figure with an arm under it, and a ragdoll that mirrors it.
Figure MakeFigure(engine::Scene& scene, bool ragdollForm) {
    Figure f;
    engine::GameObject* root = scene.CreateGameObject("Player");
    f.mover = root->AddComponent<FakeMover>();
    f.mover->dieWithRagdoll = ragdollForm;
    f.mover->playerCollider = root->AddComponent<FakeCollider>();
    f.mover->rb = root->AddComponent<FakeBody>();
    f.figure = scene.CreateGameObject("Figure", root->transform());
    f.mover->animator = f.figure->AddComponent<FakeAnimator>();
    engine::GameObject* arm = scene.CreateGameObject("Arm", f.figure->transform());
    arm->transform()->SetLocalPosition({1, 2, 0});
    arm->transform()->SetLocalEulerAngles({0, 0, 45});
    // Moved after the arm is attached, so the arm goes along and ends at (1, 2, 10) in the world.
    // The ragdoll keeps its default pose and so starts out different from the figure.
    f.figure->transform()->SetPosition({0, 0, 10});
    f.ragdoll = scene.CreateGameObject("Ragdoll", root->transform());
    f.ragdollBodies.push_back(f.ragdoll->AddComponent<FakeBody>());
    // The name differs from "Arm", so the two limbs correspond by their place in the hierarchy and
    // not by name.
    engine::GameObject* ragArm = scene.CreateGameObject("RagArm", f.ragdoll->transform());
    f.ragdollBodies.push_back(ragArm->AddComponent<FakeBody>());
    f.ragdoll->SetActive(false);
    f.mover->ragdoll = f.ragdoll;
    return f;
}

// Without the ragdoll form, entering fires Die and leaving fires Recover. The collider, the figure
// and the ragdoll are left as they were.
TEST_F(StateTest, DeathByAnimationOnlyFiresTriggers) {
    Figure f = MakeFigure(scene(), false);
    auto death = std::make_shared<Death>(f.mover);
    f.mover->ChangeState(death);
    EXPECT_EQ(f.mover->StateName(), "Death");
    EXPECT_EQ(f.mover->animator->triggers, (std::vector<std::string>{"Die"}));
    EXPECT_TRUE(f.mover->playerCollider->enabled());
    EXPECT_FALSE(f.ragdoll->activeSelf());
    f.mover->ChangeState(nullptr);
    EXPECT_EQ(f.mover->animator->triggers, (std::vector<std::string>{"Die", "Recover"}));
    EXPECT_TRUE(f.figure->activeSelf());
}

// Follows the ragdoll form through making the state, entering it and leaving it, where each change
// made on entry has to be undone.
TEST_F(StateTest, DeathByRagdollTakesThePoseAndFalls) {
    Figure f = MakeFigure(scene(), true);
    auto death = std::make_shared<Death>(f.mover);
    // Making the state is enough to hold the bodies, even though the ragdoll is still inactive and
    // the state has not been entered. The mover's own body is not touched until then.
    for (FakeBody* b : f.ragdollBodies) EXPECT_TRUE(b->kinematic) << "held from the moment the state is made";
    EXPECT_FALSE(f.mover->rb->kinematic);

    f.mover->ChangeState(death);
    EXPECT_TRUE(f.mover->animator->triggers.empty());
    EXPECT_FALSE(f.mover->playerCollider->enabled());
    EXPECT_TRUE(f.mover->rb->kinematic);
    EXPECT_TRUE(f.ragdoll->activeSelf());
    EXPECT_FALSE(f.figure->activeSelf());
    // On entry the roles swap: the mover's body is held and the ragdoll's bodies are released, so
    // that they fall from the pose just copied.
    for (FakeBody* b : f.ragdollBodies) EXPECT_FALSE(b->kinematic);
    engine::Transform* arm = f.figure->transform()->GetChild(0);
    engine::Transform* ragArm = f.ragdoll->transform()->GetChild(0);
    EXPECT_NEAR(glm::distance(ragArm->position(), arm->position()), 0, 1e-5);
    EXPECT_NEAR(glm::distance(f.ragdoll->transform()->position(), glm::vec3(0, 0, 10)), 0, 1e-5);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(ragArm->rotation(), arm->rotation())), 1, 1e-5);

    f.mover->ChangeState(nullptr);
    EXPECT_TRUE(f.mover->playerCollider->enabled());
    EXPECT_FALSE(f.mover->rb->kinematic);
    EXPECT_FALSE(f.ragdoll->activeSelf());
    EXPECT_TRUE(f.figure->activeSelf());
    for (FakeBody* b : f.ragdollBodies) EXPECT_TRUE(b->kinematic);
}

// The mover's body is held only if it is moved by physics. The flag is cleared before the state is
// made, so the result holds even if the state reads it on construction.
TEST_F(StateTest, RagdollWithoutPhysicsMovementLeavesTheBodyAlone) {
    Figure f = MakeFigure(scene(), true);
    f.mover->moveWithPhsyics = false;
    f.mover->ChangeState(std::make_shared<Death>(f.mover));
    EXPECT_FALSE(f.mover->rb->kinematic);
}

// The manager creates its three states and enters walk only if TutorialFinished is not set in the
// store.
TEST_F(StateTest, TutorialStartsWalkingUnlessFinished) {
    auto* tutorial =
        scene().CreateGameObject("Tutorial")->AddComponent<Halvex::Tools::States::TutorialManager>();
    Step(3);
    ASSERT_TRUE(tutorial->walk && tutorial->run && tutorial->jump);
    EXPECT_EQ(tutorial->currentState, tutorial->walk);
    EXPECT_EQ(tutorial->StateName(), "Tutorial_Walk");
    EXPECT_EQ(tutorial->walk->tutorial, tutorial);
    // The fallback -1 comes back, so the key was never written, not even as 0.
    EXPECT_EQ(store().GetInt("TutorialFinished", -1), -1) << "nothing marks it finished";

    // Set before the second manager exists, so the flag is there when it starts. That manager
    // neither creates states nor enters one.
    store().SetInt("TutorialFinished", 1);
    auto* done =
        scene().CreateGameObject("Tutorial2")->AddComponent<Halvex::Tools::States::TutorialManager>();
    Step();
    EXPECT_FALSE(done->walk);
    EXPECT_EQ(done->currentState, nullptr);
}

}  // namespace

// Builds every member of the death state for the engine's own types, including those no test
// calls, so a mismatch in names or types stops the build. It stands outside the unnamed namespace
// because an explicit instantiation must be placed in a namespace that encloses the template.
template class Halvex::Tools::States::Death<EngineMover>;
