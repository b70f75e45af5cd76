/*
 * Moves a companion with the player's body and runs its shooting as a coroutine. Awake registers
 * the player's pet in g_playerPet and fills the RunLinks callbacks, through which other code
 * selects a model, starts firing and stops it. Both fire loops read activePetObject and myValue
 * afresh on each pass, so a change of pet shows at the next shot. A show room pet skips the
 * registration and the following, and has a loop of its own.
 */
#include "game/player/pet_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/pool/pool.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_layers.h"
#include "game/player/run_links.h"

namespace Halvex::Scripts::Main {

namespace {

// The one pet the RunLinks callbacks act on. It is a Ref, so the callbacks can test whether the
// pet still exists.
engine::Ref<PetController> g_playerPet;

// Hides or shows the legs of a pet model, by the tuning.
void ApplyLegs(engine::GameObject* model) {
    DD_ASSERT(model, "a pet model to dress is given");
    if (auto* body = model->GetComponent<PetBody>()) {
        auto* foot = body->foot.Get();
        DD_ASSERT(foot, "a pet model is built with its legs");
        foot->SetActive(Core::GameData::Collectable_Pet_Leg_Status());
    }
}

// Whether the finish chest stops the pet's firing (the chest system is on and its chest opened).
bool ChestOpened() {
    if (!Core::GameData::Finish_Chest_System()) return false;
    PlayerController* p = PlayerController::Instance.Get();
    return p && p->isHittedToChest;
}

}  // namespace

PetController* PetController::PlayerPet() {
    return g_playerPet.Get();
}

void PetController::Awake() {
    // A show room pet must leave before the registration, or it would take over the links from the
    // player's pet.
    if (isShowroomPet) return;
    g_playerPet = this;
    // The callbacks capture nothing and look the pet up when called, so they do nothing once it is
    // destroyed.
    RunLinks::setPet = [](int petIndex) {
        if (PetController* p = g_playerPet.Get()) p->SetPet(petIndex);
    };
    RunLinks::petStartFire = [] {
        if (PetController* p = g_playerPet.Get()) p->StartFire();
    };
    RunLinks::petStopFire = [] {
        if (PetController* p = g_playerPet.Get()) p->StopFire();
    };
}

void PetController::OnDestroy() {
    // Cleared only when this pet is still the registered one; a later pet may have taken the place
    // already.
    if (g_playerPet.Get() == this) g_playerPet.Reset();
}

void PetController::Start() {
    distanceVal = kSideOffset;
}

void PetController::Update() {
    if (isShowroomPet) return;
    engine::Transform* target = targetObject.Get();
    if (!target) return;
    const float localX = target->localPosition().x;
    // Between the two edges distanceVal is left as it was, so a body moving around the middle does
    // not make the pet swap sides all the time.
    if (localX > kEdge) {
        distanceVal = -kSideOffset;
    } else if (localX < -kEdge) {
        distanceVal = kSideOffset;
    }
    const engine::Vec3 t = target->position();
    const engine::Vec3 at = transform()->position();
    const float wantX = t.x + distanceVal;
    const float step = kSideSpeed * engine::Time::deltaTime();
    // Only x is eased; y and z are set straight from the target. At 60 frames a second the step is
    // about 0.083, so a change from -0.4 to 0.4 takes roughly ten frames.
    const float x = at.x + std::clamp(wantX - at.x, -step, step);
    transform()->SetPosition({x, t.y, t.z - kBehind});
}

void PetController::SetPet(int petIndex) {
    for (const auto& p : allPets) {
        if (auto* o = p.Get()) o->SetActive(false);
    }
    // An index outside the list leaves every model hidden, with activePetObject and myValue
    // unchanged.
    if (petIndex < 0 || petIndex >= static_cast<int>(allPets.size())) return;
    engine::GameObject* model = allPets[static_cast<size_t>(petIndex)].Get();
    if (!model) return;
    model->SetActive(true);
    activePetObject = model;
    ApplyLegs(model);
    myValue = petIndex + 1;
}

void PetController::StartFire() {
    // The sprint animation comes before the guards, so it plays even when a loop was started
    // earlier or the chest is open.
    if (auto* model = activePetObject.Get()) {
        if (auto* a = model->GetComponentInChildren<engine::Animator>(true)) a->Play("sprint");
    }
    if (_fireCor) return;
    if (ChestOpened()) return;
    // Its own bullets on top of the player's, for the longest range, built before the first shot.
    const int own = static_cast<int>(Rules::kMaxRange / std::max(fireRate, Rules::kMinFireRate)) + 1;
    engine::Pool::Warm(projectilePrefab, Rules::kMostBulletsInFlight + own);
    _fireCor = StartRoutine(FireLoop());
}

void PetController::StopFire() {
    if (_fireCor) StopRoutine(_fireCor);
}

float PetController::PlayerRange() const {
    PlayerController* p = PlayerController::Instance.Get();
    return p ? p->range : 1.0f;
}

engine::Routine PetController::FireLoop() {
    while (true) {
        PlayerController* p = PlayerController::Instance.Get();
        engine::GameObject* model = activePetObject.Get();
        // A busy player only skips the shot. The wait below still runs, so the loop goes on at its
        // usual pace and needs no restart after a jump or a pipe.
        const bool busy = p && (p->GetJumpState() || p->GetPipeState());
        if (model && !busy) {
            const engine::Vec3 at = model->transform()->position() + engine::Vec3(0, 0.5f, 0.2f);
            if (engine::GameObject* bullet =
                    engine::Pool::Spawn(projectilePrefab, at, engine::Quat(1, 0, 0, 0))) {
                if (auto* pc = bullet->GetComponent<ProjectileController>())
                    pc->SetMyDigits(PlayerRange(), myValue, bullet->transform()->forward(), false);
                bullet->transform()->SetLocalScale(bullet->transform()->localScale() * 0.75f);
            }
        }
        co_await engine::WaitForSeconds{fireRate};
    }
}

void PetController::StartShowRoomFire(int itemID) {
    myValue = itemID + 1;
    // The earlier loop is stopped first; otherwise each new item would add another loop firing
    // beside it.
    if (showRoomCor_) StopRoutine(showRoomCor_);
    showRoomCor_ = StartRoutine(ShowRoomLoop());
}

engine::Routine PetController::ShowRoomLoop() {
    while (true) {
        if (engine::GameObject* model = activePetObject.Get()) {
            const engine::Vec3 at = model->transform()->position() + engine::Vec3(0, 0.5f, 0.1f);
            if (engine::GameObject* bullet =
                    engine::Pool::Spawn(projectilePrefab, at, engine::Quat(1, 0, 0, 0))) {
                engine::Transform* bt = bullet->transform();
                // The direction is taken while the bullet still has its spawn rotation. Read after
                // the SetRotation below, it would turn with the model.
                if (auto* pc = bullet->GetComponent<ProjectileController>())
                    pc->SetMyDigits(PlayerRange(), myValue, bt->forward() + bt->right(), false);
                bt->SetRotation(model->transform()->rotation() *
                                glm::angleAxis(glm::radians(180.0f), engine::Vec3(0, 1, 0)));
                bullet->SetLayer(RunLayers::ShopOffer);
                if (bt->childCount() > 0) bt->GetChild(0)->gameObject()->SetLayer(RunLayers::ShopOffer);
            }
        }
        co_await engine::WaitForSeconds{fireRate};
    }
}

}  // namespace Halvex::Scripts::Main
