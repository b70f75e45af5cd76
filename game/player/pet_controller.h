// PetController: the companion that trots behind the player and fires bullets of its own beside
// the player's, valued at the pet's number (pet index + 1). One sits among the player's children
// and follows the body: right behind it, on its inner side — a body far to the right (local x above
// 0.52) has its pet on the left, far to the left on the right, and in between the pet keeps its
// side, sliding across at 5 units a second at most.
//
// Firing follows the player's: StartFire starts the loop the first time only (its handle stays set
// after StopFire), so a pet fires in at most one loop per level and stays silent once stopped (a
// roll, the level end). No shots while the player jumps or rides a pipe.
//
// The same component drives the pet of the shop-offer show room (isShowroomPet): no following;
// StartShowRoomFire(itemID) shoots diagonally forward and right for display, on the "ShopOffer"
// layer, which touches nothing. The show room sets activePetObject to the model it shows first.
//
// PetBody marks a pet model; `foot` is its legs object, shown exactly when the tuning
// "Collectable_Pet_Leg_Status" is on.
#pragma once

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/routine/routine.h"

namespace Halvex::Scripts::Main {

class PetBody : public engine::Component {
public:
    engine::Ref<engine::GameObject> foot;
};

class PetController : public engine::Component {
public:
    static constexpr float kEdge = 0.52f;
    static constexpr float kSideOffset = 0.4f;
    static constexpr float kSideSpeed = 5.0f;
    static constexpr float kBehind = 0.65f;

    // ---- Fields, in the order the scene object lists them ----
    std::vector<engine::Ref<engine::GameObject>> allPets;  // one model per pet, shop order
    engine::Ref<engine::Transform> targetObject;           // the player's body
    std::string projectilePrefab = "Bullet";               // template name
    engine::Ref<engine::GameObject> activePetObject;
    float fireRate = 0.45f;
    int myValue = 1;
    engine::RoutineHandle _fireCor;
    float distanceVal = 1;
    bool isShowroomPet = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetPet(int petIndex);
    void StartFire();
    void StopFire();
    void StartShowRoomFire(int itemID);

    // The player's pet (not the show room's), if the scene has one.
    static PetController* PlayerPet();

private:
    engine::Routine FireLoop();
    engine::Routine ShowRoomLoop();
    float PlayerRange() const;
    engine::RoutineHandle showRoomCor_;
};

}  // namespace Halvex::Scripts::Main
