// collectables: which shop item a level's collectable carries. Shared by both level loaders and by
// the template-built levels (LevelObjects), which differ only in the first skin and trail index
// they search from.
//
// A search takes the first index whose stored status ("SkinPanelItem_" + i, ...) is "Locked" (an
// absent key counts as "Locked") and stores "Unlocked" under it, whether or not the index is still
// within the shop's list; an index past the list means that kind is used up. A missing collectable
// object places nothing and unlocks nothing.
#pragma once

#include <string_view>

#include "engine/object/game_object.h"

namespace Halvex::Tools::LevelEditor {

// The first "Locked" index of a status key family from `start` on, now stored as "Unlocked".
int UnlockFirstLocked(std::string_view prefix, int start);

// Gives the collectable a skin or a trail: both searches run from `firstIndex`; with both kinds used
// up nothing is placed, with one used up the other is placed, else a fair coin picks (1 = trail).
// Placing activates the object and tells its collectable shop item the index and type. Returns
// whether something was placed.
bool PlaceSkinOrTrail(engine::GameObject* collectableObject, int firstIndex);

// Gives the collectable a pet: the first locked pet from index 0, if it is within the shop's list.
bool PlacePet(engine::GameObject* collectableObject);

}  // namespace Halvex::Tools::LevelEditor
