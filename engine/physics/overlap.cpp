#include "engine/physics/overlap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::overlap {

namespace {

// Widens every projected radius a little so that parallel edges (a near-zero cross axis) never
// separate boxes that touch, whatever the rounding.
constexpr float kAxisEpsilon = 1e-6f;
// Below this squared length a sweep is no motion at all.
constexpr float kStillSq = 1e-14f;

float PointObbDistanceSq(glm::vec3 p, const Volume& box) {
    const glm::vec3 d = p - box.center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(glm::dot(d, box.axes[i])) - box.halfExtents[i];
        if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
}

float PointSegmentDistanceSq(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float len = glm::dot(ab, ab);
    const float t = len > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 w = p - (a + ab * t);
    return glm::dot(w, w);
}

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
float SegmentSegmentDistanceSq(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    constexpr float kTiny = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 w = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(w, w);
}

// Squared distance from p to the parallelogram o + s u + t v, s and t in [0, 1].
float PointParallelogramDistanceSq(glm::vec3 p, glm::vec3 o, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 w = p - o;
    const float uu = glm::dot(u, u), uv = glm::dot(u, v), vv = glm::dot(v, v);
    const float wu = glm::dot(w, u), wv = glm::dot(w, v);
    const float det = uu * vv - uv * uv;
    if (det > 1e-12f * uu * vv) {
        const float s = (wu * vv - wv * uv) / det, t = (wv * uu - wu * uv) / det;
        if (s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f) {
            const glm::vec3 r = w - u * s - v * t;
            return glm::dot(r, r);
        }
    }
    // The nearest point is on the rim (or the parallelogram is flat, a segment).
    return std::min(std::min(PointSegmentDistanceSq(p, o, o + u), PointSegmentDistanceSq(p, o + v, o + u + v)),
                    std::min(PointSegmentDistanceSq(p, o, o + v), PointSegmentDistanceSq(p, o + u, o + u + v)));
}

// The least value of a convex function on [0, 1], by golden-section search: the distances below
// are convex in their parameters, so this converges to the true minimum.
template <class F>
float MinimizeConvex(F f) {
    constexpr float kInvPhi = 0.618034f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kInvPhi, x2 = lo + kInvPhi;
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 36; ++i) {  // the bracket is then below float resolution on [0, 1]
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min(std::min(f1, f2), std::min(f(0.0f), f(1.0f)));
}

// The core segment of a sphere (a point) or capsule.
void CoreSegment(const Volume& v, glm::vec3& p, glm::vec3& q) {
    const glm::vec3 half = v.type == ShapeType::Capsule ? v.axes[v.direction] * v.halfHeight : glm::vec3(0.0f);
    p = v.center - half;
    q = v.center + half;
}

// A sphere or capsule moving by `sweep` against a box: the distance from the set its core sweeps
// (point, segment or parallelogram) to the box, against its radius.
bool RoundBoxOverlap(const Volume& round, glm::vec3 sweep, const Volume& box) {
    glm::vec3 p, q;
    CoreSegment(round, p, q);
    const bool moving = glm::dot(sweep, sweep) > kStillSq;
    const bool point = round.type == ShapeType::Sphere;
    float distanceSq;
    if (point && !moving) {
        distanceSq = PointObbDistanceSq(p, box);
    } else if (point || !moving) {
        const glm::vec3 a = p, span = point ? sweep : q - p;
        distanceSq = MinimizeConvex([&](float t) { return PointObbDistanceSq(a + span * t, box); });
    } else {
        const glm::vec3 axis = q - p;
        distanceSq = MinimizeConvex([&](float t) {
            const glm::vec3 a = p + sweep * t;
            return MinimizeConvex([&](float s) { return PointObbDistanceSq(a + axis * s, box); });
        });
    }
    return distanceSq <= round.radius * round.radius;
}

// Two spheres or capsules, `a` moving by `sweep`.
bool RoundRoundOverlap(const Volume& a, glm::vec3 sweep, const Volume& b) {
    const float reach = a.radius + b.radius;
    glm::vec3 pa, qa, pb, qb;
    CoreSegment(a, pa, qa);
    CoreSegment(b, pb, qb);
    float distanceSq;
    if (glm::dot(sweep, sweep) <= kStillSq) {
        distanceSq = SegmentSegmentDistanceSq(pa, qa, pb, qb);
    } else if (a.type == ShapeType::Sphere) {
        distanceSq = SegmentSegmentDistanceSq(pa, pa + sweep, pb, qb);
    } else if (b.type == ShapeType::Sphere) {
        // b moving by -sweep against a is the same motion.
        distanceSq = SegmentSegmentDistanceSq(pb, pb - sweep, pa, qa);
    } else {
        const glm::vec3 axisA = qa - pa, axisB = qb - pb;
        distanceSq = MinimizeConvex(
            [&](float s) { return PointParallelogramDistanceSq(pb + axisB * s, pa, axisA, sweep); });
    }
    return distanceSq <= reach * reach;
}

}  // namespace

Volume Place(const ShapeDef& shape, glm::vec3 position, const glm::mat3& rotation) {
    Volume v;
    v.type = shape.type;
    v.axes = rotation;
    v.center = position + rotation * shape.center;
    switch (shape.type) {
        case ShapeType::Box:
            v.halfExtents = shape.halfExtents;
            break;
        case ShapeType::Sphere:
            v.radius = shape.radius;
            v.halfExtents = glm::vec3(shape.radius);
            break;
        case ShapeType::Capsule:
            v.radius = shape.radius;
            v.halfHeight = std::max(0.0f, 0.5f * shape.height - shape.radius);
            v.direction = std::clamp(shape.direction, 0, 2);
            v.halfExtents = glm::vec3(shape.radius);
            v.halfExtents[v.direction] = shape.radius + v.halfHeight;
            break;
    }
    return v;
}

void Bounds(const Volume& v, glm::vec3& min, glm::vec3& max) {
    glm::vec3 extent;
    switch (v.type) {
        case ShapeType::Box:
            extent = glm::abs(v.axes[0]) * v.halfExtents.x + glm::abs(v.axes[1]) * v.halfExtents.y +
                     glm::abs(v.axes[2]) * v.halfExtents.z;
            break;
        case ShapeType::Sphere:
            extent = glm::vec3(v.radius);
            break;
        case ShapeType::Capsule:
        default:
            extent = glm::abs(v.axes[v.direction]) * v.halfHeight + glm::vec3(v.radius);
            break;
    }
    min = v.center - extent;
    max = v.center + extent;
}

bool BoxesOverlap(const Volume& A, glm::vec3 sweep, const Volume& B) {
    // Separating axes, everything in A's frame. The swept A is A's box stretched over [0, e]; on an
    // axis L it projects to an interval centred at (e.L)/2 with radius rA + |e.L|/2.
    const glm::vec3& a = A.halfExtents;
    const glm::vec3& b = B.halfExtents;
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            AR[i][j] = std::fabs(R[i][j]) + kAxisEpsilon;
        }
    const glm::vec3 T = B.center - A.center;
    float t[3], e[3], c[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = glm::dot(T, A.axes[i]);
        e[i] = glm::dot(sweep, A.axes[i]);
        c[i] = t[i] - 0.5f * e[i];
    }

    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * AR[i][0] + b[1] * AR[i][1] + b[2] * AR[i][2];
        if (std::fabs(c[i]) > a[i] + rb + 0.5f * std::fabs(e[i])) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AR[0][j] + a[1] * AR[1][j] + a[2] * AR[2][j];
        const float tl = c[0] * R[0][j] + c[1] * R[1][j] + c[2] * R[2][j];
        const float el = e[0] * R[0][j] + e[1] * R[1][j] + e[2] * R[2][j];
        if (std::fabs(tl) > ra + b[j] + 0.5f * std::fabs(el)) return false;
    }
    // L = A_i x B_j. In A's frame A_i x v = (.., -v[i2] at i1, v[i1] at i2), and since B's axes are
    // orthonormal |L.B_k| reduces to entries of R.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AR[i2][j] + a[i2] * AR[i1][j];
            const float rb = b[j1] * AR[i][j2] + b[j2] * AR[i][j1];
            const float tl = c[i2] * R[i1][j] - c[i1] * R[i2][j];
            const float el = e[i2] * R[i1][j] - e[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb + 0.5f * std::fabs(el)) return false;
        }
    }

    // A moving box adds faces along its motion: L = e x A_i and L = e x B_j (e.L = 0 there).
    const glm::vec3 ev(e[0], e[1], e[2]);
    const float eLenSq = glm::dot(ev, ev);
    if (eLenSq <= kStillSq) return true;
    const glm::vec3 tv(t[0], t[1], t[2]);
    auto separatedOn = [&](glm::vec3 L) {
        if (glm::dot(L, L) <= 1e-10f * eLenSq) return false;  // motion along that axis: covered above
        const float ra = a[0] * std::fabs(L[0]) + a[1] * std::fabs(L[1]) + a[2] * std::fabs(L[2]);
        float rb = 0.0f;
        for (int k = 0; k < 3; ++k)
            rb += b[k] * (std::fabs(L[0] * R[0][k] + L[1] * R[1][k] + L[2] * R[2][k]) + kAxisEpsilon);
        return std::fabs(glm::dot(tv, L)) > ra + rb + kAxisEpsilon;
    };
    for (int i = 0; i < 3; ++i) {
        glm::vec3 unit(0.0f);
        unit[i] = 1.0f;
        if (separatedOn(glm::cross(ev, unit))) return false;
        if (separatedOn(glm::cross(ev, glm::vec3(R[0][i], R[1][i], R[2][i])))) return false;
    }
    return true;
}

bool Overlaps(const Volume& a, glm::vec3 sweep, const Volume& b) {
    const bool aBox = a.type == ShapeType::Box, bBox = b.type == ShapeType::Box;
    if (aBox && bBox) return BoxesOverlap(a, sweep, b);
    if (!aBox && !bBox) return RoundRoundOverlap(a, sweep, b);
    // The round one moves: b moving by -sweep against a is the same motion.
    return aBox ? RoundBoxOverlap(b, -sweep, a) : RoundBoxOverlap(a, sweep, b);
}

namespace {

// The ray's entry into a sphere of radius r at c, if it starts outside.
bool RaySphere(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float& t) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f || b > 0.0f) return false;  // inside, or pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

bool Raycast(const Volume& v, glm::vec3 origin, glm::vec3 dir, float maxDistance, float& distance,
             glm::vec3& normal) {
    if (v.type == ShapeType::Box) {
        // Slabs in the box's frame; the last slab entered gives the face.
        float enter = -1e30f, leave = 1e30f;
        int face = -1;
        float faceSign = 0.0f;
        const glm::vec3 m = origin - v.center;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const float p = glm::dot(m, v.axes[i]), q = glm::dot(dir, v.axes[i]), h = v.halfExtents[i];
            if (std::fabs(p) > h) inside = false;
            if (std::fabs(q) < 1e-12f) {
                if (std::fabs(p) > h) return false;
                continue;
            }
            float t0 = (-h - p) / q, t1 = (h - p) / q;
            float sign = -1.0f;  // entering through the -h face
            if (t0 > t1) {
                std::swap(t0, t1);
                sign = 1.0f;
            }
            if (t0 > enter) {
                enter = t0;
                face = i;
                faceSign = sign;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        if (inside || face < 0 || enter < 0.0f || enter > maxDistance) return false;
        distance = enter;
        normal = v.axes[face] * faceSign;
        return true;
    }
    glm::vec3 p, q;
    CoreSegment(v, p, q);
    float best = 1e30f;
    glm::vec3 bestNormal(0.0f);
    // A point inside the capsule (or sphere) means no hit.
    if (PointSegmentDistanceSq(origin, p, q) <= v.radius * v.radius) return false;
    float t;
    for (const glm::vec3& end : {p, q}) {
        if (RaySphere(origin, dir, end, v.radius, t) && t < best) {
            best = t;
            bestNormal = glm::normalize(origin + dir * t - end);
        }
    }
    if (v.type == ShapeType::Capsule && v.halfHeight > 0.0f) {
        // The side: a cylinder around the core, hit between its ends.
        const glm::vec3 axis = (q - p) / (2.0f * v.halfHeight);
        const glm::vec3 m = origin - p;
        const glm::vec3 dPerp = dir - axis * glm::dot(dir, axis), mPerp = m - axis * glm::dot(m, axis);
        const float a = glm::dot(dPerp, dPerp), b = glm::dot(mPerp, dPerp);
        const float c = glm::dot(mPerp, mPerp) - v.radius * v.radius;
        const float disc = b * b - a * c;
        if (a > 1e-12f && disc >= 0.0f) {
            t = (-b - std::sqrt(disc)) / a;
            const float along = glm::dot(m + dir * t, axis);
            if (t >= 0.0f && along >= 0.0f && along <= 2.0f * v.halfHeight && t < best) {
                best = t;
                bestNormal = glm::normalize(mPerp + dPerp * t);
            }
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

}  // namespace engine::overlap
