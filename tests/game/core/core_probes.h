// Stand-ins for the parts the core calls (the screens, the player), recording what was asked.
#pragma once

#include <string>
#include <vector>

#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/level_manager.h"
#include "game/core/links.h"
#include "game/core/level_editor.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace dd_test {

// Takes the place of the real screens: the overridden actions append their own names to `calls`,
// in order, and show nothing. The loading panel query is not recorded; it answers with
// `loadingPanelUp`, which a test sets to play either case.
class ProbeUI : public Halvex::Scripts::Main::UIManager {
public:
    std::vector<std::string> calls;
    bool loadingPanelUp = false;

    bool GetLoadingPanelStatus() const override { return loadingPanelUp; }
    void ShowOfferItem() override { calls.push_back("ShowOfferItem"); }
    void ShowSingleOfferItem() override { calls.push_back("ShowSingleOfferItem"); }
    void ShowMultiShotItem() override { calls.push_back("ShowMultiShotItem"); }
    void ShowBonusOfferItem() override { calls.push_back("ShowBonusOfferItem"); }
    void ShowStartOffer() override { calls.push_back("ShowStartOffer"); }
    void LevelStart() override { calls.push_back("LevelStart"); }
    // The co_return makes this a coroutine, as the Routine return type needs, and one that
    // finishes without waiting for a frame.
    engine::Routine Win() override {
        calls.push_back("Win");
        co_return;
    }
    engine::Routine Fail() override {
        calls.push_back("Fail");
        co_return;
    }
};

// The core services of a game scene, built the way the scene builder places them.
struct CoreScene {
    // `levels`, `loader` and `container` stay null when Build leaves the level manager out, so
    // check them before use in such tests.
    Halvex::Core::GameData* data = nullptr;
    Halvex::Core::LevelManager* levels = nullptr;
    ProbeUI* ui = nullptr;
    Halvex::Core::HapticManager* haptics = nullptr;
    Halvex::Tools::LevelEditor::LevelEditor* loader = nullptr;
    engine::GameObject* container = nullptr;

    // `withLevelManager` false leaves the level manager out (GameData alone).
    static CoreScene Build(engine::Scene& scene, bool withLevelManager = true) {
        CoreScene s;
        scene.BeginBuild();
        s.data = scene.CreateGameObject("GameData")->AddComponent<Halvex::Core::GameData>();
        s.haptics = scene.CreateGameObject("HapticManager")->AddComponent<Halvex::Core::HapticManager>();
        s.ui = scene.CreateGameObject("UIManager")->AddComponent<ProbeUI>();
        if (withLevelManager) {
            s.container = scene.CreateGameObject("LevelObjects");
            s.loader = scene.CreateGameObject("LevelEditor")
                           ->AddComponent<Halvex::Tools::LevelEditor::LevelEditor>();
            // The level manager reaches the container through the loader: LevelManager, then its
            // LevelEditor, then levelObjects. Both links are set before EndBuild, and a test that
            // looks for the built level follows the same path.
            s.loader->levelObjects = s.container;
            s.levels = scene.CreateGameObject("LevelManager")->AddComponent<Halvex::Core::LevelManager>();
            s.levels->LevelEditor = s.loader;
        }
        scene.EndBuild();
        return s;
    }
};

}  // namespace dd_test
