#include "scene/art/finish_art.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "scene/art/mesh_kit.h"

namespace dd::art {

namespace prim = engine::primitives;
using engine::Mesh;
using engine::MeshPtr;
using engine::Vertex;

namespace {

constexpr float kPi = 3.14159265f;
// Apparent sizes (fraction of half the screen height, the quality's bias applied) below which a
// block and its face drop to one segment of rounding: at the highest quality their corners are
// then at most about three pixels (the block) and one and a half (the face) across.
constexpr float kRoundingLod = 0.2f;
constexpr float kFlatRoundingLod = 0.25f;

// Half a cylinder lying along x: the arch over z in [-radius, radius], y from 0 up to `height`
// (an ellipse when height differs from radius), closed underneath and at both ends.
std::shared_ptr<Mesh> Arch(float width, float radius, float height, int segments) {
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    auto add = [&](glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        Vertex x;
        x.position = p;
        x.normal = n;
        x.uv = uv;
        v.push_back(x);
        return static_cast<uint32_t>(v.size() - 1);
    };
    const float hx = width * 0.5f;
    // The curved top.
    for (int i = 0; i <= segments; ++i) {
        const float a = kPi * i / segments;
        const glm::vec3 p(0, height * std::sin(a), radius * std::cos(a));
        const glm::vec3 n = glm::normalize(glm::vec3(0, std::sin(a) / height, std::cos(a) / radius));
        add({-hx, p.y, p.z}, n, {0, static_cast<float>(i) / segments});
        add({hx, p.y, p.z}, n, {1, static_cast<float>(i) / segments});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 3, d = a + 2;
        const glm::vec3 out = v[a].normal + v[c].normal;
        engine::meshutil::AddTriangleFacing(v, idx, a, b, c, out);
        engine::meshutil::AddTriangleFacing(v, idx, a, c, d, out);
    }
    // The flat bottom.
    {
        const uint32_t a = add({-hx, 0, -radius}, {0, -1, 0}, {0, 0}),
                       b = add({hx, 0, -radius}, {0, -1, 0}, {1, 0});
        const uint32_t c = add({hx, 0, radius}, {0, -1, 0}, {1, 1}),
                       d = add({-hx, 0, radius}, {0, -1, 0}, {0, 1});
        engine::meshutil::AddTriangleFacing(v, idx, a, b, c, {0, -1, 0});
        engine::meshutil::AddTriangleFacing(v, idx, a, c, d, {0, -1, 0});
    }
    // The two ends: fans from the middle of the base.
    for (float sx : {-1.0f, 1.0f}) {
        const glm::vec3 n(sx, 0, 0);
        const uint32_t centre = add({sx * hx, 0, 0}, n, {0.5f, 0});
        uint32_t prev = 0;
        for (int i = 0; i <= segments; ++i) {
            const float a = kPi * i / segments;
            const uint32_t k = add({sx * hx, height * std::sin(a), radius * std::cos(a)}, n, {0, 0});
            if (i > 0) engine::meshutil::AddTriangleFacing(v, idx, centre, prev, k, n);
            prev = k;
        }
    }
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Arch");
}

struct ChestColors {
    uint32_t body, plank, band, lock;
};
constexpr std::array<ChestColors, 3> kChestColors{{
    {0x9A5B2E, 0x7A4522, 0xCD7F32, 0xE8A862},  // bronze: wood and bronze
    {0x3E5C8A, 0x2F476C, 0xD8DEE9, 0xF4F7FC},  // silver: blue and silver
    {0xC62A47, 0x9C1E37, 0xFFC928, 0xFFE27A},  // gold: crimson and gold
}};

constexpr float kChestWidth = 1.4f, kChestDepth = 1.0f, kChestBaseHeight = 0.72f, kLidHeight = 0.42f;

ChestArt BuildChestArt(ChestTier tier) {
    const ChestColors& c = kChestColors[static_cast<size_t>(tier)];
    const char* name = kChestTierNames[static_cast<size_t>(tier)];
    ChestArt out;
    auto box = prim::Box();
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.12f, 2);
    MeshKit base;
    const float w = kChestWidth, d = kChestDepth, h = kChestBaseHeight;
    base.Add(*rounded, {0, h * 0.5f, 0}, {w, h, d}, Hex(c.body));
    // Planks: darker grooves across the front and back.
    for (float y : {h * 0.33f, h * 0.66f})
        for (float z : {-d * 0.5f - 0.004f, d * 0.5f + 0.004f})
            base.Add(*box, {0, y, z}, {w * 0.94f, 0.03f, 0.01f}, Hex(c.plank));
    // Metal bands round the body, a trim at the foot and corner caps.
    for (float x : {-w * 0.32f, w * 0.32f})
        base.Add(*box, {x, h * 0.5f, 0}, {0.12f, h + 0.02f, d + 0.04f}, Hex(c.band));
    base.Add(*box, {0, 0.04f, 0}, {w + 0.04f, 0.08f, d + 0.04f}, Hex(c.band));
    // The lock plate on the front and its keyhole.
    base.Add(*rounded, {0, h - 0.15f, -d * 0.5f - 0.03f}, {0.26f, 0.3f, 0.06f}, Hex(c.lock));
    base.Add(*box, {0, h - 0.17f, -d * 0.5f - 0.062f}, {0.05f, 0.1f, 0.01f}, Hex(0x1C1C28));
    out.base = base.Build(std::string("Chest_") + name);

    // The lid: an arch whose hinge (its origin) is the back of the base's top, so it opens by
    // turning about x.
    MeshKit lid;
    auto arch = Arch(w, d * 0.5f, kLidHeight, 12);
    lid.Add(*arch, {0, 0, -d * 0.5f}, glm::vec3(1), Hex(c.body));
    auto band = Arch(0.12f, d * 0.5f + 0.02f, kLidHeight + 0.02f, 12);
    for (float x : {-w * 0.32f, w * 0.32f}) lid.Add(*band, {x, 0, -d * 0.5f}, glm::vec3(1), Hex(c.band));
    lid.Add(*box, {0, 0.03f, -d * 0.5f}, {w + 0.04f, 0.06f, d + 0.04f}, Hex(c.band));
    lid.Add(*rounded, {0, 0.02f, -d - 0.03f}, {0.22f, 0.16f, 0.06f}, Hex(c.lock));  // the clasp
    if (tier == ChestTier::Gold)
        lid.Add(*prim::Sphere(0.5f, 12, 6), {0, kLidHeight + 0.03f, -d * 0.5f}, glm::vec3(0.16f),
                Hex(0x29C5FF));
    out.lid = lid.Build(std::string("ChestLid_") + name);
    out.hinge = {0, h, d * 0.5f};
    return out;
}

MeshPtr BuildDoor(float w, bool left) {
    const float s = left ? 1.0f : -1.0f;
    const float bar = 0.1f, height = 1.8f, depth = 0.1f;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.3f, 1);
    MeshKit kit;
    const glm::vec4 white(1);
    kit.Add(*rounded, {s * bar * 0.5f, height * 0.5f, 0}, {bar, height, depth}, white);        // hinge side
    kit.Add(*rounded, {s * (w - bar * 0.5f), height * 0.5f, 0}, {bar, height, depth}, white);  // free side
    kit.Add(*rounded, {s * w * 0.5f, height - bar * 0.5f, 0}, {w, bar, depth}, white);         // top
    kit.Add(*rounded, {s * w * 0.5f, bar * 0.5f, 0}, {w, bar, depth}, white);                  // bottom
    kit.Add(*rounded, {s * w * 0.5f, height * 0.5f, 0}, {w - bar, bar * 0.6f, depth * 0.8f}, white);  // rail
    return kit.Build(left ? "DoorLeft" : "DoorRight");
}

}  // namespace

const FinishArt& Finish() {
    static const FinishArt art = [] {
        FinishArt f;
        auto box = prim::Box();
        auto rounded = prim::RoundedBox({1, 1, 1}, 0.1f, 2);

        // The level-end row stands thirty blocks deep: beyond the first rows the rounding is a few
        // pixels wide, and one segment of it looks the same for a third of the triangles.
        auto blockOf = [&](const engine::Mesh& rounding, const char* name) {
            MeshKit block;
            block.Add(rounding, {0, 0.7f, 0}, {1.9f, 1.4f, 0.9f}, Hex(0x8ECDF7));
            block.Add(rounding, {0, 1.38f, 0}, {1.84f, 0.08f, 0.84f}, Hex(0xC4E8FF));  // a light cap
            block.Add(*box, {0, 0.06f, 0}, {1.94f, 0.12f, 0.94f}, Hex(0x5FA8E0));      // the skirt
            return block.Build(name);
        };
        auto faceOf = [&](const engine::Mesh& rounding, const char* name) {
            MeshKit face;
            face.Add(rounding, {0, 0, 0}, {1.4f, 0.7f, 0.04f}, Hex(0xF6FAFF));
            return face.Build(name);
        };
        auto roundedCoarse = prim::RoundedBox({1, 1, 1}, 0.1f, 1);
        f.block = WithLod(blockOf(*rounded, "FinishBlock"), blockOf(*roundedCoarse, "FinishBlockFar"),
                          kRoundingLod);
        // The face's rounding is 0.02 deep: a pixel at most once past the first row.
        f.blockFace = WithLod(faceOf(*rounded, "FinishBlockFace"), faceOf(*roundedCoarse, "FinishBlockFaceFar"),
                              kFlatRoundingLod);

        MeshKit edge;
        edge.Add(*prim::RoundedBox({1, 1, 1}, 0.2f, 2), {0, 0.17f, 0}, {0.24f, 0.34f, 1}, glm::vec4(1));
        f.edge = edge.Build("StageEdge");

        f.doorLeft = BuildDoor(f.doorWidth, true);
        f.doorRight = BuildDoor(f.doorWidth, false);
        auto pane = prim::Quad(f.doorWidth - 0.2f, 1.6f);
        pane->name = "DoorPane";
        f.doorPane = pane;
        MeshKit post, beam;
        post.Add(*rounded, {0, 1.3f, 0}, {0.3f, 2.6f, 0.3f}, glm::vec4(1));
        post.Add(*prim::Sphere(0.5f, 16, 8), {0, 2.68f, 0}, glm::vec3(0.36f), glm::vec4(1));  // a knob on top
        f.gatePost = post.Build("GatePost");
        beam.Add(*rounded, {0, 0, 0}, {1, 0.25f, 0.3f}, glm::vec4(1));
        f.gateBeam = beam.Build("GateBeam");
        auto floor = prim::Plane(1, 1, 1);
        floor->name = "FloorArea";
        f.floorArea = floor;

        for (int t = 0; t < 3; ++t) f.chests[t] = BuildChestArt(static_cast<ChestTier>(t));

        // A coin stands facing the camera: a gold disc, a darker rim, a raised middle.
        MeshKit coin;
        auto disc = prim::Cylinder(0.5f, 1, 24);
        coin.Add(*disc, {0, 0, 0}, {0.36f, 0.06f, 0.36f}, Hex(0xFFC928), {90, 0, 0});
        coin.Add(*prim::Torus(0.5f, 0.12f, 24, 6), {0, 0, 0}, {0.34f, 0.34f, 0.34f}, Hex(0xE8A010),
                 {90, 0, 0});
        coin.Add(*disc, {0, 0, 0}, {0.2f, 0.075f, 0.2f}, Hex(0xFFE07A), {90, 0, 0});
        f.coin = WithLod(coin.Build("Coin"), [&] {
            MeshKit far;
            far.Add(*prim::Cylinder(0.5f, 1, 10), {0, 0, 0}, {0.36f, 0.06f, 0.36f}, Hex(0xFFC928),
                    {90, 0, 0});
            return far.Build("CoinFar");
        }());

        auto bundle = [&](MeshKit& kit, glm::vec3 at, float yaw) {
            kit.Add(*box, at + glm::vec3(0, 0.05f, 0), {0.56f, 0.1f, 0.32f}, Hex(0x3BB44A), {0, yaw, 0});
            kit.Add(*box, at + glm::vec3(0, 0.101f, 0), {0.54f, 0.004f, 0.3f}, Hex(0x6BD776), {0, yaw, 0});
            kit.Add(*box, at + glm::vec3(0, 0.05f, 0), {0.12f, 0.105f, 0.325f}, Hex(0xF4E7A1), {0, yaw, 0});
        };
        MeshKit cash;
        bundle(cash, {0, 0, 0}, 0);
        f.cashBundle = cash.Build("CashBundle");
        bundle(cash, {0, 0, 0}, 0);
        bundle(cash, {0.02f, 0.1f, -0.01f}, 6);
        bundle(cash, {-0.015f, 0.2f, 0.01f}, -5);
        f.cashStack = cash.Build("CashStack");

        // The key: a ring (bow) with a gem, a shaft and two teeth, lying in the XY plane.
        MeshKit key;
        key.Add(*prim::Torus(0.5f, 0.2f, 20, 8), {-0.22f, 0, 0}, glm::vec3(0.3f), Hex(0xFFC21A), {90, 0, 0});
        key.Add(*prim::Sphere(0.5f, 12, 6), {-0.22f, 0, 0}, glm::vec3(0.1f), Hex(0x29C5FF));
        key.Add(*rounded, {0.08f, 0, 0}, {0.46f, 0.07f, 0.07f}, Hex(0xFFC21A));
        key.Add(*box, {0.22f, -0.07f, 0}, {0.05f, 0.1f, 0.06f}, Hex(0xE09A10));
        key.Add(*box, {0.29f, -0.06f, 0}, {0.05f, 0.08f, 0.06f}, Hex(0xE09A10));
        f.chestKey = key.Build("ChestKey");

        f.vertexColor = VertexColorMaterial("FinishProps", 0.25f);
        f.whitePaint = VertexColorMaterial("StagePaint", 0.25f);
        f.pane = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent,
                                                    glm::vec4(1, 1, 1, 0.45f), "StagePane");
        f.pane->doubleSided = true;
        return f;
    }();
    return art;
}

engine::AnimatorControllerPtr ChestController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        using engine::pose::AngleAxis;
        auto c = std::make_shared<engine::AnimatorController>("Chest");
        c->AddBone("");
        c->AddBone("Lid");
        c->AddParameter("isTakingDamage", AnimatorParameterType::Bool);
        c->AddParameter("isOpening", AnimatorParameterType::Bool);
        c->AddState({"closed",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[0].scale = glm::vec3(1, 1 + 0.012f * std::sin(2 * kPi * ctx.normalizedTime), 1);
                     },
                     2.0f});
        // The chest shudders about its foot and the lid rattles while bullets hit it.
        c->AddState({"damage",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[0].rotation = AngleAxis(4 * std::sin(40 * ctx.time), {0, 0, 1});
                         p[0].scale = glm::vec3(1 + 0.05f * std::abs(std::sin(20 * ctx.time)));
                         p[1].rotation = AngleAxis(7 * std::abs(std::sin(25 * ctx.time)), {1, 0, 0});
                     },
                     0.5f});
        // Open: a hop, and the lid swings back past upright with a little overshoot, then stays.
        c->AddState({"open",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float hop = std::clamp(ctx.time / 0.3f, 0.0f, 1.0f);
                         p[0].position.y = 0.15f * std::sin(kPi * hop) * ctx.rest[0].scale.y;
                         float t = std::clamp(ctx.time / 0.45f, 0.0f, 1.0f) - 1;
                         const float back = 1 + 2.7f * t * t * t + 1.7f * t * t;  // out-back
                         p[1].rotation = AngleAxis(110 * back, {1, 0, 0});
                     },
                     1.0f});
        c->AddTransition({"closed", "damage", {{"isTakingDamage", AnimatorConditionMode::If}}, 0.05f});
        c->AddTransition({"damage", "closed", {{"isTakingDamage", AnimatorConditionMode::IfNot}}, 0.15f});
        c->AddTransition({"", "open", {{"isOpening", AnimatorConditionMode::If}}, 0.05f});
        return c;
    }();
    return controller;
}

ChestModel BuildChest(engine::Scene& scene, engine::Transform* parent, ChestTier tier) {
    const FinishArt& f = Finish();
    const ChestArt& art = f.chests[static_cast<size_t>(tier)];
    ChestModel m;
    m.root =
        scene.CreateGameObject(std::string("Chest_") + kChestTierNames[static_cast<size_t>(tier)], parent);
    m.base = scene.CreateGameObject("Base", m.root->transform());
    m.base->AddComponent<engine::MeshFilter>(art.base);
    m.base->AddComponent<engine::MeshRenderer>(f.vertexColor);
    m.lid = scene.CreateGameObject("Lid", m.root->transform());
    m.lid->transform()->SetLocalPosition(art.hinge);
    m.lid->AddComponent<engine::MeshFilter>(art.lid);
    m.lid->AddComponent<engine::MeshRenderer>(f.vertexColor);
    m.animator = m.root->AddComponent<engine::Animator>(ChestController());
    return m;
}

}  // namespace dd::art
