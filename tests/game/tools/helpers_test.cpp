// Helpers: With, and GetLocalBoundsForObject over real meshes and over a stand-in provider.
#include <cstdio>

#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "game/tools/extensions/helpers.h"
#include "tests/game/game_fixture.h"

namespace {

using Halvex::Tools::Extensions::AABB;
using Halvex::Tools::Extensions::Helpers;

// Checks Helpers::With and the box that GetLocalBoundsForObject builds around an object and its
// descendants, in that object's own space. Most bounds tests install NamedBox as the mesh
// provider, so an object's name alone decides its box and the expected corners can be worked out
// by hand. The last test installs none and reads real mesh filters. The provider is set through a
// static call and outlives a test, so the fixture clears it after each one.
class HelpersTest : public dd_test::GameFixture {
protected:
    void TearDown() override {
        // Without this, a later test that expects real meshes would still get its boxes from
        // object names.
        Helpers::SetMeshBoundsProvider(nullptr);
        GameFixture::TearDown();
    }
};

// Compares within 1e-4 because rotations leave small rounding errors. A failure is reported at
// these lines, not at the caller's.
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(HelpersWith, ReplacesOnlyTheGivenComponents) {
    const glm::vec3 v(1, 2, 3);
    ExpectVec(Helpers::With(v, std::nullopt, 5.0f), {1, 5, 3});
    ExpectVec(Helpers::With(v), v);
    // A given 0 counts as a value: x becomes 0, while the nullopt leaves y at 2.
    ExpectVec(Helpers::With(v, 0.0f, std::nullopt, -1.0f), {0, 2, -1});
}

// Objects named "mesh:<cx>,<cy>,<cz>,<ex>,<ey>,<ez>" carry a mesh box of that centre and extents.
std::optional<AABB> NamedBox(const engine::GameObject& o) {
    float c[6];
    // All six numbers must be read. A name such as "root" or "bare" yields none, so that object
    // counts as having no mesh.
    if (std::sscanf(o.name().c_str(), "mesh:%f,%f,%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]) !=
        6)
        return std::nullopt;
    // Extents are half sizes, so 0.5 around a centre of 0 spans -0.5 to 0.5.
    return AABB{{c[0], c[1], c[2]}, {c[3], c[4], c[5]}};
}

TEST_F(HelpersTest, TheOriginIsAlwaysInside) {
    Helpers::SetMeshBoundsProvider(NamedBox);
    engine::GameObject* root = scene().CreateGameObject("root");
    root->transform()->SetPosition({5, 5, 5});
    engine::GameObject* child = scene().CreateGameObject("mesh:0,0,0,0.5,0.5,0.5", root->transform());
    child->transform()->SetLocalPosition({2, 0, 0});
    const AABB box = Helpers::GetLocalBoundsForObject(root);
    // The child's mesh spans 1.5 to 2.5 in x, so the 0 here comes from the root's origin. The
    // root's position of 5 does not show, as the box is local.
    ExpectVec(box.min(), {0, -0.5f, -0.5f});
    ExpectVec(box.max(), {2.5f, 0.5f, 0.5f});

    const AABB empty = Helpers::GetLocalBoundsForObject(scene().CreateGameObject("bare"));
    ExpectVec(empty.center, {0, 0, 0});
    ExpectVec(empty.extents, {0, 0, 0});
}

TEST_F(HelpersTest, OnlyTwoCornersAreCarriedThroughRotations) {
    Helpers::SetMeshBoundsProvider(NamedBox);
    engine::GameObject* root = scene().CreateGameObject("mesh:0,0,0,1,1,1");
    engine::GameObject* turned = scene().CreateGameObject("mesh:0,0,0,1,1,1", root->transform());
    turned->transform()->SetLocalPosition({0, 0, 10});
    turned->transform()->SetLocalEulerAngles({0, 90, 0});
    const AABB box = Helpers::GetLocalBoundsForObject(root);
    // The turned child's corners (-1,-1,-1) and (1,1,1) land at (-1,-1,11) and (1,1,9).
    ExpectVec(box.min(), {-1, -1, -1});
    // The child's first corner ends up with the larger z, 11 against 9, so minimum and maximum
    // must be taken per component. The minimum z of -1 comes from the root's own mesh.
    ExpectVec(box.max(), {1, 1, 11});

    // Turned 45 degrees the same corners land at (-sqrt2, -1, 10) and (sqrt2, 1, 10): the box
    // gains width but no depth, where all eight corners would reach 10 + sqrt2 in z.
    turned->transform()->SetLocalEulerAngles({0, 45, 0});
    const AABB diag = Helpers::GetLocalBoundsForObject(root);
    const float r = std::sqrt(2.0f);
    ExpectVec(diag.min(), {-r, -1, -1});
    ExpectVec(diag.max(), {r, 1, 10});
}

TEST_F(HelpersTest, DescendantsAreInRootSpaceWithScale) {
    Helpers::SetMeshBoundsProvider(NamedBox);
    engine::GameObject* root = scene().CreateGameObject("root");
    root->transform()->SetLocalScale({2, 2, 2});
    root->transform()->SetEulerAngles({0, 30, 0});
    engine::GameObject* mid = scene().CreateGameObject("mid", root->transform());
    mid->transform()->SetLocalPosition({0, 1, 0});
    mid->transform()->SetLocalScale({1, 3, 1});
    scene().CreateGameObject("mesh:0,1,0,0.5,1,0.5", mid->transform());
    const AABB box = Helpers::GetLocalBoundsForObject(root);
    // The mesh begins at y = 1 + 3 * (1 - 1) = 1, so the 0 is again the origin.
    ExpectVec(box.min(), {-0.5f, 0, -0.5f});
    ExpectVec(box.max(), {0.5f, 7, 0.5f});  // y: 1 + 3 * (1 + 1); the root's own turn and scale cancel
}

TEST_F(HelpersTest, ReadsMeshFilters) {
    engine::GameObject* root = scene().CreateGameObject("root");
    engine::GameObject* cube = scene().CreateGameObject("cube", root->transform());
    cube->transform()->SetLocalPosition({0, 0, 3});
    // No provider is set here, so the box has to come from this component's mesh.
    cube->AddComponent<engine::MeshFilter>(engine::primitives::Box());
    const AABB box = Helpers::GetLocalBoundsForObject(root);
    ExpectVec(box.max(), {0.5f, 0.5f, 3.5f});
    // The cube itself starts at z = 3 - 0.5 = 2.5, and the origin pulls the minimum back to 0.
    ExpectVec(box.min(), {-0.5f, -0.5f, 0});
}

}  // namespace
