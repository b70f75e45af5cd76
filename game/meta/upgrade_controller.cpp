/*
 * Sells five upgrades for money or a rewarded ad and keeps their buttons in step with the store.
 * Start loads the price lists and draws the buttons; a press enters UpgradeButton, which pays at
 * once or requests an ad whose result reaches UpgradeRewardedCallBack. Both paths raise the stored
 * button and effect levels, then run Effect and redraw through SetActiveUpgrades. Levels are read
 * from the store each time and not cached in fields. The lists must be filled before a press,
 * because PriceAt answers 0 for an empty one.
 */
#include "game/meta/upgrade_controller.h"

#include <algorithm>

#include "engine/config/remote_config.h"
#include "engine/debug/log.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/sdk.h"
#include "game/core/transactions.h"
#include "game/core/tuning.h"
#include "game/player/feedback_player.h"
#include "game/player/player_controller.h"

namespace {

using Halvex::Core::CORE;
using Halvex::Core::GameData;
using Halvex::Scripts::Main::PlayerController;
namespace Keys = Halvex::Core::Keys;

engine::Store& S() {
    return engine::Store::Current();
}

// Indexed by upgrade number, so the order must match kEventNames, SetDefaults and the cases in
// Costs.
constexpr std::array<std::string_view, UpgradeController::kUpgradeCount> kPriceKeys{
    "UpgradePrice_Bullet_Count", "UpgradePrice_Income", "UpgradePrice_Start_Count", "UpgradePrice_FireRate",
    "UpgradePrice_Range"};
constexpr std::array<std::string_view, UpgradeController::kUpgradeCount> kEventNames{
    "StartBullet_Upgrade", "Income_Upgrade", "StartCount_Upgrade", "FireRate_Upgrade", "Range_Upgrade"};

bool ValidIndex(int i) {
    return i >= 0 && i < UpgradeController::kUpgradeCount;
}

// Effect levels gained per purchase. The button level rises by 1 whatever this returns, so the two
// levels can differ: with a step of 5, the first purchase takes the button from 1 to 2 and the
// effect from 1 to 6.
int Increase(int upgradeIndex) {
    switch (upgradeIndex) {
        case 0:
            return GameData::Bullet_Upgrade_Increase_Value();
        case 2:
            return GameData::StartCount_Upgrade_Increase_Value();
        default:
            return 1;
    }
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.Get()) g->SetActive(on);
}

int LevelNumberForEvents() {
    return GameData::LevelNumber();
}

}  // namespace

std::string_view UpgradeController::EventName(int upgradeIndex) {
    return ValidIndex(upgradeIndex) ? kEventNames[static_cast<size_t>(upgradeIndex)] : std::string_view{};
}

// Decides each position on its own, so one bad piece does not discard the rest. Tuned pieces 100
// and 0 against built-in prices 50, 80 and 120 give 100, 80, 120, and then 120 again up to the
// 19th entry. A tuned list longer than 19 keeps its full length.
std::vector<int32_t> UpgradeController::ReadPriceList(std::string_view key) {
    const std::string builtInText = GameData::DefaultTuningText(key);
    const std::vector<int32_t> builtIn = Halvex::Core::ParseIntList(builtInText, key);
    const std::vector<std::string> pieces =
        Halvex::Core::SplitList(engine::RemoteConfig::GetString(key, builtInText));
    // Purchases use entries 0 … 18 (button levels 1 … 19); the list keeps at least that many.
    const size_t needed = std::max<size_t>(kTopLevel - 1, pieces.size());
    std::vector<int32_t> out;
    out.reserve(needed);
    int fixed = 0;
    for (size_t i = 0; i < needed; ++i) {
        std::optional<int32_t> v;
        if (i < pieces.size()) v = engine::RemoteConfig::ParseInt(pieces[i]);
        if (v && *v > 0) {
            out.push_back(*v);
            continue;
        }
        // The built-in price of this step, or the last built-in price past its end.
        int32_t fallback = 1;
        // With no built-in prices at all the fallback stays 1, so the step still costs something.
        if (!builtIn.empty()) fallback = builtIn[std::min(i, builtIn.size() - 1)];
        out.push_back(fallback);
        // A trailing empty piece past what purchases use is the list's own business.
        if (i < static_cast<size_t>(kTopLevel - 1)) ++fixed;
    }
    if (fixed > 0)
        engine::Log::Warn(
            "upgrades: \"{}\" has {} price(s) that are not positive whole numbers or are missing; "
            "the built-in prices stand in for them",
            key, fixed);
    return out;
}

// Remembers each button's own sprite before the first redraw in Start can swap it for the grey
// one, so that SetActiveUpgrades can put it back. A button without an Image leaves its slot empty,
// and the redraw then leaves it alone.
void UpgradeController::Awake() {
    Instance = this;
    for (int i = 0; i < kUpgradeCount; ++i) {
        if (auto* b = upgradeButtons[static_cast<size_t>(i)].Get()) {
            if (auto* img = b->gameObject()->GetComponent<engine::Image>())
                normalBg_[static_cast<size_t>(i)] = img->sprite;
        }
    }
}

void UpgradeController::OnDestroy() {
    // Clears the reference only while it still points here, so destroying an older controller does
    // not unregister one that has since taken its place.
    if (Instance.Get() == this) Instance.Reset();
}

void UpgradeController::Start() {
    SetDefaults();
}

void UpgradeController::SetDefaults() {
    powerCosts = ReadPriceList(kPriceKeys[0]);
    incomeCosts = ReadPriceList(kPriceKeys[1]);
    startCountCosts = ReadPriceList(kPriceKeys[2]);
    fireRateCosts = ReadPriceList(kPriceKeys[3]);
    rangeCosts = ReadPriceList(kPriceKeys[4]);
    // Comes after the lists are read because the redraw looks prices up. With isAnim false the
    // index 0 selects nothing and no button is punched.
    SetActiveUpgrades(0, false);
}

// Any index outside 0 to 3 gets the range list, so the caller has to pass a valid one.
const std::vector<int32_t>& UpgradeController::Costs(int upgradeIndex) const {
    switch (upgradeIndex) {
        case 0:
            return powerCosts;
        case 1:
            return incomeCosts;
        case 2:
            return startCountCosts;
        case 3:
            return fireRateCosts;
        default:
            return rangeCosts;
    }
}

int32_t UpgradeController::PriceAt(int upgradeIndex, int buttonLevel) const {
    const std::vector<int32_t>& costs = Costs(upgradeIndex);
    if (costs.empty()) return 0;
    // Levels outside the list use its nearest end: with 19 entries, level 1 reads entry 0, level
    // 19 entry 18 and level 20 entry 18 again. The empty list has to be answered first, since the
    // upper bound would be -1, below the lower one.
    const size_t entry =
        static_cast<size_t>(std::clamp(buttonLevel - 1, 0, static_cast<int>(costs.size()) - 1));
    return costs[entry];
}

int UpgradeController::ButtonLevel(int upgradeIndex) {
    return S().GetInt(Keys::UpgradeLevelButton(upgradeIndex), 1);
}

int UpgradeController::EffectLevel(int upgradeIndex) {
    return S().GetInt(Keys::UpgradeLevel(upgradeIndex), 1);
}

int UpgradeController::RaiseEffectLevel(int upgradeIndex) {
    const int v = EffectLevel(upgradeIndex) + Increase(upgradeIndex);
    S().SetInt(Keys::UpgradeLevel(upgradeIndex), v);
    return v;
}

// Missing GameData counts as no money. An upgrade whose button is at level 20 is passed over, as
// it has no next level to sell.
int UpgradeController::CheapestAffordable() const {
    const int32_t money = CORE::Data ? CORE::Data->Money() : 0;
    int best = -1;
    int32_t bestPrice = 0;
    for (int i = 0; i < kUpgradeCount; ++i) {
        const int level = ButtonLevel(i);
        if (level > kTopLevel - 1) continue;
        const int32_t p = PriceAt(i, level);
        if (p > money) continue;
        // The strict comparison keeps the earlier index on a tie: with 60 money and prices 50, 30,
        // 30, 90 and 40 the result is 1, not 2.
        if (best < 0 || p < bestPrice) {
            best = i;
            bestPrice = p;
        }
    }
    return best;
}

void UpgradeController::SetActiveUpgrades(int upgradeIndex, bool isAnim) {
    const int32_t money = CORE::Data ? CORE::Data->Money() : 0;
    for (int i = 0; i < kUpgradeCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int level = ButtonLevel(i);
        engine::Button* button = upgradeButtons[k].Get();
        // The grey filters and sprites are vectors that may hold fewer than five entries, unlike
        // the fixed arrays, so k is checked against their size before use.
        engine::GameObject* gray = k < grayFilterObjects.size() ? grayFilterObjects[k].Get() : nullptr;
        if (level < kTopLevel) {
            const int32_t p = PriceAt(i, level);
            // Money equal to the price is enough, the same test as in UpgradeButton and
            // CheapestAffordable.
            if (money < p) {
                SetActive(priceButtons[k], false);
                SetActive(videoButtons[k], true);
            } else {
                if (button) button->interactable = true;
                if (gray) gray->SetActive(false);
            }
            // The price badge keeps the price, so it is right when a rewarded purchase shows it again.
            if (auto* t = moneyText[k].Get()) t->SetText(std::to_string(p));
        } else {
            if (auto* t = moneyText[k].Get()) t->SetText("MAX");
        }
        if (auto* t = lvlText[k].Get()) t->SetText("等级 " + std::to_string(level));
        if (button) {
            auto* img = button->gameObject()->GetComponent<engine::Image>();
            // maxUpgradeLevel decides only the grey look here; whether another level can be bought
            // is decided by kTopLevel.
            if (level >= maxUpgradeLevel) {
                if (gray) gray->SetActive(true);
                if (img && k < grayBgSprites.size() && grayBgSprites[k]) img->sprite = grayBgSprites[k];
            } else if (img && normalBg_[k]) {
                img->sprite = normalBg_[k];
            }
        }
        if (i == upgradeIndex && isAnim && button) {
            const float s = restingScale_[k];
            // A punch still running from an earlier purchase is stopped and the scale put back to
            // rest, otherwise the new punch would start from a half-changed size. Its strength
            // follows the resting scale: 0.09 for a button resting at 0.9.
            engine::Tweens::Kill(button->transform());
            button->transform()->SetLocalScale(engine::Vec3(s));
            engine::DoPunchScale(button->transform(), engine::Vec3(0.1f * s), 0.2f, 10, 1);
        }
    }
}

// Either completes a purchase or, when the money is short, sends an ad request and returns with
// the levels and money untouched.
void UpgradeController::UpgradeButton(int upgradeIndex) {
    if (!ValidIndex(upgradeIndex)) return;
    const int level = ButtonLevel(upgradeIndex);
    if (level > kTopLevel - 1) return;
    const int32_t p = PriceAt(upgradeIndex, level);
    GameData* data = CORE::Data.Get();
    const int32_t money = data ? data->Money() : 0;
    if (money < p) {
        _lastSelectedUpgrade = upgradeIndex;
        // The callback holds its own share of the ticket, so the ticket's address cannot be reused
        // by a later one while the callback exists. That keeps the pointer comparison with
        // pendingAd_ reliable.
        auto ticket = std::make_shared<AdTicket>();
        ticket->upgrade = upgradeIndex;
        pendingAd_ = ticket;
        // Looked up again inside the callback, because the controller may be gone by the time the
        // ad ends.
        engine::Ref<UpgradeController> self(this);
        if (auto* sdk = CORE::SDK.Get()) {
            sdk->ShowAds([self, ticket](int result) {
                UpgradeController* u = self.Get();
                // Once per request, and only for the latest one (a newer press replaced an older).
                if (!u || ticket->granted || u->pendingAd_ != ticket) return;
                // Marked before the grant runs, so a repeated completion stops at the check above.
                // Any other result leaves the ticket unmarked.
                if (result == 1) ticket->granted = true;
                u->UpgradeRewardedCallBack(result);
            });
        }
        return;
    }
    // Without GameData the money counts as 0, so only a price of 0, from an empty list, gets this
    // far. Nothing is raised then.
    if (!data) return;
    S().SetInt(Keys::UpgradeLevelButton(upgradeIndex), level + 1);
    data->SetMoney(money - p);
    data->SaveMoney();
    const int v = RaiseEffectLevel(upgradeIndex);
    // The balance is read after the charge: paying 120 out of 500 records -120 together with 380.
    Halvex::Core::RecordTransaction("money", LevelNumberForEvents(), -p, data->Money(),
                                    "upgrade" + std::to_string(upgradeIndex) + "_price");
    Effect(upgradeIndex, false);
    const std::string_view name = EventName(upgradeIndex);
    engine::Analytics::Custom(name, LevelNumberForEvents(), engine::EventParams().Add(name, v));
    // Runs after the charge and the new level, because the lower balance can put the other
    // upgrades out of reach as well.
    SetActiveUpgrades(upgradeIndex, true);
    if (auto* h = CORE::Haptics.Get()) h->Vibrate(engine::HapticPreset::MediumImpact);
}

// Grants one level for result 1 and ignores any other result. It raises the levels as a paid
// purchase does, but touches no money and records no transaction.
void UpgradeController::UpgradeRewardedCallBack(int result) {
    if (result != 1) return;
    const int i = _lastSelectedUpgrade;
    if (!ValidIndex(i)) return;
    const int level = ButtonLevel(i);
    // The button may have reached the top while the ad ran (a purchase with money, an offer).
    if (level > kTopLevel - 1) return;
    S().SetInt(Keys::UpgradeLevelButton(i), level + 1);
    const int v = RaiseEffectLevel(i);
    // The price badge has to come back before the redraw below. SetActiveUpgrades switches to the
    // video badge again if the next level is still too dear; in the reverse order that choice
    // would be overwritten.
    SetActive(priceButtons[static_cast<size_t>(i)], true);
    SetActive(videoButtons[static_cast<size_t>(i)], false);
    Effect(i, true);
    // Upgrades 3 and 4 report half their effect level, rounded down, so 7 is sent as 3. The stored
    // level is unaffected.
    const int reported = i >= 3 ? v / 2 : v;
    engine::Analytics::Custom("RW_" + std::string(EventName(i)), LevelNumberForEvents(),
                              engine::EventParams().Add("Upgrade_Level", reported));
    SetActiveUpgrades(i, true);
}

// Called after RaiseEffectLevel, so the new level is already stored when the player is told to
// apply it. A missing player, particle or feedback is skipped without stopping the others.
void UpgradeController::Effect(int upgradeIndex, bool rewarded) {
    PlayerController* player = PlayerController::Instance.Get();
    auto playBoth = [this](engine::ParticleSystem* particle) {
        if (particle) particle->Play();
        if (auto* f = upgradeFeedback.Get()) f->PlayFeedbacks();
    };
    switch (upgradeIndex) {
        case 0:
            if (player) player->UpgradeValuesSet(3);
            playBoth(levelUpParticle.Get());
            break;
        case 1:
            playBoth(incomeUpgradeParticle.Get());
            break;
        case 2: {
            // Without the template no sign appears, but the routine below still starts, so the
            // player still gets its new start value.
            engine::GameObject* dollar = engine::Resources::HasTemplate(dollarSignPrefab)
                                             ? engine::Resources::Instantiate(dollarSignPrefab, transform())
                                             : nullptr;
            if (dollar) {
                dollar->transform()->SetPosition({0, 7, 0});
                engine::DoMoveY(dollar->transform(), 0.5f, 0.2f).SetEase(engine::Ease::OutQuart);
            }
            StartRoutine(PlayEffects(engine::Ref<engine::GameObject>(dollar)));
            break;
        }
        case 3:
            if (rewarded && player) player->UpgradeValuesSet(1);
            break;
        case 4:
            if (rewarded && player) player->UpgradeValuesSet(2);
            break;
        default:
            break;
    }
}

// Takes a Ref and fetches the player only after the wait, since either object may be destroyed
// during that 0.1 second. Each is checked separately, so a lost sign does not hold back the
// player's update.
engine::Routine UpgradeController::PlayEffects(engine::Ref<engine::GameObject> dollar) {
    co_await engine::WaitForSeconds{0.1f};
    if (auto* d = dollar.Get()) engine::Destroy(d);
    if (PlayerController* player = PlayerController::Instance.Get()) player->UpgradeValuesSet(0);
    if (auto* p = levelUpParticle.Get()) p->Play();
    if (auto* f = upgradeFeedback.Get()) f->PlayFeedbacks();
}
