/*
 * Builds the meshes and materials of the road props out of primitive shapes, and the animation
 * state machines that move them. Most mesh builders stack scaled, turned and coloured primitives
 * in a MeshKit and bake them into one named mesh; the two tubes are swept along a smoothed copy of
 * the points that PipePath() and UTubePath() hand out, so changing a path reshapes its tube too.
 * Props() runs the builders on its first call and keeps the result, and each controller function
 * does the same for its state machine. The pose functions compute bone offsets from the state's
 * time alone, so a shared controller carries no data of a single prop.
 */
#include "scene/art/prop_art.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/render/primitives.h"
#include "scene/art/mesh_kit.h"

namespace dd::art {

namespace prim = engine::primitives;
using engine::Mesh;
using engine::MeshPtr;
using engine::Vertex;

namespace {

constexpr float kPi = 3.14159265f;

// Colours of the props: one family per kind, so a kind reads at a glance down the road.
constexpr uint32_t kSteel = 0x5B6B82, kSteelDark = 0x3A4558, kSteelLight = 0x8C9BB3;
constexpr uint32_t kOlive = 0x5E7A3A, kOliveDark = 0x44592A;
constexpr uint32_t kBombGreen = 0x2FCB5A, kBombWhite = 0xF4FFF6, kBombNose = 0xFF5A4E;
constexpr uint32_t kPipeGreen = 0x35C46B, kPipeRim = 0x23964F;
constexpr uint32_t kTubeBlue = 0x3FA7F5, kTubeRim = 0x2776C7;
constexpr uint32_t kHazardYellow = 0xFFC400, kHazardBlack = 0x262630;
constexpr uint32_t kTrampBlue = 0x2E6FE8, kTrampMat = 0x1D2440, kSpring = 0xC8CED8;
constexpr uint32_t kJumperOrange = 0xFF8A1F, kJumperPad = 0xFFD23F;
constexpr uint32_t kArrow = 0xFFFFFF, kVelocityCyan = 0x22D3C5;
constexpr uint32_t kPedestalPurple = 0x8A5CF6, kPedestalLight = 0xC2A8FF, kGold = 0xFFC21A;
constexpr uint32_t kMuxPurple = 0xA24DF2, kMuxLight = 0xE2B8FF;
constexpr uint32_t kBarrierRed = 0xF2454F, kWhite = 0xF6F7FB, kConcrete = 0xC9CDD6;

// Catmull-Rom through the points, `perSpan` samples between each pair: a smooth line for a tube
// that still passes through every point the riders travel.
std::vector<glm::vec3> Smooth(const std::vector<glm::vec3>& p, int perSpan) {
    // The result holds (n - 1) * perSpan + 1 points, and sample i * perSpan is exactly control
    // point i, because at t = 0 the formula reduces to p1. BuildPipe and BuildUTube count on this
    // when they step through the samples to place their supports. The input needs at least one
    // point, as its last one is read without a check.
    std::vector<glm::vec3> out;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i + 1 < n; ++i) {
        // A span at either end lacks one neighbour, so the end point stands in for it. With 6
        // points the last span has i = 4, and p3 becomes p[5], the same as p2.
        const glm::vec3 p0 = p[std::max(0, i - 1)], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(n - 1, i + 2)];
        // k stops short of perSpan because t = 1 is the next span's first sample; the final point
        // is added once after the loops. A repeated point would give Tube two rings in one place
        // with nothing between them.
        for (int k = 0; k < perSpan; ++k) {
            const float t = static_cast<float>(k) / perSpan, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f *
                          ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                           (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(p.back());
    return out;
}

// A round tube of `radius` swept along the line, its rings kept from twisting by carrying the
// sideways axis from ring to ring. Open at both ends.
std::shared_ptr<Mesh> Tube(const std::vector<glm::vec3>& line, float radius, int sides) {
    // Makes one ring of sides + 1 vertices for each point of the line, then joins neighbouring
    // rings with quads. The pipe's 41 samples with 20 sides give 41 * 21 = 861 ring vertices and
    // 40 * 20 * 2 = 1600 triangles. The line needs at least two distinct points: with one, the
    // direction is zero and the uv divides by n - 1 = 0.
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    const int n = static_cast<int>(line.size());
    glm::vec3 side(1, 0, 0);
    for (int i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, so each ring
        // halves the angle of the bend there. At the two ends the missing neighbour is the point
        // itself, which leaves a one-sided difference.
        const glm::vec3 ahead = line[std::min(n - 1, i + 1)] - line[std::max(0, i - 1)];
        const glm::vec3 t = glm::normalize(ahead);
        // Takes away the part of the previous ring's side that lies along the new direction, which
        // tips it into the new ring's plane with the least turn. Working out a fresh side for each
        // ring instead could make it jump, and the quads between two rings would twist.
        side = side - t * glm::dot(side, t);
        // When side runs along t the subtraction leaves nothing, and normalising that would give
        // NaN. A line that starts along +x does this: (1,0,0) - (1,0,0) is zero, and the cross
        // product with up gives (0,0,-1) instead. Near the vertical that cross product shrinks
        // towards zero as well, hence the fixed x axis there.
        if (glm::length(side) < 1e-4f)
            side = std::abs(t.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), t) : glm::vec3(1, 0, 0);
        side = glm::normalize(side);
        const glm::vec3 up = glm::cross(t, side);
        // The loop includes s = sides, so the first vertex of a ring is repeated at its end. Both
        // share a position, but one has u = 0 and the other u = 1; with a single vertex the last
        // quad would run the whole texture backwards.
        for (int s = 0; s <= sides; ++s) {
            const float a = 2 * kPi * s / sides;
            const glm::vec3 normal = side * std::cos(a) + up * std::sin(a);
            Vertex x;
            x.position = line[i] + normal * radius;
            x.normal = normal;
            x.uv = {static_cast<float>(s) / sides, static_cast<float>(i) / (n - 1)};
            v.push_back(x);
        }
    }
    // The stride between rings counts the repeated seam vertex. With 20 sides it is 21, so the
    // quad at i = 1, s = 0 has the corners a = 21, b = 22, c = 43 and d = 42.
    const int ring = sides + 1;
    for (int i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = i * ring + s, b = a + 1, c = a + ring + 1, d = a + ring;
            // The normals of two opposite corners, added up, point out of the tube for the whole
            // quad. Both triangles are given this one direction, so they agree on which way is
            // outside.
            const glm::vec3 out = v[a].normal + v[c].normal;
            engine::meshutil::AddTriangleFacing(v, idx, a, b, c, out);
            engine::meshutil::AddTriangleFacing(v, idx, a, c, d, out);
        }
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Tube");
}

// Turns that face a ring (the torus primitive lies in the XZ plane) towards the line's direction.
glm::vec3 FacingEuler(glm::vec3 dir) {
    // The ring's axis is +y as built. Turning it 90 degrees about x brings the axis to +z, the
    // pitch then raises or lowers it and the yaw swings it round. For dir = (0,0,1) the result is
    // (90, 0, 0); for straight up the pitch is -90 and the ring lies flat at (0, 0, 0). The clamp
    // keeps a rounding error past 1 from making asin return NaN. A zero dir has no direction and
    // must not be passed.
    dir = glm::normalize(dir);
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    const float pitch = glm::degrees(std::asin(std::clamp(-dir.y, -1.0f, 1.0f)));
    return {90 + pitch, yaw, 0};
}

// A ">" of two bars in the XZ plane lying on y, pointing +x.
void Chevron(MeshKit& kit, const Mesh& bar, glm::vec3 at, float size, uint32_t color, float lift = 0.01f) {
    // The offset of 0.22 * size is half a bar's length seen at 45 degrees (0.31 * 0.707), so the
    // two bars meet at the tip. At size 0.7 a bar is 0.434 long and sits 0.154 off the middle.
    // Changing the length factor or the angle means changing the offset with it.
    const float l = size * 0.62f, w = size * 0.2f;
    kit.Add(bar, at + glm::vec3(0, lift, size * 0.22f), {l, 0.02f, w}, Hex(color), {0, 45, 0});
    kit.Add(bar, at + glm::vec3(0, lift, -size * 0.22f), {l, 0.02f, w}, Hex(color), {0, -45, 0});
}

// A ">" standing on a face that looks towards -z, pointing along x by the sign of `dir`.
void StandingChevron(MeshKit& kit, const Mesh& bar, glm::vec3 at, float size, uint32_t color, float dir) {
    // `dir` multiplies the tilt of the bars, so it has to be 1 or -1: at 1 both bars run together
    // towards +x, at -1 towards -x. A value such as 0.5 would tilt them by only 22.5 degrees and
    // open the tip.
    const float l = size * 0.62f, w = size * 0.2f;
    kit.Add(bar, at + glm::vec3(0, size * 0.22f, 0), {l, w, 0.02f}, Hex(color), {0, 0, -45 * dir});
    kit.Add(bar, at + glm::vec3(0, -size * 0.22f, 0), {l, w, 0.02f}, Hex(color), {0, 0, 45 * dir});
}

MeshPtr BuildMortarBase() {
    MeshKit k;
    auto box = prim::Box();
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.15f, 2);
    auto cyl = prim::Cylinder(0.5f, 1, 16);
    k.Add(*cyl, {0, 0.06f, 0}, {1.4f, 0.12f, 1.4f}, Hex(kOliveDark));  // the base plate
    k.Add(*cyl, {0, 0.14f, 0}, {1.1f, 0.06f, 1.1f}, Hex(kOlive));
    for (float x : {-0.35f, 0.35f})  // the pivot's cheeks
        k.Add(*rounded, {x, 0.4f, 0.05f}, {0.14f, 0.55f, 0.4f}, Hex(kOlive));
    // The bipod: two legs from under the barrel's front down to the plate's edge.
    for (float x : {-0.45f, 0.45f})
        k.Add(*box, {x * 0.8f, 0.42f, -0.42f}, {0.06f, 0.8f, 0.06f}, Hex(kSteelDark),
              {-25, 0, x > 0 ? -18.0f : 18.0f});
    // Ammunition: three shells racked at the back.
    for (int i = 0; i < 3; ++i) {
        // The shells stand at x = -0.3, 0 and 0.3.
        const float x = -0.3f + 0.3f * i;
        k.Add(*prim::Capsule(0.5f, 2, 10, 3), {x, 0.34f, 0.55f}, {0.16f, 0.2f, 0.16f}, Hex(0xD9A23A));
    }
    return k.Build("MortarBase");
}

MeshPtr BuildMortarBarrel() {
    // Pointing up and ahead (+z, the road ahead, away from the camera), 40 degrees from upright.
    MeshKit k;
    // The origin is the centre of the pivot ball, and the barrel's parts are placed by their
    // distance along one tilted axis. Turning the object about its own origin therefore swings the
    // barrel round the ball without pulling the two apart.
    auto cyl = prim::Cylinder(0.5f, 1, 18);
    const glm::vec3 tilt(40, 0, 0);
    // This is +y after the same 40 degree turn about x that `tilt` gives the parts, about (0,
    // 0.77, 0.64). The angle here and in `tilt` must stay equal, or the rings slide off the
    // barrel's centre line.
    const glm::vec3 axis = glm::vec3(0, std::cos(glm::radians(40.0f)), std::sin(glm::radians(40.0f)));
    k.Add(*cyl, axis * 0.55f, {0.42f, 1.25f, 0.42f}, Hex(kOlive), tilt);
    k.Add(*cyl, axis * 1.12f, {0.52f, 0.14f, 0.52f}, Hex(kOliveDark), tilt);  // the muzzle ring
    // The muzzle ring ends at 1.12 + 0.07 = 1.19 along the axis, and this disc spans 1.18 to 1.20.
    // The last 0.01 stands clear of the ring, without which the dark bore would be hidden inside
    // it.
    k.Add(*cyl, axis * 1.19f, {0.3f, 0.02f, 0.3f}, Hex(0x141414), tilt);      // the bore
    k.Add(*cyl, axis * 0.2f, {0.5f, 0.1f, 0.5f}, Hex(kOliveDark), tilt);
    k.Add(*prim::Sphere(0.5f, 12, 6), {0, 0, 0}, glm::vec3(0.44f), Hex(kSteel));  // the pivot ball
    return k.Build("MortarBarrel");
}

MeshPtr BuildLauncher() {
    MeshKit k;
    auto box = prim::Box();
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.12f, 2);
    k.Add(*rounded, {0, 0.12f, 0}, {1.2f, 0.24f, 1.6f}, Hex(kSteelDark));
    // The rail the rocket lies on, its front raised: the rocket aims up the road.
    k.Add(*rounded, {0, 0.62f, 0}, {0.5f, 0.12f, 1.5f}, Hex(kSteel), {-30, 0, 0});
    // The posts are cut to suit the rail's 30 degree slope. Its centre line is at y = 0.62 + z *
    // tan(30), about 0.88 at the front posts and 0.42 at the back ones; the posts end at 0.95 and
    // 0.45, so they reach into the rail. Both pairs start at 0.15, inside the foot. A new tilt or
    // rail height needs new posts.
    for (float x : {-0.22f, 0.22f}) {
        k.Add(*box, {x, 0.55f, 0.45f}, {0.1f, 0.8f, 0.1f}, Hex(kSteel));
        k.Add(*box, {x, 0.3f, -0.35f}, {0.1f, 0.3f, 0.1f}, Hex(kSteel));
    }
    // Hazard stripes round the foot.
    for (int i = 0; i < 6; ++i)
        k.Add(*box, {-0.5f + 0.2f * i, 0.25f, -0.805f}, {0.1f, 0.1f, 0.01f},
              Hex(i % 2 ? kHazardBlack : kHazardYellow));
    return k.Build("Launcher");
}

MeshPtr BuildRocket() {
    // The rocket is centred on the origin and points to +z, its parts turned 90 degrees about x
    // because the primitives stand along y.
    MeshKit k;
    auto cyl = prim::Cylinder(0.5f, 1, 16);
    auto box = prim::Box();
    k.Add(*cyl, {0, 0, 0}, {0.36f, 1.0f, 0.36f}, Hex(kBombGreen), {90, 0, 0});
    k.Add(*prim::Cone(0.5f, 1, 16), {0, 0, 0.5f}, {0.36f, 0.4f, 0.36f}, Hex(kBombNose), {90, 0, 0});
    // The band's radius is 0.185 against the body's 0.18, so it covers the body instead of
    // fighting with it for the same surface. The bars of the "+" marks are centred at 0.186 and
    // reach 0.191, which puts them outside the band in turn.
    k.Add(*cyl, {0, 0, 0.1f}, {0.37f, 0.18f, 0.37f}, Hex(kBombWhite), {90, 0, 0});  // the band
    // A green "+" on the band, on both sides and on top.
    for (float side : {-1.0f, 1.0f}) {
        k.Add(*box, {side * 0.186f, 0, 0.1f}, {0.01f, 0.05f, 0.14f}, Hex(kBombGreen));
        k.Add(*box, {side * 0.186f, 0, 0.1f}, {0.01f, 0.14f, 0.05f}, Hex(kBombGreen));
    }
    k.Add(*box, {0, 0.186f, 0.1f}, {0.05f, 0.01f, 0.14f}, Hex(kBombGreen));
    k.Add(*box, {0, 0.186f, 0.1f}, {0.14f, 0.01f, 0.05f}, Hex(kBombGreen));
    // Four fins at the tail and the nozzle.
    for (int i = 0; i < 4; ++i)
        k.Add(*box, {0, 0, -0.42f}, {0.62f, 0.03f, 0.26f}, Hex(kBombWhite), {0, 0, 45.0f + 90.0f * i});
    k.Add(*prim::Cone(0.5f, 1, 12), {0, 0, -0.56f}, {0.22f, 0.16f, 0.22f}, Hex(kSteelDark), {-90, 0, 0});
    return k.Build("Rocket");
}

MeshPtr BuildPipe() {
    MeshKit k;
    // Six path points at 8 samples a span give 41 samples. The loops below choose their places by
    // sample number, so a change of the 8 here also moves the bands and feet.
    const std::vector<glm::vec3> line = Smooth(PipePath(), 8);
    k.Add(*Tube(line, 0.75f, 20), glm::mat4(1), Hex(kPipeGreen));
    // Rims at both mouths and a few bands along it.
    auto torus = prim::Torus(0.5f, 0.1f, 24, 6);
    const std::vector<glm::vec3>& p = PipePath();
    k.Add(*torus, p.front(), glm::vec3(1.7f), Hex(kPipeRim), FacingEuler(line[1] - line[0]));
    k.Add(*torus, p.back(), glm::vec3(1.7f), Hex(kPipeRim),
          FacingEuler(line[line.size() - 1] - line[line.size() - 2]));
    // Bands fall on samples 6, 12, 18, 24 and 30 of 41. Starting and stopping six short of the
    // ends keeps them off the mouth rims, and it makes sure that line[i - 1] and line[i + 1]
    // exist.
    for (size_t i = 6; i + 6 < line.size(); i += 6)
        k.Add(*torus, line[i], glm::vec3(1.62f), Hex(kPipeRim), FacingEuler(line[i + 1] - line[i - 1]));
    // Feet under the high run.
    auto box = prim::Box();
    // A step of 8 equals the samples per span, so the feet come exactly under the path's own
    // points.
    for (size_t i = 0; i < line.size(); i += 8) {
        const glm::vec3 at = line[i];
        // The mouths at y = 0.8 are low enough to go without a foot, which leaves the four points
        // at 1.6 and 3.2. A foot runs from the road up to 0.7 below the centre line, which is 0.05
        // inside the pipe's 0.75 radius, so no gap shows: at y = 3.2 it is 2.5 tall and centred at
        // 1.25.
        if (at.y < 1.5f) continue;
        k.Add(*box, {at.x, (at.y - 0.7f) * 0.5f, at.z}, {0.2f, at.y - 0.7f, 0.2f}, Hex(kSteel));
    }
    return k.Build("Pipe");
}

MeshPtr BuildUTube() {
    MeshKit k;
    const std::vector<glm::vec3> line = Smooth(UTubePath(), 10);
    k.Add(*Tube(line, 0.42f, 18), glm::mat4(1), Hex(kTubeBlue));
    auto torus = prim::Torus(0.5f, 0.1f, 20, 6);
    // Of the 61 samples only 10, 25 and 40 get a ring: the next one, 55, is within ten of the end.
    for (size_t i = 10; i + 10 < line.size(); i += 15)
        k.Add(*torus, line[i], glm::vec3(0.95f), Hex(kTubeRim), FacingEuler(line[i + 1] - line[i - 1]));
    // Stands under the bend.
    auto box = prim::Box();
    // One stand comes under each of the seven path points, as the step equals the 10 samples per
    // span. The centre line stays at 0.8, so each stand is 0.45 tall and ends just inside the
    // tube, whose underside is at 0.38.
    for (size_t i = 0; i < line.size(); i += 10)
        k.Add(*box, {line[i].x, (line[i].y - 0.35f) * 0.5f, line[i].z}, {0.16f, line[i].y - 0.35f, 0.16f},
              Hex(kSteel));
    return k.Build("UTube");
}

MeshPtr BuildBlockCage() {
    // Its height spans 0..2.2 so the fill's 0..1 runs from the foot to the top of the posts.
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.2f, 2);
    // The glass from BuildBlockGlass is fitted to these numbers. The two plates take up 0 to 0.24
    // and 1.96 to 2.2, and the posts' centres are 0.12 in from the edges, so changing w, d or h
    // means resizing the pane by hand.
    const float w = 1.9f, d = 1.4f, h = 2.2f;
    k.Add(*rounded, {0, 0.12f, 0}, {w, 0.24f, d}, Hex(kWhite));
    k.Add(*rounded, {0, h - 0.12f, 0}, {w, 0.24f, d}, Hex(kWhite));
    for (float x : {-w * 0.5f + 0.12f, w * 0.5f - 0.12f})
        for (float z : {-d * 0.5f + 0.12f, d * 0.5f - 0.12f})
            k.Add(*rounded, {x, h * 0.5f, z}, {0.22f, h, 0.22f}, Hex(kWhite));
    return k.Build("InGameBlockCage");
}

MeshPtr BuildBlockGlass() {
    auto m = prim::Box({1.6f, 1.72f, 1.1f});
    // The box is built around the origin; raising it by 1.1, half the cage's height, makes it span
    // 0.24 to 1.96, exactly the gap between the cage's plates. Changed() has to come after the
    // loop, once the vertices have their final positions.
    for (auto& v : m->EditVertices()) v.position.y += 1.1f;
    m->Changed();
    m->name = "InGameBlockGlass";
    return m;
}

MeshPtr BuildTrampolineFrame() {
    MeshKit k;
    auto cyl = prim::Cylinder(0.5f, 1, 24);
    k.Add(*prim::Torus(0.5f, 0.09f, 32, 8), {0, 0.42f, 0}, glm::vec3(2.2f), Hex(kTrampBlue));
    // Springs round the rim and six legs.
    for (int i = 0; i < 12; ++i) {
        // The yaw below is minus the angle because a positive turn about y takes +x towards -z,
        // while these positions go round from +x towards +z. With the minus, each spring keeps the
        // same side towards the centre.
        const float a = 2 * kPi * i / 12;
        k.Add(*cyl, {std::cos(a) * 0.98f, 0.42f, std::sin(a) * 0.98f}, {0.05f, 0.02f, 0.2f}, Hex(kSpring),
              {0, -glm::degrees(a), 90});
    }
    for (int i = 0; i < 6; ++i) {
        // The half step puts the legs at 30, 90, 150 degrees and so on. Each spans -0.01 to 0.41,
        // from just under the road surface to just below the ring's centre at 0.42.
        const float a = 2 * kPi * (i + 0.5f) / 6;
        k.Add(*cyl, {std::cos(a) * 1.05f, 0.2f, std::sin(a) * 1.05f}, {0.09f, 0.42f, 0.09f}, Hex(kSteelDark));
    }
    return k.Build("TrampolineFrame");
}

MeshPtr BuildTrampolineMat() {
    MeshKit k;
    k.Add(*prim::Cylinder(0.5f, 1, 28), {0, 0.42f, 0}, {1.8f, 0.03f, 1.8f}, Hex(kTrampMat));
    k.Add(*prim::Torus(0.5f, 0.05f, 28, 4), {0, 0.44f, 0}, glm::vec3(1.2f), Hex(kJumperPad));
    // An arrow up the middle, pointing ahead: the throw goes forward.
    auto box = prim::Box();
    k.Add(*box, {0, 0.445f, -0.12f}, {0.16f, 0.01f, 0.5f}, Hex(kArrow));
    // The head's two bars are turned so that both run forward to the middle: half of 0.36 at 45
    // degrees is about 0.13, the bars' offset in x, so they meet near x = 0, z = 0.33.
    k.Add(*box, {-0.13f, 0.445f, 0.2f}, {0.36f, 0.01f, 0.14f}, Hex(kArrow), {0, -45, 0});
    k.Add(*box, {0.13f, 0.445f, 0.2f}, {0.36f, 0.01f, 0.14f}, Hex(kArrow), {0, 45, 0});
    return k.Build("TrampolineMat");
}

MeshPtr BuildJumperBase() {
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.2f, 2);
    k.Add(*rounded, {0, 0.08f, 0}, {1.4f, 0.16f, 1.4f}, Hex(kJumperOrange));
    // The coil: stacked rings between the base and the pad.
    auto torus = prim::Torus(0.5f, 0.12f, 20, 6);
    for (int i = 0; i < 4; ++i) k.Add(*torus, {0, 0.2f + 0.08f * i, 0}, glm::vec3(0.9f), Hex(kSpring));
    return k.Build("JumperBase");
}

MeshPtr BuildJumperPad() {
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.2f, 2);
    auto box = prim::Box();
    // The pad is modelled at its resting height and not on the origin, so scaling it in y about
    // the origin lowers it as well as flattening it: at a scale of 0.55 its centre drops from 0.55
    // to about 0.30.
    k.Add(*rounded, {0, 0.55f, 0}, {1.3f, 0.12f, 1.3f}, Hex(kJumperPad));
    // Two arrows pointing up, on the pad.
    for (float z : {-0.25f, 0.25f}) {
        k.Add(*box, {-0.12f, 0.615f, z}, {0.34f, 0.01f, 0.1f}, Hex(kJumperOrange), {0, -40, 0});
        k.Add(*box, {0.12f, 0.615f, z}, {0.34f, 0.01f, 0.1f}, Hex(kJumperOrange), {0, 40, 0});
    }
    return k.Build("JumperPad");
}

MeshPtr BuildVelocityPad() {
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.1f, 2);
    auto box = prim::Box();
    k.Add(*rounded, {0, 0.1f, 0}, {2.0f, 0.2f, 1.2f}, Hex(kSteelDark));
    k.Add(*box, {0, 0.205f, 0}, {1.9f, 0.01f, 1.1f}, Hex(kVelocityCyan, 1));
    // The chevrons point along the mesh's +x, unlike the trampoline's arrow, which points to +z;
    // the object has to be turned to aim them. Chevron adds its own lift of 0.01, so the bars top
    // out at 0.22, above the cyan plate's 0.21.
    for (int i = 0; i < 3; ++i) Chevron(k, *box, {-0.55f + 0.55f * i, 0.2f, 0}, 0.7f, kArrow);
    return k.Build("VelocityPad");
}

MeshPtr BuildDeadzone() {
    // A 1 x 1 pit drawn on the road: rings darkening towards the middle (a drop seen from above),
    // a red glow at the bottom, and a border of yellow and black stripes.
    MeshKit k;
    auto box = prim::Box();
    constexpr uint32_t kShades[] = {0x3A3248, 0x2A2236, 0x1C1626, 0x120E18};
    for (int i = 0; i < 4; ++i) {
        // Each darker square is 0.2 smaller and 0.002 higher than the last: 0.96, 0.76, 0.56,
        // 0.36. The pit is really a very low mound, since a layer at the same height or lower
        // would be hidden by the wider one below it.
        const float size = 0.96f - 0.2f * i;
        k.Add(*box, {0, 0.004f + 0.002f * i, 0}, {size, 0.004f, size}, Hex(kShades[i]));
    }
    k.Add(*box, {0, 0.014f, 0}, {0.14f, 0.004f, 0.14f}, Hex(0x7A1420));
    constexpr int kStripes = 10;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kStripes; ++i) {
            // The centre of stripe i along its edge, from -0.45 to 0.45 in steps of 0.1. Sides 0
            // and 1 run along x and sides 2 and 3 along z, which is why the size further down
            // swaps its x and z.
            const float t = -0.5f + (i + 0.5f) / kStripes;
            const glm::vec3 at = side == 0   ? glm::vec3(t, 0.02f, -0.48f)
                                 : side == 1 ? glm::vec3(t, 0.02f, 0.48f)
                                 : side == 2 ? glm::vec3(-0.48f, 0.02f, t)
                                             : glm::vec3(0.48f, 0.02f, t);
            const glm::vec3 size = side < 2 ? glm::vec3(1.0f / kStripes, 0.03f, 0.05f)
                                            : glm::vec3(0.05f, 0.03f, 1.0f / kStripes);
            k.Add(*box, at, size, Hex((i + side) % 2 ? kHazardBlack : kHazardYellow));
        }
    return k.Build("Deadzone");
}

MeshPtr BuildKeyStand() {
    MeshKit k;
    k.Add(*prim::Cylinder(0.5f, 1, 24), {0, 0.03f, 0}, {1.0f, 0.06f, 1.0f}, Hex(0x3C2A6E));
    k.Add(*prim::Torus(0.5f, 0.06f, 24, 4), {0, 0.07f, 0}, glm::vec3(0.9f), Hex(kGold));
    return k.Build("KeyStand");
}

MeshPtr BuildPedestal() {
    MeshKit k;
    auto cyl = prim::Cylinder(0.5f, 1, 24);
    // The three discs are stacked without gaps: 0 to 0.16, 0.16 to 0.52 and 0.52 to 0.60. Changing
    // one height means moving the parts above it.
    k.Add(*cyl, {0, 0.08f, 0}, {1.2f, 0.16f, 1.2f}, Hex(kPedestalPurple));
    k.Add(*cyl, {0, 0.34f, 0}, {0.85f, 0.36f, 0.85f}, Hex(kPedestalLight));
    k.Add(*cyl, {0, 0.56f, 0}, {1.0f, 0.08f, 1.0f}, Hex(kPedestalPurple));
    k.Add(*prim::Torus(0.5f, 0.05f, 24, 4), {0, 0.6f, 0}, glm::vec3(1.0f), Hex(kGold));
    // A gift-ribbon star on the front.
    auto box = prim::Box();
    k.Add(*box, {0, 0.34f, -0.43f}, {0.24f, 0.06f, 0.02f}, Hex(kGold));
    k.Add(*box, {0, 0.34f, -0.43f}, {0.06f, 0.24f, 0.02f}, Hex(kGold));
    return k.Build("ShopPedestal");
}

MeshPtr BuildBonusBarrier() {
    // A boom gate across a lane: two posts and a striped bar.
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.2f, 2);
    auto box = prim::Box();
    for (float x : {-1.3f, 1.3f}) {
        k.Add(*rounded, {x, 0.7f, 0}, {0.24f, 1.4f, 0.24f}, Hex(kWhite));
        k.Add(*prim::Sphere(0.5f, 12, 6), {x, 1.5f, 0}, glm::vec3(0.24f), Hex(kGold));
    }
    // The bands together span x = -1.2 to 1.2, each 0.3 wide, the first centred at -1.05. The
    // posts' inner faces are at 1.18, so the bar's ends sink 0.02 into them.
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i)
        k.Add(*box, {-1.2f + 2.4f * (i + 0.5f) / kBands, 1.05f, 0}, {2.4f / kBands, 0.22f, 0.12f},
              Hex(i % 2 ? kWhite : kBarrierRed));
    return k.Build("BonusBarrier");
}

MeshPtr BuildMuxBadge() {
    MeshKit k;
    k.Add(*prim::Cylinder(0.5f, 1, 28), {0, 0.02f, 0}, {1.5f, 0.04f, 1.5f}, Hex(kMuxPurple));
    k.Add(*prim::Torus(0.5f, 0.07f, 28, 5), {0, 0.05f, 0}, glm::vec3(1.55f), Hex(kMuxLight));
    // Small x marks round the ring, so it reads as a multiplier even from behind.
    auto box = prim::Box();
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * i / 6;
        const glm::vec3 at(std::cos(a) * 0.6f, 0.05f, std::sin(a) * 0.6f);
        // The turns are a fixed 45 and -45 degrees and leave out the angle a, so the six marks all
        // stand the same way round instead of fanning out with the ring.
        k.Add(*box, at, {0.16f, 0.01f, 0.04f}, Hex(kMuxLight), {0, 45, 0});
        k.Add(*box, at, {0.16f, 0.01f, 0.04f}, Hex(kMuxLight), {0, -45, 0});
    }
    return k.Build("MuxBadge");
}

MeshPtr BuildSmallBase() {
    MeshKit k;
    k.Add(*prim::Cylinder(0.5f, 1, 20), {0, 0.015f, 0}, {0.6f, 0.03f, 0.6f}, Hex(0x4FD1FF));
    k.Add(*prim::Torus(0.5f, 0.08f, 20, 4), {0, 0.035f, 0}, glm::vec3(0.62f), Hex(kWhite));
    return k.Build("SmallBase");
}

// `dir` is 1 or -1 and sets only the way the chevrons point (+x or -x) and the mesh's name; the
// rest of the slab is the same for both sides of the road.
MeshPtr BuildWallSlab(float dir) {
    // A concrete crash barrier, a red and white band along its top and yellow chevrons on its face
    // pointing the way back to the middle of the road (+x).
    MeshKit k;
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.08f, 2);
    auto box = prim::Box();
    const float w = 2.8f, h = 1.6f, d = 0.4f;
    k.Add(*rounded, {0, h * 0.45f, 0}, {w, h * 0.9f, d}, Hex(kConcrete));
    k.Add(*box, {0, 0.04f, 0}, {w + 0.04f, 0.08f, d + 0.08f}, Hex(0x8E94A0));  // the foot
    constexpr int kBands = 7;
    // The concrete ends at 0.9 * h = 1.44 and this band fills 1.44 to 1.6. An odd number of 0.4
    // wide pieces makes both ends red.
    for (int i = 0; i < kBands; ++i)
        k.Add(*box, {-w * 0.5f + w * (i + 0.5f) / kBands, h * 0.95f, 0}, {w / kBands, h * 0.1f, d * 0.9f},
              Hex(i % 2 ? kWhite : kBarrierRed));
    // Three layers lie closely in front of the concrete at z = -0.2: the black panel reaches
    // -0.213 and the chevrons, centred on `face` = -0.212, reach -0.222. Each needs its own depth,
    // or the surfaces would flicker against each other.
    const float face = -d * 0.5f - 0.012f;
    k.Add(*box, {0, h * 0.48f, face + 0.004f}, {w * 0.92f, h * 0.56f, 0.01f}, Hex(kHazardBlack));
    for (int i = 0; i < 3; ++i)
        StandingChevron(k, *box, {-0.8f + 0.8f * i, h * 0.48f, face}, 0.7f, kHazardYellow, dir);
    // The same on the back, for the camera of the level end that looks back along the road.
    k.Add(*box, {0, h * 0.48f, -face - 0.004f}, {w * 0.92f, h * 0.56f, 0.01f}, Hex(kHazardBlack));
    return k.Build(dir > 0 ? "WallSlabLeft" : "WallSlabRight");
}

std::shared_ptr<engine::AnimatorController> MakeController(const char* name) {
    return std::make_shared<engine::AnimatorController>(name);
}

}  // namespace

// The list is built on the first call and the reference stays good afterwards. BuildPipe sweeps
// its tube through these same points.
const std::vector<glm::vec3>& PipePath() {
    // In at the road, up over whatever stands on it, and down again 14 units on.
    static const std::vector<glm::vec3> path{{0, 0.8f, 0},    {0, 1.6f, 2},  {0, 3.2f, 4.5f},
                                             {0, 3.2f, 9.5f}, {0, 1.6f, 12}, {0, 0.8f, 14}};
    return path;
}

// The bend is a half circle of radius 1.1 about x = 0, z = 2: the point (0.78, 2.78) is 0.78 off
// the centre both ways, which is 1.1 along the diagonal. The way out ends at z = 0.2, a little
// short of the mouth's z = 0.
const std::vector<glm::vec3>& UTubePath() {
    // A U lying on the road: in at the mouth on the left, round the bend ahead, back out on the
    // right towards the player.
    static const std::vector<glm::vec3> path{{-1.1f, 0.8f, 0},  {-1.1f, 0.8f, 2},     {-0.78f, 0.8f, 2.78f},
                                             {0, 0.8f, 3.1f},   {0.78f, 0.8f, 2.78f}, {1.1f, 0.8f, 2},
                                             {1.1f, 0.8f, 0.2f}};
    return path;
}

// The first call builds the whole set, so it bears the cost of it; later calls return the same
// object. C++ runs the initialiser of a local static once, even if several threads arrive
// together.
const PropArt& Props() {
    static const PropArt art = [] {
        PropArt p;
        p.mortarBase = BuildMortarBase();
        p.mortarBarrel = BuildMortarBarrel();
        p.launcher = BuildLauncher();
        p.rocket = BuildRocket();
        p.pipe = BuildPipe();
        p.uTube = BuildUTube();
        {
            MeshKit hole;
            hole.Add(*prim::Torus(0.5f, 0.12f, 24, 6), {0, 0, 0}, glm::vec3(0.95f), Hex(kTubeRim),
                     {90, 0, 0});
            // The dark disc sits 0.05 behind the ring, seen from -z, which makes the mouth look
            // deep.
            hole.Add(*prim::Cylinder(0.5f, 1, 20), {0, 0, 0.05f}, {0.8f, 0.02f, 0.8f}, Hex(0x0E1A2C),
                     {90, 0, 0});
            p.uTubeHole = hole.Build("UTubeHole");
            MeshKit shutter;
            shutter.Add(*prim::Cylinder(0.5f, 1, 20), {0, 0, 0}, {0.86f, 0.05f, 0.86f}, Hex(kHazardYellow),
                        {90, 0, 0});
            shutter.Add(*prim::Box(), {0, 0, -0.03f}, {0.7f, 0.12f, 0.01f}, Hex(kHazardBlack), {0, 0, 45});
            p.uTubeShutter = shutter.Build("UTubeShutter");
            MeshKit outlet;
            outlet.Add(*prim::Cone(0.5f, 1, 20), {0, 0, -0.15f}, {1.0f, 0.35f, 1.0f}, Hex(kTubeRim),
                       {-90, 0, 0});
            outlet.Add(*prim::Torus(0.5f, 0.1f, 20, 6), {0, 0, -0.32f}, glm::vec3(1.0f), Hex(kWhite),
                       {90, 0, 0});
            p.uTubeOutlet = outlet.Build("UTubeOutlet");
        }
        p.blockCage = BuildBlockCage();
        p.blockGlass = BuildBlockGlass();
        {
            MeshKit plate;
            plate.Add(*prim::RoundedBox({1, 1, 1}, 0.25f, 2), {0, 0, 0}, {1.3f, 0.6f, 0.06f}, Hex(0x2B3245));
            p.blockPlate = plate.Build("InGameBlockPlate");
        }
        p.trampolineFrame = BuildTrampolineFrame();
        p.trampolineMat = BuildTrampolineMat();
        p.jumperBase = BuildJumperBase();
        p.jumperPad = BuildJumperPad();
        p.velocityPad = BuildVelocityPad();
        p.deadzone = BuildDeadzone();
        p.keyStand = BuildKeyStand();
        p.pedestal = BuildPedestal();
        p.bonusBarrier = BuildBonusBarrier();
        p.muxBadge = BuildMuxBadge();
        p.smallBase = BuildSmallBase();
        p.wallSlabLeft = BuildWallSlab(1);
        p.wallSlabRight = BuildWallSlab(-1);

        p.props = VertexColorMaterial("Props", 0.25f);
        p.tube = VertexColorMaterial("Tubes", 0.3f);
        // The tube meshes are single walls with open ends, so the inner side of the far wall can
        // be seen through a mouth and has to be drawn too.
        p.tube->doubleSided = true;
        p.glass = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent,
                                                     glm::vec4(0.7f, 0.9f, 1.0f, 0.28f), "BlockGlass");
        p.glass->doubleSided = true;
        // Below the fill line the shot-away part glows orange; above it the cage is still steel.
        p.blockFill = VertexColorMaterial("InGameBlockFill", 0.25f);
        p.blockFill->color = Hex(0xFF9B2F);
        p.blockFill->SetColor("_FillColor", Hex(kSteelLight));
        // The starting value puts the fill line halfway up, at 1.1 of the cage's 2.2.
        p.blockFill->SetFloat("_FillRate", 0.5f);
        p.glow = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, glm::vec4(1), "PropGlow");
        return p;
    }();
    return art;
}

// ---- state machines ---------------------------------------------------------------------------

engine::AnimatorControllerPtr MortarController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("Mortar");
        c->AddBone("");
        c->AddParameter("Shoot", AnimatorParameterType::Trigger);
        c->AddState({"idle",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         // One whole sine per unit of normalizedTime: the value is the same at 0
                         // and at 1, so the sway loops without a jump.
                         p[0].rotation =
                             engine::pose::AngleAxis(2 * std::sin(2 * kPi * ctx.normalizedTime), {1, 0, 0});
                     },
                     2.0f});
        // A kick back and down, and a spring forward again.
        c->AddState({"shoot",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.35f, 0.0f, 1.0f);
                         // The sine rises and falls within the first third of the state and the
                         // decay skews it towards the start: the kick peaks at about 0.45 after
                         // some 0.04 s, tipping the barrel back about 6 degrees, and is back to
                         // zero by 0.12 s. min() holds the sine at its end from there on; without
                         // it the barrel would swing on through negative values.
                         const float kick = std::exp(-6 * t) * std::sin(kPi * std::min(1.0f, t * 3));
                         p[0].rotation = engine::pose::AngleAxis(-14 * kick, {1, 0, 0});
                         p[0].scale = glm::vec3(1 + 0.12f * kick, 1 - 0.18f * kick, 1 + 0.12f * kick);
                     },
                     0.35f});
        c->AddTransition({"", "shoot", {{"Shoot", AnimatorConditionMode::If}}, 0, -1, true});
        // Needs no parameter to leave "shoot". The kick has long died away by the end, so the
        // blend starts from the rest pose.
        c->AddTransition({"shoot", "idle", {}, 0.1f, 1.0f});
        return c;
    }();
    return controller;
}

engine::AnimatorControllerPtr PositiveBombController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("PositiveBomb");
        // The pose functions address bones by the order of these calls: p[0] is this one and p[1]
        // is "Rocket". Swapping them would send each movement to the wrong part.
        c->AddBone("");
        c->AddBone("Rocket");
        c->AddParameter("isShooting", AnimatorParameterType::Bool);
        c->AddParameter("Launch", AnimatorParameterType::Trigger);
        c->AddState({"idle", [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[1].position.y = 0.03f * std::sin(2 * kPi * ctx.time);
                     }});
        c->AddState({"shooting", [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         // The shake is 3 degrees either way at about 7 swings a second. The
                         // rocket's pulse uses the absolute value, so it only grows, up to 1.06,
                         // and never shrinks below its rest size.
                         p[0].rotation = engine::pose::AngleAxis(3 * std::sin(45 * ctx.time), {0, 0, 1});
                         p[1].scale = glm::vec3(1 + 0.06f * std::abs(std::sin(22 * ctx.time)));
                     }});
        c->AddState({"launch",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         // The nose rises by 12 degrees over 0.25 s, and the clamp holds it there.
                         // No transition names "launch" as its source.
                         const float t = std::clamp(ctx.time / 0.25f, 0.0f, 1.0f);
                         p[1].rotation = engine::pose::AngleAxis(-12 * t, {1, 0, 0});
                     },
                     0.25f});
        c->AddTransition({"idle", "shooting", {{"isShooting", AnimatorConditionMode::If}}, 0.05f});
        c->AddTransition({"shooting", "idle", {{"isShooting", AnimatorConditionMode::IfNot}}, 0.15f});
        c->AddTransition({"", "launch", {{"Launch", AnimatorConditionMode::If}}, 0});
        return c;
    }();
    return controller;
}

engine::AnimatorControllerPtr JumperController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("Jumper");
        c->AddBone("");
        c->AddParameter("isJump", AnimatorParameterType::Trigger);
        c->AddState({"idle",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         p[0].scale = glm::vec3(1, 1 + 0.03f * std::sin(2 * kPi * ctx.normalizedTime), 1);
                     },
                     1.2f});
        // Pressed flat, then flung past its rest and settling: a spring letting go.
        c->AddState({"jump",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.6f, 0.0f, 1.0f);
                         // For the first 0.09 s the scale sinks steadily to 0.55 of the height,
                         // then s switches in one step from -0.45 to 0.55, a height of 1.55. From
                         // there it is a fading cosine that first passes rest at about 0.19 s and
                         // is within 0.002 of it at the end, so the return to "idle" has next to
                         // nothing left to blend.
                         const float s =
                             t < 0.15f
                                 ? -0.45f * (t / 0.15f)
                                 : 0.55f * std::exp(-5 * (t - 0.15f)) * std::cos(9 * (t - 0.15f)) - 0.0f;
                         // The sides move against the height at a fifth of its change, so the
                         // spring seems to keep its bulk: 1.09 wide when pressed, 0.89 when
                         // stretched.
                         p[0].scale = glm::vec3(1 - 0.2f * s, 1 + s, 1 - 0.2f * s);
                     },
                     0.6f});
        c->AddTransition({"", "jump", {{"isJump", AnimatorConditionMode::If}}, 0, -1, true});
        c->AddTransition({"jump", "idle", {}, 0.1f, 1.0f});
        return c;
    }();
    return controller;
}

engine::AnimatorControllerPtr UTubeHoleController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("UTubeHole");
        c->AddBone("Shutter");
        c->AddParameter("ShutDown", AnimatorParameterType::Trigger);
        // Open: the shutter stands turned away above the mouth, swaying a little.
        c->AddState(
            {"open", [](const PoseContext& ctx, std::span<BoneDelta> p) {
                 p[0].rotation = engine::pose::AngleAxis(-100 + 4 * std::sin(3 * ctx.time), {1, 0, 0});
             }});
        c->AddState({"shut",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.3f, 0.0f, 1.0f);
                         // The remaining angle shrinks with the square of the time left, quick at
                         // first and soft at the end: -100 degrees at the start, -25 halfway at
                         // 0.15 s, then 0. It begins at the middle of the "open" sway, so the two
                         // poses join within 4 degrees.
                         const float bounce = t < 1 ? (1 - t) * (1 - t) : 0;
                         p[0].rotation = engine::pose::AngleAxis(-100 * bounce, {1, 0, 0});
                     },
                     0.3f});
        c->AddTransition({"", "shut", {{"ShutDown", AnimatorConditionMode::If}}, 0});
        return c;
    }();
    return controller;
}

engine::AnimatorControllerPtr UTubeOutletController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("UTubeOutlet");
        c->AddBone("");
        c->AddParameter("Shoot", AnimatorParameterType::Trigger);
        c->AddState({"idle", [](const PoseContext&, std::span<BoneDelta>) {}});
        c->AddState({"shoot",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.3f, 0.0f, 1.0f);
                         // Half a sine: full size at the start, 1.35 times at 0.15 s and full size
                         // again at the end, so neither end of the state shows a jump.
                         p[0].scale = glm::vec3(1 + 0.35f * std::sin(kPi * t));
                     },
                     0.3f});
        c->AddTransition({"", "shoot", {{"Shoot", AnimatorConditionMode::If}}, 0, -1, true});
        c->AddTransition({"shoot", "idle", {}, 0.05f, 1.0f});
        return c;
    }();
    return controller;
}

engine::AnimatorControllerPtr PipeController() {
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        using engine::AnimatorParameterType;
        using engine::BoneDelta;
        using engine::PoseContext;
        auto c = MakeController("Pipe");
        c->AddBone("");
        c->AddParameter("PipeMovement", AnimatorParameterType::Trigger);
        c->AddState({"idle", [](const PoseContext&, std::span<BoneDelta>) {}});
        // The pipe swallows: it swells and settles twice.
        c->AddState({"movement",
                     [](const PoseContext& ctx, std::span<BoneDelta> p) {
                         const float t = std::clamp(ctx.time / 0.8f, 0.0f, 1.0f);
                         // Two full waves under a fading factor: about 5 percent wider at 0.1 s
                         // and only about 2 percent at 0.5 s, with a slight narrowing after each.
                         // It ends at zero, ready for "idle".
                         const float s = 0.06f * std::sin(2 * kPi * 2 * t) * (1 - t);
                         // z is left at 1 because the pipe runs along it: scaling it would slide
                         // the far mouth, 14 units from the origin, by more than half a unit at
                         // the peak.
                         p[0].scale = glm::vec3(1 + s, 1 + s, 1);
                     },
                     0.8f});
        c->AddTransition({"", "movement", {{"PipeMovement", AnimatorConditionMode::If}}, 0, -1, true});
        c->AddTransition({"movement", "idle", {}, 0.05f, 1.0f});
        return c;
    }();
    return controller;
}

}  // namespace dd::art
