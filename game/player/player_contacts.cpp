// The player's side of its contacts: the trigger handlers look the other body's kind up
// (track_kind.h) and the track object's file answers; the reactions it asks of the player (taking a
// number in, being thrown back, the finish area, the money pick-up, the bonus level's money shower,
// the fight level's finish) are here.
#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/pool/pool.h"
#include "engine/random/random.h"
#include "engine/render/particles.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/selectable.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/level_manager.h"
#include "game/core/links.h"
#include "game/core/screens.h"
#include "game/core/sfx_manager.h"
#include "game/player/feedback_player.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "game/player/run_layers.h"
#include "game/player/run_links.h"
#include "game/player/track_kind.h"
#include "game/rules/run_rules.h"

namespace Halvex::Scripts::Main {

using Core::CORE;
using Core::GameData;

namespace {

void Vibrate(engine::HapticPreset preset) {
    if (auto* h = CORE::Haptics.Get()) h->Vibrate(preset);
}

// The feedback component is optional on the particle's object; without it only the particles play.
void PlayBump(engine::ParticleSystem* bump) {
    DD_ASSERT(bump, "the player has its bump particle");
    bump->Play();
    if (auto* f = bump->gameObject()->GetComponent<FeedbackPlayer>()) f->PlayFeedbacks();
}

// A template instance that lives `seconds` (the collect sparkle), or for good (0: the bonus
// burst). A timed one comes from the pool, since pick-ups make one every few frames, and its
// particles start again from the top each time it is handed out.
engine::GameObject* SpawnEffect(const std::string& name, const engine::Vec3& at, float seconds) {
    // An unknown template gives null and no effect, so callers that use the result must test it.
    if (!engine::Resources::HasTemplate(name)) return nullptr;
    if (seconds <= 0) return engine::Resources::Instantiate(name, at, engine::Quat(1, 0, 0, 0));
    engine::GameObject* o = engine::Pool::Spawn(name, at, engine::Quat(1, 0, 0, 0));
    if (!o) return nullptr;
    if (auto* particles = o->GetComponent<engine::ParticleSystem>()) {
        particles->Clear();
        particles->Play();
    }
    // The return to the pool is already scheduled here, so a caller may use the object only for
    // `seconds`.
    engine::Pool::Despawn(o, seconds);
    return o;
}

}  // namespace

void PlayerController::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* o = physics::ObjectOf(other);
    DD_ASSERT(o, "a trigger reports the collider it met");
    const TrackKind* kind = TrackKinds::Find(o->tag());
    // An object whose tag has no entry, or whose entry has no handler for touching, is ignored.
    if (kind && kind->playerTouched) kind->playerTouched(*this, {o, other});
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
    engine::GameObject* o = physics::ObjectOf(other);
    DD_ASSERT(o, "a trigger reports the collider it met");
    const TrackKind* kind = TrackKinds::Find(o->tag());
    if (kind && kind->playerLeft) kind->playerLeft(*this, {o, other});
}

// Applies a result that was worked out beforehand: `after` holds the run's new numbers, and this
// method stores them, plays the effects, attaches the number to the body and redraws the digits.
// `style` says which of the effects this kind of number gets.
void PlayerController::TakeNumber(engine::Transform* number, const Rules::RunState& after,
                                  const TakeStyle& style, const std::function<void()>& collect) {
    DD_ASSERT(number, "a number taken in has a transform");
    const bool gain = style.gain;
    SetRunNumbers(after);
    if (gain) {
        // A rolling or jumping body is not spun unless the style asks for it.
        if (style.spinWhileRollingOrJumping || (!isRuloActive && !isJumpState)) SpinBody();
        auto* p = pickUpParticle.Get();
        DD_ASSERT(p, "the player is built with its pick-up particle");
        p->Play();
    } else if (myValue > 0) {
        PlayBump(bumpParticle.Get());
    }
    if (engine::Transform* b = body()) number->SetParent(b, true);
    // Runs after the number has been attached to the body and before the digits are redrawn, so
    // `collect` can rely on the new parent. An empty function is allowed.
    if (collect) collect();
    SetMeshNumber();
    if (style.pop) PlayPop();
    ShakeIt(body(), 0.3f);
    if (style.resetRollScale && isRuloActive) {
        engine::Transform* r = ruloParent.Get();
        DD_ASSERT(r, "the player is built with its rolling form");
        r->SetLocalScale(engine::Vec3(1));
    }
}

void PlayerController::ThrowBack() {
    // Reverses the run at five times its pace: a speed of 4 becomes -20. A player standing still
    // stays where it is.
    SetSpeed(speed() * -5.0f);
}

void PlayerController::PassLastBlock() {
    isPassedLastBlock = true;
    engine::Transform* n = numbersTransform.Get();
    DD_ASSERT(n, "the player is built with its number holder");
    // Brings the number holder back to the middle over half a second, which also takes out a
    // sideways shift left by BumpAside.
    engine::DoLocalMoveX(n, 0.0f, 0.5f);
    SetTouchInput(false);
}

void PlayerController::TurnBackAndWin() {
    SetSpeed(-speed());
    engine::Ref<PlayerController> self(this);
    // The game is finished from the completion of the slowdown, half a second later, so the player
    // is seen to come to rest first. The Ref guards against a player destroyed in the meantime.
    SlowToStop(0.5f).OnComplete([self] {
        if (!self) return;
        self->PlayAllAnimators("idle");
        if (auto* lm = CORE::LevelManager.Get()) lm->FinishGame();
    });
}

void PlayerController::StopCharAfter(float seconds) {
    engine::Ref<PlayerController> self(this);
    Invoke(
        [self] {
            if (self) self->StopChar();
        },
        seconds);
}

void PlayerController::BumpAside(float blockX) {
    // The bump: thrown back as from any obstacle, and pushed aside, away from the block.
    engine::Transform* n = numbersTransform.Get();
    DD_ASSERT(n, "the player is built with its number holder");
    // A block at exactly x 0 counts as being on the left and pushes right. The shift is added to
    // the present x: a holder at 0.2 bumped by a block on the right goes to -0.55.
    const float by = blockX > 0 ? -0.75f : 0.75f;
    engine::DoLocalMoveX(n, n->localPosition().x + by, 0.23f);
    Bounce();
}

void PlayerController::StopFiringForTheEnd() {
    GameData* data = CORE::Data.Get();
    const bool humanGun = data && data->isHumanGunLevelEndActive;
    // Firing goes on when the human gun level end is active, and the finish camera is then not
    // switched on here. The camera is also left alone when no fire loop was ever started.
    if (_fireCor && !humanGun) {
        StopRoutine(_fireCor);
        auto* cam = finishCamera.Get();
        DD_ASSERT(cam, "the player is built with its finish camera");
        cam->SetActive(true);
    }
}

void PlayerController::EnterFinishArea() {
    StopFiringForTheEnd();
    // The best value is judged on entry, on the number the player brings into the finish area.
    CheckBestValue();
    isInFinish = true;
    SetSpeed(static_cast<float>(GameData::Level_End_Speed()));
}

void PlayerController::CheckBestValue() {
    engine::Store& store = engine::Store::Current();
    // Equalling the best is not a record, and with nothing stored the value must be above 0. While
    // the gift is switched off a higher value is not stored either.
    if (myValue <= store.GetInt(Core::Keys::BestPR, 0) || !GameData::Best_Value_MoneyGift()) return;
    // Stored before the badge animation, so the record stands even if the level ends while the
    // badge is showing.
    store.SetInt(Core::Keys::BestPR, myValue);
    engine::GameObject* badge = bestValuePrefab.Get();
    DD_ASSERT(badge, "the player has its best-value badge");
    engine::Transform* t = badge->transform();
    // A tween left over from an earlier showing would fight the new one over the badge's scale.
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vec3(0));
    badge->SetActive(true);
    engine::Ref<PlayerController> self(this);
    // The badge grows for 0.15 seconds, stays for 1.2 and shrinks for 0.15; the coin then flies
    // for 0.5. The money therefore arrives about two seconds after the record.
    engine::DoScale(t, 0.1f, 0.15f).SetEase(engine::Ease::InBounce).OnComplete([self, t] {
        engine::DoScale(t, 0.0f, 0.15f).SetEase(engine::Ease::OutBounce).SetDelay(1.2f).OnComplete([self, t] {
            PlayerController* p = self.Get();
            if (!p) return;
            engine::GameObject* coin = nullptr;
            if (engine::Resources::HasTemplate(p->moneyBonusPrefab)) {
                coin = engine::Resources::Instantiate(p->moneyBonusPrefab, t->position(),
                                                      engine::EulerToQuat({-50, 0, 0}));
            }
            // Shared by the two ways out below. It captures nothing from the player, so it still
            // works if the player is gone when the coin lands.
            auto pay = [] {
                if (GameData* d = CORE::Data.Get()) {
                    d->SetMoney(Rules::SaturatingAdd(d->Money(), GameData::Best_Value_MoneyAmount()));
                    d->SaveMoney();
                }
            };
            // Without a coin there is no flight to wait for, so the money is paid at once.
            if (!coin) {
                pay();
                return;
            }
            // With no UI the coin's target is the badge's own position; the tween still runs and
            // its completion still pays.
            const engine::Vec3 to = CORE::UI ? CORE::UI->GetMoneyPos() : t->position();
            engine::Ref<engine::GameObject> coinRef(coin);
            engine::DoMove(coin->transform(), to, 0.5f).OnComplete([coinRef, pay] {
                if (auto* c = coinRef.Get()) c->SetActive(false);
                pay();
            });
        });
    });
}

void PlayerController::MoneyPickUp(engine::GameObject* money) {
    // The stored gate index counts from 0, so one is added to keep the first gate from multiplying
    // the money by zero.
    const int g = engine::Store::Current().GetInt(Core::Keys::LastGateValueIndex, 0) + 1;
    const std::vector<int32_t>& list =
        GameData::Finish_Chest_System() ? GameData::MoneyValueWhileChest() : GameData::MoneyValue();
    // Leaves before the object is hidden, so an ignored pick-up stays on the track.
    if (list.size() < 2) {
        engine::Log::ErrorOnce("player.money_list",
                               "money pick-up: the money range list has {} entries, needs 2; "
                               "pick-ups are ignored",
                               list.size());
        return;
    }
    const int b = engine::Random::Range(list[0], list[1]);
    const int upgrade = engine::Store::Current().GetInt(Core::Keys::UpgradeLevel(1), 1);
    // A random base times the gate number, plus a bonus that grows with the upgrade. With a base
    // of 15, g 3, upgrade 4 and a second draw of 2, the gain is 45 + 8 = 53. The products are made
    // in 64 bits and clamped before the cast, since 32 bits could overflow.
    const int64_t gain =
        static_cast<int64_t>(b) * g + static_cast<int64_t>(upgrade) * engine::Random::Range(1, 3);
    // The gain is collected in gainMoneyContainer; the stored money is not touched here.
    gainMoneyContainer = Rules::SaturatingAdd(
        gainMoneyContainer, static_cast<int32_t>(std::clamp<int64_t>(gain, INT32_MIN, INT32_MAX)));
    money->SetActive(false);
    const engine::Vec3 at = (body() ? body()->position() : transform()->position()) + transform()->forward();
    SpawnEffect(moneyCollectPrefab, at, 2.0f);
    Vibrate(engine::HapticPreset::RigidImpact);
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::Coin);
}

void PlayerController::WallContact(engine::GameObject* wall) {
    const bool right = wall->name() == "Right";
    if (engine::Transform* parent = wall->transform()->parent()) {
        // The two walls are taken to be children 0 and 1 of one parent. The one not touched is
        // switched off, so the player cannot set off both.
        const bool isFirst = parent->GetChild(0) == wall->transform();
        if (engine::Transform* otherWall = parent->GetChild(isFirst ? 1 : 0))
            otherWall->gameObject()->SetActive(false);
    }
    SetTouchInput(false);
    // The body slides to the side of the wall it touched. Touch input is turned off first, so
    // steering does not work against the slide.
    if (engine::Transform* b = body()) engine::DoLocalMoveX(b, right ? 0.75f : -0.75f, 0.3f);
}

bool PlayerController::CollideFinishGate(float gateval) {
    // A value that may pass leaves the speed untouched. Otherwise the player is thrown back as in
    // ThrowBack, the level-end feedback plays and the caller is told to stop.
    if (Rules::CanPass(myValue, gateval)) return true;
    SetSpeed(speed() * -5.0f);
    LevelEndFeedback();
    return false;
}

std::optional<int> PlayerController::LevelEndScore() const {
    const std::optional<int> block = RunLinks::LevelEndBlock(lastMultiplier.Get());
    if (!block) return std::nullopt;
    // Blocks count from 0 and scores from 1, so block 0 scores 1. An empty result means no block
    // was reached, which a score of 0 would not make as plain.
    return *block + 1;
}

void PlayerController::HighScoreStep() {
    engine::GameObject* m = lastMultiplier.Get();
    const std::optional<int> block = RunLinks::LevelEndBlock(m);
    if (!block) return;
    engine::Store& store = engine::Store::Current();
    // Only a block further than the stored one counts. As the default is 0, reaching block 0 never
    // opens the table.
    if (store.GetInt(Core::Keys::HighScoreTableBlock, 0) < *block) {
        store.SetInt(Core::Keys::HighScoreTableBlock, *block);
        // The new block is stored first, so the table already finds it; with no callback set,
        // storing is all that happens.
        if (RunLinks::showHighScoreTable) RunLinks::showHighScoreTable(m);
    }
}

void PlayerController::HideBonusLevelButton() {
    if (auto* ui = CORE::UI.Get()) {
        if (auto* button = ui->bonusLevelButton.Get()) button->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------
// The bonus level's money shower and the fight level's finish

void PlayerController::RiseAndLand(engine::Transform* who, float landY, std::function<void()> onLanded) {
    // Both tweens are started now and kept apart by their delays: up from 0.7 to 1.0 seconds, a
    // pause, then down from 1.2 to 1.3. If they overlapped, both would write y at once. `onLanded`
    // runs about 1.3 seconds after the call.
    engine::DoMoveY(who, _restY + 3.5f, 0.3f).SetDelay(0.7f);
    engine::DoMoveY(who, landY, 0.1f).SetDelay(1.2f).OnComplete(std::move(onLanded));
}

void PlayerController::BonusLevelConvertMoney() {
    // Worked out before the jump, so later changes to myValue do not alter the sum. At 25 percent,
    // a value of 130 gives 32.5, which the rounding below turns into 32.
    const float given =
        static_cast<float>(GameData::BonusLevel_Given_Percent()) / 100.0f * static_cast<float>(myValue);
    engine::Ref<PlayerController> self(this);
    RiseAndLand(transform(), _restY + 0.5f, [self, given] {
        PlayerController* p = self.Get();
        if (!p) return;
        Vibrate(engine::HapticPreset::HeavyImpact);
        SpawnEffect(p->bonusConvertMoneyPrefab, p->transform()->position(), 0);
        // Only the body is hidden. This component's own object has to stay active, because the
        // coin routine is started on it.
        if (engine::Transform* b = p->body()) b->gameObject()->SetActive(false);
        // Halves go to the even neighbour, as the game's rounding does.
        p->StartRoutine(p->CoinRoutine(static_cast<int>(std::nearbyint(given))));
    });
}

// Throws up to fifty coins into the air, lets them fall for a second, then flies them one after
// another to the money display. Each coin pays its share on arrival, and the total is saved once
// at the end. The coins are held as Refs because they can be destroyed during the waits.
engine::Routine PlayerController::CoinRoutine(int target) {
    std::vector<engine::Ref<engine::GameObject>> coins;
    coins.reserve(50);
    for (int i = 0; i < 50; ++i) {
        if (engine::Resources::HasTemplate(moneyPrefab)) {
            engine::GameObject* coin = engine::Resources::Instantiate(moneyPrefab, transform()->position(),
                                                                      engine::Quat(1, 0, 0, 0));
            if (coin) {
                coin->SetLayer(RunLayers::Coin);
                auto* rb = coin->GetComponent<engine::Rigidbody>();
                if (!rb) rb = coin->AddComponent<engine::Rigidbody>();
                // The upward part is 7 x 35 = 245. The random part reaches at most 5 x 35 = 175 in
                // any direction, so every coin still starts upward.
                const engine::Vec3 push =
                    (engine::Random::insideUnitSphere() * engine::Random::Range(-5.0f, 5.0f) +
                     transform()->up() * 7.0f) *
                    35.0f;
                rb->AddForce(push);
                coins.emplace_back(coin);
            }
        }
        co_await engine::WaitForSeconds{0.001f};
    }
    co_await engine::WaitForSeconds{1.0f};
    const int unit = target / 50;
    for (auto& ref : coins) {
        engine::GameObject* coin = ref.Get();
        // A coin that is gone or has dropped to -0.3 or lower gets no flight, but its turn still
        // brings a vibration and the short wait.
        if (coin && coin->transform()->position().y > -0.3f) {
            // Made kinematic so that gravity and collisions do not pull against the tween.
            if (auto* rb = coin->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
            const engine::Vec3 to = CORE::UI ? CORE::UI->GetMoneyPos() : coin->transform()->position();
            engine::DoMove(coin->transform(), to, 0.5f).OnComplete([ref, unit] {
                // The share is added when the coin arrives, so the total climbs coin by coin.
                if (GameData* d = CORE::Data.Get()) d->SetMoney(Rules::SaturatingAdd(d->Money(), unit));
                if (auto* c = ref.Get()) c->SetActive(false);
            });
        }
        Vibrate(engine::HapticPreset::RigidImpact);
        co_await engine::WaitForSeconds{0.05f};
    }
    // Longer than the 0.5 second flight, so the last coin has paid before the money is saved.
    co_await engine::WaitForSeconds{0.6f};
    if (GameData* d = CORE::Data.Get()) d->SaveMoney();
    co_await engine::WaitForSeconds{1.0f};
    if (auto* ui = CORE::UI.Get()) {
        if (engine::GameObject* panel = ui->fightEndPanel.Get()) {
            panel->SetActive(true);
            if (engine::Transform* c = panel->transform()->GetChild(1)) c->gameObject()->SetActive(true);
        }
    }
}

void PlayerController::FightFinish(engine::GameObject* trigger) {
    (void)trigger;
    // The stopping part runs for both fighters. The fake player then leaves, so the real one alone
    // compares the values and starts the ending.
    _passedLevelEnd = true;
    StopChar();
    if (_fakeCor) StopRoutine(_fakeCor);
    if (isFakePlayer) return;
    std::vector<PlayerController*> players;
    engine::Scene::active()->FindObjectsOfType(players);
    PlayerController* opponent = nullptr;
    for (auto* p : players) {
        if (p->isFakePlayer) opponent = p;
    }
    if (!opponent) return;
    engine::Ref<PlayerController> self(this);
    engine::Ref<PlayerController> other(opponent);
    const engine::Vec3 podium{-1.25f, 1.5f, 72.5f};
    // A tie goes to the opponent: 10 against 10 takes the losing branch, and only a higher value
    // wins.
    if (opponent->myValue < myValue) {
        // The player waits one second, moves to the podium for two, and then starts the money
        // shower from there.
        Invoke(
            [self, podium] {
                if (PlayerController* p = self.Get()) {
                    engine::DoLocalMove(p->transform(), podium, 2.0f).OnComplete([self] {
                        if (PlayerController* q = self.Get()) q->BonusLevelConvertMoney();
                    });
                }
            },
            1.0f);
        std::vector<Core::IFakePlayerNameHandler*> tags;
        engine::Scene::active()->FindObjectsOfType(tags, true);
        // The badge over the opponent goes; the fight offer's badge on the screens is another one.
        engine::Component* offerBadge = CORE::UI ? CORE::UI->fightUIEnc.Get() : nullptr;
        for (auto* tag : tags) {
            // The name handler interface is not itself a component, so the cast is needed both to
            // compare it with the offer badge and to reach its object.
            auto* c = dynamic_cast<engine::Component*>(tag);
            if (c && c != offerBadge) engine::Destroy(c->gameObject());
        }
        opponent->DropPlayer();
        return;
    }
    Invoke(
        [other, podium] {
            PlayerController* o = other.Get();
            if (!o) return;
            engine::DoLocalMove(o->transform(), podium, 1.0f).OnComplete([other] {
                PlayerController* q = other.Get();
                if (!q) return;
                // Called on the opponent, so the jump is measured from its own _restY. With the
                // wait of one second and the move of one second, the panel appears about 3.3
                // seconds after the finish.
                q->RiseAndLand(q->transform(), q->_restY + 1.0f, [] {
                    if (auto* ui = CORE::UI.Get()) {
                        if (engine::GameObject* panel = ui->fightEndPanel.Get()) {
                            panel->SetActive(true);
                            // The losing side shows child 2 of the same panel on which CoinRoutine
                            // shows child 1 for a win.
                            if (engine::Transform* c = panel->transform()->GetChild(2))
                                c->gameObject()->SetActive(true);
                        }
                    }
                });
            });
        },
        1.0f);
    DropPlayer();
}

}  // namespace Halvex::Scripts::Main
