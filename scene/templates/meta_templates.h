// meta_templates: the objects the upgrades and the pets add to the game — the flying currency sign
// of a start-count purchase ("DollarSign"), one template per pet ("Pet_Puppy" …, in shop order:
// what GameData.allPets lists) and the player's pet, which runs among the player's children with
// one model per pet.
//
// Every pet model of the game — the player's companion, the shop's previews and pet screen, the
// level-end offer's show room, the finish chest's prize slots — is an instance of these templates,
// built through InstantiatePets from the scene's GameData.allPets.
#pragma once

#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/ref/ref.h"

namespace dd {

// Registers "DollarSign" and the pet templates.
void RegisterMetaTemplates();
// The pet templates' names, in shop order (GameData.allPets is set to this list).
const std::vector<std::string>& PetTemplateNames();
// One hidden model of each pet of the scene's GameData.allPets (every pet when the scene has no
// GameData or it lists none, as in a screen's own test), built under `parent`, in shop order. Each model
// carries a PetBody whose foot is its legs.
std::vector<engine::Ref<engine::GameObject>> InstantiatePets(engine::Scene& scene, engine::Transform* parent);
// Puts the pet (a PetController with every pet model, all hidden) under the player `root`,
// following its body (root's first child).
void AddPlayerPet(engine::Scene& scene, engine::GameObject* root);

}  // namespace dd
