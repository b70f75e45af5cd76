#include "game/tools/states/tutorial_manager.h"

#include "engine/store/store.h"

namespace Halvex::Tools::States {

void TutorialManager::Start() {
    // The toolkit knows nothing of the game's classes: the flag is read from the store directly.
    if (engine::Store::Current().GetInt("TutorialFinished", 0) == 1) return;
    walk = std::make_shared<Tutorial_Walk>(this);
    run = std::make_shared<Tutorial_Run>(this);
    jump = std::make_shared<Tutorial_Jump>(this);
    ChangeState(walk);
}

}  // namespace Halvex::Tools::States
