/*
 * Keeps the player's money and total play time in memory and the rest of the progress in the
 * store. Start loads both values and Update adds to the play time; a change of money lasts only if
 * SaveMoney follows it, while the play time is written when the object or the game ends. The other
 * getters and setters go straight to the store and keep no copy. SetGameState turns a change of
 * state into analytics, vibration and sound.
 */
#include "game/core/game_data.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "game/core/core.h"
#include "game/core/event_system.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/level_manager.h"
#include "game/core/links.h"
#include "game/core/screens.h"
#include "game/core/sdk_settings.h"
#include "game/core/sfx_manager.h"
#include "game/core/transactions.h"

namespace Halvex::Core {

namespace {

engine::Store& S() {
    return engine::Store::Current();
}

void Vibrate(engine::HapticPreset preset) {
    if (CORE::Haptics) CORE::Haptics->Vibrate(preset);
}

struct Milestone {
    float threshold;
    std::string_view flag;
    std::string_view event;
    SdkSetting token;
};

// Thresholds are seconds of total play time, 480 being 8 minutes. They must rise, because
// SendEvent takes the first one that is due.
constexpr std::array<Milestone, 4> kMilestones = {{
    {480, Keys::pt8, "timespend8", SdkSetting::PlayTime8},
    {720, Keys::pt12, "timespend12", SdkSetting::PlayTime12},
    {1200, Keys::pt20, "timespend20", SdkSetting::PlayTime20},
    {2400, Keys::pt40, "timespend40", SdkSetting::PlayTime40},
}};

}  // namespace

int GameData::ExecutionOrder() const {
    return CORE::kOrderGameData;
}

void GameData::Awake() {
    CORE::Data = this;
    Instance = this;
    engine::Scene* scene = gameObject()->scene();
    if (scene && !scene->FindObjectOfType<EventSystem>(true)) {
        scene->CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }
}

// The balance must be loaded before the unclaimed reward is paid, since that payment adds to
// `money` and saves the result.
void GameData::Start() {
    money = S().GetInt(Keys::Money, 0);
    LifetimePlayTimer = S().GetFloat(Keys::LifetimePT, 0);
    SendPendingTransaction();
    PayUnclaimedLevelReward();
}

void GameData::PayUnclaimedLevelReward() {
    engine::Store& store = S();
    if (!store.HasKey(Keys::UnclaimedLevelReward)) return;
    const int32_t owed = store.GetInt(Keys::UnclaimedLevelReward, 0);
    // The record uses the difference from this balance, so a payment cut short by the int32 limit
    // is recorded at its real size. With 340 held and 95 owed, money becomes 435 and 95 is
    // recorded.
    const int32_t before = money;
    if (owed > 0) {
        AddMoney(owed);
        SaveMoney();
    }
    // Paid and forgotten in one commit: it can never pay twice.
    store.DeleteKey(Keys::UnclaimedLevelReward);
    // The plain claim it stands for, with the event that claim sends.
    if (owed > 0) RecordTransaction("money", LevelNumber(), money - before, before, "claim_x1");
}

void GameData::Update() {
    LifetimePlayTimer += engine::Time::deltaTime();
}

// The write comes first because SendEvent reads the total back from the store, not from the timer.
void GameData::StoreLifetime() {
    S().SetFloat(Keys::LifetimePT, LifetimePlayTimer);
    SendEvent();
}

void GameData::OnApplicationQuit() {
    // Tells OnDestroy that the milestone check has already run for this exit, so it only writes
    // the total; a second check could send the next milestone as well.
    quitting_ = true;
    StoreLifetime();
}

void GameData::OnDestroy() {
    // A scene reload ends this GameData: the next scene's reads the total back on its first frame.
    if (quitting_) {
        S().SetFloat(Keys::LifetimePT, LifetimePlayTimer);
        return;
    }
    StoreLifetime();
}

void GameData::SetGameState(GameStates state) {
    gameState = state;
    const int level = LevelNumber();
    switch (state) {
        case GameStates::PreGame:
            break;
        case GameStates::Tutorial:
        case GameStates::OnGame: {
            const bool bonus = CORE::LevelManager && CORE::LevelManager->isBonusLevel;
            if (!bonus) {
                const int selected = CORE::LevelManager ? CORE::LevelManager->selectedLvl : 0;
                // `selectedLvl` counts from 0 and the reported ID from 1; without a level manager
                // the ID is 1.
                engine::Analytics::LevelStarted(level, engine::EventParams{}.Add("Level_ID", selected + 1));
            }
            Vibrate(engine::HapticPreset::RigidImpact);
            break;
        }
        case GameStates::Win: {
            engine::EventParams params;
            // Both the hook and the player it returns may be absent; the level is then reported
            // complete without these figures.
            if (PlayerLink::levelEnd) {
                if (auto player = PlayerLink::levelEnd()) {
                    params.Add("EndValue", player->myValue);
                    params.Add("GainedMoney", LevelReward(player->gainMoneyContainer));
                    if (player->score) params.Add("Score", *player->score);
                    params.Add("Bullet_Count", player->myBulletValue);
                }
            }
            engine::Analytics::LevelCompleted(level, params);
            Vibrate(engine::HapticPreset::Success);
            break;
        }
        case GameStates::Fail:
            engine::Analytics::LevelFailed(level);
            Vibrate(engine::HapticPreset::Failure);
            if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Sounds::Fail);
            break;
    }
}

// Changes the value in memory and the amount on screen, if there is a UI; storing it is left to
// SaveMoney.
void GameData::SetMoney(int32_t value) {
    money = value;
    if (CORE::UI) CORE::UI->moneyText.SetText(std::to_string(value));
}

void GameData::AddMoney(int32_t amount) {
    SetMoney(SaturatingSum(money, amount));
}

// The 75 is added even when nothing was gained: 20 gives 95 and 0 gives 75.
int32_t GameData::LevelReward(int32_t gainMoneyContainer) {
    return SaturatingSum(gainMoneyContainer, 75);
}

// Adds in 64 bits and clamps, because int32 overflow is undefined: 2147483600 + 100 gives
// 2147483647.
int32_t GameData::SaturatingSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void GameData::SaveMoney() {
    S().SetInt(Keys::Money, money);
}

// Reports at most one milestone per call and flags it so that it is not sent again. At 1300 s with
// no flags set, three calls send the 480, 720 and 1200 milestones in turn, and a fourth sends
// nothing.
void GameData::SendEvent() {
    const float total = S().GetFloat(Keys::LifetimePT, 0);
    for (const Milestone& m : kMilestones) {
        if (total < m.threshold || S().GetInt(m.flag, 0) == 1) continue;
        S().SetInt(m.flag, 1);
        engine::Analytics::Custom(m.event, LevelNumber());
        engine::Attribution::TrackEvent(SdkSettings::Get(m.token));
        return;
    }
}

int32_t GameData::LastLevel() {
    return S().GetInt(Keys::LastLevel, 0);
}
// With nothing stored the last level is 0, so a new player is on level 1.
int32_t GameData::LevelNumber() {
    return SaturatingSum(LastLevel(), 1);
}
void GameData::SetLastLevel(int32_t value) {
    S().SetInt(Keys::LastLevel, value);
}
bool GameData::TutorialFinished() {
    return S().GetInt(Keys::TutorialFinished, 0) == 1;
}
void GameData::SetTutorialFinished(bool value) {
    S().SetInt(Keys::TutorialFinished, value ? 1 : 0);
}
int32_t GameData::CurrentChestIndex() {
    return S().GetInt(Keys::CurrentChestIndex, 0);
}
void GameData::SetCurrentChestIndex(int32_t value) {
    S().SetInt(Keys::CurrentChestIndex, value);
}
int32_t GameData::CurrentChestHealth() {
    return S().GetInt(Keys::CurrentChestHealth, 0);
}
void GameData::SetCurrentChestHealth(int32_t value) {
    S().SetInt(Keys::CurrentChestHealth, value);
}
// A missing key counts as on; a stored value other than 1 counts as off.
bool GameData::Vibration() {
    return S().GetInt(Keys::Vibration, 1) == 1;
}
void GameData::SetVibration(bool value) {
    S().SetInt(Keys::Vibration, value ? 1 : 0);
}
bool GameData::Sound() {
    return S().GetInt(Keys::Sound, 1) == 1;
}
void GameData::SetSound(bool value) {
    S().SetInt(Keys::Sound, value ? 1 : 0);
}
// Unlike vibration and sound, this is off until it is switched on.
bool GameData::FPS() {
    return S().GetInt(Keys::FPS, 0) == 1;
}
void GameData::SetFPS(bool value) {
    S().SetInt(Keys::FPS, value ? 1 : 0);
}

}  // namespace Halvex::Core
