// The reward wheel: a wheel of 14 segments on a 2D world of its own, spun by one step's torque
// after a rewarded ad, with a hinged pointer that rides over the pegs between the segments.
//
// DailyRewardSystem is the wheel screen: it owns the 2D world, steps it with the game's frame time
// (so it stands still while an ad holds time at 0), applies the spin and, 1.1 to 3.1 s later, the
// stopping drag. RewardItem is one segment, filled from its entry of "Spinner_Reward_Sort".
// TickerBehaviour is the pointer: a tick (sound and soft haptic) for every peg it touches, the
// segment its tip last entered, and, once the drag is on and the wheel reads an angular velocity
// of exactly 0 (the world has put it to sleep), the pay-out of that segment.
//
// Every spin pays once: the ad's grant starts at most one spin at a time (a second callback for
// the same request does nothing), and the pay-out needs a spin that has not been paid. A wheel
// opened again in the same scene stands at rest with its start button: a new ad spins it anew.
//
// Segment entries are "kind:label[:index]": kind 0 pays `label` coins, 1 skin `index`, 2 trail
// `index`, anything else nothing. The list needs 14 well-formed entries; otherwise the built-in
// default list is used and one line is logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/ref/ref.h"
#include "engine/ui/image.h"

namespace engine {
class AudioSource;
class Text;
class Image;
}  // namespace engine

namespace Halvex::SCRIPTS::MAIN::SpinWheel {

// The wheel has this many segments.
inline constexpr int kSegmentCount = 14;

// The segment entries the wheel shows: the first 14 pieces of "Spinner_Reward_Sort", or the
// built-in default list (with one log line) when those are not 14 well-formed entries.
std::vector<std::string> WheelSegments(const std::vector<std::string>& pieces);
// Whether one entry is well formed (see the top).
bool IsWellFormedSegment(std::string_view entry);
// Splits a text at every `sep`, empty pieces kept.
std::vector<std::string> SplitText(std::string_view text, char sep);

class DailyRewardSystem;

class RewardItem : public engine::Component {
public:
    int ıtemID = 0;
    engine::Ref<DailyRewardSystem> dailyRewardSystem;
    engine::Ref<engine::Image> _ıtemImage;  // the segment's child 1
    engine::Ref<engine::Text> _ıtemValue;   // the segment's child 0
    std::vector<std::string> _dataValArray;
    std::string _dataVal;

    void Start() override;
    const std::string& GetSegmentData() const { return _dataVal; }

private:
    void FillSegmentData();
};

class TickerBehaviour : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> WheelRG;
    engine::Ref<engine::AudioSource> auSource;
    engine::AudioClipPtr TickClip;
    engine::Ref<DailyRewardSystem> rwSystem;
    engine::Ref<engine::GameObject> _lastObject;
    bool _isRewarded = false;

    void Update() override;
    void OnDisable() override;
    // The wheel's world calls these after its step: a peg touched, a segment's area entered or left.
    void OnCollisionEnter2D(engine::GameObject* other);
    void OnTriggerEnter2D(engine::GameObject* other);
    void OnTriggerExit2D(engine::GameObject* other);

private:
    void SetRewardSystem(const std::string& data);
    // Segment areas the tip is inside, latest last: leaving the latest falls back to the one
    // still under it.
    std::vector<engine::Ref<engine::GameObject>> inside_;
};

class DailyRewardSystem : public engine::Component {
public:
    static inline engine::Ref<DailyRewardSystem> Instance;

    engine::Ref<engine::GameObject> CenterWheel;
    engine::Ref<engine::Rigidbody2D> RG_Wheel;
    engine::Ref<engine::GameObject> StartButton;
    std::vector<std::string> itemList;
    engine::Ref<engine::Rigidbody2D> tickerRb;
    engine::Ref<engine::GameObject> noThanksButton;
    engine::Ref<engine::GameObject> backButton;  // its first child holds a UI text
    std::vector<engine::SpritePtr> rewardTrailImage;
    std::vector<engine::SpritePtr> rewardSkinImage;
    engine::SpritePtr rewardMoneyImage;
    bool isCheck = false;

    // The wheel's angular drag while it spins freely, before the stopping drag.
    float spinDrag = 0.05f;
    // The pointer's hinge and its spring: the hinge's motor drives the pointer back to hanging
    // straight at `pointerReturn` radians a second per radian it stands off, with at most
    // `pointerTorque`, so it springs back onto the next peg even at full speed.
    engine::Joint2DId pointerHinge;
    float pointerReturn = 60.0f;
    float pointerTorque = 0.6f;

    DailyRewardSystem();
    ~DailyRewardSystem() override;

    // The wheel's own 2D world; the screen's builder makes the bodies in it.
    engine::Physics2DWorld& world() { return *world_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // The spin button: asks for a rewarded ad.
    void StartRotate();
    void StartRotateCallback(int result);

    // A spin was granted and has not been paid yet.
    bool spinPending() const { return spinPending_; }
    // The ticker paid the spin.
    void SpinPaid() { spinPending_ = false; }

private:
    void SetSpinData();
    void StopWheel();

    std::unique_ptr<engine::Physics2DWorld> world_;
    bool spinPending_ = false;
};

// Where a scene object's 2D shapes send their events: the shapes carry the object's id.
uint64_t ShapeUserIdOf(const engine::GameObject* object);

}  // namespace Halvex::SCRIPTS::MAIN::SpinWheel
