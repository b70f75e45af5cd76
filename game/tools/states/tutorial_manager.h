// TutorialManager: the tutorial's scaffold — a state machine with a walk, a run and a jump step.
// On its first frame it starts the walk step, unless the tutorial was already finished
// ("TutorialFinished" stored as 1, the value GameData::TutorialFinished() reads). The steps
// themselves do nothing yet, and nothing moves on to run or jump.
#pragma once

#include <memory>

#include "game/tools/states/state.h"
#include "game/tools/states/state_machine.h"

namespace Halvex::Tools::States {

class TutorialManager;

class Tutorial_Walk : public State {
public:
    explicit Tutorial_Walk(TutorialManager* tutorial) : tutorial(tutorial) {}
    TutorialManager* tutorial;
    void OnStart() override {}
    void OnUpdate() override {}
    void OnStop() override {}
};

class Tutorial_Run : public State {
public:
    explicit Tutorial_Run(TutorialManager* tutorial) : tutorial(tutorial) {}
    TutorialManager* tutorial;
    void OnStart() override {}
    void OnUpdate() override {}
    void OnStop() override {}
};

class Tutorial_Jump : public State {
public:
    explicit Tutorial_Jump(TutorialManager* tutorial) : tutorial(tutorial) {}
    TutorialManager* tutorial;
    void OnStart() override {}
    void OnUpdate() override {}
    void OnStop() override {}
};

class TutorialManager : public StateMachine {
public:
    std::shared_ptr<Tutorial_Walk> walk;
    std::shared_ptr<Tutorial_Run> run;
    std::shared_ptr<Tutorial_Jump> jump;

    void Start() override;
};

}  // namespace Halvex::Tools::States
