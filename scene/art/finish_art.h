// art/finish_art: the level end's pieces and the prizes — blocks with their edges, the gate
// stage (two swinging doors in a frame, the floor area), the three chests with lids that open,
// coins, cash stacks and the chest key.
//
// Meshes carry their look in vertex colours unless said otherwise; pieces the game recolours per
// stage (edges, doors, the frame, the floor area) are white so a material colour shows as is.
// Sizes (units; the track is 6 wide): a block 1.9 x 1.4 x 0.9 standing on y = 0; an edge rail
// 0.24 x 0.34 x 1 (scaled along z to the stage spacing); a door `doorWidth` x 1.8 hinged at x = 0
// (the left door reaches towards +x, the right one towards -x), so turning it about y swings it;
// a chest about 1.4 x 1.2 x 1 standing on y = 0 with its lid hinged at the back of its top.
#pragma once

#include <array>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace dd::art {

enum class ChestTier { Bronze = 0, Silver = 1, Gold = 2 };
inline constexpr std::array<const char*, 3> kChestTierNames{"bronze", "silver", "gold"};

struct ChestArt {
    engine::MeshPtr base, lid;
    glm::vec3 hinge{0};  // where the lid sits on the base (the lid mesh's origin is its hinge)
};

struct FinishArt {
    engine::MeshPtr block;                // body, vertex coloured (child 0 of a block)
    engine::MeshPtr blockFace;            // the plate the value is written on (child 1)
    engine::MeshPtr edge;                 // white rail, coloured by the stage's material
    engine::MeshPtr doorLeft, doorRight;  // white frame around a pane, hinged at x = 0
    engine::MeshPtr doorPane;             // the see-through middle of a door (quad, facing -z)
    engine::MeshPtr gatePost, gateBeam;   // white, coloured per stage
    engine::MeshPtr floorArea;            // flat, facing up, 1 x 1 (scale it), coloured per stage
    std::array<ChestArt, 3> chests;       // bronze, silver, gold
    engine::MeshPtr coin;                 // standing, facing -z
    engine::MeshPtr cashBundle;           // one bundle of bills with its paper band
    engine::MeshPtr cashStack;            // three bundles
    engine::MeshPtr chestKey;             // standing, facing -z, about 0.7 long
    engine::MaterialPtr vertexColor;      // lit white: shows the vertex colours
    engine::MaterialPtr whitePaint;       // lit white for the recoloured pieces (copy it per stage)
    engine::MaterialPtr pane;             // see-through white for door panes and the floor area
    float doorWidth = 1.4f;
};
// Built once and shared.
const FinishArt& Finish();

// The chest's state machine: "closed", "damage" while the bool "isTakingDamage" is set (the chest
// shudders), "open" once "isOpening" is set (the lid flies open and stays; from any state).
// Bones: 0 the chest itself, 1 its "Lid".
engine::AnimatorControllerPtr ChestController();

struct ChestModel {
    engine::GameObject* root = nullptr;  // carries the animator
    engine::GameObject* base = nullptr;
    engine::GameObject* lid = nullptr;
    engine::Animator* animator = nullptr;
};
// A chest of a tier under `parent`: root -> Base, Lid, with the animator.
ChestModel BuildChest(engine::Scene& scene, engine::Transform* parent, ChestTier tier);

}  // namespace dd::art
