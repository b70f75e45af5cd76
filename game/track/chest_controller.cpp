/*
 * Takes a chest from its first hit to the handing out of its prizes. Hits lower a health value
 * kept in GameData; when it is used up and the player is near enough, TakeHit marks the chest open
 * and OpenPrizes starts the show. ChestPrizeSystem fills the prize slots through SetScene and then
 * animates them in PlayOpening, in that order, because the animation skips inactive displays. Two
 * seconds later ShowPrizeUi brings up the buttons and grants the rewards, with a flag per slot
 * against granting twice. Prizes must be added before the chest opens.
 */
#include "game/track/chest_controller.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/text.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/screens.h"
#include "game/player/pet_controller.h"
#include "game/player/player_controller.h"

namespace Halvex::Scripts::Main {

using Core::CORE;
using Core::GameData;
using Core::ShopItemType;
namespace Keys = Core::Keys;

namespace {

// How near the player must be, in world units, for a hit on an emptied chest to open it.
constexpr float kOpenDistance = 5.0f;
constexpr int kPrizeSlots = 3;

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// A negative index, one past the end and an empty reference all give null, so callers need a
// single check.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

// The shop's selection when the scene has a shop; otherwise the same through the item keys: the
// kind's selected item goes back to "Obtained" and the prize is "Selected".
void SelectItem(ShopItemType type, int index) {
    if (Core::ShopLink::select) {
        Core::ShopLink::select(type, index);
        return;
    }
    auto key = [type](int i) {
        switch (type) {
            case ShopItemType::Skin:
                return Keys::SkinPanelItem(i);
            case ShopItemType::Trail:
                return Keys::TrailPanelItem(i);
            case ShopItemType::Pet:
                return Keys::PetPanelItem(i);
            default:
                return Keys::MoneyPanelItem(i);
        }
    };
    engine::Store& store = engine::Store::Current();
    // The scan covers indices 0 to 63; a kind with more items needs a larger bound, or an old
    // selection beyond it would stay "Selected". The new index is skipped because it is written
    // below.
    for (int i = 0; i < 64; ++i) {
        if (i != index && store.GetString(key(i), std::string(Keys::Locked)) == Keys::Selected)
            store.SetString(key(i), std::string(Keys::Obtained));
    }
    store.SetString(key(index), std::string(Keys::Selected));
}

// The tween can outlive the sprite, so both callbacks hold a Ref and check it. The setter replaces
// alpha alone and keeps the sprite's current colour.
engine::Tween FadeSprite(engine::SpriteRenderer* sprite, float to, float duration) {
    engine::Ref<engine::SpriteRenderer> ref(sprite);
    return engine::Tweens::To([ref] { return ref ? ref->color().a : 0.0f; },
                              [ref](float a) {
                                  if (auto* r = ref.Get()) r->SetColor(glm::vec4(glm::vec3(r->color()), a));
                              },
                              to, duration);
}

}  // namespace

// ---- ChestPrizeSystem ---------------------------------------------------------------------------

void ChestPrizeSystem::Awake() {
    // The most recent system to wake is the one reached through instance.
    instance = this;
}

void ChestPrizeSystem::FadeIn(engine::TextMesh* text) {
    DD_ASSERT(text, "a prize label is faded in once found");
    glm::vec4 c = text->color();
    // Alpha is cleared at once, not by the tween, so the label is hidden during the delay as well.
    // It then fades in from 2.0 to 2.25 s, just as the prize buttons, also delayed by 2 s, come
    // up.
    c.a = 0;
    text->SetColor(c);
    engine::Ref<engine::TextMesh> ref(text);
    engine::Tweens::To([ref] { return ref ? ref->color().a : 0.0f; },
                       [ref](float a) {
                           if (auto* t = ref.Get()) t->SetColor(glm::vec4(glm::vec3(t->color()), a));
                       },
                       1.0f, 0.25f)
        .SetDelay(2.0f);
}

// The meaning of itemID depends on the type: for money it is the amount, so 250 reads "250$"; for
// the other kinds it is an item number counted from 1.
void ChestPrizeSystem::SetScene(int prizeNo, int itemID, int itemType) {
    const auto* data = CORE::Data.Get();
    switch (static_cast<ShopItemType>(itemType)) {
        case ShopItemType::Money: {
            Show(At(moneyObject, prizeNo), true);
            if (auto* t = At(moneyTexts, prizeNo)) {
                t->SetText(std::to_string(itemID) + "$");
                FadeIn(t);
            }
            break;
        }
        case ShopItemType::Trail: {
            engine::GameObject* o = At(trailObject, prizeNo);
            Show(o, true);
            // Item 1 uses texture 0. A number outside the list leaves the object shown with the
            // material it already has.
            if (o && data && itemID >= 1 && static_cast<size_t>(itemID - 1) < data->trailTextures.size()) {
                if (auto* r = o->GetComponentInChildren<engine::MeshRenderer>(true)) {
                    // The shared material is copied before its texture changes, or every other
                    // object using it would change too.
                    auto m = std::make_shared<engine::Material>(*r->sharedMaterial());
                    m->mainTexture = std::const_pointer_cast<engine::Texture>(
                        data->trailTextures[static_cast<size_t>(itemID - 1)]);
                    r->SetSharedMaterial(m);
                }
            }
            if (auto* t = At(trailTexts, prizeNo)) {
                t->SetText("足迹 " + std::to_string(itemID));
                FadeIn(t);
            }
            break;
        }
        case ShopItemType::Skin: {
            engine::GameObject* o = At(skinObject, prizeNo);
            Show(o, true);
            if (o && data && itemID >= 1 &&
                static_cast<size_t>(itemID - 1) < data->spraySkinMaterials.size()) {
                // The slot gets its own copy here as well, so later edits to it do not reach the
                // material held in the game data.
                if (auto* r = o->GetComponentInChildren<engine::MeshRenderer>(true))
                    r->SetSharedMaterial(std::make_shared<engine::Material>(
                        *data->spraySkinMaterials[static_cast<size_t>(itemID - 1)]));
            }
            if (auto* t = At(skinTexts, prizeNo)) {
                t->SetText("皮肤 " + std::to_string(itemID));
                FadeIn(t);
            }
            break;
        }
        case ShopItemType::Pet: {
            if (prizeNo >= 0 && static_cast<size_t>(prizeNo) < allPets.size()) {
                const auto& pets = allPets[static_cast<size_t>(prizeNo)];
                // Pets are looked up by slot and then by number less one: pet 3 in slot 0 is
                // allPets[0][2]. A number out of range gives a null model, which Show accepts.
                const int i = itemID - 1;
                engine::GameObject* model =
                    i >= 0 && static_cast<size_t>(i) < pets.size() ? pets[static_cast<size_t>(i)].Get() : nullptr;
                Show(model, true);
                // The prize view's pet companion wears the won model.
                if (auto* companion = gameObject()->GetComponentInChildren<PetController>(true))
                    companion->activePetObject = model;
            }
            if (auto* t = At(petTexts, prizeNo)) {
                t->SetText("宠物 " + std::to_string(itemID));
                FadeIn(t);
            }
            break;
        }
    }
}

// Animates the displays that SetScene has switched on, so it must run after the slots are filled.
void ChestPrizeSystem::PlayOpening() {
    constexpr float kPop = 0.45f, kStagger = 0.15f, kSpin = 3.2f, kBob = 0.12f, kBobTime = 0.9f;
    for (size_t k = 0; k < prizes.size(); ++k) {
        engine::GameObject* slot = prizes[k].Get();
        DD_ASSERT(slot, "the chest's prize slots are its own children");
        engine::Transform* st = slot->transform();
        for (size_t c = 0; c < st->childCount(); ++c) {
            engine::Transform* shown = st->GetChild(c);
            // The slot's displays; the texts under it fade in on their own.
            if (!shown->gameObject()->activeSelf() || shown->gameObject()->GetComponent<engine::TextMesh>()) continue;
            // The coin is recognised by being this slot's money object, not by a type, and gets a
            // full spin where the others sway.
            const bool coin = shown->gameObject() == At(moneyObject, static_cast<int>(k));
            // Slots start one after another: 0.2 s, 0.35 s and 0.5 s for the first three.
            const float delay = 0.2f + kStagger * static_cast<float>(k);
            engine::Tweens::Kill(shown);
            // Read before any new movement starts, since the bob is measured from this height.
            const glm::vec3 rest = shown->localPosition();
            shown->SetLocalScale(glm::vec3(0));
            engine::DoScale(shown, 1.0f, kPop).SetEase(engine::Ease::OutBack).SetDelay(delay).SetTarget(shown);
            // The bob waits until the pop is over; for slot 1 that is 0.35 + 0.45 = 0.8 s. It then
            // loops without end between the rest height and 0.12 above it.
            engine::DoLocalMoveY(shown, rest.y + kBob, kBobTime)
                .SetEase(engine::Ease::InOutSine)
                .SetDelay(delay + kPop)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetTarget(shown);
            if (!coin) {
                // Starting at -30 makes the yoyo swing evenly to either side of the front.
                shown->SetLocalEulerAngles(glm::vec3(0, -30, 0));
                engine::DoLocalRotate(shown, glm::vec3(0, 30, 0), 1.4f, engine::RotateMode::FastBeyond360)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(shown);
                std::vector<engine::Animator*> animators;
                shown->gameObject()->GetComponentsInChildren(animators, true);
                for (engine::Animator* a : animators) a->CrossFade("sprint", 0.1f);
            } else {
                // Starting at 0 and restarting at 360, which is the same pose, keeps the endless
                // spin free of a visible jump.
                shown->SetLocalEulerAngles(glm::vec3(0));
                engine::DoLocalRotate(shown, glm::vec3(0, 360, 0), kSpin, engine::RotateMode::FastBeyond360)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart)
                    .SetTarget(shown);
            }
        }
    }
}

// ---- ChestController ----------------------------------------------------------------------------

void ChestController::Awake() {
    instance = this;
}

void ChestController::OnDestroy() {
    // Another chest may have taken over instance in its Awake; the check keeps this one from
    // clearing it.
    if (instance.Get() == this) instance = nullptr;
}

void ChestController::Start() {
    if (!GameData::Finish_Chest_Text_Open()) {
        auto* t = healthText.Get();
        DD_ASSERT(t, "a chest is built with its health text");
        t->gameObject()->SetActive(false);
        return;
    }
    // The health comes from GameData and not from this object, so damage stored earlier shows from
    // the start.
    ShowHealth(GameData::CurrentChestHealth());
}

void ChestController::ShowHealth(int health) {
    auto* t = healthText.Get();
    DD_ASSERT(t, "a chest is built with its health text");
    // Overkill makes the stored health negative, but the label stops at "0".
    t->SetText(health > 0 ? std::to_string(health) : "0");
}

void ChestController::Update() {
    if (!chestAnimStarted) return;
    // Damage sets this timer back to 0.5 s, so the hit animation runs on through steady fire. Hits
    // at 0 and 0.3 s let it end at about 0.8 s.
    chestAnimStopTimer -= engine::Time::deltaTime();
    if (chestAnimStopTimer <= 0) StopHitAnim();
}

// The order of the calls decides the slot: the first prize added goes to slot 0. OpenPrizes shows
// and ShowPrizeUi grants at most the first three.
void ChestController::AddPrizes(std::string_view prizeType, int prizeValue) {
    MyPrizes.push_back({std::string(prizeType), prizeValue});
}

void ChestController::SetChestInfo(std::string_view type, int level) {
    chestType = type;
    chestLevel = level;
}

void ChestController::StopHitAnim() {
    auto* a = chestAnim.Get();
    DD_ASSERT(a, "a chest is built with its animator");
    a->SetBool("isTakingDamage", false);
    // Clearing the flag stops the countdown in Update and lets the next hit switch the animation
    // on again.
    chestAnimStarted = false;
}

void ChestController::Damage(int amount) {
    chestAnimStopTimer = 0.5f;
    // The animator is told once per burst of hits; further hits just extend the timer.
    if (!chestAnimStarted) {
        auto* a = chestAnim.Get();
        DD_ASSERT(a, "a chest is built with its animator");
        a->SetBool("isTakingDamage", true);
        chestAnimStarted = true;
    }
    // The result is stored unclamped: 4 health and 10 damage gives -6. TakeHit sets it to 0 when
    // the chest opens.
    const int health = GameData::CurrentChestHealth() - amount;
    GameData::SetCurrentChestHealth(health);
    if (GameData::Finish_Chest_Text_Open()) ShowHealth(health);
    if (health <= 0) {
        ShowHealth(0);
        auto* t = healthText.Get();
        DD_ASSERT(t, "a chest is built with its health text");
        t->gameObject()->SetActive(false);
    }
}

// Damages without the opening check, so health can run out here while the chest stays closed until
// a TakeHit finds the player near.
void ChestController::StartChestHitAnim(int amount) {
    if (chestOpened) return;
    Damage(amount);
}

void ChestController::TakeHit(int amount) {
    if (chestOpened) return;
    Damage(amount);
    if (GameData::CurrentChestHealth() > 0) return;
    auto* t = healthText.Get();
    DD_ASSERT(t, "a chest is built with its health text");
    t->gameObject()->SetActive(false);
    PlayerController* player = PlayerController::Instance.Get();
    if (!player) return;
    // Too far away, the chest stays empty but closed. chestOpened is still false, so a later hit
    // within range gets past this point and opens it.
    if (glm::distance(transform()->position(), player->transform()->position()) >= kOpenDistance) return;
    // Set before the prizes open, so further hits return at the top and OpenPrizes runs once from
    // here.
    chestOpened = true;
    std::vector<engine::Collider*> colliders;
    gameObject()->GetComponents(colliders);
    for (engine::Collider* c : colliders) {
        // Solid colliders stay on; just the triggers go.
        if (c->isTrigger()) c->SetEnabled(false);
    }
    GameData::SetCurrentChestHealth(0);
    OpenPrizes();
}

void ChestController::OpenPrizes() {
    // The player is shrunk to nothing within 0.1 s, clearing the view for the prizes.
    if (PlayerController* player = PlayerController::Instance.Get())
        engine::DoScale(player->transform(), 0.0f, 0.1f);
    Invoke([this] { ShowPrizeUi(); }, 2.0f);
    auto* prizes = chestPrizes.Get();
    DD_ASSERT(prizes, "a chest is built with its prize view");
    // Fewer prizes than slots is fine: the remaining slots are not filled.
    for (int k = 0; k < kPrizeSlots && static_cast<size_t>(k) < MyPrizes.size(); ++k) {
        const Prize& p = MyPrizes[static_cast<size_t>(k)];
        prizes->SetScene(k, p.prizeValue, static_cast<int>(InitializePrizeType(p.prizeType)));
    }
    // Moves the slots themselves, while PlayOpening below animates the displays inside them, so
    // the two motions add up.
    PlayPrizeObjectAnims();
    prizes->PlayOpening();
    auto* bg = backGround.Get();
    DD_ASSERT(bg, "a chest is built with its prize backdrop");
    FadeSprite(bg, 0.5f, 0.5f).SetDelay(1.0f);
    Show(vaultOffers.Get(), true);
    Show(vaultCam.Get(), true);
    auto* c = confetti.Get();
    DD_ASSERT(c, "a chest is built with its confetti");
    c->gameObject()->SetActive(true);
    c->Play();
    BlastMoneys();
    auto* a = chestAnim.Get();
    DD_ASSERT(a, "a chest is built with its animator");
    a->SetBool("isOpening", true);
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->StopChar();
        player->StopFire();
        player->StartVictoryDance();
    }
    engine::EventParams params;
    params.Add("Chest_Type", std::string_view(chestType));
    params.Add("Chest_Value", chestLevel);
    engine::Analytics::Custom("Chest_Opened", GameData::LastLevel(), params);
    // Comes after the analytics event and moves the stored index on to the next chest.
    GameData::SetCurrentChestIndex(GameData::CurrentChestIndex() + 1);
}

void ChestController::PlayPrizeObjectAnims() {
    for (size_t i = 0; i < prizeObjects.size(); ++i) {
        engine::GameObject* o = prizeObjects[i].Get();
        DD_ASSERT(o, "the chest's prize slots are built with it");
        o->SetActive(true);
        engine::Transform* t = o->transform();
        const glm::vec3 p = t->localPosition();
        // Sideways, slots 0, 1 and 2 shift by +0.75, 0 and -0.75 from where they stand. All of
        // them drop by 0.5 and move 3 along negative z.
        const glm::vec3 spread(p.x - 0.75f * (static_cast<float>(i) - 1), p.y - 0.5f, p.z - 3);
        engine::Ref<engine::Transform> ref(t);
        engine::DoLocalMove(t, spread, 0.5f).OnComplete([ref] {
            // Here 3.5 is a local height to reach, not an amount to add, so the slots end level
            // whatever height they began at.
            if (auto* tr = ref.Get()) engine::DoLocalMoveY(tr, 3.5f, 1.0f);
        });
    }
}

void ChestController::BlastMoneys() {
    for (auto& m : moneys) {
        engine::Rigidbody* body = m.Get();
        DD_ASSERT(body, "the chest's money bundles are built with it and blasted once");
        body->transform()->SetParent(nullptr, true);
        // A kinematic body ignores forces, so this must precede the explosion.
        body->SetIsKinematic(false);
        const glm::vec3 at =
            body->transform()->position() + glm::vec3(0, 0, 1) + engine::Random::insideUnitSphere();
        // The random offset is at most 1 long, so the centre lies 0 to 2 units further along z
        // than the bundle. The push therefore goes mainly towards negative z, with some sideways
        // scatter.
        body->AddExplosionForce(static_cast<float>(engine::Random::Range(300, 500)), at, 3);
    }
}

void ChestController::ShowPrizeUi() {
    if (auto* ui = CORE::UI.Get()) {
        ui->ShowChestPrizes();
        ui->StartRoutine(ui->TogglePrizeButtons());
    }
    // Runs with or without a UI, so the rewards do not depend on the screen. Slots without a prize
    // return at once.
    for (int i = 0; i < kPrizeSlots; ++i) GiveRewardsToPlayer(i);
}

void ChestController::GiveRewardsToPlayer(int rewardIndex) {
    if (rewardIndex < 0 || static_cast<size_t>(rewardIndex) >= MyPrizes.size()) return;
    if (rewardIndex < kPrizeSlots) {
        if (rewardsGiven_[static_cast<size_t>(rewardIndex)]) return;
        // Marked before granting, so a second call for this slot adds no more money.
        rewardsGiven_[static_cast<size_t>(rewardIndex)] = true;
    }
    const Prize& p = MyPrizes[static_cast<size_t>(rewardIndex)];
    switch (InitializePrizeType(p.prizeType)) {
        case ShopItemType::Skin:
            SelectItem(ShopItemType::Skin, p.prizeValue);
            break;
        case ShopItemType::Trail:
            SelectItem(ShopItemType::Trail, p.prizeValue);
            break;
        case ShopItemType::Pet:
            // The prize number counts from 1 but the pet is selected from 0: pet 3 selects index
            // 2, the same index SetScene uses for its model. Skins and trails pass their number
            // unchanged.
            SelectItem(ShopItemType::Pet, p.prizeValue - 1);
            break;
        default:
            if (auto* data = CORE::Data.Get()) {
                // Money is changed and then saved at once. Without game data nothing is added.
                data->SetMoney(data->Money() + p.prizeValue);
                data->SaveMoney();
            }
            break;
    }
}

// The match is exact and case-sensitive; any other text, including a misspelt kind, counts as
// money, with the prize value as the amount.
ShopItemType ChestController::InitializePrizeType(std::string_view type) {
    if (type == "skin") return ShopItemType::Skin;
    if (type == "trail") return ShopItemType::Trail;
    if (type == "pet") return ShopItemType::Pet;
    return ShopItemType::Money;
}

std::string ChestController::PrizeLabel(int slot) const {
    // An empty label marks a slot without a prize. Otherwise a money prize of 250 reads "+250",
    // and the other kinds put the number on a second line.
    if (slot < 0 || static_cast<size_t>(slot) >= MyPrizes.size()) return {};
    const Prize& p = MyPrizes[static_cast<size_t>(slot)];
    switch (InitializePrizeType(p.prizeType)) {
        case ShopItemType::Skin:
            return "皮肤\n" + std::to_string(p.prizeValue);
        case ShopItemType::Trail:
            return "足迹\n" + std::to_string(p.prizeValue);
        case ShopItemType::Pet:
            return "宠物\n" + std::to_string(p.prizeValue);
        default:
            return "+" + std::to_string(p.prizeValue);
    }
}

// Hides the slots at once while the backdrop fades out over 0.1 s. The rewards are not touched
// here.
void ChestController::ClosePrizes() {
    for (auto& o : prizeObjects) Show(o.Get(), false);
    auto* bg = backGround.Get();
    DD_ASSERT(bg, "a chest is built with its prize backdrop");
    FadeSprite(bg, 0.0f, 0.1f);
}

}  // namespace Halvex::Scripts::Main
