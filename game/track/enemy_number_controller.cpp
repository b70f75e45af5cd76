/*
 * Runs a number on the track from level start until the player takes it, its run ends or it is
 * destroyed at the finish line. Contacts arrive through the two TrackKind records at the end:
 * bullets wear the shield down and then raise the value, while the player either takes the number
 * or is bounced by the shield. They share isPassable, which is false while the shield stands and
 * decides both whether the player can take the number and whether bullets change it. Start must
 * come first, since it sets that flag, the base scale and the hits per piece.
 */
#include "game/track/enemy_number_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "engine/platform/application.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/game_states.h"
#include "game/core/tags.h"
#include "game/player/character_data.h"
#include "game/player/digit_row.h"
#include "game/player/feedback_player.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/pipe_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

// Falls back to the object's own transform, so callers can move or scale the result without a null
// check.
engine::Transform* EnemyNumberController::Parent() const {
    engine::Transform* p = transform()->parent();
    return p ? p : transform();
}

void EnemyNumberController::CrossFadeAll(std::string_view state) {
    std::vector<engine::Animator*> list;
    gameObject()->GetComponentsInChildren(list, true);
    for (auto* a : list) a->CrossFade(state, 0.1f);
}

void EnemyNumberController::Start() {
    // The row reads from behind the player whichever way the enemy stands: the view holding it
    // faces the track's forward.
    engine::Transform* row = digitsTransform.Get();
    DD_ASSERT(row, "an enemy number is built with its digit row");
    if (engine::Transform* view = row->parent(); view && view != transform())
        view->SetRotation(engine::Quat(1, 0, 0, 0));
    // Copied now because Update clears canMove as soon as the run begins.
    Data.isMoving = Data.canMove;
    // Taken before the first punch tween, so ShakeIt has an undistorted scale to return to.
    _initializedScale = transform()->localScale();
    if (Data.isArmored) {
        isPassable = false;
        auto* s = shield.Get();
        DD_ASSERT(s, "an armored enemy is built with its shield");
        s->SetActive(true);
        // Each piece fades on a material of its own at the first hit: made with the level, not
        // in the frame of that hit.
        for (auto& pieceRef : shieldPieces) {
            engine::GameObject* piece = pieceRef.Get();
            if (auto* r = piece ? piece->GetComponent<engine::MeshRenderer>() : nullptr) r->material();
        }
        // With no pieces the division gives infinity: such an enemy is never shot free.
        hitPoint =
            static_cast<float>(Data.hitRequiredToBreakShield) / static_cast<float>(shieldPieces.size());
    } else {
        isPassable = true;
    }
    shakeRate = Core::GameData::ShakeRateForPlatform();
    // meshTimer begins at 1, above the limit in SetMeshNumber, so this first draw is not dropped.
    SetMeshNumber();
    if (Data.isSmallNumber) Parent()->SetLocalScale(engine::Vec3(0.75f));
}

void EnemyNumberController::Update() {
    // canMove acts as a one-shot trigger: it is cleared on the first playing frame, so the run
    // tween is not started again on the next one.
    if (Data.canMove && CORE::Data && Core::IsPlaying(CORE::Data->gameState)) {
        Data.canMove = false;
        CrossFadeAll("run2");
        const engine::Vec3 goal = transform()->position() + transform()->forward() * 60.0f;
        engine::Ref<EnemyNumberController> self(this);
        // 60 units in 40 seconds averages 1.5 units per second. The callback holds a Ref because
        // the enemy can be gone long before the run ends.
        engine::DoMove(Parent(), goal, 40.0f).OnComplete([self] {
            EnemyNumberController* e = self.Get();
            if (!e) return;
            e->gameObject()->SetActive(false);
            auto* s = e->shield.Get();
            DD_ASSERT(s, "an armored enemy is built with its shield");
            s->SetActive(false);
        });
    }
    const float dt = engine::Time::deltaTime();
    shakingTimer += dt;
    meshTimer += dt;
}

void EnemyNumberController::IncreaseMyValue(int32_t value) {
    Data.myValue = Rules::SaturatingAdd(Data.myValue, value);
    // A finish-line number counts up from below zero: at -30, three hits of 10 give -20, -10 and
    // 0, and the third destroys it.
    if (Data.isFinishlineNumber && Data.myValue >= 0) engine::Destroy(gameObject());
    ShakeIt(transform(), 0.1f);
    SetMeshNumber();
}

// A request that comes sooner than shakeRate seconds after the last accepted one is dropped, so
// rapid fire does not restart the punch on every bullet. Update advances the timer.
void EnemyNumberController::ShakeIt(engine::Transform* shakeObject, float shakePower) {
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    punchTween.Kill();
    // A punch killed halfway leaves an in-between scale; without this reset the next punch would
    // start from it and the number would drift in size.
    transform()->SetLocalScale(_initializedScale);
    if (shakeObject) punchTween = engine::DoPunchScale(shakeObject, engine::Vec3(shakePower), 0.2f, 10, 1);
}

void EnemyNumberController::BreakTheShield() {
    // Once the last piece has gone, further hits stop here and no longer touch the shield.
    if (shieldPieces.empty()) return;
    hitCount += 1;
    // The fade to full alpha covers all the pieces and runs on the first hit only.
    if (!cracksEnabled) {
        for (auto& pieceRef : shieldPieces) {
            engine::GameObject* piece = pieceRef.Get();
            DD_ASSERT(piece, "an enemy's shield pieces are its own children");
            auto* r = piece->GetComponent<engine::MeshRenderer>();
            DD_ASSERT(r && r->material(), "a shield piece has a renderer with its own material");
            engine::Material* m = r->material().get();
            engine::DoFade([m] { return m->color; }, [m](glm::vec4 c) { m->color = c; }, 1.0f, 0.25f)
                .SetTarget(r);
        }
        cracksEnabled = true;
    }
    // hitPoint is the number of hits one piece is worth. With 40 hits for 20 pieces it is 2, so
    // every second hit removes one; with 10 hits for 20 pieces it is 0.5, and the loop removes two
    // per hit. The empty check also ends the loop when hitPoint is 0.
    if (hitCount >= hitPoint) {
        while (!shieldPieces.empty() && hitCount >= hitPoint) {
            // The piece nearest the approaching player goes first.
            auto nearest =
                std::min_element(shieldPieces.begin(), shieldPieces.end(), [](const auto& a, const auto& b) {
                    // A piece whose reference is gone sorts last, so the live ones are chosen
                    // before it.
                    const float za = a ? a->transform()->position().z : 1e30f;
                    const float zb = b ? b->transform()->position().z : 1e30f;
                    return za < zb;
                });
            if (engine::GameObject* piece = nearest->Get()) engine::DoScale(piece->transform(), 0.0f, 0.25f);
            // The piece leaves the list at once, though its object still shrinks for 0.25 seconds,
            // so the next pass picks another one.
            shieldPieces.erase(nearest);
            // Subtracting keeps the remainder. At 1.5 hits per piece, the second hit removes one
            // and leaves 0.5, and the third reaches 1.5 and removes the next.
            hitCount -= hitPoint;
        }
    }
    // The shield falls before all its pieces are shot: at 20 pieces of 2 hits each, the tenth hit
    // leaves 15 and drops it. A shield built with 15 pieces or fewer falls on the first hit.
    if (shieldPieces.size() <= 15) {
        engine::GameObject* s = shield.Get();
        DD_ASSERT(s, "an armored enemy is built with its shield");
        engine::Ref<engine::GameObject> ref(s);
        engine::DoLocalMoveY(s->transform(), -2.0f, 0.5f).OnComplete([ref] {
            if (auto* o = ref.Get()) o->SetActive(false);
        });
        // Hits after the fall still reach this block while pieces remain; the flag limits the
        // effect to one play.
        if (!isPassable) {
            auto* fx = shieldEfects.Get();
            DD_ASSERT(fx, "an armored enemy is built with its shield effect");
            fx->PlayFeedbacks();
        }
        isPassable = true;
    }
    engine::GameObject* s = shield.Get();
    DD_ASSERT(s, "an armored enemy is built with its shield");
    ShakeIt(s->transform(), 0.1f);
}

void EnemyNumberController::Collect() {
    // Switched off first, so the number makes no second contact while it shrinks away.
    physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
    engine::Transform* t = transform();
    engine::DoLocalMove(t, {0, 0.25f, -0.2f}, 0.2f).OnComplete([t] { engine::DoLocalMoveY(t, 0.45f, 0.2f); });
    engine::Ref<EnemyNumberController> self(this);
    // Shrinks alongside the first lift, and both last 0.2 seconds. The object is deactivated, not
    // destroyed.
    engine::DoScale(t, 0.0f, 0.2f).OnComplete([self] {
        EnemyNumberController* e = self.Get();
        if (!e) return;
        e->gameObject()->SetActive(false);
        auto* s = e->shield.Get();
        DD_ASSERT(s, "an enemy number is built with its shield");
        s->SetActive(false);
    });
}

void EnemyNumberController::TurnNegativesToPositive() {
    if (Data.myValue >= 0) return;
    // Negating INT32_MIN would overflow, so it becomes INT32_MAX; any other value just flips, -12
    // to 12.
    Data.myValue = Data.myValue == INT32_MIN ? INT32_MAX : -Data.myValue;
    SetMeshNumber();
    // The jump's target is the current position, which makes it a hop on the spot.
    engine::DoLocalJump(transform(), transform()->localPosition(), 1.0f, 1, 0.5f);
}

void EnemyNumberController::Draw(const CharacterData* set, int currencyIndex) {
    std::array<char, 16> buffer;
    const std::string_view text = ValueText(Data.myValue, buffer);
    // The spacing depends on the size of the value in thousands, so 500 and -500 both pass 0.5.
    // Converting to float before taking the absolute value keeps INT32_MIN from overflowing.
    const float step = DigitRowStep(-0.45f, -0.35f, std::abs(static_cast<float>(Data.myValue)) / 1000.0f);
    DigitRowSlots row{digitsTransform.Get(), DigitTransforms, Digits, DigitRenderers};
    DrawDigitRow(row, text, Data.myValue < 0, step, DigitRowStyle::Enemy(), set, currencyIndex);
}

void EnemyNumberController::SetMeshNumber() {
    // Redraws asked for within 0.015 seconds of the last one are dropped, not queued; the value
    // itself is already stored in Data.
    if (meshTimer < 0.015f) return;
    meshTimer = 0;
    Draw(CORE::Data ? CORE::Data->EnemyData.get() : nullptr, MoneyStyleLink::SelectedMoney());
}

// Finds the game data in the edited scene instead of through CORE, and calls Draw directly, so the
// redraw limit does not apply.
void EnemyNumberController::PreviewMeshNumber() {
    if (engine::Application::isPlaying()) return;
    engine::Scene* scene = gameObject()->scene();
    auto* data = scene ? scene->FindObjectOfType<Core::GameData>(true) : nullptr;
    Draw(data ? data->EnemyData.get() : nullptr, MoneyStyleLink::SelectedMoney());
}

void EnemyNumberController::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* o = physics::ObjectOf(other);
    if (o && o->CompareTag(Core::Tags::Pipe)) EnterPipe(*this, o);
}

void EnemyNumberController::PipeMovement(std::vector<engine::Vec3> path, engine::GameObject* pipe) {
    (void)pipe;
    // The path is this method's own copy, so lowering it by half a unit leaves the caller's points
    // as they were.
    for (auto& p : path) p.y -= 0.5f;
    // Until the ride ends, EnemyShot ignores bullets that hit this enemy.
    isInsidePipe = true;
    // The slots' x positions are recorded before the tweens below pull them all to -0.65;
    // RevertDigitsToNormal needs them to spread the row again.
    std::vector<float> previousPosX;
    previousPosX.reserve(DigitTransforms.size());
    for (auto& slotRef : DigitTransforms) {
        engine::Transform* slot = slotRef.Get();
        DD_ASSERT(slot, "an enemy's digit slots are its own children");
        previousPosX.push_back(slot->localPosition().x);
        engine::Ref<EnemyNumberController> self(this);
        engine::DoLocalMoveX(slot, -0.65f, 0.1f).SetDelay(0.25f);
        engine::Tweens::DelayedCall(0.25f, [self, slot] {
            if (EnemyNumberController* e = self.Get()) e->RotateDigits(slot);
        }).SetTarget(slot);
    }
    engine::Ref<EnemyNumberController> self(this);
    // Speed-based, so 8 is units per second and a longer pipe takes longer to ride.
    engine::DoPath(transform(), std::move(path), 8.0f, 10).SetSpeedBased().OnComplete([self, previousPosX] {
        EnemyNumberController* e = self.Get();
        if (!e) return;
        e->isInsidePipe = false;
        e->CrossFadeAll("idle3_dance1");
        engine::Transform* t = e->transform();
        engine::DoMoveY(t, 0.0f, 2.5f);
        // After the exit the enemy dances while it glides 20 units on and settles to height 0, and
        // sprints only when that glide is done.
        engine::DoMoveZ(t, t->position().z + 20.0f, 2.5f).OnComplete([self] {
            if (EnemyNumberController* en = self.Get()) en->CrossFadeAll("sprint");
        });
        e->RevertDigitsToNormal(previousPosX);
    });
}

// Tumbles one digit to a random angle of up to 90 degrees on each axis; RevertDigitsToNormal turns
// it back to zero.
void EnemyNumberController::RotateDigits(engine::Transform* digit) {
    DD_ASSERT(digit, "a digit slot to turn is given");
    const engine::Vec3 angles(engine::Random::Range(0.0f, 90.0f), engine::Random::Range(0.0f, 90.0f),
                              engine::Random::Range(0.0f, 90.0f));
    engine::DoLocalRotate(digit, angles, 0.25f);
}

void EnemyNumberController::RevertDigitsToNormal(const std::vector<float>& previousPosX) {
    for (size_t i = 0; i < DigitTransforms.size(); ++i) {
        engine::Transform* slot = DigitTransforms[i].Get();
        DD_ASSERT(slot, "an enemy's digit slots are its own children");
        // A slot with no recorded position, such as one added during the ride, keeps its present
        // x.
        const float x = i < previousPosX.size() ? previousPosX[i] : slot->localPosition().x;
        engine::DoLocalMove(slot, {x, 0.5f, 0}, 0.25f);
        engine::DoLocalRotate(slot, {0, 0, 0}, 0.25f);
    }
}

// The keys must match those in LoadParameters, or a saved level loses the setting when it is read
// back.
std::string EnemyNumberController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("myValue", Data.myValue)
        .Write("canMove", Data.canMove)
        .Write("isMoving", Data.isMoving)
        .Write("isLastInLevel", Data.isLastInLevel)
        .Write("isFinishlineNumber", Data.isFinishlineNumber)
        .Write("isArmored", Data.isArmored)
        .Write("isSmallNumber", Data.isSmallNumber)
        .Write("hitRequiredToBreakShield", Data.hitRequiredToBreakShield)
        .ToJson();
}

bool EnemyNumberController::LoadParameters(std::string_view json) {
    // Fields are read into a copy and stored only if the whole read succeeds, so bad text leaves
    // the enemy as it was.
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("myValue", d.myValue)
        .Read("canMove", d.canMove)
        .Read("isMoving", d.isMoving)
        .Read("isLastInLevel", d.isLastInLevel)
        .Read("isFinishlineNumber", d.isFinishlineNumber)
        .Read("isArmored", d.isArmored)
        .Read("isSmallNumber", d.isSmallNumber)
        .Read("hitRequiredToBreakShield", d.hitRequiredToBreakShield);
    if (!r.ok()) return false;
    Data = d;
    if (!engine::Application::isPlaying()) PreviewMeshNumber();
    return true;
}

// ---- Contacts ----

namespace {

// A passable enemy is taken in, even when its value takes the player below zero (the redraw then
// starts the level end); an armoured one is not passable, its shield answers.
void EnemyTouched(PlayerController& player, const TrackContact& c) {
    auto* enemy = OnOrAbove<EnemyNumberController>(c.object);
    DD_ASSERT(enemy, "an enemy number's volume sits on or under its controller");
    if (!enemy->isPassable) return;
    const int32_t v = enemy->myValue();
    Rules::RunState run = player.RunNumbers();
    // The rule works on a local run state, which TakeNumber then receives along with the callback
    // that collects the enemy.
    Rules::TouchEnemy(run, v);
    PlayerController::TakeStyle style;
    // Zero counts as a gain.
    style.gain = v >= 0;
    player.TakeNumber(enemy->transform(), run, style, [enemy] { enemy->Collect(); });
}

// A bullet raises the enemy (breaking its shield first), unless the enemy rides through a pipe.
void EnemyShot(ProjectileController& bullet, const TrackContact& c) {
    const int32_t damage = bullet.myDamage;
    bullet.Return();
    if (auto* enemy = OnOrAbove<EnemyNumberController>(c.object)) {
        if (!enemy->isInsidePipe) {
            // The shield goes first, so the hit that brings it down also raises the value, because
            // isPassable has just become true.
            if (enemy->isArmored()) enemy->BreakTheShield();
            if (enemy->isPassable) enemy->IncreaseMyValue(damage);
        }
    }
    // An offer's preview shows its hits; only play vibrates the phone.
    if (bullet._isOfferBullet) return;
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
}

// The shield throws the player back, at most five times; the enemy is the first child of the
// shield's parent.
void ShieldTouched(PlayerController& player, const TrackContact& c) {
    engine::Transform* parent = c.object->transform()->parent();
    engine::Transform* first = parent ? parent->GetChild(0) : nullptr;
    auto* enemy = first ? first->gameObject()->GetComponent<EnemyNumberController>() : nullptr;
    // Counts 0 to 4 pass, which gives the five bounces; after that the shield no longer reacts to
    // the player.
    if (enemy && enemy->bumpCount <= 4) {
        player.Bounce();
        enemy->bumpCount += 1;
    }
}

}  // namespace

TrackKind EnemyNumberKind() {
    return {.tag = Core::Tags::EnemyNumber, .playerTouched = EnemyTouched, .bulletHit = EnemyShot};
}

TrackKind ShieldKind() {
    return {.tag = Core::Tags::Shield, .playerTouched = ShieldTouched};
}

}  // namespace Halvex::Scripts::Main
