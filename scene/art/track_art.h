// art/track_art: the run's surroundings — gate panels and their three colour materials, road
// pieces with a repeating surface and striped curbs, the sky dome — and the projectile
// multiplier's animation.
//
// Gate materials are the shared assets the gates load by path ("GateMaterials/Green", "Red",
// "Orange"): see RegisterGateMaterials. They are see-through, white-shimmering tints over a
// gradient texture, double sided (a gate is seen from the front and, in the finish, the back).
//
// Placement: a gate panel is centred on its origin in the XY plane facing -z (the camera's side),
// `width` x `height`; its frame (two posts, a top bar, a foot on each post) is centred the same
// way. A road piece is centred on its origin, `width` across x, `length` along z, its surface at
// y = 0; the curbs stand outside the surface. The sky dome is a unit sphere (scale it to a few
// hundred units and keep it on the camera with SkyDome).
#pragma once

#include "engine/animation/animator_controller.h"
#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace dd::art {

struct GateMaterialSet {
    engine::MaterialPtr green, red, orange;
};
// Built once and shared.
const GateMaterialSet& GateMaterials();
// Files the three under "GateMaterials/Green", "GateMaterials/Red" and "GateMaterials/Orange".
void RegisterGateMaterials();

struct GatePanelDef {
    float width = 1.5f;
    float height = 2.2f;
    float frame = 0.11f;  // thickness of the posts and bar
};
struct GateArt {
    engine::MeshPtr panel;  // the coloured pane (takes a gate material)
    engine::MeshPtr frame;  // posts and bar in vertex colours (takes frameMaterial)
    engine::MaterialPtr frameMaterial;
    engine::TexturePtr paneTexture;  // white gradient with a sheen; the gate materials use it
};
GateArt BuildGateArt(const GatePanelDef& def = {});

struct RoadPieceDef {
    float width = 7;
    float length = 10;
    float curbWidth = 0.28f;
    float curbHeight = 0.16f;
    float stripe = 1.0f;  // length of one curb stripe (length should be a whole number of them)
};
struct RoadArt {
    engine::MeshPtr surface;  // uv runs 0..1 across, 0..length / width along: square repeats
    engine::MeshPtr curbs;    // both sides, red and white stripes, in vertex colours
    engine::MaterialPtr surfaceMaterial, curbMaterial;
};
RoadArt BuildRoadArt(const RoadPieceDef& def = {});

struct SkyArt {
    engine::MeshPtr dome;  // unit sphere, vertex colours from deep blue overhead to warm haze below
    engine::MaterialPtr material;
};
SkyArt BuildSkyArt();

// Keeps its object on the main camera's position (not its rotation), so the sky never ends.
class SkyDome : public engine::Component {
public:
    void LateUpdate() override;
};

// The projectile multiplier's ring: "idle" turns slowly, "shooting" (bool "isShooting") spins and
// pulses, "done" (trigger "isDone", from any state) shrinks it away. Bone 0 is the animated object.
engine::AnimatorControllerPtr ProjectileMultiplierController();

// The pieces above, built once.
struct TrackArt {
    GateArt gate;
    RoadArt road;
    SkyArt sky;
};
const TrackArt& Track();

}  // namespace dd::art
