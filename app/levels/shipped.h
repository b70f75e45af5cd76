// shipped: the generator settings the shipped levels are made with — the game's default play
// order, upgrade prices and money values (not whatever remote values a machine holds), 215 level
// assets, and the run's numbers as the templates set them.
#pragma once

#include <cstdint>

#include "app/levels/level_generator.h"

namespace dd::levels {

inline constexpr int kShippedLevelCount = 215;
inline constexpr uint64_t kShippedSeed = 1;

GeneratorConfig ShippedConfig(uint64_t seed, const RunTuning& tuning);

}  // namespace dd::levels
