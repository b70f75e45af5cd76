// LevelObjects: the extras of a level built from a template — its collectable shop item and its
// chest key, both inactive until the level manager places them.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"

namespace Halvex::Core {

class LevelObjects : public engine::Component {
public:
    engine::Ref<engine::GameObject> collectableObject;
    engine::Ref<engine::GameObject> keyPrefabObject;

    // Gives the collectable a skin or a trail (searches from index 0) and shows it; nothing when
    // every skin and trail is taken or the template has no collectable.
    void SetCollectable(int currentLevel);
    // Shows the chest key, if the template has one.
    void SetKeyObject();
};

}  // namespace Halvex::Core
