// art/pets: the companions sold in the shop, each built from primitive shapes: a body (head, ears,
// tail and all, one mesh in vertex colours) and a separate legs object (the game shows or hides
// it with "Collectable_Pet_Leg_Status"), with an animation state machine that trots them.
//
// A pet stands on y = 0 at its origin, faces +z (the way the player runs) and is about 0.5 long
// and 0.5 tall. Hierarchy: root (Animator) -> "Body" (bone 0), "Legs" -> "L0".."L3" (four-legged:
// front left, front right, back left, back right) or "L0", "L1" (two-legged).
// States: "idle" (breathing, looking about), "sprint" (trotting; "run" is the same at a walk) and
// "lie" (lying down, legs folded: entered from any state when the int "randomN" is 2, the player's
// fall, and left for "idle" when it is 0 again).
#pragma once

#include <array>
#include <string>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace dd::art {

inline constexpr std::array<const char*, 8> kPetNames{"Puppy", "Kitty", "Bunny", "Chick",
                                                      "Piggy", "Frog",  "Panda", "Penguin"};
inline constexpr int kPetCount = static_cast<int>(kPetNames.size());

struct PetArt {
    std::string name{};
    engine::MeshPtr body{};
    engine::MeshPtr leg{};            // one leg, its hip at the origin, hanging down
    std::array<glm::vec3, 4> hips{};  // where each leg hangs from, relative to the pet's origin
    int legCount = 4;
    float hipHeight = 0.12f;
};

// Every pet, in shop order, built once.
const std::array<PetArt, kPetCount>& Pets();
engine::MaterialPtr PetMaterial();
// How far the body sinks and the legs fold (degrees) in "lie".
inline constexpr float kPetLieDrop = 0.08f;
inline constexpr float kPetLieFold = 75.0f;
// The state machine for pets with this many legs (2 or 4).
engine::AnimatorControllerPtr PetController(int legCount);

struct PetModel {
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* legs = nullptr;  // PetBody.foot
    engine::Animator* animator = nullptr;
};
// Builds pet `index` (0-based, shop order; out of range is clamped, with one log line) under
// `parent`, started in "idle".
PetModel BuildPet(engine::Scene& scene, engine::Transform* parent, int index);

}  // namespace dd::art
