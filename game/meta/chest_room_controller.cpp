/*
 * Runs one visit to a room of prize chests, from the opening tween to the handover to the next
 * panels. Opening the room picks its best reward and loads the table of winning presses; each
 * chest press then spends a key, and the running total of presses decides between that reward and
 * freshly drawn coins. _clickCount counts the keys used since the last refill and _totalClickCount
 * the presses of the whole visit, so a refill resets only the first. Once the keys are gone,
 * control passes either to the ad offer, whose grant refills them, or to the closing tween.
 */
#include "game/meta/chest_room_controller.h"

#include <algorithm>
#include <charconv>

#include "engine/debug/check.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/store/store.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/screens.h"
#include "game/core/sdk.h"

using Halvex::Core::CORE;
using Halvex::Core::GameData;
namespace Keys = Halvex::Core::Keys;

namespace {

// The room's coins: a whole number drawn from this range text, the top excluded.
constexpr const char* kCoinRange = "20-30";
// Keys per round. With the two refills below a visit reaches at most 3 + 2 * 3 = 9 presses.
constexpr int kKeys = 3;
constexpr int kThreeMoreAds = 2;

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// The whole text has to be a number: "25" gives 25, while "25x" and an empty text give the
// fallback. For "25x" from_chars has already put 25 into v, which is why the end pointer is
// compared and the fallback returned instead of v.
int ToInt(std::string_view s, int fallback) {
    int v = fallback;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

// Killing a running punch can leave the icon at an in-between scale, so the scale goes back to 1
// before the endless punch starts.
void PunchForever(engine::Transform* t, float strength) {
    DD_ASSERT(t, "a chest icon to punch is given");
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vec3(1));
    engine::DoPunchScale(t, engine::Vec3(strength), 1.0f, 1, 1).SetLoops(-1);
}

}  // namespace

void ChestRoomController::Start() {
    engine::Transform* room = transform();
    engine::Tweens::Kill(room);
    room->SetLocalScale(engine::Vec3(0));
    engine::DoScale(room, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    engine::Store& store = engine::Store::Current();
    // The counter goes up at opening, and the index used here is the new count less one: with
    // nothing stored it becomes 1 and _chestLevel is 0.
    store.SetInt(Keys::ChestLevel, store.GetInt(Keys::ChestLevel, 0) + 1);
    _chestLevel = store.GetInt(Keys::ChestLevel, 0) - 1;
    ChestIconTweenAnims();
    DD_ASSERT(topBestShines, "the chest room is built with the best reward's rays");
    engine::DoLocalRotate(topBestShines->transform(), {0, 0, -360}, 8.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
    _clickCount = _totalClickCount = 0;
    GetRandomItem();
    _chestRewardCounterArray.clear();
    for (int32_t v : GameData::Chestroom_Get_Reward_Click_Count_Array())
        _chestRewardCounterArray.push_back(v);
}

std::string ChestRoomController::GetRandomMoney() const {
    const std::string range = kCoinRange;
    const auto dash = range.find('-');
    const int low = ToInt(std::string_view(range).substr(0, dash), 20);
    const int high = ToInt(std::string_view(range).substr(dash + 1), 30);
    return std::to_string(engine::Random::Range(low, high));
}

void ChestRoomController::GetRandomItem() {
    engine::Store& store = engine::Store::Current();
    const std::vector<int32_t> sort = GameData::Chestroom_Reward_Sort();
    const int from = std::max(store.GetInt(Keys::RewardSort, 0), 0);
    _isSelectedSkin = _isSelectedTrail = false;
    bestGold_ = 0;
    engine::Image* icon = topBestRewardIcon.Get();
    DD_ASSERT(icon && topBestGoldRewardText, "the chest room is built with the best reward's icon and coins");
    auto showIcon = [&](const std::vector<engine::SpritePtr>& sprites, int index) {
        // Item numbers start at 1 and the sprites at 0, so item 3 uses sprites[2]. With no sprite
        // for a number the icon keeps the picture it had, but is still shown.
        if (index >= 1 && static_cast<size_t>(index) <= sprites.size())
            icon->sprite = sprites[static_cast<size_t>(index - 1)];
        icon->gameObject()->SetActive(true);
        Show(topBestGoldReward.Get(), false);
    };
    // The amount is kept in bestGold_ so the fixed press later pays exactly what the top display
    // shows instead of drawing again.
    auto chooseCoins = [&] {
        const std::string coins = GetRandomMoney();
        bestGold_ = ToInt(coins, 0);
        topBestGoldRewardText->SetText(coins);
        Show(topBestGoldReward.Get(), true);
        icon->gameObject()->SetActive(false);
    };
    for (size_t pos = static_cast<size_t>(from); pos < sort.size(); ++pos) {
        const int e = sort[pos];
        bool chosen = false;
        // Codes 1 to 7 are skins, 8 to 14 are trails 1 to 7, and higher ones are coins: 10 means
        // trail 3. Items no longer locked and codes below 1 are passed over.
        if (e >= 1 && e <= 7) {
            if (store.GetString(Keys::SkinPanelItem(e), std::string(Keys::Locked)) == Keys::Locked) {
                _selectedSkinIndex = e;
                _isSelectedSkin = chosen = true;
                showIcon(skinObjectSprites, e);
            }
        } else if (e >= 8 && e <= 14) {
            if (store.GetString(Keys::TrailPanelItem(e - 7), std::string(Keys::Locked)) == Keys::Locked) {
                _selectedTrailIndex = e - 7;
                _isSelectedTrail = chosen = true;
                showIcon(trailObjectSprites, e - 7);
            }
        } else if (e > 14) {
            chooseCoins();
            chosen = true;
        }
        if (chosen) {
            // The next room starts one past the entry taken: a choice at position 4 stores 5.
            store.SetInt(Keys::RewardSort, static_cast<int>(pos) + 1);
            return;
        }
    }
    // Nothing left in the list: the fixed press still holds coins, and the top says so.
    chooseCoins();
}

// With the table {2, 5, 7}, room 1 gives 5 and room 9 gives the last entry, 7. An empty table
// gives 0, which matches no press, since SetReward compares it with a count of at least 1.
int ChestRoomController::BestRewardPress() const {
    const std::vector<int>& list = _chestRewardCounterArray;
    if (list.empty()) return 0;
    const size_t i = static_cast<size_t>(std::max(_chestLevel, 0));
    return i < list.size() ? list[i] : list.back();
}

void ChestRoomController::ButtonClicked(int val) {
    if (closing_ || _clickCount >= kKeys) return;
    if (val < 0 || static_cast<size_t>(val) >= chestRoomButtons.size()) return;
    ChestButtonHandler* chest = chestRoomButtons[static_cast<size_t>(val)].Get();
    DD_ASSERT(chest, "the chest room's chests are built with it");
    if (chest->opened) return;
    chest->opened = true;
    _clickCount += 1;
    // Both counts must rise before SetReward, which matches the total against press numbers that
    // start at 1.
    _totalClickCount += 1;
    SetReward(val);
    Show(chest->chestIcon.Get(), false);
    if (auto* img = chest->gameObject()->GetComponent<engine::Image>()) img->color = glm::vec4(1);
    if (auto* button = chest->gameObject()->GetComponent<engine::Button>()) button->interactable = false;
    if (static_cast<size_t>(_clickCount - 1) < keyObject.size())
        Show(keyObject[static_cast<size_t>(_clickCount - 1)].Get(), false);
    if (auto* haptics = CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::RigidImpact);
    if (_clickCount < kKeys) return;
    // Both refills are spent, so no offer is made; the room closes by itself after two seconds,
    // which leaves the last reward on view.
    if (_rewardedCount >= kThreeMoreAds) {
        Invoke([this] { NoThanksButton(); }, 2.0f);
        return;
    }
    for (auto& c : chestRoomButtons) {
        ChestButtonHandler* h = c.Get();
        DD_ASSERT(h && h->chestIcon, "the chest room's chests are built with their icons");
        engine::Tweens::Kill(h->chestIcon->transform());
    }
    engine::GameObject* more = getThreeMoreButton.Get();
    DD_ASSERT(more && noThanksButton, "the chest room's two ad buttons are built with it");
    engine::Transform* t = more->transform();
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vec3(0));
    more->SetActive(true);
    // The endless punch starts only from the completion, because it works on the same scale as the
    // pop-in. The Ref lets the callback do nothing if the button is gone by then.
    engine::DoScale(t, 1.0f, 0.5f)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(0.1f)
        .OnComplete([ref = engine::Ref<engine::GameObject>(more)] {
            if (auto* m = ref.Get()) {
                engine::DoPunchScale(m->transform(), engine::Vec3(0.1f), 1.0f, 1, 1).SetLoops(-1);
            }
        });
    if (auto* ui = CORE::UI.Get())
        ui->NoThanksButton(noThanksButton->GetComponent<engine::Button>(), 1, engine::Ease::Linear);
}

void ChestRoomController::SetReward(int buttonID) {
    ChestButtonHandler* chest = chestRoomButtons[static_cast<size_t>(buttonID)].Get();
    _chestLevel = engine::Store::Current().GetInt(Keys::ChestLevel, 0) - 1;
    DD_ASSERT(chest->goldRewardAmountText && chest->carRewardObj && chest->carRewardIconImage,
              "a chest is built with its coins and its item");
    auto setAmount = [&](const std::string& amount) {
        if (auto* t = chest->goldRewardAmountText->GetComponentInChildren<engine::Text>(true)) t->SetText(amount);
        Show(chest->goldRewardObj.Get(), true);
    };
    // The total, not the count of this round, is compared: if the fixed press is 4, it is the
    // first chest opened after a refill.
    if (_totalClickCount == BestRewardPress()) {
        engine::GameObject* item = chest->carRewardObj.Get();
        item->SetActive(true);
        engine::DoPunchScale(item->transform(), engine::Vec3(0.4f), 0.3f, 1, 1);
        auto showItem = [&](const std::vector<engine::SpritePtr>& sprites, int index) {
            auto* img = chest->carRewardIconImage->GetComponent<engine::Image>();
            if (img && index >= 1 && static_cast<size_t>(index) <= sprites.size())
                img->sprite = sprites[static_cast<size_t>(index - 1)];
        };
        engine::Store& store = engine::Store::Current();
        if (_isSelectedSkin) {
            showItem(skinObjectSprites, _selectedSkinIndex);
            store.SetString(Keys::SkinPanelItem(_selectedSkinIndex), std::string(Keys::Obtained));
        } else if (_isSelectedTrail) {
            showItem(trailObjectSprites, _selectedTrailIndex);
            store.SetString(Keys::TrailPanelItem(_selectedTrailIndex), std::string(Keys::Obtained));
        } else {
            // The item display was switched on above whatever the reward is, so coins have to hide
            // it again.
            Show(chest->carRewardObj.Get(), false);
            setAmount(std::to_string(bestGold_));
            AddMoney(bestGold_);
        }
        return;
    }
    const std::string coins = GetRandomMoney();
    setAmount(coins);
    AddMoney(ToInt(coins, 0));
}

void ChestRoomController::AddMoney(int amount) {
    if (auto* data = CORE::Data.Get()) {
        data->SetMoney(data->Money() + amount);
        data->SaveMoney();
    }
}

void ChestRoomController::RewardAds_ForThreeMore() {
    auto* sdk = CORE::SDK.Get();
    if (!sdk || closing_ || _clickCount < kKeys || _rewardedCount >= kThreeMoreAds) return;
    // Set before the call, so a result delivered from inside ShowAds already finds the request
    // pending.
    adPending_ = true;
    engine::Ref<ChestRoomController> self(this);
    sdk->ShowAds([self](int result) {
        if (auto* room = self.Get()) room->GetThreeMoreFromRewardAds(result);
    });
}

void ChestRoomController::GetThreeMoreFromRewardAds(int result) {
    if (result != 1) return;  // both buttons stay
    // Only a grant for the request made with the keys used up counts, once.
    if (!adPending_ || closing_ || _clickCount < kKeys || _rewardedCount >= kThreeMoreAds) return;
    adPending_ = false;
    _rewardedCount += 1;
    for (auto* o : {getThreeMoreButton.Get(), noThanksButton.Get()}) {
        DD_ASSERT(o, "the chest room's two ad buttons are built with it");
        engine::Tweens::Kill(o->transform());
        o->SetActive(false);
    }
    for (auto& k : keyObject) Show(k.Get(), true);
    // _totalClickCount is left alone, so the press numbering continues: after one refill the next
    // chest is press 4.
    _clickCount = 0;
    Invoke([this] { ChestIconTweenAnims(); }, 0.5f);
    engine::Analytics::Custom("RW_Chest_ThreeMore", GameData::LevelNumber());
}

// Reached from the decline button and from the delayed call after the last key; closing_ lets only
// the first one through. Killing the room's tweens stops an opening tween that may still be
// running from fighting over the scale.
void ChestRoomController::NoThanksButton() {
    if (closing_) return;
    closing_ = true;
    engine::Transform* room = transform();
    engine::Tweens::Kill(room);
    engine::DoScale(room, 0.0f, 0.3f)
        .SetEase(engine::Ease::InOutBack)
        .OnComplete([self = engine::Ref<ChestRoomController>(this)] {
            ChestRoomController* c = self.Get();
            if (!c) return;
            c->gameObject()->SetActive(false);
            if (auto* ui = CORE::UI.Get()) ui->SetPanelsAfterChestRoom();
        });
}

void ChestRoomController::ChestIconTweenAnims() {
    for (auto& c : chestRoomButtons) {
        ChestButtonHandler* h = c.Get();
        DD_ASSERT(h && h->chestIcon, "the chest room's chests are built with their icons");
        // Opened chests are left out, as their icons are hidden already.
        if (!h->opened) PunchForever(h->chestIcon->transform(), 0.15f);
    }
}
