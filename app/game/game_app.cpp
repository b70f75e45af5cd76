/*
 * Sets up one game around the engine runtime. The constructor chooses the data directory and the
 * store, points resources at the content folder and ties the engine modules to the runtime's
 * hooks. Start loads the game scene, Frame hands each time step to the runtime, and Quit ends the
 * run. Callers go through them in that order, and the destructor closes the store last.
 */
#include "app/game/game_app.h"

#include <filesystem>

#include "engine/debug/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine.h"
#include "engine/services/services.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "scene/game_scene.h"

namespace dd {

namespace {

// The shipped data: "content" in the working folder, else the one beside the build the program
// runs from (build/<preset>/app/digitdash lives three folders below the repository root).
std::string FindContentRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;  // a missing folder sets it: each test reads only its own answer
    if (fs::is_directory("content/Levels", ec)) return "content";
    std::error_code exeError;
    fs::path exe = fs::read_symlink("/proc/self/exe", exeError);
    if (exeError) return "content";
    // The nearest folder wins: from /repo/build/debug/app the walk tests that folder, then
    // /repo/build/debug, /repo/build and /repo. It ends before testing the root folder.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "content" / "Levels", ec)) return (dir / "content").string();
    }
    return "content";
}

}  // namespace

GameApp::GameApp(const GameAppDef& def) : def_(def) {
    // Comes first because the store path and the event log directory below are both read back from
    // dataDirectory().
    if (!def.dataDir.empty()) engine::Platform::SetDataDirectory(def.dataDir);
    if (def.inMemoryStore) {
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
    } else {
        std::filesystem::path dir = engine::Platform::dataDirectory();
        engine::Store::SetCurrent(engine::Store::Open((dir / "store.db").string()));
    }
    if (def.writeEventFile) engine::ServiceLog::SetDirectory(engine::Platform::dataDirectory());
    engine::Resources::SetContentRoot(FindContentRoot());
    runtime_ = std::make_unique<engine::Runtime>();
    auto& h = runtime_->hooks();
    h.input = [] { engine::Input::Dispatch(); };
    h.physicsStep = [](float step) { engine::Physics::Simulate(step); };
    h.tweens = [](float dt, float udt) { engine::Tweens::Update(dt, udt); };
    h.endOfFrame = [] { engine::Store::CommitCurrent(); };
    h.services = [](float udt) { engine::Services::Update(udt); };
}

GameApp::~GameApp() {
    engine::UI::DisconnectInput();
    // The runtime goes before the store closes, so scene teardown still finds a current store.
    runtime_.reset();
    engine::Store::CloseCurrent();
}

void GameApp::Start() {
    engine::UI::ConnectInput();
    RegisterGame(runtime_->scene(), def_.firstLoad);
    runtime_->scene().LoadSceneNow(kGameSceneIndex);
}

void GameApp::Frame(float seconds) { runtime_->Frame(seconds); }

void GameApp::Quit() {
    if (quit_) return;
    quit_ = true;
    runtime_->Quit();
    // Follows the runtime's quit calls so that what they store is committed too; no later frame
    // would do it.
    engine::Store::CommitCurrent();
}

// Start's own load is taken off: a load count of 3 means 2 reloads.
int GameApp::reloads() const { return runtime_->scene().loadCount() - 1; }

}  // namespace dd
