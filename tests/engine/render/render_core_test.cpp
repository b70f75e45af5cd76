// Headless checks of what the backends share: batching, ordering, culling, camera handedness and
// material properties. The null backend counts exactly what the GL one would draw.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/render/draw_queue.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

glm::mat4 At(glm::vec3 p) {
    return glm::translate(glm::mat4(1), p);
}

CameraDef BehindOrigin() {
    CameraDef cam;
    cam.position = {0, 0, -10};
    return cam;
}

TEST(CameraView, LooksAlongPlusZWithPlusXOnTheRight) {
    CameraView v = MakeCameraView(BehindOrigin(), 540.0f / 960.0f);
    glm::vec4 right = v.viewProjection * glm::vec4(1, 0, 0, 1);
    glm::vec4 up = v.viewProjection * glm::vec4(0, 1, 0, 1);
    glm::vec4 near = v.viewProjection * glm::vec4(0, 0, -5, 1);
    glm::vec4 far = v.viewProjection * glm::vec4(0, 0, 5, 1);
    EXPECT_GT(right.x / right.w, 0);
    EXPECT_GT(up.y / up.w, 0);
    EXPECT_LT(near.z / near.w, far.z / far.w);  // depth grows along +z
    // Turned round (looking along -z), +x is on the left.
    CameraDef back;
    back.position = {0, 0, 10};
    back.rotation = LookRotation({0, 0, -1});
    CameraView b = MakeCameraView(back, 1);
    glm::vec4 r2 = b.viewProjection * glm::vec4(1, 0, 0, 1);
    EXPECT_LT(r2.x / r2.w, 0);
    // A follow camera above and behind, pitched down at the player, still has +x on the right.
    CameraDef follow;
    follow.position = {0, 6, -8};
    follow.rotation = LookRotation(glm::vec3(0, 0, 4) - follow.position);
    CameraView f = MakeCameraView(follow, 0.5625f);
    glm::vec4 r3 = f.viewProjection * glm::vec4(1, 0, 4, 1);
    glm::vec4 c3 = f.viewProjection * glm::vec4(0, 0, 4, 1);
    EXPECT_GT(r3.x / r3.w, 0);
    EXPECT_NEAR(c3.x / c3.w, 0, 1e-5);
    EXPECT_NEAR(c3.y / c3.w, 0, 1e-5);
}

TEST(CameraView, BadParametersStillGiveFiniteMatrices) {
    CameraDef cam;
    cam.fieldOfView = -5;
    cam.nearClip = 0;
    cam.farClip = -1;
    cam.orthographicSize = 0;
    for (ProjectionKind kind : {ProjectionKind::Perspective, ProjectionKind::Orthographic}) {
        cam.projection = kind;
        CameraView v = MakeCameraView(cam, 0);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(v.viewProjection[c][r]));
    }
}

TEST(ViewportPixels, ClampsAndRounds) {
    struct Case {
        glm::vec4 vp;
        glm::ivec4 want;
    } cases[] = {
        {{0, 0, 1, 1}, {0, 0, 540, 960}},   {{0.5f, 0, 0.5f, 0.5f}, {270, 0, 270, 480}},
        {{-1, -1, 3, 3}, {0, 0, 540, 960}}, {{0.9f, 0.9f, 0.5f, 0.5f}, {486, 864, 54, 96}},
        {{0, 0, 0, 1}, {0, 0, 0, 960}},
    };
    for (const Case& c : cases) EXPECT_EQ(ViewportPixels(c.vp, 540, 960), c.want);
}

class DrawQueueTest : public ::testing::Test {
protected:
    std::shared_ptr<Mesh> box = primitives::Box();
    std::shared_ptr<Mesh> sphere = primitives::Sphere();
    std::shared_ptr<Mesh> quad = primitives::Quad();
    RenderFrame frame;
    DrawQueue queue;
    void Build(const CameraDef& cam = BehindOrigin()) { queue.Build(frame, MakeCameraView(cam, 1)); }
};

TEST_F(DrawQueueTest, OpaqueItemsGroupByMeshAndMaterialWhateverTheSubmissionOrder) {
    Material a(ShaderKind::Lit), b(ShaderKind::Lit), u(ShaderKind::Unlit);
    const Mesh* meshes[] = {box.get(), sphere.get()};
    const Material* mats[] = {&a, &b, &u};
    for (int i = 0; i < 60; ++i) frame.Add(meshes[i % 2], mats[i % 3], At({(i % 7) * 0.2f, 0, 0}));
    Build();
    ASSERT_EQ(queue.batches().size(), 6u);
    uint32_t total = 0;
    for (const DrawBatch& batch : queue.batches()) {
        EXPECT_EQ(batch.instanceCount, 10u);
        EXPECT_EQ(batch.firstInstance, total);
        total += batch.instanceCount;
        // Every instance of the batch is one of its own items.
        for (uint32_t k = 0; k < batch.instanceCount; ++k) {
            const glm::mat4& m = queue.instances()[batch.firstInstance + k];
            bool found = false;
            for (const DrawItem& it : frame.items)
                found |= it.mesh == batch.mesh && it.material == batch.material && it.model == m;
            EXPECT_TRUE(found);
        }
    }
    EXPECT_EQ(queue.instances().size(), 60u);
}

TEST_F(DrawQueueTest, TransparentItemsGoAfterOpaqueBackToFrontAndBySortingOrder) {
    Material opaque(ShaderKind::Lit), glass(ShaderKind::UnlitTransparent), overlay(ShaderKind::Sprite);
    overlay.renderQueue = RenderQueue::Overlay;
    frame.Add(quad.get(), &glass, At({0, 0, 1}));         // 0: near
    frame.Add(quad.get(), &overlay, At({0, 0, 50}));      // 1: overlay queue, last whatever its depth
    frame.Add(quad.get(), &glass, At({0, 0, 20}));        // 2: far
    frame.Add(box.get(), &opaque, At({0, 0, 30}));        // 3: opaque first
    frame.Add(quad.get(), &glass, At({0, 0, 5}), 0, -1);  // 4: lower sorting order beats depth
    Build();
    std::vector<float> zs;
    for (const DrawBatch& b : queue.batches())
        for (uint32_t k = 0; k < b.instanceCount; ++k)
            zs.push_back(queue.instances()[b.firstInstance + k][3].z);
    EXPECT_EQ(zs, (std::vector<float>{30, 5, 20, 1, 50}));
}

TEST_F(DrawQueueTest, EqualDepthTransparentItemsKeepSubmissionOrder) {
    Material m(ShaderKind::Sprite);
    Material n(ShaderKind::Sprite);
    for (int i = 0; i < 6; ++i) frame.Add(quad.get(), i % 2 ? &m : &n, At({i * 0.1f, 0, 0}));
    Build();
    ASSERT_EQ(queue.batches().size(), 6u);  // alternating materials cannot merge without reordering
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(queue.instances()[i][3].x, i * 0.1f);
}

TEST_F(DrawQueueTest, SmallMeshesSeenOnceMergeIntoOneWorldSpaceDraw) {
    // Labels: one material, a small mesh each, each with its own place and tint.
    Material text(ShaderKind::Sprite), other(ShaderKind::Sprite);
    std::vector<std::shared_ptr<Mesh>> labels;
    for (int i = 0; i < 5; ++i) labels.push_back(std::make_shared<Mesh>(*quad));
    for (int i = 0; i < 5; ++i)
        frame.Add(labels[i].get(), &text, glm::scale(At({i * 1.0f, 0, 10.0f - i}), glm::vec3(2)), 0, 0,
                  {1, 0.5f, 0, 1});
    frame.Add(quad.get(), &other, At({0, 0, 1}));  // another material, nearest: drawn last
    Build();
    ASSERT_EQ(queue.batches().size(), 2u);
    const DrawBatch& merged = queue.batches()[0];
    EXPECT_EQ(merged.instanceCount, 1u);
    EXPECT_EQ(queue.instances()[merged.firstInstance], glm::mat4(1));
    EXPECT_EQ(queue.tints()[merged.firstInstance], glm::vec4(1));
    const Mesh& m = *merged.mesh;
    ASSERT_EQ(m.vertices().size(), 5 * quad->vertices().size());
    ASSERT_EQ(m.indices().size(), 5 * quad->indices().size());
    // Back to front, in world space, the tint in the colours: the farthest label (z = 10) first.
    const Vertex& v = m.vertices()[0];
    EXPECT_EQ(v.position, glm::vec3(At({0, 0, 10}) * glm::vec4(quad->vertices()[0].position * 2.0f, 1)));
    EXPECT_EQ(v.color, glm::u8vec4(255, 128, 0, 255));
    EXPECT_NEAR(m.bounds().max.z, 10, 1e-4f);
    EXPECT_NEAR(m.bounds().min.z, 6, 1e-4f);
    for (size_t k = quad->indices().size(); k < m.indices().size(); ++k) EXPECT_GE(m.indices()[k], 4u);
    EXPECT_EQ(queue.batches()[1].material, &other);
}

TEST_F(DrawQueueTest, ARepeatedMeshBetweenMeshesSeenOnceDoesNotSplitTheirMerge) {
    // Three meshes side by side in memory, so ordered by address: the middle one drawn twice.
    Material lit(ShaderKind::Lit);
    std::vector<Mesh> meshes(3, *box);
    frame.Add(&meshes[0], &lit, At({0, 0, 0}));
    frame.Add(&meshes[1], &lit, At({1, 0, 0}));
    frame.Add(&meshes[1], &lit, At({2, 0, 0}));
    frame.Add(&meshes[2], &lit, At({3, 0, 0}));
    Build();
    ASSERT_EQ(queue.batches().size(), 2u);
    EXPECT_EQ(queue.batches()[0].mesh, &meshes[1]);
    EXPECT_EQ(queue.batches()[0].instanceCount, 2u);
    EXPECT_EQ(queue.batches()[1].mesh->vertices().size(), 2 * box->vertices().size());
}

TEST_F(DrawQueueTest, RepeatedBigOrShaderReadMeshesAreNotMerged) {
    Material lit(ShaderKind::Lit), fill(ShaderKind::Lit), sparks(ShaderKind::Particle);
    fill.SetFloat("_FillRate", 0.5f);
    auto big = primitives::Sphere(0.5f, 32, 16);  // past the merging limit
    ASSERT_GT(big->vertices().size(), DrawQueue::kMergeMeshVertices);
    auto otherBox = std::make_shared<Mesh>(*box);
    auto thirdBox = std::make_shared<Mesh>(*box);
    // Two instances of one mesh stay one instanced draw beside a box seen once.
    frame.Add(box.get(), &lit, At({0, 0, 0}));
    frame.Add(box.get(), &lit, At({1, 0, 0}));
    frame.Add(otherBox.get(), &lit, At({2, 0, 0}));
    frame.Add(big.get(), &lit, At({3, 0, 0}));
    for (const Material* m : {&fill, &sparks}) {
        frame.Add(otherBox.get(), m, At({0, 1, 0}));
        frame.Add(thirdBox.get(), m, At({1, 1, 0}));
    }
    // A tint past 1 cannot go into the colours.
    Material bright(ShaderKind::Lit);
    frame.Add(otherBox.get(), &bright, At({0, 2, 0}), 0, 0, {1.5f, 1, 1, 1});
    frame.Add(thirdBox.get(), &bright, At({1, 2, 0}));
    Build();
    for (const DrawBatch& b : queue.batches()) EXPECT_NE(b.mesh->name, "merged");
    EXPECT_EQ(queue.batches().size(), 9u);
    // Meshes one draw would refuse are left out of a merge, not drawn with broken indices.
    frame.Clear();
    auto broken = std::make_shared<Mesh>(std::vector<Vertex>(3), std::vector<uint32_t>{0, 1, 7});
    frame.Add(box.get(), &lit, At({0, 0, 0}));
    frame.Add(broken.get(), &lit, At({0, 0, 0}));
    frame.Add(otherBox.get(), &lit, At({0, 0, 0}));
    Build();
    ASSERT_EQ(queue.batches().size(), 1u);
    EXPECT_EQ(queue.batches()[0].mesh->indices().size(), 2 * box->indices().size());
}

TEST_F(DrawQueueTest, CullsByLayerMaskAndByView) {
    Material m;
    frame.Add(box.get(), &m, At({0, 0, 0}), 0);
    frame.Add(box.get(), &m, At({0, 0, 0}), 5);  // layer not in the mask
    frame.Add(box.get(), &m, At({0, 0, -20}));   // behind the camera
    frame.Add(box.get(), &m, At({500, 0, 0}));   // far to the side
    frame.Add(box.get(), &m, At({0, 0, 2000}));  // beyond the far plane
    frame.Add(nullptr, &m, At({0, 0, 0}));       // incomplete items are skipped
    frame.Add(box.get(), nullptr, At({0, 0, 0}));
    CameraDef cam = BehindOrigin();
    cam.cullingMask = ~(1u << 5);
    Build(cam);
    ASSERT_EQ(queue.instances().size(), 1u);
    EXPECT_EQ(queue.culled(), 3u);
    // A big object whose centre is off screen but whose edge is in view is kept.
    frame.Clear();
    frame.Add(box.get(), &m, glm::scale(At({12, 0, 0}), glm::vec3(20)));
    Build(cam);
    EXPECT_EQ(queue.instances().size(), 1u);
}

TEST_F(DrawQueueTest, FarItemsDrawTheirCoarserLevelOfDetail) {
    auto fine = std::make_shared<Mesh>(*primitives::Sphere(0.5f, 32, 16));
    auto mid = primitives::Sphere(0.5f, 12, 6);
    auto far = primitives::Box();
    fine->lods = {{mid, 0.1f}, {far, 0.02f}};
    Material m;
    // Camera at z = -10, fov 60: apparent size = 0.866 / (depth * 0.577).
    frame.Add(fine.get(), &m, At({0, 0, 0}));   // depth 10: 0.15, the full mesh
    frame.Add(fine.get(), &m, At({0, 0, 20}));  // depth 30: 0.05, mid
    frame.Add(fine.get(), &m, At({1, 0, 20}));
    frame.Add(fine.get(), &m, At({0, 0, 90}));  // depth 100: 0.015, far
    Build();
    std::map<const Mesh*, uint32_t> drawn;
    for (const DrawBatch& b : queue.batches()) drawn[b.mesh] += b.instanceCount;
    EXPECT_EQ(drawn[fine.get()], 1u);
    EXPECT_EQ(drawn[mid.get()], 2u);
    EXPECT_EQ(drawn[far.get()], 1u);
    EXPECT_EQ(queue.batches().size(), 3u);
    // Scaled up, a far item keeps its detail; orthographic views measure against their size.
    frame.Clear();
    frame.Add(fine.get(), &m, glm::scale(At({0, 0, 90}), glm::vec3(10)));
    CameraDef ortho = BehindOrigin();
    Build();
    EXPECT_EQ(queue.batches()[0].mesh, fine.get());
    ortho.projection = ProjectionKind::Orthographic;
    ortho.orthographicSize = 500;
    Build(ortho);
    EXPECT_EQ(queue.batches()[0].mesh, far.get());
}

TEST(Mesh, WeldMergesOnlyIdenticalVertices) {
    std::vector<Vertex> v(6);
    for (int i = 0; i < 6; ++i) v[i].position = glm::vec3(i % 3, 0, 0);
    v[5].normal = {0, 1, 0};  // same place, other normal: kept apart
    std::vector<uint32_t> idx{0, 1, 2, 3, 4, 5};
    meshutil::Weld(v, idx);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2, 0, 1, 3}));
}

TEST(NullRenderer, CountsPassesDrawsAndTriangles) {
    auto r = CreateNullRenderer();
    EXPECT_TRUE(r->headless());
    auto box = primitives::Box();
    Material m;
    RenderFrame frame;
    frame.cameras.push_back(BehindOrigin());
    CameraDef second = BehindOrigin();
    second.targetTexture = Texture::MakeRenderTarget(64, 64);
    frame.cameras.push_back(second);
    for (int i = 0; i < 100; ++i) frame.Add(box.get(), &m, At({0, 0, i * 0.01f}));
    r->Render(frame, 540, 960);
    EXPECT_EQ(r->stats().passes, 2u);
    EXPECT_EQ(r->stats().drawCalls, 2u);
    EXPECT_EQ(r->stats().instances, 200u);
    EXPECT_EQ(r->stats().triangles, 200u * 12u);
    std::vector<uint8_t> px;
    int w, h;
    EXPECT_FALSE(r->ReadScreen(w, h, px));
}

TEST(Material, PropertiesDefaultsAndCopies) {
    Material m(ShaderKind::Lit, {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(m.GetFloat("_FillRate", 0.5f), 0.5f);
    EXPECT_FALSE(m.HasFloat("_FillRate"));
    m.SetFloat("_FillRate", 0.7f);
    m.SetFloat("_FillRate", 0.9f);
    EXPECT_FLOAT_EQ(m.GetFloat("_FillRate"), 0.9f);
    m.SetColor("_Color", {0, 1, 0, 0.5f});
    EXPECT_EQ(m.color, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_TRUE(m.HasColor("_Color"));
    EXPECT_EQ(m.GetColor("_Tint", {1, 2, 3, 4}), glm::vec4(1, 2, 3, 4));
    m.SetTextureScale("_MainTex", {1, 4.5f});
    m.SetTextureOffset("_MainTex", {0, 0.25f});
    EXPECT_EQ(m.mainTextureScale, glm::vec2(1, 4.5f));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0, 0.25f));
    m.SetTextureScale("_BumpMap", {9, 9});  // no such slot: ignored
    EXPECT_EQ(m.mainTextureScale, glm::vec2(1, 4.5f));

    // A copy is its own material: same look, its own id, changes stay apart.
    Material copy = m;
    EXPECT_NE(copy.id(), m.id());
    EXPECT_FLOAT_EQ(copy.GetFloat("_FillRate"), 0.9f);
    copy.SetFloat("_FillRate", 0.1f);
    copy.color = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(m.GetFloat("_FillRate"), 0.9f);
    EXPECT_EQ(m.color, glm::vec4(0, 1, 0, 0.5f));

    // Kinds pick their queue: transparent kinds sort and blend.
    EXPECT_FALSE(Material(ShaderKind::Unlit).transparent());
    for (ShaderKind k : {ShaderKind::UnlitTransparent, ShaderKind::Sprite, ShaderKind::Trail,
                         ShaderKind::Particle, ShaderKind::Additive})
        EXPECT_TRUE(Material(k).transparent()) << ShaderKindName(k);
}

TEST(Mesh, BoundsFollowEditsAndVersionsRise) {
    auto m = primitives::Box({2, 4, 6});
    EXPECT_EQ(m->bounds().min, glm::vec3(-1, -2, -3));
    EXPECT_EQ(m->bounds().max, glm::vec3(1, 2, 3));
    uint32_t v = m->version();
    for (Vertex& x : m->EditVertices()) x.position *= 2.0f;
    m->Changed();
    EXPECT_GT(m->version(), v);
    EXPECT_EQ(m->bounds().max, glm::vec3(2, 4, 6));
    Bounds turned =
        m->bounds().Transformed(glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(turned.max.x, 6, 1e-4);
    EXPECT_NEAR(turned.max.z, 2, 1e-4);
}

// Every primitive is closed where it should be and its front faces point outwards.
// Per-vertex light is taken only for meshes whose triangles each have one normal; the answer
// follows edits of the normals.
TEST(Mesh, FlatShadedWhenEveryTriangleHasOneNormal) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        bool flat;
    } cases[] = {
        {"box", primitives::Box(), true},
        {"plane", primitives::Plane(2, 2, 3), true},
        {"sphere", primitives::Sphere(), false},
        {"rounded box", primitives::RoundedBox(), false},
        {"no triangles", std::make_shared<Mesh>(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mesh->flatShaded(), c.flat) << c.name;
    auto box = primitives::Box();
    box->EditVertices()[box->indices()[0]].normal = glm::normalize(glm::vec3(1, 1, 0));
    box->Changed(false);
    EXPECT_FALSE(box->flatShaded());
    // An index past the vertices is never taken as flat (the backend refuses to draw it anyway).
    auto broken = primitives::Box();
    broken->EditIndices()[0] = 1000;
    broken->Changed(false);
    EXPECT_FALSE(broken->flatShaded());
}

TEST(Primitives, FacesPointOutwards) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    } cases[] = {
        {"box", primitives::Box({1, 2, 3})}, {"rounded box", primitives::RoundedBox({1, 2, 3}, 0.2f)},
        {"sphere", primitives::Sphere()},    {"cylinder", primitives::Cylinder()},
        {"capsule", primitives::Capsule()},  {"cone", primitives::Cone()},
        {"torus", primitives::Torus()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& v = c.mesh->vertices();
        const auto& idx = c.mesh->indices();
        ASSERT_GT(idx.size(), 0u);
        double volume = 0;
        int inward = 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
            glm::vec3 n = meshutil::FrontNormal(a, b, d);
            volume += glm::dot(a, n) / 6.0;
            glm::vec3 mean = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
            if (glm::length(n) > 1e-9f && glm::dot(n, mean) < 0) ++inward;
        }
        EXPECT_GT(volume, 0);
        EXPECT_EQ(inward, 0);
    }
    auto box = primitives::Box({1, 2, 3});
    double vol = 0;
    for (size_t i = 0; i < box->indices().size(); i += 3) {
        const auto& v = box->vertices();
        const auto& idx = box->indices();
        vol += glm::dot(v[idx[i]].position, meshutil::FrontNormal(v[idx[i]].position, v[idx[i + 1]].position,
                                                                  v[idx[i + 2]].position)) /
               6.0;
    }
    EXPECT_NEAR(vol, 6.0, 1e-4);
    // Planes face up, quads face the camera (-z).
    auto plane = primitives::Plane(2, 2, 4);
    const auto& pv = plane->vertices();
    EXPECT_GT(meshutil::FrontNormal(pv[plane->indices()[0]].position, pv[plane->indices()[1]].position,
                                    pv[plane->indices()[2]].position)
                  .y,
              0);
    auto quad = primitives::Quad();
    const auto& qv = quad->vertices();
    EXPECT_LT(meshutil::FrontNormal(qv[quad->indices()[0]].position, qv[quad->indices()[1]].position,
                                    qv[quad->indices()[2]].position)
                  .z,
              0);
}

TEST(Shaders, OneBodyTwoDialects) {
    for (int k = 0; k < kShaderKindCount; ++k) {
        for (bool frag : {false, true}) {
            std::string gl = ShaderSource(static_cast<ShaderKind>(k), frag, ShaderDialect::Desktop33);
            std::string es = ShaderSource(static_cast<ShaderKind>(k), frag, ShaderDialect::ES30);
            EXPECT_EQ(gl.rfind("#version 330 core\n", 0), 0u);
            EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
            EXPECT_EQ(gl.substr(gl.find('\n') + 1), es.substr(es.find("precision highp int;\n") + 21));
            // Nothing the ES compiler would refuse.
            for (const char* banned : {"gl_FragColor", "texture2D", "attribute ", "varying "})
                EXPECT_EQ(es.find(banned), std::string::npos) << banned;
        }
    }
}

}  // namespace
}  // namespace engine
