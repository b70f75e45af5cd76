// The finish chest: in the chest ending it stands two stage spacings behind the level-end row
// (tag "Chest"). Bullets damage it; its health is the stored "CurrentChestHealth", so a chest can
// take several levels to open. It opens only when a hit uses its health up while the player, past
// the finish line, is less than 5 units away; then it shows its three prizes (ChestPrizeSystem),
// scatters its money, stops the player for its victory dance, grants the prizes 2 s later with
// the prize panel, and the next chest of the list becomes current ("CurrentChestIndex" + 1).
// The opening cuts to the prize view: `vaultCam` is a camera drawn over the game camera that
// frames the three prizes where they come to rest, spread and risen above the chest.
//
// Every chest opens and pays once: hits after the opening do nothing, and the prizes are granted
// by the first pay-out only.
//
// Prizes: "money" adds its value to the money; "skin" and "trail" select shop item `value`; "pet"
// selects pet `value` - 1; any other type is money. Items are selected through the shop when the
// scene has one, else through the item keys the shop keeps (the one selected item of a kind goes
// back to "Obtained").
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "game/core/links.h"
#include "game/track/finish_system_controller.h"
#include "game/track/track_interfaces.h"

namespace engine {
class Animator;
class ParticleSystem;
class Rigidbody;
class SpriteRenderer;
class TextMesh;
class Collider;
}  // namespace engine

namespace Halvex::Scripts::Main {

// Shows what each of the three prize slots holds.
class ChestPrizeSystem : public engine::Component {
public:
    static inline engine::Ref<ChestPrizeSystem> instance;

    // One entry per prize slot 0 to 2.
    std::vector<engine::Ref<engine::GameObject>> skinObject;
    std::vector<engine::Ref<engine::GameObject>> trailObject;
    std::vector<engine::Ref<engine::GameObject>> moneyObject;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> allPets;  // per slot, in shop order
    std::vector<engine::Ref<engine::TextMesh>> skinTexts, trailTexts, petTexts, moneyTexts;
    std::vector<engine::Ref<engine::GameObject>> prizes;

    void Awake() override;
    void SetScene(int prizeNo, int itemID, int itemType);
    // The prizes' opening animation, on what each slot shows (the slot itself travels with the
    // chest's spread and rise): each pops up from nothing in turn, then turns slowly and bobs;
    // a pet turns to and fro at a trot instead of spinning.
    void PlayOpening();

private:
    void FadeIn(engine::TextMesh* text);
};

class ChestController : public engine::Component, public IChest, public IFinishChest {
public:
    static inline engine::Ref<ChestController> instance;

    struct Prize {
        std::string prizeType;
        int32_t prizeValue = 0;
    };

    // ---- Set on the chest template ----
    engine::Ref<engine::Animator> chestAnim;  // bools "isTakingDamage", "isOpening"
    engine::Ref<engine::ParticleSystem> confetti;
    std::vector<engine::Ref<engine::Rigidbody>> moneys;
    engine::Ref<engine::GameObject> vaultOffers;
    engine::Ref<engine::GameObject> vaultCam;
    engine::Ref<ChestPrizeSystem> chestPrizes;
    std::vector<engine::Ref<engine::GameObject>> prizeObjects;
    engine::Ref<engine::SpriteRenderer> backGround;
    engine::Ref<engine::TextMesh> healthText;

    // ---- Run time ----
    bool chestOpened = false;
    bool chestAnimStarted = false;
    float chestAnimStopTimer = 0.5f;
    std::string chestType;
    int32_t chestLevel = 0;
    std::vector<Prize> MyPrizes;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // IFinishChest: the row hands the chest its prizes and identity.
    void AddPrizes(std::string_view prizeType, int prizeValue) override;
    void SetChestInfo(std::string_view type, int level) override;
    void ClosePrizes() override;
    // IChest: bullets and the player.
    void StartChestHitAnim(int amount) override;
    void TakeHit(int amount) override;
    void StopHitAnim() override;

    void OpenPrizes();
    void PlayPrizeObjectAnims();
    void BlastMoneys();
    void ShowPrizeUi();
    void GiveRewardsToPlayer(int rewardIndex);
    static Core::ShopItemType InitializePrizeType(std::string_view type);
    // How a prize reads on the prize panel ("+100", "皮肤 3" ...).
    std::string PrizeLabel(int slot) const;

private:
    void Damage(int amount);
    void ShowHealth(int health);
    std::array<bool, 3> rewardsGiven_{};
};

}  // namespace Halvex::Scripts::Main
