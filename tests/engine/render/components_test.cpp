// Render components on a headless runtime: which objects reach the frame, cameras and light,
// shared versus own materials, screen conversions, and the moving parts (trails, particles, the
// follow camera, world text).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/render/follow_camera.h"
#include "engine/render/particles.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/render/trail.h"
#include "engine/runtime/runtime.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Collect fills the frame from the scene and replaces what an earlier call left there. Step runs
// the runtime but collects nothing, so a test calls Collect again after a change it wants to see.
// Boxes share one mesh and one material unless a test passes its own material.
class RenderComponentsTest : public ::testing::Test {
protected:
    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) rt.Frame(dt);
    }
    GameObject* Box(const char* name, glm::vec3 at, MaterialPtr mat = nullptr) {
        GameObject* o = rt.scene().CreateGameObject(name);
        o->transform()->SetPosition(at);
        o->AddComponent<MeshFilter>(mesh);
        o->AddComponent<MeshRenderer>(mat ? mat : material);
        return o;
    }
    // Finds an item by its world position, which glm keeps in the fourth column of the matrix.
    // Gives null when nothing is there. The pointer is good until the next Collect.
    const DrawItem* ItemAt(glm::vec3 p) const {
        for (const DrawItem& it : frame.items)
            if (glm::length(glm::vec3(it.model[3]) - p) < 1e-4f) return &it;
        return nullptr;
    }
    Runtime rt;
    SceneRenderer walker;
    RenderFrame frame;
    MeshPtr mesh = primitives::Box();
    MaterialPtr material = std::make_shared<Material>();
};

TEST_F(RenderComponentsTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
    GameObject* a = Box("a", {0, 0, 1});
    GameObject* b = Box("b", {0, 0, 2});
    GameObject* parent = rt.scene().CreateGameObject("parent");
    GameObject* child = Box("child", {0, 0, 3});
    child->transform()->SetParent(parent->transform());
    walker.Collect(frame, &rt.scene());
    EXPECT_EQ(frame.items.size(), 3u);

    // Two different ways of hiding: b's renderer is switched off by itself, while the child goes
    // because its parent is inactive. Only a is left.
    b->GetComponent<MeshRenderer>()->SetEnabled(false);
    parent->SetActive(false);
    walker.Collect(frame, &rt.scene());
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_TRUE(ItemAt({0, 0, 1}));

    b->GetComponent<MeshRenderer>()->SetEnabled(true);
    parent->SetActive(true);
    rt.scene().Destroy(a);
    // Destruction takes effect during a frame, so one has to run before collecting.
    Step();
    walker.Collect(frame, &rt.scene());
    EXPECT_EQ(frame.items.size(), 2u);
    EXPECT_FALSE(ItemAt({0, 0, 1}));
    // A renderer without a mesh, or without a material, draws nothing (and does not crash).
    GameObject* bare = rt.scene().CreateGameObject("bare");
    bare->AddComponent<MeshRenderer>(material);
    GameObject* noMat = rt.scene().CreateGameObject("noMat");
    noMat->AddComponent<MeshFilter>(mesh);
    noMat->AddComponent<MeshRenderer>();
    walker.Collect(frame, &rt.scene());
    // Still the two boxes b and child; neither incomplete object adds an item.
    EXPECT_EQ(frame.items.size(), 2u);
}

TEST_F(RenderComponentsTest, ItemsCarryWorldMatrixLayerAndSharedAssets) {
    GameObject* parent = rt.scene().CreateGameObject("row");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* digit = Box("digit", {0, 0, 0});
    // With false the child's local values are kept, so the parent's offset and scale now apply to
    // it.
    digit->transform()->SetParent(parent->transform(), false);
    digit->transform()->SetLocalPosition({0.5f, 0, 0});
    digit->SetLayer(7);
    walker.Collect(frame, &rt.scene());
    ASSERT_EQ(frame.items.size(), 1u);
    const DrawItem& it = frame.items[0];
    // The parent's x plus its scale times the local offset: 1 + 2 * 0.5 = 2. The first column
    // carries the scale of 2.
    EXPECT_NEAR(it.model[3].x, 2.0f, 1e-5f);
    EXPECT_NEAR(it.model[0].x, 2.0f, 1e-5f);
    EXPECT_EQ(it.layer, 7);
    // Items point at the mesh and material themselves, not at copies.
    EXPECT_EQ(it.mesh, mesh.get());
    EXPECT_EQ(it.material, material.get());
}

TEST_F(RenderComponentsTest, MaterialIsCopiedOnceSharedMaterialStaysShared) {
    GameObject* a = Box("a", {0, 0, 1});
    GameObject* b = Box("b", {0, 0, 2});
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    // The first call to material() gives this renderer a copy of its own, so the colour set next
    // does not reach b. From then on sharedMaterial() returns that copy too.
    const MaterialPtr& own = ra->material();
    own->color = {1, 0, 0, 1};
    EXPECT_EQ(ra->material().get(), own.get());  // copied once
    EXPECT_NE(ra->sharedMaterial().get(), material.get());
    // The original is still white.
    EXPECT_EQ(material->color, glm::vec4(1));
    // Assigning a shared material again drops the copy.
    ra->SetSharedMaterial(material);
    EXPECT_EQ(ra->sharedMaterial().get(), material.get());
    // Both renderers hold the same material again, so a value set through one is read through the
    // other.
    rb->sharedMaterial()->SetFloat("_FillRate", 0.7f);
    EXPECT_FLOAT_EQ(ra->sharedMaterial()->GetFloat("_FillRate"), 0.7f);
}

TEST_F(RenderComponentsTest, CamerasByDepthMainCameraAndLight) {
    // The cameras are made with depths 5, 0 and 1, out of order, so the checks below show sorting
    // by depth and not the order of creation.
    auto make = [&](const char* name, int depth, const char* tag) {
        GameObject* o = rt.scene().CreateGameObject(name);
        if (tag) o->SetTag(tag);
        auto* c = o->AddComponent<Camera>();
        c->settings.depth = depth;
        return c;
    };
    Camera* ui = make("ui", 5, nullptr);
    Camera* game = make("game", 0, "MainCamera");
    Camera* finish = make("finish", 1, nullptr);
    finish->gameObject()->SetActive(false);  // shown later, at the level end
    game->transform()->SetPosition({0, 3, -6});
    GameObject* sun = rt.scene().CreateGameObject("sun");
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.5f;
    sun->transform()->SetRotation(LookRotation({0, -1, 1}));
    walker.Collect(frame, &rt.scene());
    // The inactive finish camera is left out, leaving game at 0 and ui at 5.
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[0].depth, 0);
    EXPECT_EQ(frame.cameras[0].position, glm::vec3(0, 3, -6));
    EXPECT_EQ(frame.cameras[1].depth, 5);
    // The tag decides here, not the order of creation.
    EXPECT_EQ(Camera::main(), game);
    EXPECT_FLOAT_EQ(frame.light.intensity, 0.5f);
    // The light shines along its object's forward direction: (0, -1, 1) scaled to length 1 has y =
    // -0.7071.
    EXPECT_NEAR(frame.light.direction.y, -0.7071f, 1e-3f);
    finish->gameObject()->SetActive(true);
    walker.Collect(frame, &rt.scene());
    EXPECT_EQ(frame.cameras.size(), 3u);
    EXPECT_EQ(frame.cameras[1].depth, 1);
    game->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), finish);  // lowest depth once the tagged one is gone
    (void)ui;
    // Without a light the frame falls back to the default light.
    sun->SetActive(false);
    walker.Collect(frame, &rt.scene());
    EXPECT_FLOAT_EQ(frame.light.intensity, DirectionalLight{}.intensity);
}

TEST_F(RenderComponentsTest, ScreenPointsRoundTripThroughTheCamera) {
    // A size shared by the cameras; one that renders into a texture uses the texture's size
    // instead.
    Camera::SetScreenSize(540, 960);
    GameObject* o = rt.scene().CreateGameObject("cam");
    auto* cam = o->AddComponent<Camera>();
    o->transform()->SetPosition({1, 5, -8});
    o->transform()->SetRotation(LookRotation(glm::vec3(0, 0, 5) - glm::vec3(1, 5, -8)));
    for (ProjectionKind kind : {ProjectionKind::Perspective, ProjectionKind::Orthographic}) {
        cam->settings.projection = kind;
        for (glm::vec3 p : {glm::vec3(0, 0, 5), glm::vec3(2, 1, 12), glm::vec3(-1.5f, 0, 3)}) {
            // The z of the result keeps the point's depth, which is what lets ScreenToWorldPoint
            // find the same point again and not just a direction.
            glm::vec3 s = cam->WorldToScreenPoint(p);
            glm::vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
            Camera::Ray ray = cam->ScreenPointToRay(glm::vec2(s));
            // The point of the ray nearest to p, which holds only if the direction has length 1.
            // It coincides with p when the ray passes through it.
            glm::vec3 onRay = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
            EXPECT_NEAR(glm::distance(onRay, p), 0, 1e-3f);
        }
    }
    cam->settings.projection = ProjectionKind::Perspective;
    // The point looked at lands in the middle of the screen; +x of the world to its right.
    glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 5});
    // Half of 540 by 960. The camera was turned to face this point, so it lies on the view axis.
    EXPECT_NEAR(centre.x, 270, 0.5f);
    EXPECT_NEAR(centre.y, 480, 0.5f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, centre.x);
    // A camera rendering into a texture measures in the texture's pixels.
    cam->settings.targetTexture = Texture::MakeRenderTarget(100, 100);
    // Still the middle, but now of a target 100 pixels wide.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 50, 0.5f);
}

TEST_F(RenderComponentsTest, TrailRecordsMovementAndForgetsOldPoints) {
    GameObject* o = rt.scene().CreateGameObject("runner");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    // Shorter than the 0.2 moved per frame, so each frame's move is long enough to record a point.
    trail->minVertexDistance = 0.1f;
    trail->startWidth = 1;
    trail->endWidth = 0;
    for (int i = 0; i < 30; ++i) {  // 0.5 s at 60 fps, 0.2 units a frame
        o->transform()->SetPosition({0, 0, i * 0.2f});
        Step();
    }
    const size_t recorded = trail->positionCount();
    // About 30 points are expected. The margin covers the first frame and a point whose age is
    // right at the 0.5 s limit.
    EXPECT_GE(recorded, 28u);
    EXPECT_LE(recorded, 31u);
    walker.Collect(frame, &rt.scene());
    ASSERT_EQ(frame.items.size(), 1u);
    const Mesh& m = *frame.items[0].mesh;
    // Two vertices per recorded point, plus a pair at the object's current position that joins the
    // ribbon to it. For 30 points that makes 62.
    EXPECT_EQ(m.vertices().size(), 2 * (recorded + 1));
    // Full width at the object, nothing at the end; flat on the road.
    EXPECT_NEAR(glm::distance(m.vertices()[0].position, m.vertices()[1].position), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices()[m.vertices().size() - 1].position,
                              m.vertices()[m.vertices().size() - 2].position),
                0.0f, 1e-4f);
    for (const Vertex& v : m.vertices()) EXPECT_NEAR(v.position.y, 0, 1e-5f);
    // Standing still: points age out and the ribbon disappears.
    Step(40);
    // Forty frames are 0.67 s, longer than the 0.5 s a point lasts.
    EXPECT_LE(trail->positionCount(), 1u);
    walker.Collect(frame, &rt.scene());
    EXPECT_TRUE(frame.items.empty());
    // However long it runs, the point table never passes its cap.
    trail->time = 1000;
    // With a lifetime of 1000 s nothing ages out, so the cap alone limits these 400 moves.
    for (int i = 0; i < 400; ++i) {
        o->transform()->SetPosition({0, 0, 10 + i * 0.2f});
        Step();
    }
    EXPECT_EQ(trail->positionCount(), TrailRenderer::kMaxPoints);
}

TEST_F(RenderComponentsTest, ParticlesBurstLiveOutAndReplayTheSame) {
    ParticleSystemDef def = ParticlePresets::Burst();
    // Both systems get the same definition and stay at the origin, so any difference between them
    // would come from the random draws.
    def.seed = 42;
    GameObject* o = rt.scene().CreateGameObject("fx");
    auto* fx = o->AddComponent<ParticleSystem>(def);
    GameObject* o2 = rt.scene().CreateGameObject("fx2");
    auto* twin = o2->AddComponent<ParticleSystem>(def);
    Step();  // Start plays on awake; the first frame fires the burst
    EXPECT_EQ(fx->particleCount(), 24u);
    EXPECT_TRUE(fx->isPlaying());
    // Emission is over while particles are still in the air, so isEmitting and isPlaying now
    // differ.
    Step(20);
    EXPECT_FALSE(fx->isEmitting());  // one-shot
    // Compared with the twin and not with 24, since particles may have died by this frame.
    EXPECT_EQ(fx->particleCount(), twin->particleCount());
    walker.Collect(frame, &rt.scene());
    ASSERT_EQ(frame.items.size(), 2u);
    // One quad of four vertices per living particle.
    EXPECT_EQ(frame.items[0].mesh->vertices().size(), fx->particleCount() * 4);
    // Same seed, same place: the two systems' quads match exactly.
    const auto& a = frame.items[0].mesh->vertices();
    const auto& b = frame.items[1].mesh->vertices();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    // By now 81 frames, or 1.35 s, have passed and the burst has died out. That is what ends
    // playing for a one-shot effect.
    Step(60);
    EXPECT_EQ(fx->particleCount(), 0u);
    EXPECT_FALSE(fx->isPlaying());
    // A finished effect can be started again and fires its full burst.
    fx->Play();
    Step();
    EXPECT_EQ(fx->particleCount(), 24u);
    // Passing true ends the effect at once, living particles included. The next test uses the
    // plain Stop, which lets them live on.
    fx->Stop(true);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(RenderComponentsTest, LoopingParticlesEmitAtTheirRateWithinTheirCap) {
    ParticleSystemDef def = ParticlePresets::Sparkles();
    def.emissionRate = 30;
    // Longer than the whole test, so no particle dies and the count shows emission alone.
    def.lifetime = {10, 10};
    def.maxParticles = 50;
    GameObject* o = rt.scene().CreateGameObject("sparkles");
    auto* fx = o->AddComponent<ParticleSystem>(def);
    Step(60);  // one second
    EXPECT_NEAR(static_cast<int>(fx->particleCount()), 30, 1);
    // Three seconds at 30 a second would make 90, so the cap of 50 is what holds the count.
    Step(120);
    EXPECT_EQ(fx->particleCount(), 50u);
    fx->Stop();
    Step(1);
    EXPECT_EQ(fx->particleCount(), 50u);  // no new ones, old ones live on
    EXPECT_TRUE(fx->isPlaying());
    // A paused game (time scale 0) freezes the effect.
    Time::SetTimeScale(0);
    // Emptied first, so that a single new particle would show up in the count.
    fx->Clear();
    fx->Play();
    Step(30);
    EXPECT_EQ(fx->particleCount(), 0u);
    // The time scale is shared by the whole process, so a value left at 0 would freeze later
    // tests.
    Time::SetTimeScale(1);
}

TEST_F(RenderComponentsTest, FollowCameraEasesAfterItsTargetAndShakesWithoutDrifting) {
    GameObject* player = rt.scene().CreateGameObject("player");
    GameObject* camObj = rt.scene().CreateGameObject("cam");
    auto* follow = camObj->AddComponent<FollowCamera>();
    follow->target = player->transform();
    follow->offset = {0, 5, -8};
    follow->damping = 0.1f;
    Step();
    // The first frame jumps straight to target plus offset; easing starts with the moves after it.
    EXPECT_NEAR(glm::distance(camObj->transform()->position(), glm::vec3(0, 5, -8)), 0, 1e-4f);
    player->transform()->SetPosition({0, 0, 10});
    Step();
    const float z1 = camObj->transform()->position().z;
    EXPECT_GT(z1, -8.0f);
    EXPECT_LT(z1, 2.0f);  // eased, not snapped
    // Two seconds is twenty times the damping value, long enough to close in on z = 10 - 8 = 2.
    Step(120);
    EXPECT_NEAR(camObj->transform()->position().z, 2.0f, 1e-3f);
    // It looks at the point ahead of the player.
    glm::vec3 fwd = camObj->transform()->forward();
    // The camera stands at (0, 5, 2) and looks at a point 4 units ahead of the player, who is at z
    // = 10.
    glm::vec3 want = glm::normalize(glm::vec3(0, 0, 14) - glm::vec3(0, 5, 2));
    EXPECT_NEAR(glm::dot(fwd, want), 1, 1e-4f);

    follow->noiseAmplitude = 0.3f;
    float biggest = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        // basePosition is the eased position without the shake, so the distance measures the shake
        // alone.
        float d = glm::distance(camObj->transform()->position(), follow->basePosition());
        biggest = std::max(biggest, d);
        // Each axis may move by up to 0.3, so the farthest corner is 0.3 * sqrt(3), about 0.52,
        // away.
        EXPECT_LE(d, 0.3f * 1.7321f + 1e-4f);
    }
    EXPECT_GT(biggest, 0.05f);
    follow->noiseAmplitude = 0;
    Step();
    // One frame without noise is back on the spot, so the shake was not fed into the easing.
    EXPECT_NEAR(glm::distance(camObj->transform()->position(), glm::vec3(0, 5, 2)), 0, 1e-3f);
}

TEST_F(RenderComponentsTest, WorldTextRebuildsOnlyWhenItChanges) {
    auto font = TextMeshFont::Default();
    // The default font comes from the machine, so without one the test is skipped, not failed.
    if (!font) GTEST_SKIP() << "no font installed";
    GameObject* o = rt.scene().CreateGameObject("label");
    auto* text = o->AddComponent<TextMesh>();
    text->SetLineHeight(1);
    text->SetText("+25");
    walker.Collect(frame, &rt.scene());
    ASSERT_EQ(frame.items.size(), 1u);
    const Mesh* m = frame.items[0].mesh;
    EXPECT_EQ(m->vertices().size(), 12u);           // three quads
    EXPECT_NEAR(m->bounds().center().x, 0, 0.05f);  // centred
    // The version counts rebuilds. Setting the same text again must leave it alone, which saves an
    // upload for labels written every frame.
    const uint32_t v = m->version();
    text->SetText("+25");
    walker.Collect(frame, &rt.scene());
    EXPECT_EQ(m->version(), v);
    text->SetText("+1250");
    // The mesh is rebuilt during Collect, so the new size and vertices are read after it. The same
    // Mesh object is refilled, which keeps m usable.
    walker.Collect(frame, &rt.scene());
    EXPECT_GT(text->size().x, 1.2f);
    EXPECT_EQ(m->vertices().size(), 20u);
    // Chinese labels and broken bytes: no crash, unknown bytes are skipped or drawn as a box.
    text->SetText("获得 100");
    walker.Collect(frame, &rt.scene());
    // Five visible characters at four vertices each; the space need not add a quad.
    EXPECT_GE(m->vertices().size(), 20u);
    text->SetText(std::string("\xff\xfe", 2));
    walker.Collect(frame, &rt.scene());
    // A two-byte sequence cut off after its first byte becomes one replacement character.
    EXPECT_EQ(DecodeUtf8("a\xc3"), std::u32string(U"a\uFFFD"));
    // The three bytes carry the bits 8, 0x0E and 0x37, which combine to 0x8000 + 0x380 + 0x37 =
    // 0x83B7.
    EXPECT_EQ(DecodeUtf8("\xe8\x8e\xb7"), std::u32string(U"\u83B7"));
}

TEST_F(RenderComponentsTest, EachLineOfAWorldTextIsAlignedOnItsOwnWidth) {
    auto font = TextMeshFont::Default();
    if (!font) GTEST_SKIP() << "no font installed";
    Mesh mesh;
    const glm::vec2 size =
        BuildTextMesh(*font, "1\n22222", 1, TextAlignment::Center, TextMeshAnchor::Middle, glm::vec4(1), mesh);
    // One digit above and five below; the line break makes no quad.
    ASSERT_EQ(mesh.vertices().size(), 24u);  // six quads
    EXPECT_NEAR(size.y, 2, 1e-5f);
    // Gives the middle and the width of a run of quads along x. Quads follow the text order, so
    // quad 0 is the top line and quads 1 to 5 are the bottom one.
    auto centre = [&](size_t firstQuad, size_t quads) {
        float lo = 1e9f, hi = -1e9f;
        for (size_t v = firstQuad * 4; v < (firstQuad + quads) * 4; ++v) {
            lo = std::min(lo, mesh.vertices()[v].position.x);
            hi = std::max(hi, mesh.vertices()[v].position.x);
        }
        return std::pair{(lo + hi) / 2, hi - lo};
    };
    const auto [top, topWidth] = centre(0, 1);
    const auto [bottom, bottomWidth] = centre(1, 5);
    // If the block were centred as a whole with its lines flush left, the single digit would sit
    // far to the left of 0.
    EXPECT_NEAR(top, 0, 0.1f);
    EXPECT_NEAR(bottom, 0, 0.1f);
    EXPECT_GT(bottomWidth, 3 * topWidth);
    EXPECT_NEAR(size.x, bottomWidth, 0.2f);  // the block is as wide as its widest line
    EXPECT_GT(mesh.vertices()[0].position.y, mesh.vertices()[4].position.y) << "the first line on top";
}

}  // namespace
}  // namespace engine
