/*
 * Builds each shape as indexed triangles with per-vertex normals and texture coordinates. A shape
 * function fills a local Builder, mostly through Grid, which turns a callback that places one
 * vertex into a joined sheet, while flat round ends come from Cap and loose faces from Quad or
 * Tri. Normals have to be set before faces are joined, because the facing of each triangle is
 * taken from its corners. Done comes last and moves the arrays into the mesh. Nothing is shared
 * between calls but constants.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::primitives {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;

    // Returns the new vertex's index, which the face methods take. Colour is left at Vertex's
    // default.
    uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        Vertex x;
        x.position = p;
        x.normal = n;
        x.uv = uv;
        v.push_back(x);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // A quad a-b-c-d around its edge; faces along the mean normal of its corners.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // The sum is not divided by four because only its direction is needed. Corners whose
        // normals cancel out would leave no direction to face.
        glm::vec3 n = v[a].normal + v[b].normal + v[c].normal + v[d].normal;
        meshutil::AddTriangleFacing(v, i, a, b, c, n);
        meshutil::AddTriangleFacing(v, i, a, c, d, n);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        glm::vec3 n = v[a].normal + v[b].normal + v[c].normal;
        meshutil::AddTriangleFacing(v, i, a, b, c, n);
    }
    // A grid of (cols + 1) x (rows + 1) vertices made by `at(u, v)`, joined as quads.
    template <class F>
    void Grid(int cols, int rows, F at) {
        // Taken before any vertex is added, so a grid can follow other geometry in the same
        // builder. `at` must add exactly one vertex per call, or the indices worked out below
        // point at the wrong ones.
        uint32_t base = static_cast<uint32_t>(v.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) at(c, r);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Rows are cols + 1 vertices apart. With cols = 3, the cell at r = 1, c = 2 has a
                // = base + 6 and joins 6, 7, 11 and 10, which runs round its edge.
                uint32_t a = base + r * (cols + 1) + c;
                Quad(a, a + 1, a + cols + 2, a + cols + 1);
            }
    }
    // Moves both arrays out, so the builder must not be used afterwards.
    std::shared_ptr<Mesh> Done(const char* name) {
        return std::make_shared<Mesh>(std::move(v), std::move(i), name);
    }
};

// The six faces of a box: normal axis, the two in-plane axes.
struct Face {
    glm::vec3 n, u, w;
};
const Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

}  // namespace

std::shared_ptr<Mesh> Box(glm::vec3 size) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        // Each face gets its own four vertices, 24 in all, since a corner shared by three faces
        // could not hold three normals.
        uint32_t base = static_cast<uint32_t>(b.v.size());
        for (int k = 0; k < 4; ++k) {
            // k walks the corners in the order (-,-), (+,-), (+,+), (-,+), as Quad expects. For
            // size (2, 4, 6), corner 0 of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
            float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
            float sw = (k >= 2) ? 1.0f : -1.0f;
            glm::vec3 p = (f.n + f.u * su + f.w * sw) * h;
            b.Add(p, f.n, {su * 0.5f + 0.5f, sw * 0.5f + 0.5f});
        }
        b.Quad(base, base + 1, base + 2, base + 3);
    }
    return b.Done("Box");
}

std::shared_ptr<Mesh> RoundedBox(glm::vec3 size, float radius, int segments) {
    // The floor keeps the uv divisions by hu and hw below away from zero when a side is zero.
    glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-4f));
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 1e-5f) return Box(size);
    segments = std::clamp(segments, 1, 16);
    // The core box that the rounding wraps: every surface point lies r away from it. On the
    // smallest side it shrinks to zero at the largest radius.
    glm::vec3 inner = h - r;
    // Coordinates along one face axis: the rounded band at each end, one flat span between.
    auto coords = [&](float half, float in) {
        std::vector<float> c;
        // Cosine spacing packs the points towards the outer edge. With in = 0.4, r = 0.1 and three
        // segments, the list is -0.5, -0.487, -0.45, -0.4, then the same mirrored: eight values,
        // seven columns.
        for (int k = 0; k <= segments; ++k) c.push_back(-in - r * std::cos(0.5f * kPi * k / segments));
        for (int k = segments; k >= 0; --k) c.push_back(in + r * std::cos(0.5f * kPi * k / segments));
        (void)half;
        return c;
    };
    Builder b;
    for (const Face& f : kFaces) {
        // The absolute axis picks out one component of h, whichever way the axis points.
        float hu = glm::dot(glm::abs(f.u), h), hw = glm::dot(glm::abs(f.w), h);
        float iu = glm::dot(glm::abs(f.u), inner), iw = glm::dot(glm::abs(f.w), inner);
        float hn = glm::dot(glm::abs(f.n), h);
        std::vector<float> cu = coords(hu, iu), cw = coords(hw, iw);
        int cols = static_cast<int>(cu.size()) - 1, rows = static_cast<int>(cw.size()) - 1;
        b.Grid(cols, rows, [&](int c, int row) {
            glm::vec3 p = f.n * hn + f.u * cu[c] + f.w * cw[row];
            // The point starts on the sharp box and is pulled to distance r from the nearest core
            // point. Mid-face it stays put; at a corner with half side 0.5 and r = 0.1, each
            // coordinate goes from 0.5 to about 0.458. Neighbouring faces reach the same positions
            // and normals along their common edge, so no gap or crease shows.
            glm::vec3 clamped = glm::clamp(p, -inner, inner);
            glm::vec3 d = p - clamped;
            float len = glm::length(d);
            glm::vec3 n = len > 1e-6f ? d / len : f.n;
            b.Add(clamped + n * r, n, {(cu[c] / hu) * 0.5f + 0.5f, (cw[row] / hw) * 0.5f + 0.5f});
        });
    }
    return b.Done("RoundedBox");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    b.Grid(segments, rings, [&](int c, int r) {
        // Multiplying by kPi first keeps the division in floating point; r / rings on its own
        // would truncate to an integer.
        float phi = kPi * r / rings;  // 0 at the bottom pole
        // The last column repeats the first one's positions with u = 1, so the texture does not
        // run backwards across the seam.
        float theta = 2 * kPi * c / segments;
        glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        b.Add(n * radius, n, {static_cast<float>(c) / segments, static_cast<float>(r) / rings});
    });
    return b.Done("Sphere");
}

namespace {
// A disc cap at height y facing `up` (+1 or -1).
void Cap(Builder& b, float radius, float y, float up, int segments) {
    uint32_t centre = b.Add({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int c = 0; c < segments; ++c) {
        float t = 2 * kPi * c / segments;
        b.Add({std::cos(t) * radius, y, std::sin(t) * radius}, {0, up, 0},
              {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    // The modulo closes the fan: with 24 segments, the last triangle joins rim vertices 23 and 0.
    // The rim needs no repeated vertex because its uv is continuous all the way round.
    for (int c = 0; c < segments; ++c) b.Tri(centre, first + c, first + (c + 1) % segments);
}
}  // namespace

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hh = height * 0.5f;
    b.Grid(segments, 1, [&](int c, int r) {
        float t = 2 * kPi * c / segments;
        glm::vec3 n(std::cos(t), 0, std::sin(t));
        b.Add(n * radius + glm::vec3(0, r ? hh : -hh, 0), n,
              {static_cast<float>(c) / segments, static_cast<float>(r)});
    });
    // The caps add their own rim vertices, so their flat normals do not blend with the side's.
    Cap(b, radius, hh, 1, segments);
    Cap(b, radius, -hh, -1, segments);
    return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Never negative: a height under twice the radius gives a full sphere, taller than asked for,
    // and v then leaves 0..1.
    float straight = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    // Rows: rings for the lower half-sphere, the straight join, rings for the upper one.
    int rows = rings * 2 + 1;
    b.Grid(segments, rows, [&](int c, int r) {
        float theta = 2 * kPi * c / segments;
        float phi;
        float offset;
        if (r <= rings) {
            phi = 0.5f * kPi * r / rings;
            offset = -straight;
        } else {
            // The equator appears twice, once per half. With rings = 6, rows 6 and 7 both have phi
            // at 90 degrees but opposite offsets, and the quads between them form the straight
            // wall.
            phi = 0.5f * kPi + 0.5f * kPi * (r - rings - 1) / rings;
            offset = straight;
        }
        glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        glm::vec3 p = n * radius + glm::vec3(0, offset, 0);
        b.Add(p, n, {static_cast<float>(c) / segments, (p.y + height * 0.5f) / std::max(height, 1e-4f)});
    });
    return b.Done("Capsule");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hh = height * 0.5f;
    // Tilts the normals upwards to stand at right angles to the slanted side. Radius 0.5 and
    // height 1 give 0.5, so the unit normal's y is about 0.447.
    float slope = radius / std::max(height, 1e-4f);
    for (int c = 0; c < segments; ++c) {
        float t0 = 2 * kPi * c / segments, t1 = 2 * kPi * (c + 1) / segments, tm = 0.5f * (t0 + t1);
        auto normal = [&](float t) { return glm::normalize(glm::vec3(std::cos(t), slope, std::sin(t))); };
        uint32_t a =
            b.Add({std::cos(t0) * radius, -hh, std::sin(t0) * radius}, normal(t0), {float(c) / segments, 0});
        uint32_t d = b.Add({std::cos(t1) * radius, -hh, std::sin(t1) * radius}, normal(t1),
                           {float(c + 1) / segments, 0});
        // Each segment has its own tip vertex with the normal of its middle angle, as no single
        // normal suits the whole way round.
        uint32_t tip = b.Add({0, hh, 0}, normal(tm), {(c + 0.5f) / segments, 1});
        b.Tri(a, d, tip);
    }
    Cap(b, radius, -hh, -1, segments);
    return b.Done("Cone");
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    Builder b;
    b.Grid(segments, sides, [&](int c, int s) {
        float u = 2 * kPi * c / segments, w = 2 * kPi * s / sides;
        glm::vec3 ring(std::cos(u), 0, std::sin(u));
        // Already unit length, since ring and y are perpendicular unit vectors. At w = 0 the point
        // is on the outer rim, radius + tube from the axis.
        glm::vec3 n = ring * std::cos(w) + glm::vec3(0, std::sin(w), 0);
        b.Add(ring * radius + n * tube, n, {static_cast<float>(c) / segments, static_cast<float>(s) / sides});
    });
    return b.Done("Torus");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions) {
    // At the upper limit the grid has 257 x 257 = 66049 vertices, more than 16-bit indices could
    // reach.
    subdivisions = std::clamp(subdivisions, 1, 256);
    Builder b;
    b.Grid(subdivisions, subdivisions, [&](int c, int r) {
        float u = static_cast<float>(c) / subdivisions, v = static_cast<float>(r) / subdivisions;
        b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
    });
    return b.Done("Plane");
}

std::shared_ptr<Mesh> Quad(float width, float height) {
    Builder b;
    uint32_t a = b.Add({-width * 0.5f, -height * 0.5f, 0}, {0, 0, -1}, {0, 0});
    uint32_t c = b.Add({width * 0.5f, -height * 0.5f, 0}, {0, 0, -1}, {1, 0});
    uint32_t d = b.Add({width * 0.5f, height * 0.5f, 0}, {0, 0, -1}, {1, 1});
    uint32_t e = b.Add({-width * 0.5f, height * 0.5f, 0}, {0, 0, -1}, {0, 1});
    // The corners are passed in order round the edge; swapping two would make the triangles
    // overlap instead of filling the rectangle.
    b.Quad(a, c, d, e);
    return b.Done("Quad");
}

}  // namespace engine::primitives
