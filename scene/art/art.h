// art: everything the game draws that code builds instead of an artist: the character meshes,
// the primitive shapes, and the procedural textures. Built once at start-up (timed, tens of
// milliseconds) and shared by every object that uses it.
//
// Art() builds on first use; RegisterArtAssets() also files every piece with engine Resources so
// templates can load them by path:
//   "Art/Digits/0" .. "Art/Digits/9", "Art/Digits/Minus", "Art/Money/<style name>",
//   "Art/Math/Point", "Art/Math/Times", "Art/Math/Divide",                      (Mesh)
//   "Art/Primitives/Box", ".../RoundedBox", "Sphere", "Cylinder", "Capsule", "Plane", "Cone",
//   "Torus", "Quad"                                                              (Mesh)
//   "Art/Textures/Road", "Art/Textures/Sky", "Art/Textures/Trail/<name>", "Art/Textures/Trail/0".."7",
//   "Art/Textures/Particles/SoftCircle", "Sparkle", "Confetti", "Smoke", "Ring",
//   "Art/Textures/BlobShadow"                                                    (Texture)
// and the pieces of the other art modules (track_art.h, finish_art.h, pets.h,
// number_character_rig.h):
//   "GateMaterials/Green", "GateMaterials/Red", "GateMaterials/Orange"           (Material)
//   "Art/Gate/Panel", "Art/Gate/Frame", "Art/Road/Surface", "Art/Road/Curbs", "Art/Sky/Dome",
//   "Art/Finish/<Block|BlockFace|Edge|DoorLeft|DoorRight|DoorPane|GatePost|GateBeam|FloorArea|
//   Coin|CashBundle|CashStack|ChestKey>", "Art/Chests/<Bronze|Silver|Gold>/<Base|Lid>",
//   "Art/Pets/<name>/<Body|Leg>", "Art/Figure/Leg", "Art/Figure/Shadow"          (Mesh)
//   "Art/Materials/<GateFrame|RoadSurface|RoadCurbs|Sky|Props|StagePaint|StagePane|Pet|
//   FigureLeg|FigureShadow>"                                                     (Material)
// The skins' material sets are in skins.h (PlayerSkins, EnemySkin).
#pragma once

#include <array>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "scene/art/character_meshes.h"
#include "scene/art/palette.h"
#include "scene/art/textures.h"

namespace dd::art {

struct PrimitiveMeshes {
    engine::MeshPtr box, roundedBox, sphere, cylinder, capsule, plane, cone, torus, quad;
};

struct ArtTextures {
    engine::TexturePtr road, sky;
    std::array<engine::TexturePtr, kTrailCount> trails;
    engine::TexturePtr softCircle, sparkle, confetti, smoke, ring, blobShadow;
};

struct ArtLibrary {
    CharacterMeshes characters;
    PrimitiveMeshes primitives;
    ArtTextures textures;
    double buildMilliseconds = 0;  // how long building it took
};

// Builds a library (a fresh one each call; the game uses Art()).
ArtLibrary BuildArt(const CharacterMeshesDef& characters = {});
// The game's library, built on first use and logged with its build time.
const ArtLibrary& Art();
// Files the library with engine Resources under the paths listed above.
void RegisterArtAssets();

}  // namespace dd::art
