// Debugger: brings up the in-game debug console (the backquote key opens it) when the remote
// parameter "Debugger" is on, with a state line of the game. Registers as CORE::Debug when
// created, only while no other Debugger holds that field. Headless runs have no window for the
// console: the console says so in one log line and the game goes on.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace Halvex::Core {

class Debugger : public engine::Component {
public:
    void Awake() override;

    // The console's state line: "OnGame, level 12, money 340".
    static std::string StateLine();
};

}  // namespace Halvex::Core
