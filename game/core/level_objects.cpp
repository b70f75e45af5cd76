/*
 * Switches on a template level's extras when asked; currentLevel has no influence on which item is
 * placed.
 */
#include "game/core/level_objects.h"

#include "game/core/collectables.h"

namespace Halvex::Core {

void LevelObjects::SetCollectable(int currentLevel) {
    Tools::LevelEditor::PlaceSkinOrTrail(collectableObject.Get(), 0);
}

void LevelObjects::SetKeyObject() {
    if (keyPrefabObject) keyPrefabObject->SetActive(true);
}

}  // namespace Halvex::Core
