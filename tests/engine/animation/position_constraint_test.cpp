// The position constraint: weighted sources plus offset on the chosen axes, blended with the rest
// position by weight, the rest position when no source counts, and activation keeping the object
// in place.
#include <memory>

#include <gtest/gtest.h>

#include "engine/animation/position_constraint.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

// Each test gets its own Runtime, places objects with At and reads results through After, so the
// constraint runs as part of a whole frame and is never called directly.
class Constraint : public ::testing::Test {
protected:
    GameObject* At(const char* name, Vec3 p) {
        GameObject* o = runtime.scene().CreateGameObject(name);
        o->transform()->SetPosition(p);
        return o;
    }
    // Steps one frame of 1/60 s before reading, so changes made to the sources or the constraint
    // since the last call show in the returned world position.
    Vec3 After(PositionConstraint* c) {
        runtime.Frame(1.0f / 60);
        return c->transform()->position();
    }
    Runtime runtime;
};

TEST_F(Constraint, FollowsTheWeightedSourcesOnItsAxesBlendedWithItsRest) {
    GameObject* a = At("A", {0, 0, 0});
    GameObject* b = At("B", {4, 2, 8});
    GameObject* o = At("Follower", {9, 9, 9});
    auto* c = o->AddComponent<PositionConstraint>();
    // Weights 3 and 1 are shares of their sum: x = (3*0 + 1*4) / 4 = 1, and likewise y = 0.5, z =
    // 2.
    c->AddSource({a->transform(), 3});
    c->AddSource({b->transform(), 1});
    c->translationOffset = {0, 1, 0};
    struct Case {
        uint32_t axes;
        float weight;
        Vec3 expected;
    };
    // Sources' average (1, 0.5, 2) + offset = (1, 1.5, 2); rest (0, 0, 0).
    const Case cases[] = {
        {ConstraintAxis::All, 1, {1, 1.5f, 2}},        {ConstraintAxis::X | ConstraintAxis::Z, 1, {1, 9, 2}},
        {ConstraintAxis::All, 0.5f, {0.5f, 0.75f, 1}}, {ConstraintAxis::All, 0, {0, 0, 0}},
        {ConstraintAxis::All, 7, {1, 1.5f, 2}},  // weight is held to 0..1
    };
    for (const Case& k : cases) {
        // Every case must start from 9 again: an axis left out of the mask keeps the object's own
        // value, so the X|Z case expects y = 9, not the 1.5 left by the case before.
        o->transform()->SetPosition({9, 9, 9});
        c->translationAxis = k.axes;
        c->weight = k.weight;
        const Vec3 p = After(c);
        EXPECT_NEAR(glm::length(p - k.expected), 0, 1e-4f) << "axes " << k.axes << " weight " << k.weight;
    }
    // The follower moves with its sources as they move.
    b->transform()->SetPosition({8, 2, 8});
    c->weight = 1;
    c->translationAxis = ConstraintAxis::All;
    // B's x is now 8, so (3*0 + 1*8) / 4 = 2.
    EXPECT_NEAR(After(c).x, 2, 1e-4f);
}

TEST_F(Constraint, WithNoCountingSourceItSitsAtRestAndInactiveOrOffItIsLeftAlone) {
    GameObject* gone = At("Gone", {5, 5, 5});
    GameObject* o = At("Follower", {1, 1, 1});
    auto* c = o->AddComponent<PositionConstraint>();
    c->translationAtRest = {0, 2, 0};
    c->AddSource({gone->transform(), 0});
    EXPECT_EQ(After(c), Vec3(0, 2, 0)) << "a weight of 0 counts for nothing";
    // Full weight again, so that only the destruction can stop this source from counting.
    c->SetSource(0, {gone->transform(), 1});
    runtime.scene().DestroyImmediate(gone);
    EXPECT_EQ(After(c), Vec3(0, 2, 0)) << "nor does a destroyed source";
    c->RemoveSource(3);  // logged, nothing else
    // The destroyed source still holds its entry, as index 3 matched nothing.
    EXPECT_EQ(c->sourceCount(), 1);

    // Away from the rest (0, 2, 0), so a constraint that still ran would show.
    o->transform()->SetPosition({1, 1, 1});
    c->constraintActive = false;
    EXPECT_EQ(After(c), Vec3(1, 1, 1));
    // Active again, leaving the component's enabled switch as the only thing holding it off.
    c->constraintActive = true;
    c->SetEnabled(false);
    EXPECT_EQ(After(c), Vec3(1, 1, 1));
}

TEST_F(Constraint, ActivatingWithPreservedOffsetKeepsTheObjectWhereItIsThenCarriesItAlong) {
    GameObject* s = At("Source", {0, 0, 0});
    GameObject* o = At("Follower", {0, 1, 0});
    auto* c = o->AddComponent<PositionConstraint>();
    c->constraintActive = false;
    c->AddSource({s->transform(), 1});
    // Takes the present gap as the offset, (0, 1, 0) - (0, 0, 0), and switches the constraint on;
    // with the source at (0, 3, 5) that gives (0, 4, 5).
    c->ActivateAndPreserveOffset();
    EXPECT_EQ(After(c), Vec3(0, 1, 0));
    s->transform()->SetPosition({0, 3, 5});
    EXPECT_EQ(After(c), Vec3(0, 4, 5));
    // Drops the kept offset, so the follower lands on the source itself.
    c->ActivateWithZeroOffset();
    EXPECT_EQ(After(c), Vec3(0, 3, 5));
}

}  // namespace
}  // namespace engine
