/*
 * Drives a prize wheel simulated in its own 2D physics world and pays for the segment its pointer
 * ends on. Text entries such as "0:50" are loaded when the wheel awakes, and the segments read
 * their label and picture from them. A granted ad starts the spin, a timer later changes the drag
 * and raises isCheck, and the pointer's Update waits for the wheel to stand still before it pays.
 * Meanwhile sensor events relayed from the physics world tell the pointer which object it is over.
 * isCheck, _isRewarded and the pending flag gate the payment.
 */
#include "game/meta/daily_reward_system.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/audio.h"
#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/transform.h"
#include "engine/random/random.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/screens.h"
#include "game/core/sdk.h"
#include "game/core/tuning.h"

namespace Halvex::SCRIPTS::MAIN::SpinWheel {

using Core::CORE;
using Core::GameData;
namespace Keys = Core::Keys;

namespace {

// The item indices a won skin or trail may have (index 0 is the default look, never a prize).
constexpr int kFirstItem = 1;
constexpr int kLastItem = 7;

// Accepts a leading plus, which from_chars rejects, and demands that nothing follows the number:
// "+50" gives 50, "50x" fails. In the failed case out may already hold 50, so it is usable only
// after true.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* first = s.data();
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Finds the object whose id a shape carries.
engine::GameObject* ObjectOfUserId(uint64_t id) {
    engine::ObjectId oid{static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(id & 0xffffffffu)};
    return dynamic_cast<engine::GameObject*>(engine::ObjectRegistry::Resolve(oid));
}

}  // namespace

// Packs the index into the high half and the generation into the low: index 5 with generation 2
// becomes 5 * 2^32 + 2 = 21474836482. ObjectOfUserId undoes this, so the two must change together.
uint64_t ShapeUserIdOf(const engine::GameObject* object) {
    if (!object) return 0;
    const engine::ObjectId id = object->Id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

std::vector<std::string> SplitText(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// Checks an entry by its kind. "0:50" passes and "0:-5" fails; kinds 1 and 2 need an item number
// from 1 to 7 in the third field, so "1:Hat:8" fails. Another kind needs only two fields, and
// SetRewardSystem then shows its label without paying.
bool IsWellFormedSegment(std::string_view entry) {
    const std::vector<std::string> f = SplitText(entry, ':');
    if (f.size() < 2 || f[0].empty()) return false;
    int value = 0;
    if (f[0] == "0") return ParseInt(f[1], value) && value >= 0;
    if (f[0] == "1" || f[0] == "2")
        return f.size() >= 3 && ParseInt(f[2], value) && value >= kFirstItem && value <= kLastItem;
    return true;
}

// The tuned list is taken whole or not at all: one bad entry among the first kSegmentCount swaps
// in the defaults for all of them. Entries past kSegmentCount are neither checked nor kept. The
// size test comes first, so the loop cannot index past a short list.
std::vector<std::string> WheelSegments(const std::vector<std::string>& pieces) {
    bool good = pieces.size() >= static_cast<size_t>(kSegmentCount);
    for (int i = 0; good && i < kSegmentCount; ++i)
        good = IsWellFormedSegment(pieces[static_cast<size_t>(i)]);
    const std::vector<std::string> source =
        good ? pieces : Core::SplitList(GameData::DefaultTuningText("Spinner_Reward_Sort"));
    if (!good)
        engine::Log::Warn(
            "Spinner_Reward_Sort: not {} well-formed segments; the wheel shows its default ones",
            kSegmentCount);
    return {source.begin(), source.begin() + std::min<size_t>(source.size(), kSegmentCount)};
}

// ---- RewardItem ---------------------------------------------------------------------------------

void RewardItem::Start() {
    FillSegmentData();
}

// The wheel's Awake must have filled itemList before this runs. _dataVal is also what the pointer
// reads when it pays, which keeps picture and prize in step. An index outside the list leaves the
// segment as it was.
void RewardItem::FillSegmentData() {
    DailyRewardSystem* wheel = dailyRewardSystem.Get();
    DD_ASSERT(wheel && _ıtemValue && _ıtemImage, "a wheel segment is built with its wheel, label and picture");
    if (ıtemID < 0 || static_cast<size_t>(ıtemID) >= wheel->itemList.size()) return;
    _dataVal = wheel->itemList[static_cast<size_t>(ıtemID)];
    _dataValArray = SplitText(_dataVal, ':');
    _ıtemValue->SetText(_dataValArray.size() > 1 ? _dataValArray[1] : "");
    engine::SpritePtr picture = wheel->rewardMoneyImage;
    int index = 0;
    if (_dataValArray.size() > 2 && ParseInt(_dataValArray[2], index) && index >= 1) {
        const auto i = static_cast<size_t>(index - 1);
        if (_dataValArray[0] == "1" && i < wheel->rewardSkinImage.size()) picture = wheel->rewardSkinImage[i];
        if (_dataValArray[0] == "2" && i < wheel->rewardTrailImage.size())
            picture = wheel->rewardTrailImage[i];
    }
    _ıtemImage->sprite = picture;
}

// ---- TickerBehaviour ----------------------------------------------------------------------------

void TickerBehaviour::OnCollisionEnter2D(engine::GameObject* /*peg*/) {
    // A tick is a sound and a haptic; both follow the player's settings.
    if (GameData::Sound() && TickClip) {
        DD_ASSERT(auSource, "the ticker is built with its audio source");
        auSource->PlayOneShot(TickClip);
    }
    if (auto* haptics = CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::SoftImpact);
}

void TickerBehaviour::OnTriggerEnter2D(engine::GameObject* other) {
    DD_ASSERT(other, "a sensor event names the object that met the ticker");
    if (other->tag() != "Kol") return;
    std::erase_if(inside_, [&](const engine::Ref<engine::GameObject>& r) { return r.Get() == other; });
    inside_.emplace_back(other);
    _lastObject = other;
}

void TickerBehaviour::OnTriggerExit2D(engine::GameObject* other) {
    DD_ASSERT(other, "a sensor event names the object that met the ticker");
    std::erase_if(inside_, [&](const engine::Ref<engine::GameObject>& r) { return !r || r.Get() == other; });
    // Leaving the newest object falls back to the latest one still touched. When none is left
    // _lastObject keeps its value, so a wheel that stops with the pointer between two objects
    // still has a prize.
    if (_lastObject.Get() == other && !inside_.empty()) _lastObject = inside_.back();
}

void TickerBehaviour::Update() {
    DailyRewardSystem* wheel = rwSystem.Get();
    engine::Rigidbody2D* body = WheelRG.Get();
    DD_ASSERT(wheel && body, "the ticker is built with its wheel and the wheel's body");
    // isCheck stays false from the start of a spin until StopWheel runs, so a wheel that has not
    // begun to move is not taken for one that has stopped.
    if (!wheel->isCheck || _isRewarded || !wheel->spinPending()) return;
    if (body->angularVelocity() != 0.0f) return;
    _isRewarded = true;
    wheel->SpinPaid();
    std::string entry;
    // The touched object may be a child of the segment, so the search climbs to the nearest
    // RewardItem. If there is none the entry stays empty and SetRewardSystem pays nothing.
    for (engine::Transform* t = _lastObject ? _lastObject->transform() : nullptr; t; t = t->parent()) {
        if (auto* item = t->gameObject()->GetComponent<RewardItem>()) {
            entry = item->_dataVal;
            break;
        }
    }
    DD_ASSERT(wheel->tickerRb, "the wheel is built with its pointer's body");
    wheel->tickerRb->SetBodyType(engine::Body2DType::Static);
    Show(wheel->backButton.Get(), true);
    Show(wheel->noThanksButton.Get(), false);
    SetRewardSystem(entry);
}

void TickerBehaviour::OnDisable() {
    _isRewarded = false;
}

// For "0:50" the label itself is the amount and 50 is added to the money; for "1:Hat:3" the label
// is only shown and skin 3 becomes owned.
void TickerBehaviour::SetRewardSystem(const std::string& data) {
    const std::vector<std::string> f = SplitText(data, ':');
    const std::string kind = f.empty() ? "" : f[0];
    const std::string label = f.size() > 1 ? f[1] : "";
    int value = 0;
    engine::Store& store = engine::Store::Current();
    if (kind == "0" && ParseInt(label, value)) {
        if (auto* game = CORE::Data.Get()) {
            game->SetMoney(game->Money() + value);
            game->SaveMoney();
        }
    } else if ((kind == "1" || kind == "2") && f.size() > 2 && ParseInt(f[2], value)) {
        const std::string key = kind == "1" ? Keys::SkinPanelItem(value) : Keys::TrailPanelItem(value);
        // A won look is owned; the one in use stays in use.
        if (store.GetString(key, std::string(Keys::Locked)) != Keys::Selected)
            store.SetString(key, std::string(Keys::Obtained));
    }
    DD_ASSERT(rwSystem && rwSystem->backButton, "the ticker is built with its wheel and the wheel's back button");
    if (engine::Transform* first = rwSystem->backButton->transform()->GetChild(0)) {
        if (auto* text = first->gameObject()->GetComponent<engine::Text>()) text->SetText("获得 " + label);
    }
    if (auto* ui = CORE::UI.Get()) {
        Show(ui->confettiCamera.Get(), true);
        Show(ui->confettiObject.Get(), true);
    }
}

// ---- DailyRewardSystem --------------------------------------------------------------------------

DailyRewardSystem::DailyRewardSystem() : world_(std::make_unique<engine::Physics2DWorld>()) {}

DailyRewardSystem::~DailyRewardSystem() = default;

void DailyRewardSystem::Awake() {
    if (!Instance) Instance = this;
    itemList = WheelSegments(GameData::Spinner_Reward_Sort());
    world_->SetContactListener([this](const engine::Contact2DEvent& e) {
        auto* a = ObjectOfUserId(e.userIdA);
        auto* b = ObjectOfUserId(e.userIdB);
        if (e.phase != engine::Contact2DPhase::Begin || !a || !b) return;
        if (auto* t = a->GetComponent<TickerBehaviour>()) t->OnCollisionEnter2D(b);
        if (auto* t = b->GetComponent<TickerBehaviour>()) t->OnCollisionEnter2D(a);
    });
    world_->SetSensorListener([this](const engine::Sensor2DEvent& e) {
        auto* sensor = ObjectOfUserId(e.sensorUserId);
        auto* visitor = ObjectOfUserId(e.visitorUserId);
        // Either side may have been destroyed since the step that reported the contact.
        if (!sensor || !visitor) return;
        // The visiting shape may sit below the ticker in the hierarchy, so the nearest ticker
        // upwards gets the event, with the sensor's object as its argument.
        for (engine::Transform* t = visitor->transform(); t; t = t->parent()) {
            if (auto* ticker = t->gameObject()->GetComponent<TickerBehaviour>()) {
                if (e.phase == engine::Contact2DPhase::Begin)
                    ticker->OnTriggerEnter2D(sensor);
                else
                    ticker->OnTriggerExit2D(sensor);
                break;
            }
        }
    });
}

void DailyRewardSystem::OnEnable() {
    Show(StartButton.Get(), true);
}

void DailyRewardSystem::OnDisable() {
    Show(backButton.Get(), false);
    Show(StartButton.Get(), true);
}

void DailyRewardSystem::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
    // The bodies' components outlive this world by a moment at scene end.
    for (auto* rb : {RG_Wheel.Get(), tickerRb.Get()})
        if (rb) rb->Bind(nullptr, {});
}

void DailyRewardSystem::Update() {
    if (world_->IsValid(pointerHinge)) {
        world_->EnableMotor(pointerHinge, true);
        world_->SetMaxMotorTorque(pointerHinge, pointerTorque);
        // Makes the motor act as a spring: the speed asked for is opposite to the angle and grows
        // with it. With pointerReturn 10 and an angle of 0.2 it is -2, and at angle 0 it is 0. The
        // angle changes as the world steps, so this is set again before each step.
        world_->SetMotorSpeed(pointerHinge, -pointerReturn * world_->GetJointAngle(pointerHinge));
    }
    world_->Update(engine::Time::deltaTime());
}

void DailyRewardSystem::StartRotate() {
    auto* sdk = CORE::SDK.Get();
    if (!sdk || spinPending_) return;
    engine::Ref<DailyRewardSystem> self(this);
    sdk->ShowAds([self](int result) {
        if (auto* wheel = self.Get()) wheel->StartRotateCallback(result);
    });
}

// A result other than 1 changes nothing, so the start button stays and the player can ask again.
void DailyRewardSystem::StartRotateCallback(int result) {
    // One grant, one spin: a second callback while this spin runs finds it pending.
    if (result != 1 || spinPending_) return;
    spinPending_ = true;
    SetSpinData();
}

void DailyRewardSystem::SetSpinData() {
    Show(StartButton.Get(), false);
    Show(noThanksButton.Get(), false);
    // isCheck may still be true from the last spin while the wheel is at rest; without this reset
    // the pointer's Update could pay before the wheel moved.
    isCheck = false;
    DD_ASSERT(tickerRb && RG_Wheel, "the wheel is built with its body and its pointer's body");
    tickerRb->SetBodyType(engine::Body2DType::Dynamic);
    if (auto* ticker = tickerRb->gameObject()->GetComponent<TickerBehaviour>()) ticker->_isRewarded = false;
    RG_Wheel->SetAngularDrag(spinDrag);
    RG_Wheel->AddTorque(-300);
    Invoke([this] { StopWheel(); }, engine::Random::Range(1.1f, 3.1f));
    engine::Analytics::Custom("RW_SpinWheel", GameData::LevelNumber());
}

// The random drag, set after a random delay, varies where the wheel comes to rest. The wheel may
// still be turning here; isCheck only lets the pointer begin to watch for the stop.
void DailyRewardSystem::StopWheel() {
    DD_ASSERT(RG_Wheel, "the wheel is built with its body");
    RG_Wheel->SetAngularDrag(engine::Random::Range(0.5f, 0.75f));
    isCheck = true;
}

}  // namespace Halvex::SCRIPTS::MAIN::SpinWheel
