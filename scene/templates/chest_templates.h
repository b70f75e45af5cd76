// chest_templates: the finish chests of the chest ending, "ChestBronze", "ChestSilver" and
// "ChestGold", from the generated chest art: the chest (tag "Chest", a trigger the bullets and the
// player meet) with its lid animation, its health over it, the money inside that flies out when it
// opens, confetti, and the prize view of three slots that spread and rise over it.
#pragma once

namespace dd {

void RegisterChestTemplates();

}  // namespace dd
