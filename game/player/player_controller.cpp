/*
 * Drives the player's number through a level. Update turns the movement controller's speed into
 * rigid-body velocity, while a separate routine spawns pooled bullets at an interval of fireRate.
 * SetMeshNumber redraws the digits and also treats a value below zero as the end of the run,
 * handing over to LevelEndFeedback; running past the road goes to LevelFailFeedback instead. Both
 * stop movement and firing first, then choose between game over, a panel and finishing the level,
 * and RevivePlayer undoes that stop. Fight opponents share the class through isFakePlayer, which
 * keeps them away from the global links and the level's end.
 */
#include "game/player/player_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/platform/application.h"
#include "engine/pool/pool.h"
#include "engine/render/particles.h"
#include "engine/render/trail.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/level_editor.h"
#include "game/core/level_manager.h"
#include "game/core/links.h"
#include "game/core/screens.h"
#include "game/core/sfx_manager.h"
#include "game/core/tuning.h"
#include "game/player/digit_row.h"
#include "game/player/feedback_player.h"
#include "game/player/physics_glue.h"
#include "game/player/player_movement_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_links.h"
#include "game/player/touch_input.h"

namespace Halvex::Scripts::Main {

using Core::CORE;
using Core::GameData;
using Core::GameStates;

namespace {

// How far the fallen figures' tops reach beyond where a block or a chest stops the number, plus a
// little for the block's shake.
constexpr float kFallRoom = 0.55f;

// Without loaded game data the state reads as PreGame, so SetMeshNumber then draws without its
// time limit.
GameStates CurrentState() {
    return CORE::Data ? CORE::Data->gameState : GameStates::PreGame;
}

void Vibrate(engine::HapticPreset preset) {
    if (auto* h = CORE::Haptics.Get()) h->Vibrate(preset);
}

void PlaySound(Core::Sounds s) {
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(s);
}

engine::Store& S() {
    return engine::Store::Current();
}

// A trail's look: the texture of its material (each trail of the player holds its own material).
void SetTrailTexture(engine::GameObject* trail, const std::shared_ptr<const engine::Texture>& texture) {
    DD_ASSERT(trail, "a trail to dress is given");
    if (auto* t = trail->GetComponentInChildren<engine::TrailRenderer>(true)) {
        // The caller holds the texture as const while the material's field is not; the cast shares
        // the same texture and copies nothing.
        if (t->material) t->material->mainTexture = std::const_pointer_cast<engine::Texture>(texture);
    }
}

// A copy of a trail object for the shop's preview: a new object with the same ribbon settings and
// a material of its own (the preview re-skins it without touching the player's trails).
engine::GameObject* CloneTrail(engine::GameObject* source, engine::Transform* parent) {
    auto* from = source->GetComponentInChildren<engine::TrailRenderer>(true);
    engine::GameObject* copy = engine::CreateGameObject(source->name() + " (preview)", parent);
    auto* t = copy->AddComponent<engine::TrailRenderer>();
    // A source without a ribbon still yields a copy, with the ribbon's default settings.
    if (from) {
        t->time = from->time;
        t->startWidth = from->startWidth;
        t->endWidth = from->endWidth;
        t->startColor = from->startColor;
        t->endColor = from->endColor;
        t->minVertexDistance = from->minVertexDistance;
        t->normal = from->normal;
        if (from->material) t->material = std::make_shared<engine::Material>(*from->material);
    }
    return copy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Engine calls

int PlayerController::ExecutionOrder() const {
    return CORE::kOrderPlayer;
}

void PlayerController::Awake() {
    // An opponent leaves before claiming Instance; otherwise the level-end, fire and upgrade links
    // below would act on it instead of the real player.
    if (isFakePlayer) return;
    Instance = this;
    // The core reaches the player through these slots; they go through Instance so they stay
    // right after a scene load builds a new player.
    Core::PlayerLink::levelEnd = []() -> std::optional<Core::PlayerLevelEnd> {
        PlayerController* p = Instance.Get();
        // An empty result tells the caller that no player exists, which differs from a player
        // whose numbers are all zero.
        if (!p) return std::nullopt;
        Core::PlayerLevelEnd e;
        e.myValue = p->myValue;
        e.gainMoneyContainer = p->gainMoneyContainer;
        e.myBulletValue = p->myBulletValue;
        e.score = p->LevelEndScore();
        return e;
    };
    Core::PlayerLink::startFire = [] {
        if (PlayerController* p = Instance.Get()) p->StartFire();
    };
    // Starts the controller found under the given object rather than Instance. This is how a fight
    // opponent can be started, since it never registers as Instance.
    Core::PlayerLink::startFireOn = [](engine::GameObject* object) {
        if (!object) return;
        if (auto* p = object->GetComponentInChildren<PlayerController>(true)) p->StartFire();
    };
    Core::PlayerLink::setFireRateAndRange = [](float rate, float r) {
        if (PlayerController* p = Instance.Get()) {
            // Both numbers are replaced outright: upgrades and gates already worked into them are
            // lost, and no clamp is applied here.
            p->fireRate = rate;
            p->range = r;
        }
    };
}

void PlayerController::OnDestroy() {
    // Only the registered player clears the slot. If a new scene's player has already taken it
    // over, the old one's destruction must not wipe that registration.
    if (Instance.Get() == this) Instance.Reset();
}

bool PlayerController::FightLevel() const {
    return CORE::LevelManager && CORE::LevelManager->isFightLevel;
}

void PlayerController::Start() {
    // Cases 1 and 2 adjust the present fireRate and range in place, so each must run once per
    // controller; a second pass would apply the same upgrade twice.
    UpgradeValuesSet(0);
    UpgradeValuesSet(1);
    UpgradeValuesSet(2);
    UpgradeValuesSet(3);
    vibrationRate = GameData::VibrationRateForPlatform();
    shakeRate = GameData::ShakeRateForPlatform();
    if (FightLevel() && !isFakePlayer) {
        auto* m = player.Get();
        DD_ASSERT(m, "the player is built with its movement");
        m->swipeClamp = m->kFightSwipeClamp;
    }
    // ShakeIt puts the root back to this scale before each punch, so it has to be read before any
    // effect has changed it.
    _initializedScale = transform()->localScale();
    _restY = transform()->position().y;
    // Taken once, before a bounce or a slow-down can alter the speed. The floor of 150 also covers
    // a missing movement controller, whose speed reads as 0.
    _runSpeed = std::max(150.0f, speed());
    if (!isFakePlayer) {
        // Bullets are created up front so that the first shots of a run don't have to build them.
        // Opponents skip this block, as the real player warms the pools.
        engine::Pool::Warm(projectilePrefab, Rules::kMostBulletsInFlight);
        // A collect sparkle lives two seconds: enough for a dense run of coins picked up in that time.
        engine::Pool::Warm(moneyCollectPrefab, kMoneySparklesAtOnce);
        // Every number taken in stays on the body (hidden once it has shrunk away).
        if (engine::Transform* b = body()) b->ReserveChildren(kNumbersTakenInALevel);
        // Read (and parsed) now, not at the first pick-up of the run.
        GameData::MoneyValue();
        GameData::MoneyValueWhileChest();
    }
}

// The speed Bounce returns to: a fixed 150 in the finish, and the speed noted in Start on the
// track before it.
float PlayerController::RecoverySpeed() const {
    return isInFinish ? 150.0f : _runSpeed;
}

void PlayerController::Update() {
    const float dt = engine::Time::deltaTime();
    // While jumping or in a pipe the velocity is left untouched, so whatever carries the number
    // then isn't overwritten each frame. The road-end test is skipped for the same time.
    if (Core::IsPlaying(CurrentState()) && !isJumpState && !isPipeState) {
        ForwardRun();
        if (!isFakePlayer) {
            if (engine::Transform* gc = garbageCollector.Get()) {
                // The collector trails four units behind the number and stays on the centre line,
                // whatever the sideways movement.
                gc->SetPosition({0, 0, transform()->position().z - 4});
            }
        }
        if (isRailState) {
            if (engine::Transform* b = body()) {
                if (auto* rb = b->gameObject()->GetComponent<engine::Rigidbody>()) {
                    const engine::Vec3 f = player ? player->transform()->forward() : transform()->forward();
                    engine::Vec3 v = f * speed() * engine::Time::fixedDeltaTime();
                    // On a rail the body has its own rigid body. Its vertical velocity is carried
                    // over, as replacing the whole vector would cancel rising or falling every
                    // frame.
                    v.y = physics::Velocity(rb).y;
                    physics::SetVelocity(rb, v);
                }
            }
        }
        RollingFormSwitch();
        FailPastRoadEnd();
    }
    // These timers run in every state, paused play included. Each one measures the time since its
    // effect last happened and is set back to zero by the method that plays the effect.
    vibrationTimer += dt;
    shotSoundTimer_ += dt;
    shakingTimer += dt;
    meshTimer += dt;
}

void PlayerController::FixedUpdate() {
    if (isRuloActive) RollingFormStep();
}

void PlayerController::ForwardRun() {
    auto* m = player.Get();
    DD_ASSERT(m, "the player has its movement controller");
    float s = m->speed;
    // The rolling multiplier touches only this frame's velocity and not the stored speed, so
    // leaving the rolling form needs nothing restored.
    if (isRuloActive) s *= m->playerRuloSpeedMultiplier;
    // Speed is scaled by the fixed step, so it isn't in units per second: with a step of 0.02 s, a
    // speed of 150 moves the body at 3 units per second.
    physics::SetVelocity(m->rb.Get(), m->transform()->forward() * s * engine::Time::fixedDeltaTime());
}

// A number past the far end of the road has nothing left to run on: the level fails once, as a
// dead zone fails it (a level without a finish would otherwise never end). The end is looked up
// again whenever the number passes the one known, since a bonus or fight level replaces the track
// in the same scene; a track without road pieces has no end to run past.
void PlayerController::FailPastRoadEnd() {
    if (isInFinish || _passedLevelEnd || _ranPastRoad || isFakePlayer) return;
    const float z = transform()->position().z;
    // The cheap test against the remembered end comes first, so the level's objects are searched
    // only when the number seems to have passed it.
    if (z <= _roadEndZ) return;
    Core::LevelManager* lm = CORE::LevelManager.Get();
    Tools::LevelEditor::LevelEditor* editor = lm ? lm->LevelEditor.Get() : nullptr;
    _roadEndZ = Tools::LevelEditor::RoadEndZ(editor ? editor->levelObjects.Get() : nullptr)
                    .value_or(std::numeric_limits<float>::infinity());
    if (z <= _roadEndZ) return;
    // Set before the fail call, so the next frames return at the top and the level fails once.
    _ranPastRoad = true;
    LevelFailFeedback();
}

// Repeats the velocity step of ForwardRun for SlowToStop, which must still move the body after the
// game has left its playing state and ForwardRun is no longer called. The rolling multiplier isn't
// applied here.
void PlayerController::SetBodyVelocityFromSpeed() {
    auto* m = player.Get();
    DD_ASSERT(m, "the player has its movement controller");
    physics::SetVelocity(m->rb.Get(), m->transform()->forward() * m->speed * engine::Time::fixedDeltaTime());
}

engine::Tween PlayerController::SlowToStop(float duration) {
    // The tween can outlive this controller, so its callbacks hold a Ref and test it instead of
    // capturing this.
    engine::Ref<PlayerController> self(this);
    return engine::Tweens::To([self] { return self ? self->speed() : 0.0f; },
                              [self](float v) {
                                  if (!self) return;
                                  self->SetSpeed(v);
                                  self->SetBodyVelocityFromSpeed();
                              },
                              0.0f, duration)
        .SetTarget(this);
}

float PlayerController::speed() const {
    // Reading tolerates a missing movement controller and gives 0, while SetSpeed insists on one.
    return player ? player->speed : 0;
}
void PlayerController::SetSpeed(float value) {
    auto* m = player.Get();
    DD_ASSERT(m, "the player is built with its movement");
    m->speed = value;
}

engine::Transform* PlayerController::body() const {
    // The body is found by position: it must stay the first child of the root. Spins, punches and
    // the rail velocity act on it, while the root carries the run's position.
    return transform()->GetChild(0);
}

void PlayerController::SetTouchInput(bool on) {
    if (auto* touch = gameObject()->GetComponent<Tools::Player::TouchInput>()) touch->SetEnabled(on);
}

void PlayerController::PlayAllAnimators(std::string_view state) {
    gameObject()->ForEachComponentInChildren<engine::Animator>(
        [state](engine::Animator* a) { a->Play(state); }, true);
}

void PlayerController::SetAllAnimatorsInt(std::string_view name, int value) {
    gameObject()->ForEachComponentInChildren<engine::Animator>(
        [name, value](engine::Animator* a) { a->SetInteger(name, value); }, true);
}

// ---------------------------------------------------------------------------------------------
// Value and status

void PlayerController::UpgradeValuesSet(int ID) {
    switch (ID) {
        case 0:
            // An offer pack has already set the value, so the stored upgrade must not overwrite
            // it. The level defaults to 1, which makes a new player start at 0 and level 6 start
            // at 5; a fight starts at 0 whatever the level.
            if (!_isOfferPackUsed) {
                myValue = S().GetInt(Core::Keys::UpgradeLevel(2), 1) - 1;
                if (FightLevel()) myValue = 0;
                SetMeshNumber();
            }
            break;
        case 1:
            // fireRate is the wait between shots, so an upgrade subtracts: level 25 takes 25 / 500
            // = 0.05 s off each wait.
            fireRate -= static_cast<float>(S().GetInt(Core::Keys::UpgradeLevel(3), 0)) / 500.0f;
            break;
        case 2:
            // Level 25 adds 25 / 50 = 0.5 to the range.
            range += static_cast<float>(S().GetInt(Core::Keys::UpgradeLevel(4), 0)) / 50.0f;
            break;
        case 3:
            if (!_isOfferPackUsed) myBulletValue = S().GetInt(Core::Keys::UpgradeLevel(0), 1);
            break;
        default:
            break;
    }
}

// Kind 1 replaces the number's value, while kind 0 adds to the bullets' value. Either way the pack
// is marked as used, which stops UpgradeValuesSet from putting the stored levels back over it.
void PlayerController::PackOffer(int kind, int amount) {
    if (kind == 1) {
        myValue = amount;
        SetMeshNumber();
    } else if (kind == 0) {
        myBulletValue = Rules::SaturatingAdd(myBulletValue, amount);
    }
    _isOfferPackUsed = true;
    HideBonusLevelButton();
}

// Copies the run's numbers out, lets one rule change them and writes them back. The type must
// match exactly: any other text ignores the amount and only clamps.
void PlayerController::SetStatus(float amount, std::string_view type) {
    Rules::RunState run = RunNumbers();
    if (type == "range") {
        Rules::PassRangeGate(run, amount);
    } else if (type == "fire rate") {
        Rules::PassFireRateGate(run, amount);
    } else {
        Rules::ClampStatus(run);
    }
    SetRunNumbers(run);
}

Rules::RunState PlayerController::RunNumbers() const {
    Rules::RunState run;
    run.value = myValue;
    run.bulletValue = myBulletValue;
    run.fireRate = fireRate;
    run.range = range;
    run.form = isRuloActive ? Rules::Form::Rolling : Rules::Form::Number;
    return run;
}

// The form isn't written back, since isRuloActive stays its source. The digits aren't redrawn
// either; a caller that changes the value has to call SetMeshNumber.
void PlayerController::SetRunNumbers(const Rules::RunState& run) {
    myValue = run.value;
    myBulletValue = run.bulletValue;
    fireRate = run.fireRate;
    range = run.range;
}

void PlayerController::IncreaseValue(int amount) {
    myValue = Rules::SaturatingAdd(myValue, amount);
    SetMeshNumber();
    PlayPop();
    // Kill the running punch and return to scale 1 first; a punch started from a half-stretched
    // body would settle at that wrong size.
    _punchTween.Kill();
    if (engine::Transform* b = body()) {
        b->SetLocalScale(engine::Vec3(1));
        _punchTween = engine::DoPunchScale(b, engine::Vec3(0.3f), 0.2f, 10, 1);
    }
}

// The quieter variant for frequent changes: no pop sound, and the shake goes through ShakeIt,
// which drops requests that come too soon.
void PlayerController::IncreaseValueWithoutScaleChange(int amount) {
    myValue = Rules::SaturatingAdd(myValue, amount);
    SetMeshNumber();
    ShakeIt(body(), 0.3f);
}

void PlayerController::PlayPop() {
    PlaySound(Core::Sounds::Pop);
}

void PlayerController::SetMeshNumber() {
    // Failure is tested before the time limit below, so a drop under zero can't be lost to a
    // skipped redraw. _isFailed lets the end sequence start once; later calls with a negative
    // value just return.
    if (myValue < 0) {
        if (!_isFailed) {
            _isFailed = true;
            LevelEndFeedback();
        }
        return;
    }
    // Outside PreGame the row is redrawn at most once every 0.015 s. Only the drawing is skipped,
    // as myValue has already changed by now.
    if (CurrentState() != GameStates::PreGame && meshTimer < 0.015f) return;
    meshTimer = 0;

    std::array<char, 16> buffer;
    const std::string_view text = ValueText(myValue, buffer);
    // The last argument grows with the value: 2500 gives 0.25 and 10000 gives 1, and larger values
    // go beyond 1.
    const float step = DigitRowStep(-0.4f, -0.32f, std::abs(static_cast<float>(myValue)) / 10000.0f);
    DigitRowSlots row{digitsTransform.Get(), DigitTransforms, Digits, DigitRenderers};
    const CharacterData* set = CORE::Data ? CORE::Data->CharacterData.get() : nullptr;
    activeDigitCount =
        DrawDigitRow(row, text, false, step, DigitRowStyle::Player(), set, MoneyStyleLink::SelectedMoney());
}

void PlayerController::ShakeIt(engine::Transform* target, float power) {
    // A request inside the shakeRate gap is dropped, not queued. The punch handle is shared with
    // IncreaseValue, so starting one effect ends the other.
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    _punchTween.Kill();
    transform()->SetLocalScale(_initializedScale);
    if (target) _punchTween = engine::DoPunchScale(target, engine::Vec3(power), 0.2f, 10, 1);
}

void PlayerController::SetProjectileHaptic() {
    // The timer restarts only when a vibration is really played, so calls in between don't push
    // the next one further away.
    if (vibrationTimer < vibrationRate || isFakePlayer) return;
    Vibrate(engine::HapticPreset::RigidImpact);
    vibrationTimer = 0;
}

// ---------------------------------------------------------------------------------------------
// Firing

void PlayerController::StartFire() {
    if (isPetActive) RunLinks::Call(RunLinks::petStartFire);
    // One firing loop at a time: a second start replaces the first (a lost handle would fire on
    // behind every screen, since StopFire stops only the loop it holds).
    if (_fireCor) StopRoutine(_fireCor);
    _fireCor = StartRoutine(FireRoutine());
    PlayAllAnimators("sprint");
    // Multi-shot replaces the fire rate, upgrades included, with ten shots per second.
    if (CORE::Data && CORE::Data->isMultiShotEnabled) fireRate = 0.1f;
    if (isFakePlayer) {
        auto* m = player.Get();
        DD_ASSERT(m, "the player is built with its movement");
        _fakeCor = StartRoutine(m->WanderRoutine());
    }
}

void PlayerController::StopFire() {
    // Without a held loop this returns early, and then the pet isn't told to stop either.
    if (!_fireCor) return;
    StopRoutine(_fireCor);
    if (isPetActive) RunLinks::Call(RunLinks::petStopFire);
}

// Runs until it is stopped from outside. A jump or a pipe only skips the shots, so firing resumes
// by itself afterwards, and fireRate is read anew for each wait, so a gate's change counts from
// the next one.
engine::Routine PlayerController::FireRoutine() {
    while (true) {
        if (!isJumpState && !isPipeState) FireOnce();
        co_await engine::WaitForSeconds{fireRate};
    }
}

void PlayerController::FireOnce() {
    ++shotCount_;
    // A fast fire rate would run the shots' sound together: at most one every kShotSoundGap.
    if (!isFakePlayer && shotSoundTimer_ >= kShotSoundGap) {
        shotSoundTimer_ = 0;
        PlaySound(Core::Sounds::Shooting);
    }
    const engine::Vec3 at = spawnPoint ? spawnPoint->position() : transform()->position();
    // The bullet spawns with the identity rotation, so its direction comes from its own forward
    // and not from the way the number is turned.
    engine::GameObject* bullet = engine::Pool::Spawn(projectilePrefab, at, engine::Quat(1, 0, 0, 0));
    if (bullet) {
        engine::Vec3 direction = bullet->transform()->forward();
        if (CORE::Data && CORE::Data->isMultiShotEnabled) {
            // Multi-shot still spawns one bullet per call; odd and even shots lean slightly to
            // opposite sides, so two streams appear.
            direction += bullet->transform()->right() * (shotCount_ % 2 == 1 ? -0.06f : 0.06f);
        }
        if (auto* p = bullet->GetComponent<ProjectileController>())
            p->SetMyDigits(range, myBulletValue, direction, false);
    }
    // In the finish, unless the block gate status is on, each shot costs one point. Starting from
    // 2, the shots leave 1, 0 and -1, and the third makes SetMeshNumber end the run. That end is
    // therefore reached from inside the firing routine, which StopChar then stops.
    if (isInFinish && !GameData::LevelEndBlock_Gate_Status()) {
        myValue = Rules::SaturatingAdd(myValue, -1);
        SetMeshNumber();
    }
}

// ---------------------------------------------------------------------------------------------
// End of a run

void PlayerController::StopChar() {
    auto* m = player.Get();
    DD_ASSERT(m, "the player is built with its movement");
    // The tween brings the stored speed to 0 over 0.1 s and writes the matching velocity at each
    // step, so the speed field doesn't keep its old value after the run.
    SlowToStop(0.1f);
    physics::SetVelocity(m->rb.Get(), engine::Vec3(0));
    if (_fireCor) StopRoutine(_fireCor);
    if (isPetActive) RunLinks::Call(RunLinks::petStopFire);
}

bool PlayerController::ReviveDue() {
    const int r = GameData::Revive_Shown_Rate();
    const int n = GameData::LevelNumber();
    // The every-Nth rule on the level index n - 1: n is a multiple of r.
    return Core::MatchesEveryNth(n - 1, r);
}

void PlayerController::LevelEndFeedback() {
    StopChar();
    // A fight's opponent that drops below 0 is out of the race: it falls, and the player's run,
    // its camera and the level's end are left alone.
    if (isFakePlayer) {
        if (_fakeCor) StopRoutine(_fakeCor);
        DropPlayer();
        return;
    }
    auto* f = feedbackPlayer.Get();
    DD_ASSERT(f, "the player is built with its feedback");
    f->PlayFeedbacks();
    DropPlayer();
    SetTouchInput(false);
    auto* cam = finishCamera.Get();
    DD_ASSERT(cam, "the player is built with its finish camera");
    cam->SetActive(true);
    // Running out before the finish is a loss. Inside the finish it is the normal way for a run to
    // end, so the code below goes on to panels and FinishGame.
    if (!isInFinish) {
        if (auto* lm = CORE::LevelManager.Get()) lm->GameOver();
        return;
    }
    // Done before the panels, because the branches below may return early.
    if (lastMultiplier && !GameData::Finish_Chest_System()) HighScoreStep();
    Core::Screens* ui = CORE::UI.Get();
    if (ui && ui->isCollectablePanel) {
        // If the offer panel opens, it takes over and FinishGame isn't called here. If it doesn't,
        // the level finishes at once, without a revive being considered.
        if (RunLinks::Ask(RunLinks::openShopOfferPanel)) return;
    } else if (!_isReviveShown && ReviveDue()) {
        if (ui) ui->OpenRevivePanel();
        // Remembered here and in LevelFailFeedback, so one controller offers a revive at most
        // once, whichever way the run ends.
        _isReviveShown = true;
        return;
    }
    if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
}

// The shorter ending, for a number that is stopped rather than used up: the figures don't fall,
// and there is no high-score step or shop offer. FailPastRoadEnd never calls it in the finish, so
// from there it leads to GameOver.
void PlayerController::LevelFailFeedback() {
    StopChar();
    SetTouchInput(false);
    auto* cam = finishCamera.Get();
    DD_ASSERT(cam, "the player is built with its finish camera");
    cam->SetActive(true);
    if (!isInFinish) {
        if (auto* lm = CORE::LevelManager.Get()) lm->GameOver();
        return;
    }
    if (!_isReviveShown && ReviveDue()) {
        if (auto* ui = CORE::UI.Get()) ui->OpenRevivePanel();
        _isReviveShown = true;
        return;
    }
    if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
}

void PlayerController::DropPlayer() {
    SetAllAnimatorsInt("randomN", 2);
    // The figures fall onto their backs, their tops towards the way the number ran. A block or a
    // chest stops the number nearer than it is tall, so the fall carries the row back by what the
    // figures would otherwise reach into it; a revive brings the row back to its place.
    engine::Transform* n = numbersTransform.Get();
    DD_ASSERT(n, "the player is built with its number holder");
    engine::DoLocalMoveZ(n, -kFallRoom, 0.3f);
    // Only this skin greys out as it falls: each material's colour fades to a dark 0.2 grey within
    // one second.
    if (S().GetString(Core::Keys::SkinPanelItem(6), Core::Keys::Locked) == Core::Keys::Selected) {
        std::vector<engine::MeshRenderer*> renderers;
        gameObject()->GetComponentsInChildren(renderers, true);
        for (auto* r : renderers) {
            // The worn skin's own copy of each material greys out, never the shared asset.
            const engine::MaterialPtr& m = r->material();
            if (!m) continue;
            engine::Material* mat = m.get();
            engine::DoFade([mat] { return mat->color; }, [mat](glm::vec4 c) { mat->color = c; },
                           glm::vec4(0.2f, 0.2f, 0.2f, 1), 1.0f)
                .SetTarget(r);
        }
    }
}

void PlayerController::StartVictoryDance() {
    PlayAllAnimators("victory1");
}

void PlayerController::RevivePlayer() {
    engine::Ref<PlayerController> self(this);
    // First pulls the speed down to -550 within a second, which carries the number backwards, away
    // from what stopped it; the completion callback then sets the forward speed for the level's
    // end.
    engine::Tweens::To([self] { return self ? self->speed() : 0.0f; },
                       [self](float v) {
                           if (self) self->SetSpeed(v);
                       },
                       -550.0f, 1.0f)
        .SetTarget(this)
        .OnComplete([self] {
            if (self) self->SetSpeed(static_cast<float>(GameData::Level_End_Speed()));
        });
    SetMeshNumber();
    // A revived number fires every 0.05 s, twenty shots per second. The loop is started directly
    // below and not through StartFire, whose multi-shot branch would set the rate back to 0.1.
    fireRate = 0.05f;
    isUsedRevive = true;
    myBulletValue = Rules::SaturatingAdd(myBulletValue, 3);
    SetTouchInput(true);
    if (_fireCor) StopRoutine(_fireCor);
    _fireCor = StartRoutine(FireRoutine());
    SetAllAnimatorsInt("randomN", 0);
    PlayAllAnimators("sprint");
    // Undoes the backward shift that DropPlayer gave the number holder.
    if (engine::Transform* n = numbersTransform.Get()) engine::DoLocalMoveZ(n, 0.0f, 0.3f);
    auto* cam = finishCamera.Get();
    DD_ASSERT(cam, "the player is built with its finish camera");
    cam->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Look

void PlayerController::SetActivePet(int petIndex) {
    isPetActive = true;
    if (RunLinks::setPet) RunLinks::setPet(petIndex);
    // A pet chosen while firing is under way has to be started here; one chosen earlier is started
    // by StartFire.
    if (_fireCor) RunLinks::Call(RunLinks::petStartFire);
}

void PlayerController::UpdateTrails(int trailID) {
    const GameData* data = CORE::Data.Get();
    for (auto& parentRef : trailParents) {
        engine::Transform* parent = parentRef.Get();
        DD_ASSERT(parent, "the player's trail holders are its own children");
        if (parent->childCount() == 0) continue;
        engine::GameObject* trail = parent->GetChild(0)->gameObject();
        trail->SetActive(trailID != 0);
        if (trailID == 0 || !data) continue;
        // Trail numbers count from 1, with 0 meaning no trail, so trail 3 uses texture 2. A
        // negative number becomes a huge index and is rejected by the range test below, leaving
        // the previous texture in place.
        const size_t i = static_cast<size_t>(trailID - 1);
        if (i >= data->trailTextures.size()) continue;
        SetTrailTexture(trail, data->trailTextures[i]);
    }
}

void PlayerController::SetShopTrails(bool status, int trailID) {
    // Old previews are removed on each call, so calling again with another trail replaces them
    // instead of piling up copies.
    for (auto& t : tmpTrailList) {
        if (auto* o = t.Get()) engine::Destroy(o);
    }
    tmpTrailList.clear();
    if (!status || trailID == 0) return;
    const GameData* data = CORE::Data.Get();
    for (auto& parentRef : trailParents) {
        engine::Transform* parent = parentRef.Get();
        DD_ASSERT(parent, "the player's trail holders are its own children");
        if (!parent->gameObject()->activeInHierarchy()) break;
        // The preview copies the holder's second child, while UpdateTrails dresses the first. The
        // order of the children therefore matters, and a holder with fewer than two is passed
        // over.
        if (parent->childCount() < 2) continue;
        engine::Transform* source = parent->GetChild(1);
        engine::GameObject* copy = CloneTrail(source->gameObject(), parent);
        DD_ASSERT(copy, "a trail preview is made for every shown trail");
        copy->transform()->SetPositionAndRotation(source->position() - engine::Vec3(0, 0.05f, 0),
                                                  source->rotation());
        tmpTrailList.emplace_back(copy);
        copy->SetActive(true);
        const size_t i = static_cast<size_t>(trailID - 1);
        if (data && i < data->trailTextures.size()) SetTrailTexture(copy, data->trailTextures[i]);
        // A ribbon is drawn only along a path its object has moved, so the copy glides two units
        // back in 0.15 s to lay one out for the shop.
        engine::DoMove(copy->transform(), source->position() - engine::Vec3(0, 0, 2), 0.15f)
            .SetEase(engine::Ease::Linear);
    }
}

void PlayerController::SetPickupParticle() {
    SpinBody();
    auto* p = pickUpParticle.Get();
    DD_ASSERT(p, "the player is built with its pick-up particle");
    p->Play();
}

void PlayerController::SpinBody() {
    if (engine::Transform* b = body()) {
        // Pick-ups come in quick runs: a new spin starts from straight ahead, or overlapping spins
        // would leave the number turned sideways.
        spinTween_.Kill();
        b->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        spinTween_ =
            engine::DoLocalRotate(b, {0, -360, 0}, 0.4f, engine::RotateMode::FastBeyond360).SetRelative();
    }
}

void PlayerController::Bounce() {
    // The speed is thrown into reverse at five times its size, then eased back in 0.23 s: 300
    // becomes -1500 and returns to RecoverySpeed. Aiming at that fixed speed, not at the one
    // before the hit, keeps repeated hits from slowing the run for good.
    SetSpeed(speed() * -5.0f);
    engine::Ref<PlayerController> self(this);
    engine::Tweens::To([self] { return self ? self->speed() : 0.0f; },
                       [self](float v) {
                           if (self) self->SetSpeed(v);
                       },
                       RecoverySpeed(), 0.23f)
        .SetTarget(this);
    PlaySound(Core::Sounds::Crash);
}

void PlayerController::CollectStackedNumbers() {
    // The merging itself is supplied through the link, which receives this controller; with none
    // installed the call does nothing.
    if (RunLinks::mergeStack) RunLinks::mergeStack(*this);
}

}  // namespace Halvex::Scripts::Main
