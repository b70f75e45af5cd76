// CORE: the registry of the game scene's core services. Every service writes itself in here when
// its component is created (Awake); every other component reaches the services through it, on its
// first frame or later, when every registration of the scene exists.
//
// A newly created service overwrites its field, so after a scene reload the registry points at the
// new scene's services; a field whose service was destroyed reads empty (Ref). Debug keeps the
// first Debugger registered while it lives. Nothing clears a field.
//
// First-frame order. The start-up of the game scene relies on one order of first frames:
//   GameData      kOrderGameData      (-100)  loads money and the play timer
//   LevelManager  kOrderLevelManager  (-90)   chooses and builds the level, schedules the offers
//   UIManager     kOrderUIManager     (-80)   shows the money, may load the fight level over it
//   the player    kOrderPlayer        (-70)   reads its upgrades and LevelManager::isFightLevel
// Each of these components returns its number from ExecutionOrder(); everything else keeps 0 and
// so starts after them.
#pragma once

#include "engine/ref/ref.h"

namespace Halvex::Core {

class GameData;
class LevelManager;
class HapticManager;
class SFXManager;
class SDK;
class Debugger;
class Screens;

class CORE {
public:
    static constexpr int kOrderGameData = -100;
    static constexpr int kOrderLevelManager = -90;
    static constexpr int kOrderUIManager = -80;
    static constexpr int kOrderPlayer = -70;

    static inline engine::Ref<Core::LevelManager> LevelManager;
    static inline engine::Ref<Core::GameData> Data;
    static inline engine::Ref<Core::Screens> UI;
    static inline engine::Ref<Core::HapticManager> Haptics;
    static inline engine::Ref<Core::SFXManager> SFX;
    static inline engine::Ref<Core::SDK> SDK;
    static inline engine::Ref<Core::Debugger> Debug;
};

}  // namespace Halvex::Core
