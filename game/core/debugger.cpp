#include "game/core/debugger.h"

#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

void Debugger::Awake() {
    if (!CORE::Debug) CORE::Debug = this;
    if (GameData::Debugger()) {
        consoleInitialized = true;
        if (initializeConsole) initializeConsole();
    }
}

}  // namespace Halvex::Core
