/*
 * Models eight small animals from stretched primitive shapes and sets them up as animated scene
 * objects. One function for each animal merges coloured shapes into a body mesh, makes a single
 * leg mesh and records where the hips sit; the whole set is built once, on first use, and shared
 * afterwards. BuildPet picks an animal by index and creates a root with a body and a separate leg
 * group, and PetController supplies the poses for two or four legs. Hip order, bone order and
 * object names have to agree, because the poses address legs by number alone.
 */
#include "scene/art/pets.h"

#include <algorithm>
#include <cmath>

#include "engine/debug/log.h"
#include "engine/render/components.h"
#include "engine/render/primitives.h"
#include "scene/art/mesh_kit.h"

namespace dd::art {

namespace prim = engine::primitives;
using engine::MeshPtr;

namespace {

// One full turn in radians, for std::sin and std::cos; the angles given to AngleAxis and to the
// kit are in degrees.
constexpr float kTau = 6.2831853f;

// Source shapes for all the animals. The sphere has radius 0.5, so its scale in an Add call reads
// as the finished size: 0.26 makes a ball 0.26 wide. The capsule is 2 tall, so its y scale is half
// the finished height. The kits receive these by dereferencing, so the struct has to stay alive
// until each Build is done.
struct Shapes {
    MeshPtr sphere = prim::Sphere(0.5f, 16, 10);
    MeshPtr capsule = prim::Capsule(0.5f, 2, 12, 3);
    MeshPtr cone = prim::Cone(0.5f, 1, 12);
    MeshPtr cylinder = prim::Cylinder(0.5f, 1, 12);
    MeshPtr torus = prim::Torus(0.5f, 0.15f, 16, 6);
    MeshPtr box = prim::RoundedBox({1, 1, 1}, 0.2f, 2);
};

// Two eyes with white shine, on the head's front (towards +z).
void Eyes(MeshKit& k, const Shapes& s, glm::vec3 head, float spread, float size = 0.06f) {
    // `head` is the point midway between the eyes, which callers move out to the face; it is not
    // the head's centre.
    for (float x : {-spread, spread}) {
        k.Add(*s.sphere, head + glm::vec3(x, 0.02f, 0), glm::vec3(size), Hex(0x1B1B24));
        // The shine has to break through the front of the eye to be seen. At size 0.05 the eye
        // reaches 0.025 forward, and the shine, centred at 0.02 with radius 0.00875, reaches about
        // 0.029.
        k.Add(*s.sphere, head + glm::vec3(x + 0.01f, 0.035f, size * 0.4f), glm::vec3(size * 0.35f),
              Hex(0xFFFFFF));
    }
}

// The hip is the mesh origin and the leg hangs down -y, so rotating the leg object swings it at
// the hip with no extra offset. The capsule is centred half a length down and its y scale is half
// the length, so a 0.13 leg spans 0 to -0.13. The paw is centred at the lower end, pushed slightly
// towards +z.
MeshPtr Leg(const Shapes& s, float length, float radius, glm::vec4 color, glm::vec4 paw) {
    MeshKit k;
    k.Add(*s.capsule, {0, -length * 0.5f, 0}, {radius * 2, length * 0.5f, radius * 2}, color);
    k.Add(*s.sphere, {0, -length, 0.015f}, {radius * 2.4f, radius * 1.4f, radius * 2.8f}, paw);
    return k.Build("PetLeg");
}

// The order is front -x, front +x, back -x, back +x. The trot pairs the first with the last, and
// the lying pose takes the first two as front legs, so reordering these breaks both.
void FourHips(PetArt& p, float x, float zFront, float zBack, float y) {
    p.hips = {glm::vec3(-x, y, zFront), glm::vec3(x, y, zFront), glm::vec3(-x, y, zBack),
              glm::vec3(x, y, zBack)};
    p.legCount = 4;
    p.hipHeight = y;
}

// The last two entries only fill the fixed-size array; legCount 2 keeps BuildPet from reading
// them.
void TwoHips(PetArt& p, float x, float y) {
    p.hips = {glm::vec3(-x, y, 0), glm::vec3(x, y, 0), glm::vec3(0), glm::vec3(0)};
    p.legCount = 2;
    p.hipHeight = y;
}

PetArt Puppy(const Shapes& s) {
    PetArt p{"Puppy"};
    const glm::vec4 fur = Hex(0xC98A4B), light = Hex(0xF1D2A8), dark = Hex(0x6B4423);
    MeshKit k;
    // Turning 90 degrees about x lays the upright capsule along z, so its y scale sets the length
    // of the trunk.
    k.Add(*s.capsule, {0, 0.2f, 0}, {0.26f, 0.16f, 0.26f}, fur, {90, 0, 0});
    const glm::vec3 head(0, 0.36f, 0.2f);
    k.Add(*s.sphere, head, glm::vec3(0.26f), fur);
    k.Add(*s.sphere, head + glm::vec3(0, -0.04f, 0.11f), {0.14f, 0.1f, 0.12f}, light);      // muzzle
    k.Add(*s.sphere, head + glm::vec3(0, -0.02f, 0.17f), glm::vec3(0.05f), Hex(0x222222));  // nose
    for (float x : {-0.12f, 0.12f})
        k.Add(*s.sphere, head + glm::vec3(x, -0.02f, -0.02f), {0.06f, 0.18f, 0.1f}, dark,
              {0, 0, x > 0 ? -15.0f : 15.0f});
    Eyes(k, s, head + glm::vec3(0, 0.04f, 0.11f), 0.06f, 0.05f);
    k.Add(*s.capsule, {0, 0.27f, -0.17f}, {0.05f, 0.06f, 0.05f}, fur, {-40, 0, 0});  // tail
    p.body = k.Build("Pet_Puppy");
    p.leg = Leg(s, 0.13f, 0.035f, fur, light);
    // The hip height equals the length given to Leg, 0.13 here, which puts the paw's centre at the
    // root's y 0. Every animal keeps this match, so change both numbers together or the feet float
    // or sink.
    FourHips(p, 0.08f, 0.1f, -0.1f, 0.13f);
    return p;
}

PetArt Kitty(const Shapes& s) {
    PetArt p{"Kitty"};
    const glm::vec4 fur = Hex(0xFF9A3C), stripe = Hex(0xD9701E), light = Hex(0xFFE3C4);
    MeshKit k;
    k.Add(*s.capsule, {0, 0.2f, 0}, {0.22f, 0.15f, 0.22f}, fur, {90, 0, 0});
    for (float z : {-0.06f, 0.02f}) k.Add(*s.box, {0, 0.3f, z}, {0.16f, 0.02f, 0.03f}, stripe);
    const glm::vec3 head(0, 0.35f, 0.18f);
    k.Add(*s.sphere, head, {0.26f, 0.23f, 0.23f}, fur);
    // A negative turn about z tips a shape's top towards +x, so giving the two sides opposite
    // signs leans both ears outwards.
    for (float x : {-0.08f, 0.08f}) {
        k.Add(*s.cone, head + glm::vec3(x, 0.13f, 0), {0.08f, 0.1f, 0.06f}, fur,
              {0, 0, x > 0 ? -15.0f : 15.0f});
        k.Add(*s.cone, head + glm::vec3(x, 0.125f, 0.012f), {0.045f, 0.06f, 0.03f}, Hex(0xFFB3C1),
              {0, 0, x > 0 ? -15.0f : 15.0f});
    }
    k.Add(*s.sphere, head + glm::vec3(0, -0.05f, 0.1f), {0.12f, 0.07f, 0.06f}, light);
    k.Add(*s.sphere, head + glm::vec3(0, -0.03f, 0.12f), glm::vec3(0.03f), Hex(0xFF6F91));
    Eyes(k, s, head + glm::vec3(0, 0.03f, 0.1f), 0.06f, 0.05f);
    k.Add(*s.capsule, {0, 0.33f, -0.2f}, {0.04f, 0.1f, 0.04f}, stripe, {-20, 0, 0});  // tail up
    p.body = k.Build("Pet_Kitty");
    p.leg = Leg(s, 0.13f, 0.03f, fur, light);
    FourHips(p, 0.07f, 0.09f, -0.09f, 0.13f);
    return p;
}

PetArt Bunny(const Shapes& s) {
    PetArt p{"Bunny"};
    const glm::vec4 fur = Hex(0xF7F7FB), pink = Hex(0xFFB6C8);
    MeshKit k;
    k.Add(*s.sphere, {0, 0.2f, -0.02f}, {0.3f, 0.26f, 0.34f}, fur);
    const glm::vec3 head(0, 0.36f, 0.14f);
    k.Add(*s.sphere, head, glm::vec3(0.23f), fur);
    for (float x : {-0.05f, 0.05f}) {
        k.Add(*s.capsule, head + glm::vec3(x, 0.2f, -0.02f), {0.07f, 0.09f, 0.04f}, fur,
              {-10, 0, x > 0 ? -8.0f : 8.0f});
        // The pink shares the ear's tilt but sits further forward: before tilting, the fur ends at
        // z 0 from the head and the pink at 0.01, so it shows from the front only.
        k.Add(*s.capsule, head + glm::vec3(x, 0.2f, 0.0f), {0.04f, 0.07f, 0.02f}, pink,
              {-10, 0, x > 0 ? -8.0f : 8.0f});
    }
    k.Add(*s.sphere, head + glm::vec3(0, -0.03f, 0.11f), glm::vec3(0.035f), pink);
    Eyes(k, s, head + glm::vec3(0, 0.03f, 0.09f), 0.06f, 0.045f);
    k.Add(*s.sphere, {0, 0.22f, -0.2f}, glm::vec3(0.1f), fur);  // cotton tail
    p.body = k.Build("Pet_Bunny");
    p.leg = Leg(s, 0.1f, 0.035f, fur, pink);
    FourHips(p, 0.08f, 0.08f, -0.1f, 0.1f);
    return p;
}

PetArt Chick(const Shapes& s) {
    PetArt p{"Chick"};
    const glm::vec4 yellow = Hex(0xFFD93B), orange = Hex(0xFF9A1F);
    MeshKit k;
    k.Add(*s.sphere, {0, 0.28f, 0}, {0.36f, 0.34f, 0.34f}, yellow);
    // The signs are the reverse of the ears elsewhere: here the lower ends swing outwards and the
    // tops lean into the body.
    for (float x : {-0.17f, 0.17f})
        k.Add(*s.sphere, {x, 0.26f, -0.02f}, {0.06f, 0.14f, 0.16f}, Hex(0xF5C400),
              {0, 0, x > 0 ? 20.0f : -20.0f});
    // The cone's tip points up +y, and 90 degrees about x turns it to +z, forwards.
    k.Add(*s.cone, {0, 0.3f, 0.19f}, {0.08f, 0.1f, 0.06f}, orange, {90, 0, 0});
    Eyes(k, s, {0, 0.36f, 0.15f}, 0.07f, 0.05f);
    k.Add(*s.sphere, {0, 0.47f, -0.01f}, {0.04f, 0.08f, 0.08f}, yellow);  // a tuft
    p.body = k.Build("Pet_Chick");
    p.leg = Leg(s, 0.12f, 0.018f, orange, orange);
    TwoHips(p, 0.06f, 0.12f);
    return p;
}

PetArt Piggy(const Shapes& s) {
    PetArt p{"Piggy"};
    const glm::vec4 pink = Hex(0xFFA6BE), deep = Hex(0xF07C9C);
    MeshKit k;
    k.Add(*s.sphere, {0, 0.22f, 0}, {0.34f, 0.28f, 0.4f}, pink);
    const glm::vec3 head(0, 0.3f, 0.2f);
    k.Add(*s.sphere, head, glm::vec3(0.24f), pink);
    k.Add(*s.cylinder, head + glm::vec3(0, -0.02f, 0.12f), {0.1f, 0.04f, 0.08f}, deep, {90, 0, 0});
    // The snout's flat face lies 0.14 in front of the head's centre; nostrils centred at 0.145
    // straddle it and stay visible.
    for (float x : {-0.02f, 0.02f})
        k.Add(*s.sphere, head + glm::vec3(x, -0.02f, 0.145f), glm::vec3(0.02f), Hex(0x9C3D5A));
    for (float x : {-0.08f, 0.08f})
        k.Add(*s.cone, head + glm::vec3(x, 0.12f, -0.02f), {0.07f, 0.07f, 0.04f}, deep,
              {-20, 0, x > 0 ? -20.0f : 20.0f});
    Eyes(k, s, head + glm::vec3(0, 0.05f, 0.1f), 0.06f, 0.04f);
    k.Add(*s.torus, {0, 0.28f, -0.21f}, {0.08f, 0.08f, 0.08f}, deep, {0, 90, 0});  // curly tail
    p.body = k.Build("Pet_Piggy");
    p.leg = Leg(s, 0.1f, 0.04f, pink, deep);
    FourHips(p, 0.09f, 0.1f, -0.1f, 0.1f);
    return p;
}

PetArt Frog(const Shapes& s) {
    PetArt p{"Frog"};
    const glm::vec4 green = Hex(0x4CD964), belly = Hex(0xC9F7A5);
    MeshKit k;
    k.Add(*s.sphere, {0, 0.2f, 0}, {0.38f, 0.24f, 0.36f}, green);
    k.Add(*s.sphere, {0, 0.17f, 0.07f}, {0.3f, 0.17f, 0.26f}, belly);
    // Each eye is three nested balls, each reaching further forward than the one before: the green
    // lid to z 0.165, the white to 0.19 and the pupil to about 0.2. Moving or resizing one can
    // bury the next.
    for (float x : {-0.1f, 0.1f}) {
        k.Add(*s.sphere, {x, 0.33f, 0.1f}, glm::vec3(0.13f), green);
        k.Add(*s.sphere, {x, 0.345f, 0.15f}, glm::vec3(0.08f), Hex(0xFFFFFF));
        k.Add(*s.sphere, {x, 0.35f, 0.18f}, glm::vec3(0.045f), Hex(0x1B1B24));
    }
    k.Add(*s.capsule, {0, 0.18f, 0.17f}, {0.14f, 0.02f, 0.02f}, Hex(0x2E8B45), {0, 0, 90});  // the smile
    p.body = k.Build("Pet_Frog");
    p.leg = Leg(s, 0.09f, 0.04f, green, belly);
    FourHips(p, 0.13f, 0.08f, -0.08f, 0.09f);
    return p;
}

PetArt Panda(const Shapes& s) {
    PetArt p{"Panda"};
    const glm::vec4 white = Hex(0xF5F6F8), black = Hex(0x2A2A33);
    MeshKit k;
    k.Add(*s.capsule, {0, 0.22f, 0}, {0.3f, 0.17f, 0.3f}, white, {90, 0, 0});
    // Slightly wider than the trunk, 0.31 against 0.3, so the band lies over the white instead of
    // inside it.
    k.Add(*s.capsule, {0, 0.22f, 0.02f}, {0.31f, 0.05f, 0.31f}, black, {90, 0, 0});  // the black band
    const glm::vec3 head(0, 0.38f, 0.2f);
    k.Add(*s.sphere, head, glm::vec3(0.27f), white);
    for (float x : {-0.1f, 0.1f}) {
        k.Add(*s.sphere, head + glm::vec3(x, 0.12f, -0.02f), glm::vec3(0.09f), black);
        // 0.1 * 0.65 puts the patches at 0.065 from the middle, the same spread given to Eyes
        // below; the two have to move together.
        k.Add(*s.sphere, head + glm::vec3(x * 0.65f, 0.02f, 0.1f), {0.07f, 0.08f, 0.05f}, black,
              {0, 0, x > 0 ? 30.0f : -30.0f});
    }
    Eyes(k, s, head + glm::vec3(0, 0.025f, 0.125f), 0.065f, 0.03f);
    k.Add(*s.sphere, head + glm::vec3(0, -0.05f, 0.13f), glm::vec3(0.04f), black);
    p.body = k.Build("Pet_Panda");
    p.leg = Leg(s, 0.12f, 0.045f, black, black);
    FourHips(p, 0.09f, 0.1f, -0.1f, 0.12f);
    return p;
}

PetArt Penguin(const Shapes& s) {
    PetArt p{"Penguin"};
    const glm::vec4 navy = Hex(0x24305E), white = Hex(0xFFFFFF), orange = Hex(0xFF9F1C);
    MeshKit k;
    k.Add(*s.capsule, {0, 0.3f, 0}, {0.3f, 0.17f, 0.28f}, navy);
    // Pushed forward so that the white reaches z 0.15, just past the navy at 0.14, and shows only
    // in front.
    k.Add(*s.capsule, {0, 0.27f, 0.05f}, {0.22f, 0.13f, 0.2f}, white);
    for (float x : {-0.15f, 0.15f})
        k.Add(*s.sphere, {x, 0.3f, 0}, {0.05f, 0.2f, 0.1f}, navy, {0, 0, x > 0 ? 15.0f : -15.0f});
    k.Add(*s.cone, {0, 0.4f, 0.16f}, {0.06f, 0.08f, 0.05f}, orange, {90, 0, 0});
    Eyes(k, s, {0, 0.45f, 0.12f}, 0.055f, 0.045f);
    p.body = k.Build("Pet_Penguin");
    p.leg = Leg(s, 0.07f, 0.03f, orange, orange);
    TwoHips(p, 0.07f, 0.07f);
    return p;
}

}  // namespace

// Built on the first call and kept until the program ends. The order in this list is the index
// BuildPet takes, so inserting an animal in the middle renumbers those after it.
const std::array<PetArt, kPetCount>& Pets() {
    static const std::array<PetArt, kPetCount> pets = [] {
        Shapes s;
        return std::array<PetArt, kPetCount>{Puppy(s), Kitty(s), Bunny(s), Chick(s),
                                             Piggy(s), Frog(s),  Panda(s), Penguin(s)};
    }();
    return pets;
}

// The colours are handed to the kit shape by shape, so one material can serve the bodies and legs
// of every animal.
engine::MaterialPtr PetMaterial() {
    static const engine::MaterialPtr m = VertexColorMaterial("Pet", 0.3f);
    return m;
}

// Gives all pets with the same number of legs one shared controller. The pose functions work only
// from the context and their captured constants, so they hold no state of any single pet.
engine::AnimatorControllerPtr PetController(int legCount) {
    auto build = [](int legs) {
        using engine::BoneDelta;
        using engine::PoseContext;
        using engine::pose::AngleAxis;
        auto c = std::make_shared<engine::AnimatorController>(legs == 2 ? "PetTwoLegs" : "PetFourLegs");
        c->AddBone("Body");
        // Bone 0 is the body and bone i + 1 is leg i. The paths spell the object names BuildPet
        // creates below the root, so a rename has to be made in both places.
        for (int i = 0; i < legs; ++i) c->AddBone("Legs/L" + std::to_string(i));
        c->AddState({"idle",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float w = kTau * ctx.normalizedTime;
                         // Two breaths for each slow look left and right. Both sines complete
                         // whole turns in a cycle, so the loop closes without a jump.
                         p[0].scale = glm::vec3(1, 1 + 0.03f * std::sin(w * 2), 1);
                         p[0].rotation = AngleAxis(12 * std::sin(w), {0, 1, 0});
                     },
                     3.0f});
        // A trot: diagonal legs together (four legs) or one after the other (two), the body
        // bobbing twice a stride and pitching a little.
        auto trot = [legs](float swing, float bob) {
            return [legs, swing, bob](const PoseContext& ctx, std::span<BoneDelta> p) {
                const float w = kTau * ctx.normalizedTime;
                const float s = std::sin(w);
                // The body is highest when the legs pass upright (w = 0) and lowest at full swing
                // (a quarter cycle), as a stride would carry it.
                p[0].position.y = bob * std::abs(std::cos(w)) * ctx.rest[0].scale.y;
                p[0].rotation = AngleAxis(4 * std::sin(2 * w), {1, 0, 0});
                const float a = swing * s;
                if (legs == 2) {
                    // A positive angle about x swings a hanging leg backwards, a negative one
                    // forwards. In "sprint" a quarter cycle gives 40 degrees back on one leg and
                    // 40 forward on the other.
                    p[1].rotation = AngleAxis(a, {1, 0, 0});
                    p[2].rotation = AngleAxis(-a, {1, 0, 0});
                    // Multiplies onto the pitch set above, so it has to come after that
                    // assignment.
                    p[0].rotation = p[0].rotation * AngleAxis(6 * s, {0, 0, 1});  // a waddle
                } else {
                    // Bones 1 and 4 are front -x and back +x, one diagonal; 2 and 3 are the other.
                    p[1].rotation = p[4].rotation = AngleAxis(a, {1, 0, 0});
                    p[2].rotation = p[3].rotation = AngleAxis(-a, {1, 0, 0});
                }
            };
        };
        c->AddState({"sprint", trot(40, 0.035f), 0.3f});
        c->AddState({"run", trot(28, 0.02f), 0.45f});
        // The other idle: when its player falls ("randomN" 2, which the player sets on every state
        // machine it carries) the pet lies down beside it, legs folded, and breathes slowly.
        c->AddParameter("randomN", engine::AnimatorParameterType::Int, 0);
        c->AddState({"lie",
                     [legs](const PoseContext& ctx, std::span<BoneDelta> p) {
                         // Runs on seconds rather than on the cycle, and the clamp holds the pet
                         // down once 0.35 s have passed.
                         const float e = std::clamp(ctx.time / 0.35f, 0.0f, 1.0f);
                         // Fast at first, then slowing: halfway through, e = 0.5 already gives
                         // 0.75.
                         const float settle = e * (2 - e);  // eases out onto the ground
                         const float breath = 0.02f * std::sin(kTau * ctx.time / 2.5f);
                         p[0].position.y = -kPetLieDrop * settle;
                         // Breathing is weighted by settle so that it fades in as the pet goes
                         // down. Once down, the body's height moves between 0.90 and 0.94 of
                         // normal, and it is 4 percent wider.
                         p[0].scale = glm::vec3(1 + 0.04f * settle, 1 - 0.08f * settle + breath * settle, 1);
                         for (int i = 1; i <= legs; ++i) {
                             // Front legs (and a two-legged pet's feet) fold forward, hind legs back.
                             const bool front = legs == 2 || i <= 2;
                             // Bone 0 is the body, so the legs start at 1. The pose turns the legs
                             // but does not lower them; only the body drops.
                             p[static_cast<size_t>(i)].rotation =
                                 AngleAxis((front ? -kPetLieFold : kPetLieFold) * settle, {1, 0, 0});
                         }
                     },
                     2.5f});
        c->AddTransition({"", "lie", {{"randomN", engine::AnimatorConditionMode::Equals, 2}}, 0.15f});
        // Only 0 lets the pet up; another value leaves it lying. It returns to "idle" even if it
        // was running before, and no transition here leads to "run" or "sprint", so the stride has
        // to be started again from outside.
        c->AddTransition({"lie", "idle", {{"randomN", engine::AnimatorConditionMode::Equals, 0}}, 0.25f});
        return engine::AnimatorControllerPtr(c);
    };
    // Both are built on the first call, whichever is asked for. Any count other than 2 gets the
    // four-leg controller, whose poses write bones 1 to 4.
    static const engine::AnimatorControllerPtr two = build(2), four = build(4);
    return legCount == 2 ? two : four;
}

// Creates new scene objects for each pet, while meshes, material and controller are shared, so
// changing one of those changes every pet that uses it.
PetModel BuildPet(engine::Scene& scene, engine::Transform* parent, int index) {
    if (index < 0 || index >= kPetCount) {
        engine::Log::WarnOnce("art.pet.index", "pets: no pet number {} (there are {}); showing the nearest",
                              index, kPetCount);
        // -1 becomes the first pet and kPetCount the last, which keeps the array access below in
        // range.
        index = std::clamp(index, 0, kPetCount - 1);
    }
    const PetArt& art = Pets()[static_cast<size_t>(index)];
    PetModel m;
    m.root = scene.CreateGameObject("Pet_" + art.name, parent);
    m.body = scene.CreateGameObject("Body", m.root->transform());
    m.body->AddComponent<engine::MeshFilter>(art.body);
    m.body->AddComponent<engine::MeshRenderer>(PetMaterial());
    // The legs hang beside the body, not under it, so the body's bobbing, tilting and squashing do
    // not move the feet.
    m.legs = scene.CreateGameObject("Legs", m.root->transform());
    for (int i = 0; i < art.legCount; ++i) {
        engine::GameObject* leg = scene.CreateGameObject("L" + std::to_string(i), m.legs->transform());
        // The hip position belongs to the leg object, because the mesh has its hip at the origin
        // and the poses set only a rotation.
        leg->transform()->SetLocalPosition(art.hips[static_cast<size_t>(i)]);
        leg->AddComponent<engine::MeshFilter>(art.leg);
        leg->AddComponent<engine::MeshRenderer>(PetMaterial());
    }
    // Sits on the root, since the bone paths "Body" and "Legs/L0" start there, and is added after
    // the objects they name exist.
    m.animator = m.root->AddComponent<engine::Animator>(PetController(art.legCount));
    return m;
}

}  // namespace dd::art
