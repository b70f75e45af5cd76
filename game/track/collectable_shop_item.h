// CollectableShopItem: a skin, trail or pet of the shop lying on the track ("CollectableShopItem"),
// placed by the level manager on the levels the collectable rates pick, always one the player
// does not own. It shows what it carries: a skin as a digit in that skin (skin material
// itemID - 1), a trail as a ribbon of that trail (trail texture itemID - 1), a pet as that pet
// (pet template itemID). Run into, it is picked up: the screens note it for the level end's offer,
// the player tries it on (skin: its digits take character set itemID; trail: UpdateTrails; pet:
// SetActivePet), the pick-up effect plays and the item goes.
#pragma once

#include <cstdint>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/trail.h"
#include "game/core/ilevel_object.h"
#include "game/core/links.h"

namespace Halvex::Scripts::Main {

class CollectableShopItem : public engine::Component,
                            public Core::ICollectableShopItem,
                            public Tools::LevelEditor::ILevelCheck {
public:
    // ---- Run time ----
    int32_t itemType = 0;  // the shop's type: 0 skin, 1 trail, anything else a pet
    int32_t itemID = 0;
    // ---- Set on the scene object ----
    engine::Ref<engine::GameObject> skinObject;
    engine::Ref<engine::GameObject> trailObject;
    engine::Ref<engine::GameObject> petObject;
    engine::Ref<engine::TrailRenderer> trailTR;

    void SetCollectableItemData(int itemID, int itemType) override;
    // The player ran into it.
    void PickUp();

    // A level places it inactive: the level manager fills and shows it on the levels the
    // collectable rates pick.
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    bool _isPicked = false;
};

}  // namespace Halvex::Scripts::Main
