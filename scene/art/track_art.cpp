#include "scene/art/track_art.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "engine/resources/resources.h"
#include "scene/art/art.h"
#include "scene/art/mesh_kit.h"
#include "scene/art/palette.h"

namespace dd::art {

namespace prim = engine::primitives;
using engine::Material;
using engine::MaterialPtr;
using engine::ShaderKind;

namespace {

// White, brighter towards the pane's rim and with two soft diagonal sheen bands, alpha rising
// towards the edges: tinted by a gate material it reads as coloured glass.
engine::TexturePtr MakePaneTexture(int w = 64, int h = 128) {
    auto t = std::make_shared<engine::Texture>(w, h, glm::u8vec4(255), "GatePane");
    auto& px = t->EditPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = 1 - (y + 0.5f) / h;
            const float edge = std::min({u, 1 - u, v, 1 - v});
            const float rim = std::clamp(1 - edge / 0.12f, 0.0f, 1.0f);
            const float d = u * 0.8f + v;  // along the diagonal
            const float sheen = std::max(std::exp(-std::pow((d - 0.55f) / 0.05f, 2.0f)),
                                         0.6f * std::exp(-std::pow((d - 0.75f) / 0.03f, 2.0f)));
            const float alpha = std::clamp(0.75f + 0.25f * rim + 0.2f * sheen, 0.0f, 1.0f);
            const float white = std::clamp(0.82f + 0.18f * std::max(rim, sheen), 0.0f, 1.0f);
            const auto c = static_cast<uint8_t>(white * 255 + 0.5f);
            px[static_cast<size_t>(y) * w + x] = {c, c, c, static_cast<uint8_t>(alpha * 255 + 0.5f)};
        }
    t->wrap = engine::WrapMode::Clamp;
    t->Changed();
    return t;
}

MaterialPtr PaneMaterial(glm::vec4 color, const char* name, const engine::TexturePtr& texture) {
    auto m = std::make_shared<Material>(ShaderKind::UnlitTransparent, color, name);
    m->mainTexture = texture;
    m->doubleSided = true;
    return m;
}

}  // namespace

GateArt BuildGateArt(const GatePanelDef& def) {
    GateArt g;
    auto pane = prim::Quad(def.width, def.height);
    pane->name = "GatePane";
    g.panel = pane;
    // Posts a little outside the pane, a bar over it, a round foot under each post.
    const float f = def.frame;
    const float px = def.width * 0.5f + f * 0.5f;
    auto build = [&](bool fine) {
        MeshKit kit;
        auto post = fine ? prim::RoundedBox({1, 1, 1}, 0.3f, 1) : prim::Box();
        auto foot = prim::Cylinder(0.5f, 1, fine ? 12 : 8);
        const glm::vec4 white = Hex(0xF4F6FB), band = Hex(0xC9D3E6);
        for (float x : {-px, px}) {
            kit.Add(*post, {x, 0.04f, 0}, {f, def.height + 0.08f, f * 1.2f}, white);
            kit.Add(*foot, {x, -def.height * 0.5f, 0}, {f * 2.2f, 0.08f, f * 2.2f}, band);
        }
        kit.Add(*post, {0, def.height * 0.5f + f * 0.5f, 0}, {def.width + 2 * f, f, f * 1.2f}, white);
        // A darker groove under the bar so its edge reads against a bright sky.
        kit.Add(*prim::Box(), {0, def.height * 0.5f - 0.005f, 0}, {def.width, 0.02f, f * 0.9f}, band);
        return kit.Build(fine ? "GateFrame" : "GateFrameFar");
    };
    g.frame = WithLod(build(true), build(false), 0.05f);
    g.frameMaterial = VertexColorMaterial("GateFrame", 0.3f);
    g.paneTexture = MakePaneTexture();
    return g;
}

const GateMaterialSet& GateMaterials() {
    static const GateMaterialSet set = [] {
        const engine::TexturePtr pane = Track().gate.paneTexture;
        GateMaterialSet s;
        s.green = PaneMaterial(kGateGreen, "GateGreen", pane);
        s.red = PaneMaterial(kGateRed, "GateRed", pane);
        s.orange = PaneMaterial(kGateOrange, "GateOrange", pane);
        return s;
    }();
    return set;
}

void RegisterGateMaterials() {
    const GateMaterialSet& s = GateMaterials();
    engine::Resources::RegisterAsset<Material>("GateMaterials/Green", s.green);
    engine::Resources::RegisterAsset<Material>("GateMaterials/Red", s.red);
    engine::Resources::RegisterAsset<Material>("GateMaterials/Orange", s.orange);
}

RoadArt BuildRoadArt(const RoadPieceDef& def) {
    RoadArt r;
    // The surface's uv repeats once per `width` along the road, so the road tile stays square.
    auto surface = prim::Plane(def.width, def.length, 1);
    for (auto& v : surface->EditVertices()) v.uv.y *= def.length / def.width;
    surface->Changed(false);
    surface->name = "RoadSurface";
    r.surface = surface;
    // The road is flat, so the light would shade it one way everywhere: it is drawn unlit, as
    // bright as the light would make it, which saves the lit shader on most of the screen.
    r.surfaceMaterial =
        std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1.12f, 1.12f, 1.14f, 1), "RoadSurface");
    r.surfaceMaterial->mainTexture = Art().textures.road;

    // Race-track curbs: alternating red and white blocks, rounded on top.
    MeshKit kit;
    // Plain blocks: a bevel would not show at a curb's size and would cost a dozen times the triangles.
    auto block = prim::Box();
    const int stripes = std::max(1, static_cast<int>(std::lround(def.length / def.stripe)));
    const float step = def.length / stripes;
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -1.0f : 1.0f) * (def.width + def.curbWidth) * 0.5f;
        for (int i = 0; i < stripes; ++i) {
            const float z = -def.length * 0.5f + step * (i + 0.5f);
            const glm::vec4 c = (i + side) % 2 == 0 ? Hex(0xFF4B5C) : Hex(0xFFFFFF);
            kit.Add(*block, {x, def.curbHeight * 0.5f - 0.02f, z},
                    {def.curbWidth, def.curbHeight, step * 1.001f}, c);
        }
    }
    r.curbs = kit.Build("RoadCurbs");
    r.curbMaterial = VertexColorMaterial("RoadCurbs", 0.15f);
    return r;
}

SkyArt BuildSkyArt() {
    SkyArt s;
    auto dome = prim::Sphere(1, 32, 16);
    // Colours by height: a deep blue overhead, a pale horizon, a warm haze under it.
    const glm::vec3 top(0.20f, 0.52f, 0.96f), horizon(0.80f, 0.93f, 1.0f), haze(1.0f, 0.90f, 0.80f);
    for (auto& v : dome->EditVertices()) {
        const float y = v.position.y;
        glm::vec3 c = y >= 0 ? glm::mix(horizon, top, std::pow(y, 0.6f))
                             : glm::mix(horizon, haze, std::min(1.0f, -y * 3));
        c = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
        v.color = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255};
    }
    dome->Changed(false);
    dome->name = "SkyDome";
    s.dome = dome;
    s.material = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1), "Sky");
    // Seen from inside; drawn after the rest of the opaque scene, so the depth test skips every
    // pixel the road and the track already cover (a full-screen fill is dear on a software GPU).
    s.material->doubleSided = true;
    s.material->renderQueue = engine::RenderQueue::Geometry + 400;
    return s;
}

void SkyDome::LateUpdate() {
    if (engine::Camera* cam = engine::Camera::main()) transform()->SetPosition(cam->transform()->position());
}

engine::AnimatorControllerPtr ProjectileMultiplierController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = std::make_shared<engine::AnimatorController>("ProjectileMultiplier");
        c->AddBone("");
        c->AddParameter("isShooting", AnimatorParameterType::Bool);
        c->AddParameter("isDone", AnimatorParameterType::Trigger);
        // The ring's face looks along its parent's z: turning about that axis spins it in place.
        c->AddState({"idle", [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[0].rotation = engine::pose::AngleAxis(45 * ctx.time, {0, 0, 1});
                     }});
        c->AddState({"shooting",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[0].rotation = engine::pose::AngleAxis(45 * ctx.time + 360 * ctx.time, {0, 0, 1});
                         p[0].scale = glm::vec3(1 + 0.12f * std::abs(std::sin(18 * ctx.time)));
                     },
                     0.35f});
        c->AddState({"done",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.3f, 0.0f, 1.0f);
                         // A small swell before it shrinks away.
                         p[0].scale =
                             glm::vec3(std::max(0.0f, (1 - t) * (1 + 0.6f * std::sin(3.14159265f * t))));
                     },
                     0.3f});
        c->AddTransition({"idle", "shooting", {{"isShooting", AnimatorConditionMode::If}}, 0.08f});
        c->AddTransition({"shooting", "idle", {{"isShooting", AnimatorConditionMode::IfNot}}, 0.2f});
        c->AddTransition({"", "done", {{"isDone", AnimatorConditionMode::If}}, 0});
        return c;
    }();
    return controller;
}

const TrackArt& Track() {
    static const TrackArt art = [] {
        TrackArt t;
        t.gate = BuildGateArt();
        t.road = BuildRoadArt();
        t.sky = BuildSkyArt();
        return t;
    }();
    return art;
}

}  // namespace dd::art
