// Colliders and rigid bodies on scene objects: trigger calls to every component of both objects,
// Transforms followed and written back, rigid bodies added and removed at run time, layers from
// the object, queries returning colliders, and the place of the physics step in the frame.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "engine/time/time.h"

namespace engine {
namespace {

std::vector<std::string> g_calls;

// Writes "<label> enter|exit <other object's name>" for every trigger call it gets (stays counted).
class Listener : public Component {
public:
    explicit Listener(std::string label) : label_(std::move(label)) {}
    void OnTriggerEnter(Collider* other) override { g_calls.push_back(label_ + " enter " + other->gameObject()->name()); }
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider* other) override { g_calls.push_back(label_ + " exit " + other->gameObject()->name()); }
    int stays = 0;

protected:
    std::string label_;
};

class Components : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        Physics::ResetWorld();
        Physics::ResetLayerSettings();
        Physics::SetGravity({0, -9.81f, 0});
    }
    void TearDown() override {
        runtime.reset();
        EXPECT_EQ(Physics::world().bodyCount(), 0u) << "every body goes with its scene";
        Physics::ResetWorld();
        Physics::ResetLayerSettings();
    }

    GameObject* Object(const std::string& name, glm::vec3 at, Transform* parent = nullptr) {
        GameObject* o = scene().CreateGameObject(name, parent);
        o->transform()->SetPosition(at);
        return o;
    }
    BoxCollider* AddBox(GameObject* o, glm::vec3 size, bool trigger) {
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    Rigidbody* AddKinematic(GameObject* o, glm::vec3 velocity) {
        auto* body = o->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetVelocity(velocity);
        return body;
    }
    void Simulate(int steps, float dt = 0.02f) {
        for (int i = 0; i < steps; ++i) Physics::Simulate(dt);
    }
    Scene& scene() { return runtime->scene(); }

    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
};

// A bullet as the game makes one: a small box trigger with a kinematic rigid body moved by its
// velocity, crossing a gate thinner than the distance it flies in one step.
TEST_F(Components, FastKinematicBulletTriggersEveryComponentOfBothObjectsOnce) {
    GameObject* gate = Object("Gate", {0, 0, 3});
    AddBox(gate, {2, 2, 0.1f}, true);
    gate->AddComponent<Listener>("gate1");
    gate->AddComponent<Listener>("gate2");
    GameObject* bullet = Object("Bullet", {0, 0, 0});
    AddBox(bullet, {0.2f, 0.2f, 0.05f}, true);
    Rigidbody* body = AddKinematic(bullet, {0, 0, 30});
    bullet->AddComponent<Listener>("bullet");
    Simulate(20);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gate1 enter Bullet", "gate2 enter Bullet", "bullet enter Gate",
                                                 "gate1 exit Bullet", "gate2 exit Bullet", "bullet exit Gate"}));
    // The world moved the bullet and its Transform followed: 20 steps of 0.6 units.
    EXPECT_NEAR(bullet->transform()->position().z, 12.0f, 1e-3f);
    EXPECT_EQ(bullet->GetComponent<Collider>()->attachedRigidbody(), body);
    EXPECT_EQ(gate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
}

TEST_F(Components, StaticCollidersFollowTheirTransformAndItsScale) {
    GameObject* zone = Object("Zone", {10, 0, 0});
    AddBox(zone, {1, 1, 1}, true);
    zone->AddComponent<Listener>("zone");
    GameObject* player = Object("Player", {0, 0, 0});
    AddBox(player, {0.5f, 0.5f, 0.5f}, true);
    AddKinematic(player, {0, 0, 0});
    Simulate(2);
    EXPECT_TRUE(g_calls.empty());
    zone->transform()->SetPosition({1.2f, 0, 0});  // a teleport by the game
    Simulate(1);
    EXPECT_TRUE(g_calls.empty()) << "0.95 apart, reach 0.75";
    zone->transform()->SetLocalScale({2, 1, 1});  // now reaches 1.0 on x
    Simulate(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"zone enter Player"});
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({2.15f, 0, 0}, 0.2f, found), 1u);
    EXPECT_EQ(found[0], zone->GetComponent<Collider>());
}

// A bullet in a tube shrinks to nothing and grows back mirrored: its box stays a shape of its own
// size without a word, while a size that is wrong in itself is still corrected and named.
TEST_F(Components, ScaledToNothingOrMirroredTheShapeKeepsItsSize) {
    GameObject* bullet = Object("Bullet", {0, 0, 0});
    BoxCollider* box = AddBox(bullet, {0.2f, 0.4f, 0.1f}, true);
    Log::Capture log;
    bullet->transform()->SetLocalScale(glm::vec3(0));
    Simulate(1);
    EXPECT_EQ(Physics::world().GetShape(box->body()).halfExtents, glm::vec3(kMinShapeSize));
    bullet->transform()->SetLocalScale({-1.5f, 1.5f, 1.5f});
    Simulate(1);
    const glm::vec3 grown = Physics::world().GetShape(box->body()).halfExtents;
    EXPECT_NEAR(grown.x, 0.15f, 1e-6f);
    EXPECT_NEAR(grown.y, 0.3f, 1e-6f);
    EXPECT_EQ(log.Count(LogLevel::Warn), 0u);
    box->SetSize({0, 0.4f, 0.1f});
    EXPECT_EQ(log.Count("not positive"), 1u);
}

TEST_F(Components, ChildCollidersMoveWithTheirRigidBodyAndItsObjectHearsThem) {
    GameObject* player = Object("Player", {0, 0, 0});
    AddKinematic(player, {0, 0, 10});
    player->AddComponent<Listener>("player");
    GameObject* body = Object("Body", {0, 0.5f, 0}, player->transform());
    BoxCollider* sensor = AddBox(body, {0.8f, 1, 0.4f}, true);
    body->AddComponent<Listener>("body");
    GameObject* wall = Object("Wall", {0, 0.5f, 5});
    AddBox(wall, {3, 2, 0.1f}, false);
    Simulate(30);
    EXPECT_EQ(sensor->attachedRigidbody(), player->GetComponent<Rigidbody>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"body enter Wall", "player enter Wall", "body exit Wall",
                                                 "player exit Wall"}));
    EXPECT_NEAR(body->transform()->position().z, 6.0f, 1e-3f);
}

// A child given a rigid body of its own for a while (the number riding a rail) and relieved of it
// again: its colliders go back to moving with the parent's body and the parent hears them again.
TEST_F(Components, ChildCollidersRejoinTheParentsBodyWhenTheirOwnGoes) {
    GameObject* player = Object("Player", {0, 0, 0});
    Rigidbody* root = AddKinematic(player, {0, 0, 10});
    player->AddComponent<Listener>("player");
    GameObject* body = Object("Body", {0, 0.5f, 0}, player->transform());
    BoxCollider* sensor = AddBox(body, {0.8f, 1, 0.4f}, true);
    auto* own = body->AddComponent<Rigidbody>();
    own->SetIsKinematic(true);
    EXPECT_EQ(sensor->attachedRigidbody(), own);
    scene().DestroyImmediate(own);
    EXPECT_EQ(sensor->attachedRigidbody(), root);
    GameObject* wall = Object("Wall", {0, 0.5f, 5});
    AddBox(wall, {3, 2, 0.1f}, false);
    Simulate(30);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"player enter Wall", "player exit Wall"}));
}

TEST_F(Components, DynamicBodiesFallAndAreSteeredThroughTheirRigidbody) {
    GameObject* ground = Object("Ground", {0, -0.5f, 0});
    AddBox(ground, {40, 1, 40}, false);
    GameObject* coin = Object("Coin", {0, 3, 0});
    coin->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Rigidbody* body = coin->AddComponent<Rigidbody>();
    Simulate(100);
    EXPECT_NEAR(coin->transform()->position().y, 0.25f, 0.05f);

    // Thrown up and out by an explosion below and beside it.
    body->AddExplosionForce(10, coin->transform()->position() + glm::vec3(-1, 0, 0), 5, 1, ForceMode::VelocityChange);
    EXPECT_GT(body->velocity().x, 1.0f);
    EXPECT_GT(body->velocity().y, 0.5f);
    Simulate(5);
    EXPECT_GT(coin->transform()->position().y, 0.3f);

    // Kinematic: it stops and stays where the game puts it.
    body->SetIsKinematic(true);
    coin->transform()->SetPosition({5, 4, 0});
    Simulate(20);
    EXPECT_EQ(coin->transform()->position(), glm::vec3(5, 4, 0));
    body->MovePosition({6, 4, 0});
    Simulate(1);
    EXPECT_EQ(coin->transform()->position(), glm::vec3(6, 4, 0));
    body->SetIsKinematic(false);
    Simulate(20);
    EXPECT_LT(coin->transform()->position().y, 3.5f);
}

// The coin of a bonus level: created with a collider, given a body afterwards, pushed.
TEST_F(Components, RigidbodyAddedOrRemovedAtRunTimeChangesWhatTheColliderIs) {
    GameObject* coin = Object("Coin", {0, 10, 0});
    BoxCollider* box = AddBox(coin, {0.3f, 0.3f, 0.05f}, false);
    Simulate(10);
    EXPECT_EQ(coin->transform()->position().y, 10.0f);
    EXPECT_EQ(Physics::world().GetBodyType(box->body()), BodyType::Static);
    Rigidbody* body = coin->AddComponent<Rigidbody>();
    body->AddForce({0, 7, 0}, ForceMode::VelocityChange);
    Simulate(10);
    EXPECT_EQ(Physics::world().GetBodyType(box->body()), BodyType::Dynamic);
    EXPECT_GT(coin->transform()->position().y, 10.5f);
    scene().DestroyImmediate(body);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::world().GetBodyType(box->body()), BodyType::Static);
    const glm::vec3 held = coin->transform()->position();
    Simulate(10);
    EXPECT_EQ(coin->transform()->position(), held);

    // A rigid body on its own moves (and falls) but meets nothing.
    GameObject* bare = Object("Bare", {3, 10, 0});
    bare->AddComponent<Rigidbody>();
    Simulate(25);
    EXPECT_LT(bare->transform()->position().y, 9.0f);
    EXPECT_TRUE(Physics::OverlapSphere(bare->transform()->position(), 1.0f).empty());
}

TEST_F(Components, DisablingEndsOverlapsWithAnExitButInactiveObjectsHearNothing) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    AddBox(gate, {2, 2, 2}, true);
    gate->AddComponent<Listener>("gate");
    GameObject* bullet = Object("Bullet", {0, 0, 0});
    AddBox(bullet, {0.2f, 0.2f, 0.2f}, true);
    AddKinematic(bullet, {0, 0, 0});
    bullet->AddComponent<Listener>("bullet");
    Simulate(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gate enter Bullet", "bullet enter Gate"}));
    EXPECT_EQ(gate->GetComponent<Listener>()->stays, 2);
    g_calls.clear();

    bullet->SetActive(false);  // back to the pool
    Simulate(3);
    EXPECT_EQ(g_calls, std::vector<std::string>{"gate exit Bullet"});
    g_calls.clear();

    // Taken from the pool again somewhere else, then sent into the gate.
    bullet->transform()->SetPosition({0, 0, -5});
    bullet->SetActive(true);
    Simulate(2);
    EXPECT_TRUE(g_calls.empty());
    bullet->transform()->SetPosition({0, 0, 0});
    Simulate(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gate enter Bullet", "bullet enter Gate"}));
    g_calls.clear();

    bullet->GetComponent<Collider>()->SetEnabled(false);
    Simulate(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gate exit Bullet", "bullet exit Gate"}));
}

// A gate that destroys the bullet the moment it enters, as the game does.
class Consumer : public Component {
public:
    void OnTriggerEnter(Collider* other) override {
        ++eaten;
        other->gameObject()->scene()->DestroyImmediate(other->gameObject());
    }
    int eaten = 0;
};

TEST_F(Components, TriggerCallsMayDestroyTheOtherObject) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    AddBox(gate, {2, 2, 2}, true);
    auto* consumer = gate->AddComponent<Consumer>();
    gate->AddComponent<Listener>("gate");  // after the consumer: the bullet is gone by its turn
    for (int i = 0; i < 3; ++i) {
        GameObject* bullet = Object("Bullet", {0, 0, 0});
        AddBox(bullet, {0.2f, 0.2f, 0.2f}, true);
        AddKinematic(bullet, {0, 0, 0});
        bullet->AddComponent<Listener>("bullet");
    }
    Simulate(3);
    EXPECT_EQ(consumer->eaten, 3);
    EXPECT_TRUE(g_calls.empty()) << g_calls.front();
    EXPECT_EQ(Physics::world().bodyCount(), 1u);
}

TEST_F(Components, TheObjectsLayerDecidesWhatItMeets) {
    Physics::SetLayerName(10, "Projectile");
    Physics::SetLayerName(11, "MutatedProjectile");
    Physics::SetLayerName(12, "Multiplier");
    Physics::IgnoreLayerCollision(11, 12);
    GameObject* multiplier = Object("Multiplier", {0, 0, 0});
    multiplier->SetLayer(Physics::NameToLayer("Multiplier"));
    AddBox(multiplier, {2, 2, 2}, true);
    multiplier->AddComponent<Listener>("multiplier");
    GameObject* bullet = Object("Bullet", {0, 0, 0});
    bullet->SetLayer(Physics::NameToLayer("MutatedProjectile"));
    AddBox(bullet, {0.2f, 0.2f, 0.05f}, true);
    AddKinematic(bullet, {0, 0, 0});
    Simulate(2);
    EXPECT_TRUE(g_calls.empty());
    bullet->SetLayer(Physics::NameToLayer("Projectile"));
    Simulate(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"multiplier enter Bullet"});
}

TEST_F(Components, QueriesReturnColliders) {
    GameObject* enemy = Object("Enemy", {0, 0, 4});
    enemy->SetLayer(8);
    auto* capsule = enemy->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
    Rigidbody* body = AddKinematic(enemy, {0, 0, 0});
    GameObject* prop = Object("Prop", {1.2f, 0, 4});
    AddBox(prop, {1, 1, 1}, false);

    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({0.6f, 0, 4}, 0.2f, found), 2u);
    EXPECT_EQ(Physics::OverlapSphere({0.6f, 0, 4}, 0.2f, found, 1u << 8), 1u);
    EXPECT_EQ(found[0], capsule);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 3.0f));
}

// Recorded in the frame: FixedUpdate, then the step, then trigger calls, then Update.
class Stepper : public Listener {
public:
    Stepper() : Listener("probe") {}
    void FixedUpdate() override { g_calls.push_back("fixed"); }
    void Update() override { g_calls.push_back("update"); }
};

TEST_F(Components, TheFrameRunsFixedUpdateThenTheStepThenTriggerCalls) {
    runtime->hooks().physicsStep = [](float step) { Physics::Simulate(step); };
    Time::SetFixedDeltaTime(0.02f);
    GameObject* gate = Object("Gate", {0, 0, 5});
    AddBox(gate, {2, 2, 2}, true);
    GameObject* probe = Object("Probe", {0, 0, 0});
    AddBox(probe, {0.2f, 0.2f, 0.2f}, true);
    AddKinematic(probe, {0, 0, 0});
    probe->AddComponent<Stepper>();
    runtime->Frame(0.02f);  // its first frame: no FixedUpdate before Start
    g_calls.clear();
    gate->transform()->SetPosition({0, 0, 0});
    runtime->Frame(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fixed", "probe enter Gate", "update"}));
}

}  // namespace
}  // namespace engine
