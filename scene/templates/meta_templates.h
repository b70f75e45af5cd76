// meta_templates: the objects the upgrades and the pet add to the run — the flying currency sign
// of a start-count purchase ("DollarSign") and the player's pet, which runs among the player's
// children with one model per pet in shop order.
#pragma once

#include "engine/object/scene.h"

namespace dd {

// Registers "DollarSign".
void RegisterMetaTemplates();
// Puts the pet (a PetController with every pet model, all hidden) under the player `root`,
// following its body (root's first child).
void AddPlayerPet(engine::Scene& scene, engine::GameObject* root);

}  // namespace dd
