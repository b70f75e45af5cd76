/*
 * Sets up the debug console once per run and gives it a static state line, which looks the game up
 * afresh at each call and so does not depend on the Debugger that registered it.
 */
#include "game/core/debugger.h"

#include "engine/console/console.h"
#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

void Debugger::Awake() {
    if (!CORE::Debug) CORE::Debug = this;
    // After a scene reload the console is already up, so Awake ends here.
    if (!GameData::Debugger() || engine::Console::initialised()) return;
    if (engine::Console::Init()) engine::Console::SetStateProvider(&Debugger::StateLine);
}

std::string Debugger::StateLine() {
    GameData* data = CORE::Data.Get();
    if (!data) return "no game";
    return std::string(GameStateName(data->GameState())) + ", level " +
           std::to_string(GameData::LevelNumber()) + ", money " + std::to_string(data->Money());
}

}  // namespace Halvex::Core
