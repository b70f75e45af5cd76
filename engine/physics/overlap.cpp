#include "engine/physics/overlap.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btMinkowskiSumShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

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

// Squared distance between segments p1-q1 and p2-q2 (either may be a point).
float SegmentSegmentDistanceSq(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    constexpr float kTiny = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        const glm::vec3 w = p1 - p2;
        return glm::dot(w, w);
    }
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

// The core segment of a sphere (a point) or capsule.
void CoreSegment(const Volume& v, glm::vec3& p, glm::vec3& q) {
    const glm::vec3 half = v.type == ShapeType::Capsule ? v.axes[v.direction] * v.halfHeight : glm::vec3(0.0f);
    p = v.center - half;
    q = v.center + half;
}

btVector3 Bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }

btMatrix3x3 Bt(const glm::mat3& m) {
    // btMatrix3x3 takes rows; glm stores columns.
    return btMatrix3x3(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
}

// A volume's core as a Bullet shape without margin (spheres and capsules keep their radius apart).
struct Core {
    std::optional<btBoxShape> box;
    std::optional<btSphereShape> sphere;
    std::optional<btCapsuleShape> capsule;
    const btConvexShape* shape = nullptr;
    btTransform transform;

    explicit Core(const Volume& v) {
        transform.setOrigin(Bt(v.center));
        switch (v.type) {
            case ShapeType::Box:
                box.emplace(Bt(v.halfExtents));
                box->setMargin(0.0f);  // keeps the full half extents as the core
                shape = &*box;
                transform.setBasis(Bt(v.axes));
                break;
            case ShapeType::Sphere:
                sphere.emplace(std::max(v.radius, 1e-6f));
                shape = &*sphere;
                transform.setBasis(btMatrix3x3::getIdentity());
                break;
            case ShapeType::Capsule: {
                capsule.emplace(std::max(v.radius, 1e-6f), 2.0f * v.halfHeight);
                shape = &*capsule;
                // Bullet's capsule lies along local y: a cyclic permutation of the axes puts the
                // capsule's own axis there and keeps the basis a rotation.
                const int d = v.direction;
                glm::mat3 basis(v.axes[(d + 2) % 3], v.axes[d], v.axes[(d + 1) % 3]);
                transform.setBasis(Bt(basis));
                break;
            }
        }
    }
};

float CoreRadius(const Volume& v) { return v.type == ShapeType::Box ? 0.0f : v.radius; }

bool GjkOverlap(const Volume& a, glm::vec3 sweep, const Volume& b) {
    Core ca(a), cb(b);
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = Bt(b.center - a.center);
    bool separated;
    if (glm::dot(sweep, sweep) > kStillSq) {
        // a's core plus the segment it sweeps. Bullet's Minkowski shape is A - B, so the segment,
        // symmetric about its centre, is placed at -sweep/2 to come out as [0, sweep].
        const float length = glm::length(sweep);
        btCapsuleShape segment(0.0f, length);
        glm::vec3 dir = sweep / length;
        if (dir.y < 0.0f) dir = -dir;
        btTransform segmentTransform(shortestArcQuat(btVector3(0, 1, 0), Bt(dir)), Bt(-0.5f * sweep));
        btMinkowskiSumShape swept(ca.shape, &segment);
        swept.setTransformA(ca.transform);
        swept.setTransformB(segmentTransform);
        separated = btGjkEpaSolver2::Distance(&swept, btTransform::getIdentity(), cb.shape, cb.transform, guess,
                                              result);
    } else {
        separated = btGjkEpaSolver2::Distance(ca.shape, ca.transform, cb.shape, cb.transform, guess, result);
    }
    if (separated) return result.distance <= CoreRadius(a) + CoreRadius(b) + 1e-6f;
    // Penetrating cores overlap; a failed GJK (degenerate input) is taken as touching rather than
    // risk losing an event.
    return true;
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
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return BoxesOverlap(a, sweep, b);
    const bool moving = glm::dot(sweep, sweep) > kStillSq;
    const bool aRound = a.type != ShapeType::Box, bRound = b.type != ShapeType::Box;

    if (aRound && bRound) {
        // Cores are segments; a sphere swept is a segment too. Put the sphere (if any) on the
        // moving side: b moving by -sweep against a is the same motion.
        const Volume* mover = &a;
        const Volume* other = &b;
        glm::vec3 d = sweep;
        if (moving && a.type != ShapeType::Sphere && b.type == ShapeType::Sphere) {
            std::swap(mover, other);
            d = -sweep;
        }
        if (!moving || mover->type == ShapeType::Sphere) {
            glm::vec3 p1, q1, p2, q2;
            CoreSegment(*mover, p1, q1);
            if (moving) q1 = p1 + d;  // a sphere's core is a point: p1 == q1
            CoreSegment(*other, p2, q2);
            const float reach = a.radius + b.radius;
            return SegmentSegmentDistanceSq(p1, q1, p2, q2) <= reach * reach;
        }
        return GjkOverlap(a, sweep, b);
    }
    if (!moving) {
        const Volume& round = aRound ? a : b;
        const Volume& box = aRound ? b : a;
        if (round.type == ShapeType::Sphere) return PointObbDistanceSq(round.center, box) <= round.radius * round.radius;
    }
    return GjkOverlap(a, sweep, b);
}

}  // namespace engine::overlap
