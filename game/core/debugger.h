// Debugger: brings up the in-game debug console when the remote parameter "Debugger" is on.
// Registers as CORE::Debug when created, only while no other Debugger holds that field.
#pragma once

#include <functional>

#include "engine/object/component.h"

namespace Halvex::Core {

class Debugger : public engine::Component {
public:
    // Opens the in-game console; the app wires it to the console module (none: nothing to open).
    static inline std::function<void()> initializeConsole;
    // Whether this Debugger brought the console up.
    bool consoleInitialized = false;

    void Awake() override;
};

}  // namespace Halvex::Core
