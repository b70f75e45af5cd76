/*
 * A pipe turns its path points into world positions in Start and gives a copy of them to whoever
 * touches its mouth. The player comes in through PipeTouched and an enemy through EnterPipe; both
 * pass over a rider that is already in a pipe, then fetch the path, then start the animation and
 * the ride together. An empty path stops either one before the animation, so a pipe without
 * points, or one touched before Start has run, stays still.
 */
#include "game/track/pipe_controller.h"

#include "engine/debug/check.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

void PipeController::Start() {
    followPosses.clear();
    followPosses.reserve(pipeFollowPath.size());
    for (const auto& point : pipeFollowPath) {
        engine::Transform* t = point.Get();
        DD_ASSERT(t, "a pipe's path points are its own children");
        // The positions are read once, so moving the pipe or its points after Start does not
        // change the route.
        followPosses.push_back(t->position());
    }
}

void PipeController::AnimatePipe() {
    engine::Animator* a = pipeAnim.Get();
    DD_ASSERT(a, "a pipe is built with its animator");
    a->SetTrigger("PipeMovement");
}

std::string PipeController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    // With no first point there is no mouth to judge, so no problem is reported.
    if (pipeFollowPath.empty() || !pipeFollowPath.front().Get()) return {};
    const float x = pipeFollowPath.front().Get()->position().x;
    if (LevelChecks::OnRoad(x)) return {};
    return "the pipe's mouth lies at x " + LevelChecks::Num(x) + ", off the road (±" +
           LevelChecks::Num(LevelChecks::kRoadEdge) + "): the number never rides it";
}

bool EnterPipe(EnemyNumberController& enemy, engine::GameObject* pipeObject) {
    auto* pipe = OnOrAbove<PipeController>(pipeObject);
    DD_ASSERT(pipe, "a pipe mouth sits on or under its PipeController");
    if (enemy.isInsidePipe) return true;
    // GetPipePath returns a copy, so the move into PipeMovement below gives up this list and not
    // the pipe's own, which the next rider needs.
    std::vector<engine::Vec3> path = pipe->GetPipePath();
    if (path.empty()) return true;
    pipe->AnimatePipe();
    enemy.PipeMovement(std::move(path), pipeObject);
    return true;
}

// ---- Contacts ----

namespace {

// The number runs into the mouth: it rides the pipe (once: a second touch while riding is the same
// ride).
void PipeTouched(PlayerController& player, const TrackContact& c) {
    if (player.isPipeState) return;
    auto* pipe = OnOrAbove<PipeController>(c.object);
    DD_ASSERT(pipe, "a pipe mouth sits on or under its PipeController");
    std::vector<engine::Vec3> path = pipe->GetPipePath();
    if (path.empty()) return;
    pipe->AnimatePipe();
    player.RideThroughPipe(std::move(path), c.object);
}

}  // namespace

// The player rides through; a bullet that meets the pipe is used up.
TrackKind PipeKind() {
    return {.tag = Core::Tags::Pipe,
            .playerTouched = PipeTouched,
            .bulletHit = [](ProjectileController& bullet, const TrackContact&) { bullet.Return(); }};
}

}  // namespace Halvex::Scripts::Main
