// PlayerController: the player's number — the figure that runs along the track, whose value is its
// score and its life at once. It owns the value, the fighting status (bullet value, fire interval,
// range), the forward run, the endless firing loop, the digit row, the contacts with every track
// object (told apart by tag), the traversal moves the gates start (stairs, the rolling form), and
// the end of a run: stop, fall or fail, the revive offer, the revive.
//
// One real player per level registers as Instance; the fight level's opponent ("FakePlayer",
// isFakePlayer) runs the same component and never registers. The value is a 32-bit int whose sums
// and products saturate at the int's limits; every change a contact makes to the numbers goes through the
// run rules (game/rules/run_rules.h), which the autopilot and the level tool share.
//
// Order in a frame: the movement component steers the body (finger events), the forward run sets
// the physics body's velocity in Update, the firing loop and the timed effects are routines and
// tweens of this component, contacts arrive after each physics step (OnTriggerEnter).
#pragma once

#include <limits>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/player/feedback_player.h"
#include "game/rules/run_rules.h"

namespace Halvex::Tools::Player {
class PlayerMovementController;
}

namespace Halvex::Scripts::Main {

class PlayerController : public engine::Component {
public:
    // The real player (never the opponent).
    static inline engine::Ref<PlayerController> Instance;

    // ---- Fields, in the order the scene object lists them ----
    engine::Ref<engine::Transform> digitsTransform;
    engine::Ref<engine::Transform> numbersTransform;
    std::vector<engine::Ref<engine::Transform>> DigitTransforms;
    std::vector<engine::Ref<engine::MeshFilter>> Digits;
    std::vector<engine::Ref<engine::MeshRenderer>> DigitRenderers;
    std::vector<engine::Ref<engine::Transform>> trailParents;
    // The number stack (a NumberStackController on an object under the player).
    engine::Ref<engine::Component> stack;
    engine::Ref<FeedbackPlayer> feedbackPlayer;
    engine::Ref<engine::ParticleSystem> pickUpParticle;
    engine::Ref<engine::ParticleSystem> bumpParticle;
    // Templates by name.
    std::string projectilePrefab = "Bullet";
    std::string moneyCollectPrefab = "MoneyCollect";
    static constexpr int kMoneySparklesAtOnce = 12;
    // Room made on the body for the numbers taken in: more than the densest level holds.
    static constexpr int kNumbersTakenInALevel = 160;
    std::string moneyPrefab = "MoneyCoin";
    std::string moneyBonusPrefab = "MoneyBonus";
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::Transform> garbageCollector;
    std::string bonusConvertMoneyPrefab = "BonusConvertMoney";
    engine::Ref<engine::GameObject> bestValuePrefab;
    bool isPassedLastBlock = false;
    bool _isFailed = false;
    // The far end of the road as last looked up, and whether the number ran past it.
    float _roadEndZ = -std::numeric_limits<float>::infinity();
    bool _ranPastRoad = false;
    // The number passed its level's end trigger (the bonus level's shower, the fight's finish),
    // after which it may run on past the road while it slows down.
    bool _passedLevelEnd = false;
    float fireRate = 0.3f;
    int32_t myBulletValue = 1;
    float range = 1.0f;
    int32_t myValue = 0;
    engine::Ref<engine::GameObject> lastMultiplier;
    engine::Ref<engine::Transform> ruloParent;
    engine::Ref<engine::Transform> ruloMesh;
    engine::Ref<engine::MeshRenderer> ruloTrail;
    float meshTimer = 1;
    engine::Vec3 _initializedScale{1};
    // The height the number runs at: its own height when the level starts (on the road). The moves
    // that name a height for a figure resting half a unit up (the drop back from a staircase, the
    // end of a pipe, the bonus hop) are taken relative to it, so the number lands on this road.
    float _restY = 0.5f;
    // The movement speed on the first frame: the pace of the track (see RecoverySpeed).
    float _runSpeed = 150.0f;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    bool _isOfferPackUsed = false;
    engine::RoutineHandle _fireCor;
    engine::RoutineHandle _fakeCor;
    engine::Tween _punchTween;
    engine::Tween climbTween;
    engine::Ref<Tools::Player::PlayerMovementController> player;
    engine::Ref<engine::GameObject> finishCamera;
    int32_t gainMoneyContainer = 0;
    bool isInFinish = false;
    bool isUsedRevive = false;
    bool isFakePlayer = false;
    bool isHittedToChest = false;
    float vibrationTimer = 0;
    // Seconds since the last shot's sound, and the least gap between two.
    float shotSoundTimer_ = 1;
    static constexpr float kShotSoundGap = 0.12f;
    float vibrationRate = 0.25f;
    bool _isReviveShown = false;
    bool isJumpState = false;
    bool isRailState = false;
    bool isPetActive = false;
    bool isPipeState = false;
    bool isRuloActive = false;
    bool isChangeSettingsActvated = true;
    bool isTextureChangeSettingsActivated = true;
    int activeDigitCount = 2;
    std::vector<engine::Ref<engine::GameObject>> tmpTrailList;
    float textureOffset = 0;

    // ---- Engine calls ----
    int ExecutionOrder() const override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDestroy() override;

    // ---- Value and status ----
    // Applies one upgrade level from the store: 0 start value, 1 fire rate, 2 range, 3 bullet value.
    void UpgradeValuesSet(int ID);
    // An offer pack: kind 1 sets the start value, kind 0 adds to the bullet value.
    void PackOffer(int kind, int amount);
    // "range" adds amount / 100 to range, "fire rate" takes amount / 80 off fireRate; both are then
    // clamped (range to [0.4, 5], fireRate to [0.05, 2]) whatever the type.
    void SetStatus(float amount, std::string_view type);
    // The value and the status as the run rules see them, and written back (the rolling form is
    // read from isRuloActive and not written: the roll has its own moves).
    Rules::RunState RunNumbers() const;
    void SetRunNumbers(const Rules::RunState& run);
    void StartFire();
    void StopFire();
    void IncreaseValue(int amount);
    void IncreaseValueWithoutScaleChange(int amount);
    // Redraws the digit row (throttled to one per 0.015 s outside PreGame). A negative value is
    // never drawn: the first one starts the level end.
    void SetMeshNumber();
    // A punch of `power` on `target`'s scale, at most once per shakeRate seconds.
    void ShakeIt(engine::Transform* target, float power);
    // The bullet-hit vibration, at most once per vibrationRate seconds.
    void SetProjectileHaptic();

    // ---- End of a run ----
    void StopChar();
    void LevelEndFeedback();
    void LevelFailFeedback();
    void DropPlayer();
    void StartVictoryDance();
    void RevivePlayer();
    // Whether the revive offer is due at the stored level (the every-Nth rule on "Revive_Shown_Rate").
    static bool ReviveDue();

    // ---- Look ----
    void SetActivePet(int petIndex);
    void UpdateTrails(int trailID);
    void SetShopTrails(bool status, int trailID);
    void SetPickupParticle();

    // ---- Traversal ----
    bool GetJumpState() const { return isJumpState; }
    bool GetPipeState() const { return isPipeState; }
    void CollectStackedNumbers();
    // A finish gate of `gateval`: true when the value passes it (the gate slides down and records
    // the checkpoint); otherwise the player is thrown back and the level end begins.
    bool CollideFinishGate(float gateval);
    void ClimbTheStairs(int stairCount);
    void DropBackToRoad(int stairCount);
    // At the far end of a completed staircase's platform (or when the staircase is taken away
    // under it) the number hops down to the road ahead and is steered again.
    void StepOffStairs();
    void KillClimbTween();
    void Evolve2Roll();
    void Evolve2Normal();
    void InGameJumperSystem(bool isGoingUp, float jumpPower);
    // A jump pad throws the player onto `target` (stays put without one); an in-place jumper
    // throws the digit row up by `jumpPower`; a pipe carries the player along `path` (world points).
    void JumpToPlatform(float jumpPower, engine::Transform* target);
    void JumpInPlace(float jumpPower);
    void RideThroughPipe(std::vector<engine::Vec3> path, engine::GameObject* pipe);
    void RailEnter(engine::Collider* railTrigger);
    void RailExit(engine::GameObject* rail);
    void SetTurnRotation(float xVal);
    void BonusLevelConvertMoney();

    // ---- What track objects ask of the player (their files under game/track/) ----
    // How a number taken in shows: `gain` spins the body (only while neither rolling nor jumping,
    // unless spinWhileRollingOrJumping) and plays the pick-up particle; a loss that leaves the value
    // above 0 plays the bump particle.
    struct TakeStyle {
        bool gain = true;
        bool spinWhileRollingOrJumping = false;
        bool pop = true;
        bool resetRollScale = true;
    };
    // A number taken in (an enemy, a multiplier enemy): the numbers become `after` (a run rule's
    // result), the feedback, `number` is carried on the body, `collect` runs, the digit row redraws.
    void TakeNumber(engine::Transform* number, const Rules::RunState& after, const TakeStyle& style,
                    const std::function<void()>& collect);
    // Speed x -5: thrown back by something it cannot pass (no recovery: the level end follows).
    void ThrowBack();
    // The last level-end block is behind: the figure centres and steering ends.
    void PassLastBlock();
    // A finish gate it cannot open: turns back, slows to a stop and the level is won.
    void TurnBackAndWin();
    void StopCharAfter(float seconds);
    // An in-game block: thrown back and pushed aside, away from the block's world x.
    void BumpAside(float blockX);
    // The finish area begins: the firing loop stops (unless the human-gun level end is on), the
    // best-value check, isInFinish, the level-end speed. The finish colours its gates and merges
    // the stack after this.
    void EnterFinishArea();
    // The first step of the finish (and the bonus level's whole end): the firing loop stops
    // (unless the level end fires) and the finish camera shows.
    void StopFiringForTheEnd();
    void CheckBestValue();
    void MoneyPickUp(engine::GameObject* money);
    // A side wall: its other half hides, steering stops and the body is pushed to the middle.
    void WallContact(engine::GameObject* wall);
    void FightFinish(engine::GameObject* trigger);
    void PlayPop();

    // ---- Helpers other parts use ----
    // The body: the player object's first child (steered sideways, punched, spun).
    engine::Transform* body() const;
    // Switches the touch-input component on the player's object (steering) on or off.
    void SetTouchInput(bool on);
    // Every number figure's state machine under the player switches to `state` at once.
    void PlayAllAnimators(std::string_view state);
    void SetAllAnimatorsInt(std::string_view name, int value);
    // The bounce off an obstacle: speed x -5, back to the recovery speed over 0.23 s, the crash sound.
    void Bounce();
    // The speed a bounce or bump eases back to: 150 in the level-end area (the level-end pace), and
    // on the track the speed the number ran at when the level began. A fixed 150 everywhere assumes
    // a track run at 150; ours runs faster, and the number would crawl for the rest of the level.
    float RecoverySpeed() const;
    // The movement component's speed (0 without one).
    float speed() const;
    void SetSpeed(float value);
    // Shots the firing loop has fired (the multishot alternation counts them).
    int shotCount() const { return shotCount_; }
    // The level-completed event's "Score": blockIndex + 1 of the level-end block under
    // lastMultiplier's combo stage; empty when there is none.
    std::optional<int> LevelEndScore() const;

private:
    // The hop from a staircase down to `landing` on the road; touch input comes back on landing.
    void JumpDownToRoad(engine::Vec3 landing, float height);
    engine::Routine FireRoutine();
    engine::Routine CoinRoutine(int target);
    void FireOnce();
    void ForwardRun();
    // Fails the level once when the number has run past the far end of the road.
    void FailPastRoadEnd();
    void RollingFormSwitch();
    void RollingFormStep();
    void SpinBody();
    void SetBodyVelocityFromSpeed();
    // Eases the run's speed down to 0 over `duration`, the body's velocity following it.
    engine::Tween SlowToStop(float duration);
    bool FightLevel() const;
    void HighScoreStep();
    void HideBonusLevelButton();
    engine::Routine PipeTumble(engine::Transform* slot);
    void RiseAndLand(engine::Transform* who, float landY, std::function<void()> onLanded);

    int shotCount_ = 0;
    int fireLoops_ = 0;
    engine::Tween textureTween_;
    engine::Tween spinTween_;
    engine::Ref<engine::Collider> railTrigger_;
    engine::Ref<engine::Collider> railBox_;
};

}  // namespace Halvex::Scripts::Main
