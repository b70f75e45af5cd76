// art/prop_art: the track's launchers, props and variant enemies — the mortar, the positive-bomb
// rocket on its launcher, the pipe and the U-tube, the in-game block (a cage whose posts fill as
// it is shot down, a glass box round the enemy it holds), the trampoline and the in-place jumper,
// the moving platform of a velocity changer, the dead zone, the chest key's stand, the shop item's
// pedestal, the bonus barrier, the multiplier enemy's badge and the small enemy's base, and the
// side-wall barrier — with the state machines that animate them.
//
// Meshes carry their look in vertex colours (draw them with `props`) unless said otherwise. All
// stand on y = 0 and face -z, the camera's side (what the player runs into first). Sizes, in
// units of a track 6 wide: the mortar 1.4 wide and 1.6 tall with its muzzle 1.4 up; the launcher
// 1.2 wide, its rocket 1.4 long lying along z; the block cage 1.9 x 2.2 x 1.4; the trampoline 2.2
// across; the jumper 1.4 square; the key stand 1 across; the pedestal 1.2 across, 0.6 tall; the
// barrier and the wall slabs 2.8 wide and 1.6 tall.
//
// Tubes follow paths in their object's space: PipePath() and UTubePath() are the points the
// player and bullets travel, and the tube meshes are swept along the same points.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/animator_controller.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace dd::art {

struct PropArt {
    engine::MeshPtr mortarBase;    // base plate, bipod and turntable
    engine::MeshPtr mortarBarrel;  // the barrel, its origin at the pivot, pointing up and ahead
    engine::MeshPtr launcher;      // the positive bomb's ramp, its origin under the rocket
    engine::MeshPtr rocket;        // green body with a "+" band, nose towards +z, centred on its origin
    engine::MeshPtr pipe;          // the pipe along PipePath(), with a mouth at each end
    engine::MeshPtr uTube;         // the U along UTubePath()
    engine::MeshPtr uTubeHole;     // the mouth's rim, facing -z (a ring 0.9 across)
    engine::MeshPtr uTubeShutter;  // the plate that closes the mouth (ShutDown), a disc facing -z
    engine::MeshPtr uTubeOutlet;   // the flared outlet at the path's end, facing -z
    engine::MeshPtr blockCage;     // white posts and slabs: takes blockFill (its y runs 0..1 over the cage)
    engine::MeshPtr blockGlass;    // the see-through box round the enemy (take glass)
    engine::MeshPtr blockPlate;    // the plate the block's value is written on, facing -z
    engine::MeshPtr trampolineFrame, trampolineMat;  // the mat is a separate mesh: it bounces
    engine::MeshPtr jumperBase, jumperPad;
    engine::MeshPtr velocityPad;  // a slab with chevrons pointing +x
    engine::MeshPtr deadzone;     // a 1 x 1 pit (scale it) with hazard stripes round its edge
    engine::MeshPtr keyStand;     // a glowing disc and halo the chest key floats over
    engine::MeshPtr pedestal;     // the shop item's plinth
    engine::MeshPtr bonusBarrier;
    engine::MeshPtr muxBadge;   // a ring plate under a multiplier enemy
    engine::MeshPtr smallBase;  // a small disc under a small enemy
    // A crash barrier with chevrons pointing to the middle of the road: the left side's point +x,
    // the right side's -x.
    engine::MeshPtr wallSlabLeft, wallSlabRight;
    engine::MaterialPtr props;      // lit white: shows the vertex colours
    engine::MaterialPtr tube;       // the same, drawn from both sides (a tube is seen inside too)
    engine::MaterialPtr glass;      // see-through, pale blue
    engine::MaterialPtr blockFill;  // shared default of the block's fill; each block takes a copy
    engine::MaterialPtr glow;       // unlit soft light for halos and the dead zone's depth
};
// Built once and shared.
const PropArt& Props();

// Where a pipe and a U-tube carry what enters them, in their object's space.
const std::vector<glm::vec3>& PipePath();
const std::vector<glm::vec3>& UTubePath();

// State machines (bone 0 is the animated object unless said otherwise):
//   Mortar: "idle" breathes; trigger "Shoot" kicks the barrel back and settles (bone 0 the barrel).
//   PositiveBomb: "idle"; bool "isShooting" shakes the launcher; trigger "Launch" (from any state)
//     lifts the rocket's nose (bone 0 the launcher, bone 1 the rocket).
//   Jumper (trampoline and in-place jumper): "idle"; trigger "isJump" squashes and springs the mat.
//   UTubeHole: "open" turns the shutter away; trigger "ShutDown" swings it shut and holds.
//   UTubeOutlet: "idle"; trigger "Shoot" puffs the outlet.
//   Pipe: "idle"; trigger "PipeMovement" runs a swell along the pipe (a pulse of its scale).
engine::AnimatorControllerPtr MortarController();
engine::AnimatorControllerPtr PositiveBombController();
engine::AnimatorControllerPtr JumperController();
engine::AnimatorControllerPtr UTubeHoleController();
engine::AnimatorControllerPtr UTubeOutletController();
engine::AnimatorControllerPtr PipeController();

}  // namespace dd::art
