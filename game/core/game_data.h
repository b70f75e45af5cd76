// GameData: the game state, money, the lifetime play timer, and every remote tuning parameter and
// core progress value of the game, as properties.
//
// Property convention (kept everywhere in the game): a property "X" is read with X() and, when it
// may be written, written with SetX(value). Tuning properties are named exactly like their remote
// keys (Level_Sort() reads "Level_Sort") and progress properties like their store keys
// (LastLevel() / SetLastLevel() over "LastLevel").
//
// Nothing is cached: every tuning read goes to the remote configuration and every progress read to
// the store, so a value delivered after start-up is seen by the next read. A key without a value,
// or with text that does not parse as the parameter's type, reads as the built-in default below.
// List parameters ("*"-separated, empty pieces kept) return a new list on every read; a piece of an
// int list that is not an integer reads as 0 (see tuning.h). The tuning properties and the
// progress properties are static: they hold no state of a GameData, so code may read them before
// the scene has one (the device-quality check at start-up does).
//
// Start-up: Awake registers CORE::Data and GameData::Instance and makes sure the scene has a UI
// input dispatcher ("EventSystem"); the first frame (ExecutionOrder CORE::kOrderGameData) loads
// "Money" and "LifetimePT" and pays a won level's reward that was never claimed (see
// Keys::UnclaimedLevelReward); every frame adds the frame time to LifetimePlayTimer. The game
// scene is built anew for every level, so the timer is stored whenever a scene ends (its GameData
// is destroyed) as well as at quit, and each of those checks the play-time milestones once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/core/game_states.h"

namespace Halvex::Scripts::Main {
class CharacterData;
}

namespace Halvex::Core {

class GameData : public engine::Component {
public:
    // The last GameData created (the current scene's).
    static inline engine::Ref<GameData> Instance;
    // Seconds played over the application's life: the stored total of the last scene or quit plus
    // the time since this scene's GameData first ran.
    static inline float LifetimePlayTimer = 0;

    // Set on the scene object.
    bool isHumanGunLevelEndActive = false;
    // Set when the multi-shot offer is taken; read by the player's firing.
    bool isMultiShotEnabled = false;
    std::vector<std::shared_ptr<const Scripts::Main::CharacterData>> allCharacterSets;
    std::shared_ptr<const Scripts::Main::CharacterData> CharacterData;
    std::shared_ptr<const Scripts::Main::CharacterData> EnemyData;
    std::vector<std::shared_ptr<const engine::Texture>> trailTextures;
    // Template names, one per pet.
    std::vector<std::string> allPets;
    // Template name of the chest key (read by nothing).
    std::string keyGameObject;
    std::vector<std::shared_ptr<const engine::Material>> spraySkinMaterials;
    int32_t money = 0;
    GameStates gameState = GameStates::PreGame;

private:
    void StoreLifetime();
    void PayUnclaimedLevelReward();
    bool quitting_ = false;

public:
    int ExecutionOrder() const override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The state. Writing stores the value, then runs the new state's entry actions (analytics and
    // haptics), even when the value is the same as before.
    GameStates GameState() const { return gameState; }
    void SetGameState(GameStates state);

    // Money. Writing updates the UI's money text but not the store: SaveMoney() does that.
    int32_t Money() const { return money; }
    void SetMoney(int32_t value);
    // Money + amount, held at the int's limits (a payout never wraps the balance negative).
    void AddMoney(int32_t amount);
    void SaveMoney();

    // Play-time milestones, run after the timer is stored (scene end, quit): the first of 480 s "timespend8",
    // 720 s "timespend12", 1200 s "timespend20", 2400 s "timespend40" whose threshold the stored
    // total reaches and whose flag ("pt8" ...) is not yet set.
    void SendEvent();

    // ---- Progress (the store) ----
    static int32_t LastLevel();
    static void SetLastLevel(int32_t value);
    // The level number shown and sent with events: LastLevel + 1 (held at the int's limit).
    static int32_t LevelNumber();
    // The level reward R: the money gathered on the track + 75 (held at the int's limit).
    static int32_t LevelReward(int32_t gainMoneyContainer);
    // a + b held at the int's limits: money and level counters saturate instead of wrapping.
    static int32_t SaturatingSum(int32_t a, int32_t b);
    static bool TutorialFinished();
    static void SetTutorialFinished(bool value);
    static int32_t CurrentChestIndex();
    static void SetCurrentChestIndex(int32_t value);
    static int32_t CurrentChestHealth();
    static void SetCurrentChestHealth(int32_t value);
    static bool Vibration();
    static void SetVibration(bool value);
    static bool Sound();
    static void SetSound(bool value);
    static bool FPS();
    static void SetFPS(bool value);

    // ---- Tuning: level flow, offers and screens ----
    static std::vector<std::string> Level_Sort();
    static int32_t Level_Loop_StartLevel();
    static float OfferDelay();
    static int32_t MegaOffer_LevelRate();
    static int32_t SingleOffer_LevelRate();
    static int32_t MultiShot_LevelRate();
    static int32_t BonusOffer_LevelRate();
    static bool Fight_Offer_Status();
    static int32_t Fight_Offer_Rate();
    static int32_t Revive_Shown_Rate();
    static int32_t NoThanksWaitTime();
    static int32_t StartOffer_FireRate_Rate();
    static int32_t StartOffer_BulletCount_Rate();
    static int32_t StartOffer_Reward_Level();
    static bool MoneyPack_Animation();
    static bool Debugger();

    // ---- Tuning: economy, upgrades and offers ----
    static std::vector<int32_t> UpgradePrice_Bullet_Count();
    static std::vector<int32_t> UpgradePrice_Income();
    static std::vector<int32_t> UpgradePrice_Start_Count();
    static std::vector<int32_t> UpgradePrice_FireRate();
    static std::vector<int32_t> UpgradePrice_Range();
    static int32_t Bullet_Upgrade_Increase_Value();
    static int32_t StartCount_Upgrade_Increase_Value();
    static std::vector<int32_t> Offer_StartCounts();
    static std::vector<int32_t> Offer_BulletCounts();
    static std::vector<int32_t> Single_Offer_StartCounts();
    static std::vector<int32_t> Single_Offer_BulletCounts();
    static int32_t SingleOffer_BulletCount_Rate();
    // Read at every money pick-up: parsed once per text, not per read.
    static const std::vector<int32_t>& MoneyValue();
    static const std::vector<int32_t>& MoneyValueWhileChest();
    static int32_t BonusLevel_Given_Percent();
    static bool Best_Value_MoneyGift();
    static int32_t Best_Value_MoneyAmount();

    // ---- Tuning: level end and finish chest ----
    static std::vector<int32_t> LevelEndBlock_Values();
    static std::vector<int32_t> LevelEnd_Gate_Values();
    static bool LevelEndBlock_Gate_Status();
    static int32_t LevelEnd_Gate_Rate();
    static float LevelEndBlock_Rate();
    static int32_t Level_End_Speed();
    static bool Finish_Chest_System();
    static std::string FinishChest_JSON();
    static bool Finish_Chest_Text_Open();

    // ---- Tuning: chest room, reward wheel, collectables ----
    static std::vector<int32_t> Chestroom_Get_Reward_Click_Count_Array();
    static std::vector<int32_t> Chestroom_Reward_Sort();
    static std::vector<std::string> Spinner_Reward_Sort();
    static int32_t ChestKey_Shown_Rate();
    static int32_t Collectable_Item_Rate();
    static int32_t Collectable_Pet_Rate();
    static bool Collectable_Pet_Status();
    static bool Collectable_Pet_Leg_Status();

    // ---- Tuning: movement and feedback ----
    static float Rulo_Speed();
    static float Shake_Rate();
    static float Shake_Rate_DRD();
    static float Vibration_Rate();
    static float Vibration_Rate_DRD();
    // The platform's variant, chosen when read: the _DRD value on Android, the plain one elsewhere.
    static float ShakeRateForPlatform();
    static float VibrationRateForPlatform();

    // The built-in default of a tuning parameter as the text the remote service would deliver
    // (empty for an unknown key): what a read falls back to.
    static std::string DefaultTuningText(std::string_view key);
};

}  // namespace Halvex::Core
