/*
 * Builds tweens that drive a transform through getter and setter lambdas holding its raw pointer.
 * Plain moves and scales go through Vector or Axis, rotations through Euler or Rotation, while
 * punches, shakes, jumps and paths hand their own lambdas to the matching Tweens factory. All of
 * them end in File, which ties the tween to object ids. Creating a tween changes nothing on the
 * transform: the getter first runs when the tween starts, after any delay, and the setter on each
 * step.
 */
#include "engine/tween/transform_tweens.h"

#include <cmath>
#include <utility>

#include "engine/object/game_object.h"

namespace engine {

namespace {

// The update pass resolves the target id before it runs a getter or setter, which keeps the
// captured pointer from being used after the transform is destroyed. The owner id only widens what
// Kill and IsTweening match. A later SetTarget with an object or id replaces both, so the liveness
// check then follows the new target.
Tween File(Transform* t, Tween tween) {
    const GameObject* owner = t->gameObject();
    return tween.SetTarget(t->Id(), owner ? owner->Id() : ObjectId{});
}

// Which of the transform's values a tween drives.
enum class Channel { World, Local, Scale };

glm::vec3 Read(const Transform* t, Channel c) {
    switch (c) {
        case Channel::World:
            return t->position();
        case Channel::Local:
            return t->localPosition();
        case Channel::Scale:
            return t->localScale();
    }
    // Reached only by a value outside the enumerators.
    return glm::vec3(0);
}

void Write(Transform* t, Channel c, const glm::vec3& v) {
    switch (c) {
        case Channel::World:
            t->SetPosition(v);
            break;
        case Channel::Local:
            t->SetLocalPosition(v);
            break;
        case Channel::Scale:
            t->SetLocalScale(v);
            break;
    }
}

Tween Vector(Transform* t, Channel c, const glm::vec3& to, float duration) {
    // Must come before File, which dereferences t.
    if (!t) return Tween();
    return File(t, Tweens::To([t, c] { return Read(t, c); }, [t, c](const glm::vec3& v) { Write(t, c, v); },
                              to, duration));
}

// One axis only: the other two keep whatever they are on each step, so a sideways tween and a
// forward run can share one position.
Tween Axis(Transform* t, Channel c, int axis, float to, float duration) {
    if (!t) return Tween();
    // The getter yields one float, so start, change and speed are measured on that axis alone: x
    // from 2 to 5 with SetSpeedBased and a duration of 3 takes 1 second. The axis indexes a vec3
    // and must be 0, 1 or 2.
    return File(t, Tweens::To([t, c, axis] { return Read(t, c)[axis]; },
                              [t, c, axis](float v) {
                                  glm::vec3 p = Read(t, c);
                                  p[axis] = v;
                                  Write(t, c, p);
                              },
                              to, duration));
}

// Both ends are normalised when the tween starts, so `to` need not be unit length. When
// speed-based, duration means degrees per second: a 90 degree turn at 45 takes 2 seconds.
Tween Rotation(Transform* t, bool world, const glm::quat& to, float duration) {
    if (!t) return Tween();
    if (world) {
        return File(t, Tweens::To([t] { return t->rotation(); },
                                  [t](const glm::quat& q) { t->SetRotation(q); }, to, duration));
    }
    return File(t, Tweens::To([t] { return t->localRotation(); },
                              [t](const glm::quat& q) { t->SetLocalRotation(q); }, to, duration));
}

Tween Euler(Transform* t, bool world, const glm::vec3& euler, float duration, RotateMode mode) {
    if (!t) return Tween();
    // A quaternion can't hold whole turns, so 360 degrees on one axis ends at the same orientation
    // as 0.
    if (mode == RotateMode::Fast) return Rotation(t, world, EulerToQuat(euler), duration);
    if (world) {
        // The angles travel as a plain vector with no wrapping: a start read as 350 with an end of
        // 10 turns back through 340 degrees, not forward through 20.
        return File(t, Tweens::To([t] { return t->eulerAngles(); },
                                  [t](const glm::vec3& e) { t->SetEulerAngles(e); }, euler, duration));
    }
    return File(t, Tweens::To([t] { return t->localEulerAngles(); },
                              [t](const glm::vec3& e) { t->SetLocalEulerAngles(e); }, euler, duration));
}

}  // namespace

Tween DoMove(Transform* t, const glm::vec3& to, float duration) {
    return Vector(t, Channel::World, to, duration);
}
Tween DoMoveX(Transform* t, float to, float duration) {
    return Axis(t, Channel::World, 0, to, duration);
}
Tween DoMoveY(Transform* t, float to, float duration) {
    return Axis(t, Channel::World, 1, to, duration);
}
Tween DoMoveZ(Transform* t, float to, float duration) {
    return Axis(t, Channel::World, 2, to, duration);
}

Tween DoLocalMove(Transform* t, const glm::vec3& to, float duration) {
    return Vector(t, Channel::Local, to, duration);
}
Tween DoLocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, Channel::Local, 0, to, duration);
}
Tween DoLocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, Channel::Local, 1, to, duration);
}
Tween DoLocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, Channel::Local, 2, to, duration);
}

Tween DoRotate(Transform* t, const glm::vec3& euler, float duration, RotateMode mode) {
    return Euler(t, true, euler, duration, mode);
}
Tween DoLocalRotate(Transform* t, const glm::vec3& euler, float duration, RotateMode mode) {
    return Euler(t, false, euler, duration, mode);
}
Tween DoRotateQuaternion(Transform* t, const glm::quat& to, float duration) {
    return Rotation(t, true, to, duration);
}
Tween DoLocalRotateQuaternion(Transform* t, const glm::quat& to, float duration) {
    return Rotation(t, false, to, duration);
}

// The end rotation is fixed here, but the start rotation is read when the tween starts.
Tween DoLookAt(Transform* t, const glm::vec3& towards, float duration, const glm::vec3& up) {
    if (!t) return Tween();
    // Kept as the end when the point coincides with the position; the tween still runs its full
    // duration and its callbacks.
    glm::quat to = t->rotation();
    glm::vec3 dir = towards - t->position();
    // A near-zero vector has no direction, and normalising it could give NaN.
    if (glm::length(dir) >= 1e-6f) {
        dir = glm::normalize(dir);
        glm::vec3 u = glm::length(up) > 0 ? glm::normalize(up) : glm::vec3(0, 1, 0);
        // 0.9999 is about 0.8 degrees from up or its opposite, where their cross product nearly
        // vanishes. With the default up, z is then almost perpendicular to dir.
        if (std::abs(glm::dot(dir, u)) > 0.9999f) u = glm::vec3(0, 0, 1);  // looking straight along up
        to = glm::quatLookAtLH(dir, u);  // +z along dir, as Transform::LookAt turns it
    }
    return Rotation(t, true, to, duration);
}

Tween DoScale(Transform* t, const glm::vec3& to, float duration) {
    return Vector(t, Channel::Scale, to, duration);
}
// Speed-based timing uses the length of the vector change, so a uniform scale from 1 to 2 measures
// about 1.73, not 1.
Tween DoScale(Transform* t, float to, float duration) {
    return Vector(t, Channel::Scale, glm::vec3(to), duration);
}
Tween DoScaleX(Transform* t, float to, float duration) {
    return Axis(t, Channel::Scale, 0, to, duration);
}
Tween DoScaleY(Transform* t, float to, float duration) {
    return Axis(t, Channel::Scale, 1, to, duration);
}
Tween DoScaleZ(Transform* t, float to, float duration) {
    return Axis(t, Channel::Scale, 2, to, duration);
}

// Vibrato times duration gives the number of segments, at least 2: 10 over 0.2 seconds gives 2, a
// single swing out and back. Over 1 second it gives 10, and the second swing goes backwards by 8/9
// of the punch times the elasticity.
Tween DoPunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    if (!t) return Tween();
    return File(
        t, Tweens::Punch([t] { return t->localScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); },
                         punch, duration, vibrato, elasticity));
}

// Each step writes the captured start plus an offset to all three axes, so a second punch begun
// midway takes the displaced position as its start and returns there.
Tween DoPunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    if (!t) return Tween();
    return File(t, Tweens::Punch([t] { return t->localPosition(); },
                                 [t](const glm::vec3& v) { t->SetLocalPosition(v); }, punch, duration,
                                 vibrato, elasticity));
}

Tween DoPunchRotation(Transform* t, const glm::vec3& punchEuler, float duration, int vibrato,
                      float elasticity) {
    if (!t) return Tween();
    return File(t, Tweens::Punch([t] { return t->localEulerAngles(); },
                                 [t](const glm::vec3& e) { t->SetLocalEulerAngles(e); }, punchEuler, duration,
                                 vibrato, elasticity));
}

// Strength is the limit for each axis; a zero component holds that axis at its start value. Seeds
// are drawn in creation order, so the same seed and order repeat the same shakes.
Tween DoShakePosition(Transform* t, const glm::vec3& strength, float duration, int vibrato, bool fadeOut) {
    if (!t) return Tween();
    return File(t, Tweens::Shake([t] { return t->localPosition(); },
                                 [t](const glm::vec3& v) { t->SetLocalPosition(v); }, strength, duration,
                                 vibrato, fadeOut));
}

Tween DoShakeScale(Transform* t, const glm::vec3& strength, float duration, int vibrato, bool fadeOut) {
    if (!t) return Tween();
    return File(
        t, Tweens::Shake([t] { return t->localScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); },
                         strength, duration, vibrato, fadeOut));
}

// Height is added as |sin(pi * numJumps * progress)|: with 2 jumps the peaks fall at eased
// progress 0.25 and 0.75, with a landing at 0.5. Speed-based timing measures the straight line,
// not the arcs.
Tween DoJump(Transform* t, const glm::vec3& to, float power, int numJumps, float duration) {
    if (!t) return Tween();
    return File(t, Tweens::Jump([t] { return t->position(); }, [t](const glm::vec3& v) { t->SetPosition(v); },
                                to, power, numJumps, duration));
}

Tween DoLocalJump(Transform* t, const glm::vec3& to, float power, int numJumps, float duration) {
    if (!t) return Tween();
    return File(
        t, Tweens::Jump([t] { return t->localPosition(); },
                        [t](const glm::vec3& v) { t->SetLocalPosition(v); }, to, power, numJumps, duration));
}

// The start position is put in front of the points when the tween starts. From the origin through
// (3, 0, 0) to (3, 4, 0) the length is 7, so the corner comes at eased progress 3/7.
Tween DoPath(Transform* t, std::vector<glm::vec3> points, float duration, int resolution) {
    if (!t) return Tween();
    return File(t, Tweens::Path([t] { return t->position(); }, [t](const glm::vec3& v) { t->SetPosition(v); },
                                std::move(points), duration, resolution));
}

// With SetRelative, each point is offset by the local position read at the start.
Tween DoLocalPath(Transform* t, std::vector<glm::vec3> points, float duration, int resolution) {
    if (!t) return Tween();
    return File(t, Tweens::Path([t] { return t->localPosition(); },
                                [t](const glm::vec3& v) { t->SetLocalPosition(v); }, std::move(points),
                                duration, resolution));
}

}  // namespace engine
