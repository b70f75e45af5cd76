// tween/transform_tweens: the tweens games run on transforms (moves, rotations, scales, punches,
// shakes, jumps, paths, look-ats), as one-line calls.
//
//   DoLocalMoveX(body, 0.75f, 0.25f);
//   DoPunchScale(body, glm::vec3(0.3f), 0.2f, 10, 1);
//   DoLocalRotate(body, {0, -360, 0}, 0.4f, RotateMode::FastBeyond360).SetRelative();
//
// Every tween here is filed under the transform and its game object, so Tweens::Kill(transform)
// and Tweens::Kill(gameObject) both stop it, and it is dropped once the object is destroyed.
// "Move" and "Rotate" work in world space, "LocalMove" and "LocalRotate" relative to the parent;
// scales are always local. A null transform gives an inactive handle.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/transform.h"
#include "engine/tween/tween.h"

namespace engine {

// Fast: the shortest way to the end rotation (quaternion slerp). FastBeyond360: the Euler angles
// are interpolated number by number, so (0, 0, 0) to (360, 0, 0) turns once all the way round.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

// World position.
Tween DoMove(Transform* t, const glm::vec3& to, float duration);
Tween DoMoveX(Transform* t, float to, float duration);
Tween DoMoveY(Transform* t, float to, float duration);
Tween DoMoveZ(Transform* t, float to, float duration);
// Local position.
Tween DoLocalMove(Transform* t, const glm::vec3& to, float duration);
Tween DoLocalMoveX(Transform* t, float to, float duration);
Tween DoLocalMoveY(Transform* t, float to, float duration);
Tween DoLocalMoveZ(Transform* t, float to, float duration);

// Rotation to Euler degrees (z, then x, then y, as the transform reads them).
Tween DoRotate(Transform* t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(Transform* t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DoRotateQuaternion(Transform* t, const glm::quat& to, float duration);
Tween DoLocalRotateQuaternion(Transform* t, const glm::quat& to, float duration);
// Turns the transform's forward toward a world point; the direction is taken when the tween is
// made.
Tween DoLookAt(Transform* t, const glm::vec3& towards, float duration,
               const glm::vec3& up = glm::vec3(0, 1, 0));

// Local scale.
Tween DoScale(Transform* t, const glm::vec3& to, float duration);
Tween DoScale(Transform* t, float to, float duration);
Tween DoScaleX(Transform* t, float to, float duration);
Tween DoScaleY(Transform* t, float to, float duration);
Tween DoScaleZ(Transform* t, float to, float duration);

// Punches and shakes return to the start value (see Tweens::Punch and Tweens::Shake).
Tween DoPunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DoPunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);  // local position
Tween DoPunchRotation(Transform* t, const glm::vec3& punchEuler, float duration, int vibrato = 10,
                      float elasticity = 1);  // local Euler angles
Tween DoShakePosition(Transform* t, const glm::vec3& strength, float duration, int vibrato = 10,
                      bool fadeOut = true);  // local position
Tween DoShakeScale(Transform* t, const glm::vec3& strength, float duration, int vibrato = 10,
                   bool fadeOut = true);

// Jumps: a straight move to `to` with `numJumps` arcs of height `power` on y.
Tween DoJump(Transform* t, const glm::vec3& to, float power, int numJumps, float duration);
Tween DoLocalJump(Transform* t, const glm::vec3& to, float power, int numJumps, float duration);

// Paths through `points` from the current position, straight segments at constant speed.
Tween DoPath(Transform* t, std::vector<glm::vec3> points, float duration, int resolution = 10);
Tween DoLocalPath(Transform* t, std::vector<glm::vec3> points, float duration, int resolution = 10);

}  // namespace engine
