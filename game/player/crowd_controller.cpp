/*
 * Steers a crowd of physics runners along a platform. A drag moves the centre sideways within the
 * limit from Clamp, and each Update drives the runners toward that centre. Spawn and DeSpawn add
 * and remove runners at the end of playerList.
 */
#include "game/player/crowd_controller.h"

#include <algorithm>

#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "game/tools/extensions/helpers.h"

namespace Halvex::Tools::Player {

using Extensions::Helpers;

// In automatic mode the limit is half the platform minus half the crowd: widths 10 and 4 give 3. A
// missing players object counts as width 0.
float CrowdController::Clamp() const {
    if (!autoClampWithCrowd) return clamp;
    engine::Transform* p = players.Get();
    const float width = p ? Helpers::GetLocalBoundsForObject(p->gameObject()).size().x : 0.0f;
    return platformWidth * 0.5f - width * 0.5f;
}

// The walls go to the limit from Clamp, so in automatic mode they follow the crowd's width and not
// the value passed in.
void CrowdController::SetClamp(float value) {
    clamp = value;
    const float limit = Clamp();
    if (engine::Transform* l = leftWall.Get()) {
        engine::Vec3 p = l->localPosition();
        l->SetLocalPosition({-limit, p.y, p.z});
    }
    if (engine::Transform* r = rightWall.Get()) {
        engine::Vec3 p = r->localPosition();
        r->SetLocalPosition({limit, p.y, p.z});
    }
}

void CrowdController::HandleCrowd(const engine::Finger& finger) {
    engine::Transform* c = center.Get();
    if (!c) return;
    const float limit = Clamp();
    engine::Vec3 p = c->localPosition();
    // A limit below 0 (a crowd wider than the platform) leaves the centre nowhere to go but 0.
    const float reach = std::max(0.0f, limit);
    p.x = std::clamp(p.x + finger.scaledDelta.x * sensitivity * engine::Time::deltaTime(), -reach, reach);
    c->SetLocalPosition(p);
}

void CrowdController::Update() {
    engine::Transform* p = players.Get();
    engine::Transform* c = center.Get();
    if (!p || !c) return;
    const engine::Vec3 goal = c->position();
    const engine::Quat facing = transform()->rotation();
    for (engine::Transform* child : p->children()) {
        auto* body = child->gameObject()->GetComponent<engine::Rigidbody>();
        if (!body) continue;
        // Speed grows with distance, so runners slow down as they close in: solidity 5 at 2 units
        // away gives a speed of 10.
        body->SetVelocity(solidity * (goal - child->position()));
        child->SetRotation(facing);
    }
}

void CrowdController::Spawn() {
    engine::Transform* p = players.Get();
    if (!p || !engine::Resources::HasTemplate(crowdPlayer)) return;
    const engine::Vec3 middle = Helpers::GetLocalBoundsForObject(p->gameObject()).center;
    // The random offset, at most one unit long, keeps runners spawned in a row from starting on
    // the same spot.
    engine::Vec3 at = middle + engine::Random::insideUnitSphere();
    at.y = 0;
    engine::GameObject* runner = engine::Resources::Instantiate(crowdPlayer, p);
    DD_ASSERT(runner, "a template that exists builds");
    runner->transform()->SetLocalPosition(at);
    runner->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    playerList.emplace_back(runner);
}

void CrowdController::DeSpawn() {
    if (playerList.empty()) {
        engine::Log::Info("GameOver");
        return;
    }
    engine::Ref<engine::GameObject> last = playerList.back();
    playerList.pop_back();
    // A runner already destroyed elsewhere only loses its list entry.
    if (engine::GameObject* o = last.Get()) engine::Destroy(o);
}

}  // namespace Halvex::Tools::Player
