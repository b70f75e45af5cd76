// LevelManager: decides which level is played, builds it, places its collectable shop item and
// chest key, schedules the start-screen offer, and carries the level from the play button to its
// end (StartGame, FinishGame, GameOver). It also builds the two special levels, the bonus level and
// the fight level, over the regular one. Registers as CORE::LevelManager when created; its first
// frame runs after GameData's and before UIManager's (CORE::kOrderLevelManager).
//
// The level number the player sees is LastLevel + 1. Which asset is built for it:
//   n = the level list's size, c = currentLevel, s = startIndexAfterLoop ("Level_Loop_StartLevel")
//   index = c while c < n, else s + ((c - n) mod (n - s)): after the last level the tail s .. n-1
//   repeats forever. In ScriptableObjectFromFolder mode the index picks an entry of "Level_Sort",
//   a 1-based asset number, and the asset "<SOFolderPath>/Level <number - 1>" is built.
//
// Fallbacks for bad tuning (each logged once):
//   - "Level_Loop_StartLevel" outside 0 .. n-1: the loop starts at 0 (the whole list repeats).
//   - A "Level_Sort" entry that is not an integer, or names an asset that does not exist: the asset
//     at the list position itself ("Level <index>") is built instead; when that one is missing too,
//     no level is built.
//   - A "Level_Sort" text that is empty counts as no list: n is scriptableObjectCount.
//   - A negative current level counts as level 0.
// The development override (customLevel) applies on the desktop only: the desktop build is the
// development environment; phones and runs that play as Android ignore it.
//
// Special levels are the assets "<SOBonusPath>/Bonus Level" and "<SOBonusPath>/Fight Level"; the
// game ships them as "Extras/Bonus Level" and "Extras/Fight Level".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/core/level_data.h"
#include "game/core/level_editor.h"

namespace Halvex::Core {

enum class LevelListTypes : int32_t {
    PrefabList = 0,
    PrefabFromFolder = 1,
    ScriptableObjectList = 2,
    ScriptableObjectFromFolder = 3,
};

class LevelManager : public engine::Component {
public:
    // ---- Set on the scene object ----
    LevelListTypes LevelListType = LevelListTypes::ScriptableObjectFromFolder;
    // Template names of the levels (PrefabList).
    std::vector<std::string> levelPrefabs;
    std::vector<Tools::LevelEditor::LevelDataPtr> levelScriptableObjects;
    // Template folder: templates "<levelFolderPath>/Level <i>" (PrefabFromFolder).
    std::string levelFolderPath;
    int levelObjectCount = 0;
    std::string SOFolderPath = "Levels";
    std::string SOBonusPath = "Extras";
    int scriptableObjectCount = 0;
    bool customLevel = false;
    int customLevelNo = 0;

    // ---- State of this scene load ----
    int currentLevel = 0;
    int startIndexAfterLoop = 0;
    engine::Ref<Tools::LevelEditor::LevelEditor> LevelEditor;
    // The chosen template (template modes); empty when none.
    std::string currentLevelObject;
    // The chosen asset (asset modes and special levels); its origin is the resource path.
    Tools::LevelEditor::LevelDataPtr currentSO;
    engine::Ref<engine::GameObject> _instancedLevelObject;
    bool isBonusLevel = false;
    bool isFightLevel = false;
    int totalLevelNumber = 0;
    // 0-based asset number in use (ScriptableObjectFromFolder; 0 otherwise).
    int selectedLvl = 0;

    int ExecutionOrder() const override;
    void Awake() override;
    // Chooses and builds the level, shows "关卡 N", schedules ShowOffer after "OfferDelay" seconds.
    void Start() override;

    // The level-list index for currentLevel in a list of totalLevelNumber levels (see above).
    int GetLevelIndex(int totalLevelNumber);
    void SetCurrentLevelObject();
    void Initialize_Prefab();
    void Initialize_SO();
    // Authoring: counts the templates under levelFolderPath and the assets under SOFolderPath.
    void GetLevelCount();
    // The start-screen offer: at most one, the first whose every-Nth rate matches, unless the
    // loading panel is up or a fight level is due; the play button takes touches again after.
    // While another screen covers the start screen it waits, looking again every kOfferRetry s.
    void ShowOffer();
    static constexpr float kOfferRetry = 0.1f;
    // The play button: OnGame, the in-game screen, the player's firing, level milestones.
    void StartGame();
    // The level was won / lost; each acts only while playing, so a level ends once.
    void FinishGame();
    void GameOver();
    void LevelUp();
    void LoadBonusLevel();
    void LoadFightLevel();
    // Fills the fight level's opponent badge from the stored "selectedFlag" and "selectedName".
    void LoadName();

    // "<folder>/<name>", or the name alone for an empty folder.
    static std::string ResourcePath(const std::string& folder, const std::string& name);

private:
    int LoopStart(int n);
};

}  // namespace Halvex::Core
