/*
 * Builds the chest room under the canvas and connects it to a ChestRoomController placed on the
 * panel itself. The builder fills the controller's references to sprites, keys, chests and the two
 * lower buttons, and sends presses to its methods; which reward appears is not decided here.
 * Reward pictures and the lower buttons start inactive, as does the finished panel, which is
 * reached through ui->chestRoomPanel.
 */
#include "scene/ui/chest_room_screen.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/meta/chest_room_controller.h"
#include "game/ui/ui_manager.h"
#include "scene/ui/reward_art.h"
#include "scene/ui/ui_kit.h"

namespace dd {

namespace {

using glm::vec2;
using glm::vec4;

constexpr int kChests = 9;
constexpr vec4 kChestBack{0.35f, 0.2f, 0.5f, 0.85f};
constexpr vec4 kKeyGold{1.0f, 0.84f, 0.3f, 1};

}  // namespace

void BuildChestRoom(Halvex::Scripts::Main::UIManager* ui, engine::Transform* canvas) {
    const auto& S = ui_art::Sprites();
    engine::Panel* panel = engine::UI::Create<engine::Panel>("chestRoomPanel", canvas);
    panel->color = vec4(0.2f, 0.1f, 0.32f, 1);
    engine::Transform* p = panel->transform();
    ui_kit::Img("Glow", p, {0, 0}, {1080, 1920}, vec4(0.9f, 0.55f, 1.0f, 0.35f), S.gradient)
        ->rectTransform()
        ->Stretch();
    auto* room = panel->gameObject()->AddComponent<ChestRoomController>();
    room->skinObjectSprites = reward_art::SkinIcons();
    room->trailObjectSprites = reward_art::TrailIcons();

    ui_kit::Label("Title", p, {0, 800}, {1000, 150}, "宝箱房间", 110, ui_kit::kGold);

    // The best reward: a card in turning rays, the item's picture or its coins, under "大奖".
    engine::Image* rays =
        ui_kit::Img("topBestShines", p, {0, 530}, {760, 760}, vec4(1, 0.9f, 0.5f, 0.75f), S.sunburst);
    room->topBestShines = rays->gameObject();
    engine::Image* card =
        ui_kit::Img("BestCard", p, {0, 530}, {360, 330}, vec4(1, 1, 1, 0.96f), S.rounded, true);
    ui_kit::Img("Ribbon", card->transform(), {0, 150}, {300, 84}, ui_kit::kOrange, S.pill, true);
    ui_kit::Label("RibbonText", card->transform(), {0, 154}, {300, 84}, "大奖", 54);
    // The item picture and the coin group below share the same spot on the card, so both start off
    // and one can be switched on to suit the reward. The picture has no sprite until then.
    engine::Image* icon =
        ui_kit::Img("topBestRewardIcon", card->transform(), {0, -20}, {210, 210}, ui_kit::kWhite, nullptr);
    icon->preserveAspect = true;
    icon->gameObject()->SetActive(false);
    room->topBestRewardIcon = icon;
    engine::RectTransform* gold = engine::UI::CreateElement("topBestGoldReward", card->transform());
    gold->Place({0.5f, 0.5f}, {0, -20}, {300, 200});
    ui_kit::Img("Coin", gold->transform(), {-70, 0}, {130, 130}, ui_kit::kWhite, S.coin);
    engine::Text* goldText =
        ui_kit::Label("topBestGoldRewardText", gold->transform(), {60, 0}, {170, 130}, "", 84, ui_kit::kInk);
    room->topBestGoldReward = gold->gameObject();
    room->topBestGoldRewardText = goldText;
    gold->gameObject()->SetActive(false);

    // The keys, one per press left.
    ui_kit::Img("KeyBar", p, {0, 300}, {520, 120}, ui_kit::kPillDark, S.pill, true);
    // Keys stand at x = -150, 0 and 150 and are appended from left to right, so keyObject[0] is
    // the left one.
    for (int i = 0; i < 3; ++i) {
        engine::Image* key = ui_kit::Img("keyObject[" + std::to_string(i) + "]", p, {-150.0f + 150.0f * i, 300},
                                      {110, 110}, kKeyGold, S.key);
        room->keyObject.emplace_back(key->gameObject());
    }

    // Nine chests in three rows.
    engine::Ref<ChestRoomController> roomRef(room);
    for (int i = 0; i < kChests; ++i) {
        // Column is i % 3 and row is i / 3, divided as integers before the cast. Chest 5 gives
        // column 2 and row 1, so it stands at x = -320 + 640 = 320, y = 60 - 270 = -210.
        const vec2 at{-320.0f + 320.0f * static_cast<float>(i % 3),
                      60.0f - 270.0f * static_cast<float>(i / 3)};
        engine::Button* b =
            ui_kit::Btn("chestRoomButtons[" + std::to_string(i) + "]", p, at, {290, 240}, kChestBack, "", 0);
        // The button was made without naming a sprite, so its background is set here.
        if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->sprite = S.rounded;
        auto* chest = b->gameObject()->AddComponent<ChestButtonHandler>();
        engine::Image* closed =
            ui_kit::Img("chestIcon", b->transform(), {0, 0}, {230, 230}, ui_kit::kWhite, reward_art::ClosedChest());
        chest->chestIcon = closed->gameObject();
        // The coin group and the item group below lie centred over the closed chest. Both start
        // off, which leaves chestIcon alone on the button until the chest is opened.
        engine::RectTransform* coins = engine::UI::CreateElement("goldRewardObj", b->transform());
        coins->Place({0.5f, 0.5f}, {0, 0}, {290, 240});
        ui_kit::Img("Coin", coins->transform(), {0, 30}, {120, 120}, ui_kit::kWhite, S.coin);
        // The handler receives this holder object, while the text component sits on its child
        // "Text"; code that writes the amount has to reach the child.
        engine::RectTransform* amount = engine::UI::CreateElement("goldRewardAmountText", coins->transform());
        amount->Place({0.5f, 0.5f}, {0, -70}, {260, 80});
        ui_kit::Label("Text", amount->transform(), {0, 0}, {260, 80}, "", 62, ui_kit::kInk)
            ->rectTransform()
            ->Stretch();
        chest->goldRewardObj = coins->gameObject();
        chest->goldRewardAmountText = amount->gameObject();
        coins->gameObject()->SetActive(false);
        engine::RectTransform* item = engine::UI::CreateElement("carRewardObj", b->transform());
        item->Place({0.5f, 0.5f}, {0, 0}, {290, 240});
        ui_kit::Img("Shine", item->transform(), {0, 0}, {300, 300}, vec4(1, 0.85f, 0.4f, 0.8f), S.sunburst);
        engine::Image* itemIcon =
            ui_kit::Img("carRewardIconImage", item->transform(), {0, 0}, {180, 180}, ui_kit::kWhite, nullptr);
        // Item pictures may have different proportions; this keeps them from being stretched to
        // the 180 by 180 square.
        itemIcon->preserveAspect = true;
        chest->carRewardObj = item->gameObject();
        chest->carRewardIconImage = itemIcon->gameObject();
        item->gameObject()->SetActive(false);
        // Appended in loop order, so a chest's place in the list equals the index its press passes
        // to ButtonClicked. Reordering one without the other would open the wrong chest.
        room->chestRoomButtons.emplace_back(chest);
        // The handler holds a Ref and looks the controller up on each press, so a press after the
        // controller is gone does nothing. The index is copied, since the loop variable ends with
        // the loop.
        b->onClick.Subscribe([roomRef, i] {
            if (auto* r = roomRef.Get()) r->ButtonClicked(i);
        });
    }

    // The button's own caption stays empty because two icons and a separate label, shifted right
    // to make room for them, share its face.
    engine::Button* more = ui_kit::Btn("getThreeMoreButton", p, {0, -700}, {640, 170}, ui_kit::kGreen, "", 0);
    ui_kit::Img("AdIcon", more->transform(), {-230, 2}, {96, 96}, ui_kit::kWhite, S.ad);
    ui_kit::Img("Key", more->transform(), {-130, 2}, {80, 80}, kKeyGold, S.key);
    ui_kit::Label("Label", more->transform(), {70, 4}, {380, 170}, "再得3把钥匙", 56);
    more->onClick.Subscribe([roomRef] {
        if (auto* r = roomRef.Get()) r->RewardAds_ForThreeMore();
    });
    room->getThreeMoreButton = more->gameObject();
    more->gameObject()->SetActive(false);
    engine::Button* no =
        ui_kit::Btn("chestRoomNoThanks", p, {0, -870}, {320, 90}, vec4(0.08f, 0.06f, 0.2f, 0.6f), "不用了", 44);
    no->onClick.Subscribe([roomRef] {
        if (auto* r = roomRef.Get()) r->NoThanksButton();
    });
    room->noThanksButton = no->gameObject();
    // Both lower buttons start hidden and are switched on through the controller's references, so
    // the room opens with the chests alone to press.
    no->gameObject()->SetActive(false);

    ui->chestRoomPanel = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

}  // namespace dd
