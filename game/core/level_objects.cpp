#include "game/core/level_objects.h"

#include "game/tools/level_editor/collectables.h"

namespace Halvex::Core {

void LevelObjects::SetCollectable(int currentLevel) {
    Tools::LevelEditor::PlaceSkinOrTrail(collectableObject.Get(), 0);
}

void LevelObjects::SetKeyObject() {
    if (keyPrefabObject) keyPrefabObject->SetActive(true);
}

}  // namespace Halvex::Core
