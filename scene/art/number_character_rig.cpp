#include "scene/art/number_character_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "scene/art/art.h"
#include "scene/art/mesh_kit.h"

namespace dd::art {

using engine::BoneDelta;
using engine::BoneRest;
using engine::PoseContext;

namespace {

constexpr float kTau = 6.2831853f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// What a clip asks of the figure, in the figure's own units and degrees.
struct FigurePose {
    float lift = 0;                // up
    float lean = 0;                // top towards +z (the way it runs), about the feet
    float tip = 0;                 // the same, for falling over
    float roll = 0;                // sideways sway about the feet (+: top to -x)
    float yaw = 0;                 // turning about the vertical
    float squash = 1;              // height; width makes up for it
    float legL = 0, legR = 0;      // swing at the hip (+: foot back, towards -z)
    float splayL = 0, splayR = 0;  // outwards at the hip
    float legsSwing = 0;           // both legs together (the hip group)
    bool plantFeet = false;        // lower the hips as the legs spread, so a stride stays on the road
    float shadowScale = 1, shadowStretch = 1;
};

struct Geometry {
    float baseline, groundY;
    float toe = 0.135f, heel = 0.065f;  // how far a shoe reaches ahead of and behind its leg
};

constexpr float kDegToRad = 0.017453293f;

glm::vec3 ToParent(const BoneRest& r, glm::vec3 local) {
    return r.rotation * (r.scale * local);
}

// Turns a figure pose into the five bones' deltas. The figure turns about the point under its
// feet, so leaning, swaying and falling keep it standing where it stands.
void Write(const Geometry& g, const PoseContext& ctx, std::span<BoneDelta> out, const FigurePose& f) {
    using engine::pose::AngleAxis;
    using R = NumberCharacterRig;
    const BoneRest& rest = ctx.rest[R::kBody];
    const glm::vec3 pivot = rest.position + ToParent(rest, {0, g.groundY, 0});

    BoneDelta& body = out[R::kBody];
    // Squashing about the figure's origin would lift the feet off the road: keep them down.
    float up = f.lift + g.groundY * (1 - f.squash);
    if (f.plantFeet) {
        // How deep below the hip the lower shoe reaches, its toe or heel dipping as it turns.
        const float span = g.baseline - g.groundY;
        auto depth = [&](float degrees) {
            const float a = (degrees + f.lean) * kDegToRad;
            return span * std::cos(a) + (a > 0 ? g.toe : g.heel) * std::abs(std::sin(a));
        };
        // The hips stand span x cos(lean) above the road once the body leans about its feet.
        up += std::max(depth(f.legL), depth(f.legR)) - span * std::cos(f.lean * kDegToRad);
    }
    const glm::vec3 lift = ToParent(rest, {0, up, 0});
    body.position = lift;
    const float widen = 1 + (1 - f.squash) * 0.5f;
    body.scale = {widen, f.squash, widen};
    const glm::quat turn =
        AngleAxis(f.yaw, {0, 1, 0}) * AngleAxis(f.lean + f.tip, {1, 0, 0}) * AngleAxis(f.roll, {0, 0, 1});
    engine::pose::RotateAbout(body, rest, turn, pivot);

    out[R::kLegs].rotation = AngleAxis(f.legsSwing, {1, 0, 0});
    out[R::kLeftLeg].rotation = AngleAxis(-f.splayL, {0, 0, 1}) * AngleAxis(f.legL, {1, 0, 0});
    out[R::kRightLeg].rotation = AngleAxis(f.splayR, {0, 0, 1}) * AngleAxis(f.legR, {1, 0, 0});

    // The shadow stays flat on the road and follows the hips sideways and along.
    const glm::vec3 hipRest = rest.position + ToParent(rest, {0, g.baseline, 0});
    const glm::vec3 hipNow = pivot + turn * (hipRest + lift - pivot);
    BoneDelta& shadow = out[R::kShadow];
    shadow.position = {hipNow.x - hipRest.x, 0, hipNow.z - hipRest.z};
    shadow.scale = {f.shadowScale, 1, f.shadowScale * f.shadowStretch};
}

// The strides: swing, bob and lean grow with the float "Speed" (1 unless the joystick sets it).
struct Stride {
    float swing, bob, lean, roll, yaw;
};

FigurePose Run(const Stride& s, float u, float speed) {
    const float k = std::clamp(speed, 0.0f, 1.5f);
    const float w = kTau * u;
    const float sw = std::sin(w);
    FigurePose f;
    f.legL = s.swing * k * sw;
    f.legR = -s.swing * k * sw;
    // Highest as the legs pass under the body, lowest with them spread (plantFeet does that part).
    f.lift = s.bob * k * std::abs(std::cos(w));
    f.plantFeet = true;
    f.lean = s.lean * k;
    f.roll = s.roll * k * sw;
    f.yaw = s.yaw * k * std::cos(w);
    f.squash = 1 - 0.04f * k * std::abs(std::cos(w));
    f.shadowScale = 1 - 0.6f * f.lift;
    return f;
}

engine::AnimatorControllerPtr BuildController(const NumberFigureDef& def) {
    using engine::AnimatorConditionMode;
    using engine::AnimatorParameterType;
    const Geometry g{def.baseline, def.baseline - def.legLength - def.footHeight};
    auto c = std::make_shared<engine::AnimatorController>("NumberFigure");
    c->AddBone("");
    c->AddBone("Legs");
    c->AddBone("Legs/LegL");
    c->AddBone("Legs/LegR");
    c->AddBone("Shadow");  // bound by hand: it lies beside the figure, not below it
    c->AddParameter("randomN", AnimatorParameterType::Int, 0);
    const int speed = c->AddParameter("Speed", AnimatorParameterType::Float, 1);
    c->AddParameter("Die", AnimatorParameterType::Trigger);
    c->AddParameter("Recover", AnimatorParameterType::Trigger);

    auto state = [&](const char* name, float length, auto fn) {
        c->AddState(
            {name, [g, fn](const PoseContext& ctx, std::span<BoneDelta> out) { Write(g, ctx, out, fn(ctx)); },
             length});
    };
    state("idle", 2.4f, [](const PoseContext& ctx) {
        FigurePose f;
        const float w = kTau * ctx.normalizedTime;
        f.squash = 1 + 0.025f * std::sin(w);
        f.roll = 1.5f * std::sin(w * 0.5f);
        return f;
    });
    const auto stride = [&](const char* name, float length, Stride s) {
        state(name, length, [s, speed](const PoseContext& ctx) {
            return Run(s, ctx.normalizedTime, ctx.animator->GetFloat(speed));
        });
    };
    stride("run", 0.5f, {32, 0.045f, 7, 3, 0});
    stride("run2", 0.42f, {38, 0.055f, 11, 4, 2});
    stride("sprint", 0.34f, {48, 0.065f, 14, 4, 3});
    state("victory1", 0.9f, [](const PoseContext& ctx) {
        FigurePose f;
        const float u = ctx.normalizedTime;
        const float air = std::abs(std::sin(3.14159265f * u));
        f.lift = 0.32f * air;
        const float ground = std::pow(1 - air, 6.0f);
        f.squash = 1 - 0.1f * ground + 0.04f * air;
        f.legL = -25 * air;
        f.legR = 25 * air;
        f.splayL = f.splayR = 14 * air;
        f.yaw = 25 * std::sin(kTau * u * 0.25f);
        f.shadowScale = 1 - 1.2f * f.lift;
        return f;
    });
    state("idle3_dance1", 1.1f, [](const PoseContext& ctx) {
        FigurePose f;
        const float w = kTau * ctx.normalizedTime;
        const float s = std::sin(w);
        f.roll = 11 * s;
        f.lift = 0.035f * std::abs(s);
        f.yaw = 14 * std::cos(w);
        f.splayR = 22 * std::max(0.0f, s);  // leaning left lifts the right leg
        f.splayL = 22 * std::max(0.0f, -s);
        f.squash = 1 - 0.03f * std::abs(std::cos(w));
        return f;
    });
    state("fall", 1.0f, [](const PoseContext& ctx) {
        FigurePose f;
        const float e = OutBounce(std::clamp(ctx.time / 0.5f, 0.0f, 1.0f));
        f.tip = 84 * e;
        const float kick = 10 * std::sin(16 * ctx.time) * e;
        f.legL = -25 * e + kick;
        f.legR = -25 * e - kick;
        f.shadowStretch = 1 + 0.9f * e;
        return f;
    });

    c->AddTransition({"", "fall", {{"randomN", AnimatorConditionMode::Equals, 2}}, 0.08f});
    c->AddTransition({"", "fall", {{"Die", AnimatorConditionMode::If}}, 0.08f});
    c->AddTransition({"fall", "idle", {{"Recover", AnimatorConditionMode::If}}, 0.35f});
    c->SetDefaultState("idle");
    return c;
}

bool SameGeometry(const NumberFigureDef& a, const NumberFigureDef& b) {
    return a.baseline == b.baseline && a.legLength == b.legLength && a.footHeight == b.footHeight &&
           a.hipSpread == b.hipSpread && a.shadowSize == b.shadowSize;
}

template <class T, class Make>
const T& Cached(std::vector<std::pair<NumberFigureDef, T>>& cache, const NumberFigureDef& def, Make make) {
    for (auto& [d, v] : cache)
        if (SameGeometry(d, def)) return v;
    cache.emplace_back(def, make());
    return cache.back().second;
}

NumberCharacterRig::Parts BuildParts(const NumberFigureDef& def) {
    namespace prim = engine::primitives;
    NumberCharacterRig::Parts p;
    // A leg: a capsule from the hip down to the ankle, a rounded shoe under it pointing the way
    // the figure runs. Dark legs and white shoes read on every digit colour.
    const float r = 0.055f;
    auto build = [&](bool fine) {
        MeshKit kit;
        if (fine) {
            kit.Add(*prim::Capsule(r, def.legLength + r, 12, 3),
                    {0, -(def.legLength + r) * 0.5f + r * 0.5f, 0}, glm::vec3(1), Hex(0x232A3D));
            kit.Add(*prim::RoundedBox({0.13f, def.footHeight, 0.2f}, 0.04f, 2),
                    {0, -def.legLength - def.footHeight * 0.5f, 0.035f}, glm::vec3(1), Hex(0xF7F8FC));
        } else {
            // Far away a leg is a few pixels: two boxes read the same.
            kit.Add(*prim::Box({2 * r, def.legLength, 2 * r}), {0, -def.legLength * 0.5f, 0}, glm::vec3(1),
                    Hex(0x232A3D));
            kit.Add(*prim::Box({0.13f, def.footHeight, 0.2f}),
                    {0, -def.legLength - def.footHeight * 0.5f, 0.035f}, glm::vec3(1), Hex(0xF7F8FC));
        }
        return kit.Build(fine ? "FigureLeg" : "FigureLegFar");
    };
    p.leg = WithLod(build(true), build(false), 0.03f);
    auto shadow = prim::Plane(def.shadowSize.x, def.shadowSize.y, 1);
    shadow->name = "FigureShadow";
    p.shadow = shadow;
    p.legMaterial = VertexColorMaterial("FigureLeg", 0.15f);
    auto sm = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent,
                                                 glm::vec4(0.05f, 0.07f, 0.2f, 0.42f), "FigureShadow");
    sm->mainTexture = Art().textures.blobShadow;
    p.shadowMaterial = sm;
    return p;
}

}  // namespace

engine::AnimatorControllerPtr NumberCharacterRig::Controller(const NumberFigureDef& def) {
    static std::vector<std::pair<NumberFigureDef, engine::AnimatorControllerPtr>> cache;
    return Cached(cache, def, [&] { return BuildController(def); });
}

const NumberCharacterRig::Parts& NumberCharacterRig::SharedParts(const NumberFigureDef& def) {
    static std::vector<std::pair<NumberFigureDef, Parts>> cache;
    return Cached(cache, def, [&] { return BuildParts(def); });
}

NumberFigure NumberCharacterRig::Build(engine::Scene& scene, engine::Transform* figure,
                                       engine::GameObject* character, const NumberFigureDef& def) {
    NumberFigure out;
    if (!figure) return out;
    const Parts& parts = SharedParts(def);
    // Every bone is bound by hand before the animator awakes (the shadow is not below the figure,
    // so a lookup by path would not find it).
    scene.BeginBuild();
    auto draw = [](engine::GameObject* o, const engine::MeshPtr& mesh, const engine::MaterialPtr& mat) {
        o->AddComponent<engine::MeshFilter>(mesh);
        return o->AddComponent<engine::MeshRenderer>(mat);
    };
    out.legs = scene.CreateGameObject("Legs", figure);
    out.legs->transform()->SetLocalPosition({0, def.baseline + 0.02f, 0});
    out.leftLeg = scene.CreateGameObject("LegL", out.legs->transform());
    out.leftLeg->transform()->SetLocalPosition({-def.hipSpread, 0, 0});
    draw(out.leftLeg, parts.leg, parts.legMaterial);
    out.rightLeg = scene.CreateGameObject("LegR", out.legs->transform());
    out.rightLeg->transform()->SetLocalPosition({def.hipSpread, 0, 0});
    draw(out.rightLeg, parts.leg, parts.legMaterial);

    // The shadow lies beside the figure, so falling over does not tip it off the road.
    engine::Transform* ground = figure->parent() ? figure->parent() : figure;
    out.shadow = scene.CreateGameObject("Shadow", ground);
    const float groundY = def.baseline - def.legLength - def.footHeight;
    glm::vec3 at = glm::vec3(0, groundY, 0);
    if (ground != figure)
        at = figure->localPosition() + figure->localRotation() * (figure->localScale() * at);
    out.shadow->transform()->SetLocalPosition(at + glm::vec3(0, 0.004f, 0));
    if (ground != figure) out.shadow->transform()->SetLocalScale(figure->localScale());
    auto* sr = draw(out.shadow, parts.shadow, parts.shadowMaterial);
    // Before every other blended thing, all shadows in one run: one draw for all of them.
    sr->sortingOrder = -100;

    if (character) {
        auto* follow = character->AddComponent<FollowActive>();
        follow->followers = {out.legs, out.shadow, nullptr, nullptr};
        if (!character->activeSelf()) {
            out.legs->SetActive(false);
            out.shadow->SetActive(false);
        }
    }

    out.animator = figure->gameObject()->AddComponent<engine::Animator>(Controller(def));
    out.animator->cycleOffset = def.cycleOffset;
    out.animator->BindBone(kBody, figure);
    out.animator->BindBone(kLegs, out.legs->transform());
    out.animator->BindBone(kLeftLeg, out.leftLeg->transform());
    out.animator->BindBone(kRightLeg, out.rightLeg->transform());
    out.animator->BindBone(kShadow, out.shadow->transform());
    scene.EndBuild();
    return out;
}

void FollowActive::Show(bool on) {
    for (auto& f : followers)
        if (engine::GameObject* o = f.Get()) o->SetActive(on);
}

}  // namespace dd::art
