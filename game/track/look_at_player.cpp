/*
 * Each frame works out a fresh goal rotation from the player's current position and steps the
 * object toward it by a share of the turn that depends on frame time; without a player the object
 * keeps its rotation.
 */
#include "game/track/look_at_player.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/object/game_object.h"
#include "engine/time/time.h"
#include "game/player/player_controller.h"

namespace Halvex::Scripts::Main {

namespace {

// +z along `forward`, +y kept up (the engine's forward is +z).
engine::Quat Facing(const engine::Vec3& forward) {
    const engine::Vec3 up(0, 1, 0);
    // Within about 0.8 degrees of straight up or down, +y is nearly parallel to forward and fixes
    // no roll, so +z stands in as up.
    if (std::fabs(glm::dot(forward, up)) > 0.9999f) return glm::quatLookAtLH(forward, engine::Vec3(0, 0, 1));
    return glm::quatLookAtLH(forward, up);
}

engine::Quat RotateTowards(engine::Quat from, engine::Quat to, float maxDegrees) {
    float d = glm::dot(from, to);
    // q and -q are the same rotation; flipping the sign makes slerp take the shorter way round.
    if (d < 0) {
        to = -to;
        d = -d;
    }
    // The dot product is the cosine of half the angle, hence the doubling. Rounding can push it
    // just above 1, where acos gives NaN.
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
    // With 2 degrees allowed and 90 to go, the slerp below covers 2/90 of the turn.
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

void LookAtPlayer::Update() {
    PlayerController* p = PlayerController::Instance.Get();
    if (!p) return;
    engine::Transform* numbers = p->numbersTransform.Get();
    const engine::Vec3 from = numbers ? numbers->position() : p->transform()->position();
    const engine::Vec3 forward = transform()->position() - from;
    const float length = glm::length(forward);
    // Object and number at the same point give no direction, and the division below would be by
    // zero.
    if (length < 1e-5f) return;
    const engine::Quat goal = Facing(forward / length);
    transform()->SetRotation(
        RotateTowards(transform()->rotation(), goal, kDegreesPerSecond * engine::Time::deltaTime()));
}

}  // namespace Halvex::Scripts::Main
