// GameApp: the game as one object — engine modules wired into the frame loop, the scene layer's
// templates and the game scene registered, scene 1 loaded. The window, the scenario runner and
// the tests all drive the game through it, so every kind of run plays the same frames.
#pragma once

#include <memory>
#include <string>

#include "engine/runtime/runtime.h"

namespace dd {

struct GameAppDef {
    std::string dataDir;         // empty: the user's data directory
    bool inMemoryStore = false;  // scenarios and tests start from a fresh store
    bool writeEventFile = true;  // events.jsonl in the data directory
    bool firstLoad = true;       // the game scene is the first of this application run
};

class GameApp {
public:
    explicit GameApp(const GameAppDef& def);
    ~GameApp();

    engine::Runtime& runtime() { return *runtime_; }
    // Registers the templates and the game scene, and loads scene 1.
    void Start();
    void Frame(float seconds);
    // Quit calls, then the store's last commit.
    void Quit();
    // Game scene loads after the first one.
    int reloads() const;

private:
    std::unique_ptr<engine::Runtime> runtime_;
    GameAppDef def_;
    bool quit_ = false;
};

}  // namespace dd
