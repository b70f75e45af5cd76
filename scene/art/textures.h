// art/textures: the game's procedural textures, painted on the CPU at start-up.
//
// Road tile (two-tone bands across the road, so the road material's (0, length / 9) tiling still
// shows them, plus edge lines and dashed lane marks where the tiling spans the width), eight
// trail ribbons (u across the ribbon, v along it, tileable along v, soft at the edges), particle
// sprites, a blob shadow and the sky gradient. All are RGBA8, row 0 at the top.
#pragma once

#include <array>

#include "engine/render/texture.h"

namespace dd::art {

inline constexpr int kTrailCount = 8;
// In shop order (trail item n uses texture n - 1).
inline constexpr std::array<const char*, kTrailCount> kTrailNames{"Rainbow", "Fire", "Candy",    "Stars",
                                                                  "Zigzag",  "Dots", "Electric", "Gold"};

engine::TexturePtr MakeRoadTexture(int size = 256);
engine::TexturePtr MakeTrailTexture(int index, int width = 64, int length = 256);
// Particle sprites: white shapes whose alpha is the shape, tinted by particle colours.
engine::TexturePtr MakeSoftCircleTexture(int size = 64);
engine::TexturePtr MakeSparkleTexture(int size = 64);
engine::TexturePtr MakeConfettiTexture(int size = 16);
engine::TexturePtr MakeSmokeTexture(int size = 64);
engine::TexturePtr MakeRingTexture(int size = 64);
// Dark, soft-edged disc laid under characters on the road.
engine::TexturePtr MakeBlobShadowTexture(int size = 64);
// Top: deep sky blue; middle: pale horizon; bottom: a warm haze.
engine::TexturePtr MakeSkyTexture(int height = 256);

}  // namespace dd::art
