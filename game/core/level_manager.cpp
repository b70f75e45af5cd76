/*
 * Carries one level per scene load. Start reads the stored level number, SetCurrentLevelObject
 * turns it into a template name or an asset, and one of the two Initialize methods builds that and
 * places its extras. The play button stays off until ShowOffer has run; StartGame then opens play,
 * and FinishGame or GameOver closes it through the shared game state. The bonus and fight loaders
 * swap currentSO and go through Initialize_SO again, after setting the flag that later steps read.
 * A win moves only the stored number, so it takes effect at the next Start.
 */
#include "game/core/level_manager.h"

#include <string>

#include "engine/config/remote_config.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/level_objects.h"
#include "game/core/links.h"
#include "game/core/screens.h"
#include "game/core/sdk_settings.h"
#include "game/core/tuning.h"

namespace Halvex::Core {

namespace {

engine::Store& S() {
    return engine::Store::Current();
}

bool FightLevelDue() {
    return S().GetInt(Keys::FightLevelEnable, 0) == 1;
}

void SetLevelText(const std::string& text) {
    if (CORE::UI) CORE::UI->levelText.SetText(text);
}

// Assets are shared and freed with their last user, so there is nothing to unload by hand; the
// call sites are kept where a level has been built or ended, the points where memory falls.
void UnloadUnusedAssets() {}

}  // namespace

std::string LevelManager::ResourcePath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

int LevelManager::ExecutionOrder() const {
    return CORE::kOrderLevelManager;
}

void LevelManager::Awake() {
    CORE::LevelManager = this;
}

void LevelManager::Start() {
    // Without CORE::Data nothing is written here, so "LastLevel" stays absent and the next start
    // that has it still counts as the first.
    if (!S().HasKey(Keys::LastLevel) && CORE::Data) {
        // A first start. "LastLevel" 0 is written with it, so the rule runs once: money paid
        // before the first win (a failed level's reward) is kept by the scene loads after it.
        CORE::Data->SetMoney(0);
        CORE::Data->SaveMoney();
        GameData::SetLastLevel(0);
    }
    currentLevel = GameData::LastLevel();
    // The override changes only currentLevel. LevelUp and the milestones in StartGame work on the
    // stored number, so a win with customLevelNo 40 and "LastLevel" 5 stores 6, not 41.
    if (customLevel && engine::Platform::platform() == engine::RuntimePlatform::Desktop)
        currentLevel = customLevelNo;
    SetLevelText("关卡 " + std::to_string(GameData::SaturatingSum(currentLevel, 1)));
    // Must come before SetCurrentLevelObject, whose GetLevelIndex reads it through LoopStart;
    // otherwise the loop would start at the default 0.
    startIndexAfterLoop = GameData::Level_Loop_StartLevel();
    SetCurrentLevelObject();
    switch (LevelListType) {
        case LevelListTypes::PrefabList:
        case LevelListTypes::PrefabFromFolder:
            Initialize_Prefab();
            break;
        case LevelListTypes::ScriptableObjectList:
        case LevelListTypes::ScriptableObjectFromFolder:
            Initialize_SO();
            break;
    }
    // The button takes no touches until ShowOffer, scheduled on the next line, gives it back.
    if (CORE::UI) CORE::UI->SetPlayButtonRaycastTarget(false);
    Invoke([this] { ShowOffer(); }, GameData::OfferDelay());
    UnloadUnusedAssets();
}

// Returns a start within 0..n-1, which lets GetLevelIndex divide by n - s: with n = 10 a start of
// 10 would make the divisor 0, so 0 is used instead. The log key holds both numbers, so a
// different bad pair is logged again.
int LevelManager::LoopStart(int n) {
    if (startIndexAfterLoop >= 0 && startIndexAfterLoop < n) return startIndexAfterLoop;
    engine::Log::WarnOnce(
        "level-loop-start:" + std::to_string(startIndexAfterLoop) + "/" + std::to_string(n),
        "level manager: \"Level_Loop_StartLevel\" {} is outside 0..{}; the loop starts at 0",
        startIndexAfterLoop, n - 1);
    return 0;
}

// For n = 10, a loop start of 4 and currentLevel 23 the result is 4 + (13 mod 6) = 5; currentLevel
// 10 gives 4. An empty list returns 0, which is no valid index into it, so callers test n before
// using the result.
int LevelManager::GetLevelIndex(int totalLevelNumber) {
    const int n = totalLevelNumber;
    if (n <= 0) return 0;
    const int c = currentLevel < 0 ? 0 : currentLevel;
    if (c < n) return c;
    const int s = LoopStart(n);
    return s + static_cast<int>((static_cast<int64_t>(c) - n) % (n - s));
}

// Picks by mode and records the list size it used. An empty list leaves currentLevelObject or
// currentSO untouched, so on a fresh component the Initialize method finds nothing and returns.
void LevelManager::SetCurrentLevelObject() {
    int n = 0;
    switch (LevelListType) {
        case LevelListTypes::PrefabList: {
            n = static_cast<int>(levelPrefabs.size());
            if (n > 0) currentLevelObject = levelPrefabs[GetLevelIndex(n)];
            break;
        }
        case LevelListTypes::PrefabFromFolder: {
            n = levelObjectCount;
            if (n > 0) {
                std::string path = ResourcePath(levelFolderPath, "Level " + std::to_string(GetLevelIndex(n)));
                // An unknown template becomes an empty name, which Initialize_Prefab takes as no
                // level.
                currentLevelObject = engine::Resources::HasTemplate(path) ? path : std::string();
            }
            break;
        }
        case LevelListTypes::ScriptableObjectList: {
            n = static_cast<int>(levelScriptableObjects.size());
            if (n > 0) currentSO = levelScriptableObjects[GetLevelIndex(n)];
            break;
        }
        case LevelListTypes::ScriptableObjectFromFolder: {
            const std::vector<std::string> sort = GameData::Level_Sort();
            const bool hasSort = !(sort.size() == 1 && sort[0].empty());
            n = hasSort ? static_cast<int>(sort.size()) : scriptableObjectCount;
            if (n <= 0) break;
            const int k = GetLevelIndex(n);
            selectedLvl = k;
            // Entries are 1-based, assets 0-based. With the list 3, 1, 2 and currentLevel 1, k is
            // 1, the entry is 1 and "Level 0" is loaded. With customLevel set the entries are
            // passed over and k itself is the asset number.
            if (hasSort && !customLevel) {
                if (auto number = engine::RemoteConfig::ParseInt(sort[k])) {
                    selectedLvl = *number - 1;
                } else {
                    engine::Log::WarnOnce(
                        "level-sort:" + sort[k],
                        "level manager: \"Level_Sort\" entry {} (\"{}\") is not a level number; "
                        "playing asset {} instead",
                        k, sort[k], k);
                }
            }
            // An entry of 0 or less gives a negative number; no load is tried then, and the
            // fallback below takes over.
            currentSO = selectedLvl >= 0 ? Tools::LevelEditor::LevelData::Load(ResourcePath(
                                               SOFolderPath, "Level " + std::to_string(selectedLvl)))
                                         : nullptr;
            // When selectedLvl equals k, that same asset has just failed to load, so a second try
            // is left out.
            if (!currentSO && selectedLvl != k) {
                engine::Log::WarnOnce(
                    "level-asset:" + std::to_string(selectedLvl),
                    "level manager: no level asset {} (\"Level_Sort\" entry {}); playing asset {} "
                    "instead",
                    selectedLvl, k, k);
                selectedLvl = k;
                currentSO = Tools::LevelEditor::LevelData::Load(
                    ResourcePath(SOFolderPath, "Level " + std::to_string(k)));
            }
            if (!currentSO) {
                engine::Log::ErrorOnce("level-asset-missing:" + std::to_string(selectedLvl),
                                       "level manager: no level asset \"{}\"; no level is built",
                                       ResourcePath(SOFolderPath, "Level " + std::to_string(selectedLvl)));
            }
            break;
        }
    }
    totalLevelNumber = n;
}

void LevelManager::Initialize_Prefab() {
    if (currentLevelObject.empty()) return;
    _instancedLevelObject = engine::Resources::Instantiate(currentLevelObject);
    if (!_instancedLevelObject) return;
    // A template without LevelObjects is still built; it only has no extras to place.
    auto* extras = _instancedLevelObject->GetComponent<LevelObjects>();
    if (!extras) return;
    const bool special = isBonusLevel || isFightLevel;
    if (MatchesEveryNth(currentLevel, GameData::Collectable_Item_Rate()) && !special)
        extras->SetCollectable(currentLevel);
    // The key status is stored under the 1-based level number: currentLevel 4 looks at the status
    // of level 5. A missing entry reads as 0 and lets the key show.
    if (MatchesEveryNth(currentLevel, GameData::ChestKey_Shown_Rate()) &&
        S().GetInt(Keys::KeyStatus(GameData::SaturatingSum(currentLevel, 1)), 0) == 0 && !special) {
        extras->SetKeyObject();
    }
}

// Runs from Start and again from LoadBonusLevel or LoadFightLevel. LoadData clears the container
// first, so a special level replaces the regular one; with no asset the method returns before that
// and what is built remains.
void LevelManager::Initialize_SO() {
    if (!currentSO) return;
    if (!LevelEditor) {
        engine::Log::ErrorOnce("level-manager-no-loader",
                               "level manager: no level editor to build \"{}\" with", currentSO->origin);
        return;
    }
    LevelEditor->SetLevelData(currentSO);
    LevelEditor->LoadData();
    // The stored flag counts here, not isFightLevel, so the regular level that Start builds while
    // a fight is due gets no collectable and no key either.
    const bool fightDue = FightLevelDue();
    // The pet is tried first, and a level that matches both rates gets only the pet. With
    // Collectable_Pet_Status off, the same level can still get a skin or trail from the second
    // branch.
    if (MatchesEveryNth(currentLevel, GameData::Collectable_Pet_Rate()) && !isBonusLevel &&
        GameData::Collectable_Pet_Status() && !fightDue) {
        LevelEditor->SetCollectablePet(currentLevel, LevelEditor->collectableItem.Get());
    } else if (MatchesEveryNth(currentLevel, GameData::Collectable_Item_Rate()) && !isBonusLevel &&
               !fightDue) {
        LevelEditor->SetCollectable(currentLevel, LevelEditor->collectableItem.Get());
    }
    if (MatchesEveryNth(currentLevel, GameData::ChestKey_Shown_Rate()) &&
        S().GetInt(Keys::KeyStatus(GameData::SaturatingSum(currentLevel, 1)), 0) == 0 && !isBonusLevel &&
        !fightDue) {
        // LoadData must have run first, as it fills this reference; with an empty one there is
        // nothing to switch on.
        if (LevelEditor->key) LevelEditor->key->SetActive(true);
    }
}

void LevelManager::GetLevelCount() {
    const std::string prefix = levelFolderPath.empty() ? std::string() : levelFolderPath + "/";
    levelObjectCount = 0;
    for (const std::string& name : engine::Resources::TemplateNames()) {
        // The first test keeps names that begin with the prefix, the second drops those in
        // subfolders: for the folder "A", "A/Level 0" counts and "A/B/Level 0" does not. An empty
        // folder counts the names without a slash.
        if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos)
            ++levelObjectCount;
    }
    scriptableObjectCount = static_cast<int>(engine::Resources::ListText(SOFolderPath).size());
}

void LevelManager::ShowOffer() {
    auto* ui = CORE::UI.Get();
    // An offer never covers another screen: while the player is in the shop, the pet screen, the
    // settings or the wheel, the offer waits until the start screen is back (the play button stays
    // off meanwhile, so the level cannot start past it).
    if (ui && !ui->GetLoadingPanelStatus() && !ui->StartScreenFree() && CORE::Data &&
        CORE::Data->GameState() == GameStates::PreGame) {
        Invoke([this] { ShowOffer(); }, kOfferRetry);
        return;
    }
    // A special level shows no offer: the fight level's flag is cleared a second into the scene,
    // about when this runs, so the level built is what counts; a bonus level may be taken from its
    // start-screen button before this runs.
    if (ui && !ui->GetLoadingPanelStatus() && !FightLevelDue() && !isFightLevel && !isBonusLevel) {
        // The chain stops at the first match, so its order is the priority when several rates fit
        // one level. The last branch leaves out level 0, so a player's first level gets no start
        // offer.
        if (MatchesEveryNth(currentLevel, GameData::MegaOffer_LevelRate())) {
            ui->ShowOfferItem();
        } else if (MatchesEveryNth(currentLevel, GameData::SingleOffer_LevelRate())) {
            ui->ShowSingleOfferItem();
        } else if (MatchesEveryNth(currentLevel, GameData::MultiShot_LevelRate())) {
            ui->ShowMultiShotItem();
        } else if (MatchesEveryNth(currentLevel, GameData::BonusOffer_LevelRate()) &&
                   S().GetInt(Keys::BonusOfferAvailable, 2) >= 2) {
            ui->ShowBonusOfferItem();
        } else if (currentLevel != 0) {
            ui->ShowStartOffer();
        }
    }
    // Reached on each path but the waiting one, also when no offer was due or the loading panel is
    // up; without it the button would stay as Start left it.
    if (ui) ui->SetPlayButtonRaycastTarget(true);
}

void LevelManager::StartGame() {
    if (CORE::Data) CORE::Data->SetGameState(GameStates::OnGame);
    if (CORE::UI) CORE::UI->LevelStart();
    // The opponent has its own slot because startFire reaches only the player's instance. If the
    // slot is empty or the scene has no "FakePlayer", this step is skipped and the level still
    // starts.
    if (isFightLevel && PlayerLink::startFireOn) {
        if (engine::GameObject* fake = gameObject()->scene()->Find("FakePlayer"))
            PlayerLink::startFireOn(fake);
    }
    // The player fires from the moment the level runs.
    if (PlayerLink::startFire) PlayerLink::startFire();

    // The stored number is 0-based, so 9 means the tenth level is starting. It moves only on a
    // win, so starting a lost level again makes the same call again.
    const int last = GameData::LastLevel();
    switch (last) {
        case 9:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level10));
            break;
        case 19:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level20));
            break;
        case 29:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level30));
            break;
        case 39:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level40));
            break;
        case 49:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level50));
            break;
        case 74:
            engine::Attribution::TrackEvent(SdkSettings::Get(SdkSetting::Level75));
            engine::Analytics::Custom("lvl75", 75);
            break;
        default:
            break;
    }
}

void LevelManager::FinishGame() {
    GameData* data = CORE::Data.Get();
    if (!data || !IsPlaying(data->GameState())) return;
    // The state changes before the other steps, so a FinishGame or GameOver reached while they run
    // returns at the check above.
    data->SetGameState(GameStates::Win);
    data->SaveMoney();
    if (auto* ui = CORE::UI.Get()) ui->StartRoutine(ui->Win());
    LevelUp();
    // Owed until the claim pays (in this frame's commit with "LastLevel"): a game killed before the
    // claim pays the plain reward at its next start. Bonus and fight levels pay their own way.
    if (!isBonusLevel && !isFightLevel) {
        // An empty slot or an absent player counts as 0 gained money; the reward entry is written
        // all the same.
        std::optional<PlayerLevelEnd> player = PlayerLink::levelEnd ? PlayerLink::levelEnd() : std::nullopt;
        S().SetInt(Keys::UnclaimedLevelReward,
                   GameData::LevelReward(player ? player->gainMoneyContainer : 0));
    }
    // Counts wins towards the bonus offer, which ShowOffer allows from 2. After LoadBonusLevel has
    // stored 0, the bonus level's own win makes it 1 and the next win 2.
    S().SetInt(Keys::BonusOfferAvailable,
               GameData::SaturatingSum(S().GetInt(Keys::BonusOfferAvailable, 0), 1));
    UnloadUnusedAssets();
}

// Unlike a win this leaves "LastLevel" alone, so the next Start works from the same number.
void LevelManager::GameOver() {
    GameData* data = CORE::Data.Get();
    if (!data || !IsPlaying(data->GameState())) return;
    data->SetGameState(GameStates::Fail);
    if (auto* ui = CORE::UI.Get()) ui->StartRoutine(ui->Fail());
    UnloadUnusedAssets();
}

// Only the stored number moves; currentLevel keeps the level being played until the next Start
// reads the store.
void LevelManager::LevelUp() {
    GameData::SetLastLevel(GameData::SaturatingSum(GameData::LastLevel(), 1));
}

// isBonusLevel is set before Initialize_SO, which reads it to leave out the collectable and the
// key; FinishGame reads it later and then writes no unclaimed reward.
void LevelManager::LoadBonusLevel() {
    isBonusLevel = true;
    currentSO = Tools::LevelEditor::LevelData::Load(ResourcePath(SOBonusPath, "Bonus Level"));
    if (!currentSO) {
        engine::Log::ErrorOnce("bonus-level-missing", "level manager: no level asset \"{}\"; the level stays",
                               ResourcePath(SOBonusPath, "Bonus Level"));
    }
    Initialize_SO();
    if (PlayerLink::setFireRateAndRange) PlayerLink::setFireRateAndRange(0.08f, 3.0f);
    SetLevelText("奖励关卡");
    S().SetInt(Keys::BonusOfferAvailable, 0);
}

// Initialize_SO does not read isFightLevel, as it goes by the stored flag; this one steers
// ShowOffer, StartGame and FinishGame instead.
void LevelManager::LoadFightLevel() {
    isFightLevel = true;
    currentSO = Tools::LevelEditor::LevelData::Load(ResourcePath(SOBonusPath, "Fight Level"));
    if (!currentSO) {
        engine::Log::ErrorOnce("fight-level-missing", "level manager: no level asset \"{}\"; the level stays",
                               ResourcePath(SOBonusPath, "Fight Level"));
    }
    Initialize_SO();
    if (CORE::UI && CORE::UI->fightCam) CORE::UI->fightCam->SetActive(true);
    SetLevelText("Boss关卡");
    // LoadName looks up the badge and the screens when it runs, so neither has to be ready at this
    // point.
    Invoke([this] { LoadName(); }, 1.0f);
}

void LevelManager::LoadName() {
    engine::Scene* scene = gameObject()->scene();
    auto* handler = scene ? scene->FindObjectOfType<IFakePlayerNameHandler>() : nullptr;
    auto* ui = CORE::UI.Get();
    if (!handler || !ui) return;
    // A stored index outside the lists (a list shortened by an update) shows the first entry.
    auto pick = [](int i, size_t size) {
        return i >= 0 && static_cast<size_t>(i) < size ? static_cast<size_t>(i) : 0;
    };
    const int f = S().GetInt(Keys::selectedFlag, 0);
    const int m = S().GetInt(Keys::selectedName, 0);
    // pick gives 0 for an empty list too, which is no valid index there, so each list is tested
    // for emptiness first; the badge then gets a null flag or an empty name.
    std::shared_ptr<const engine::Texture> flag =
        ui->flagSprites.empty() ? nullptr : ui->flagSprites[pick(f, ui->flagSprites.size())];
    std::string name = ui->fakeNames.empty() ? std::string() : ui->fakeNames[pick(m, ui->fakeNames.size())];
    handler->SetUI(std::move(flag), name);
}

}  // namespace Halvex::Core
