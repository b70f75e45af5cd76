// ShopController: the shop of looks — skins (the digit set the number is drawn with), trails,
// money styles (the currency sign at the end of every number) and pets. Nothing is bought with
// money: an item is made available ("Unlocked") by a level's collectable or the first-run
// defaults, taken with a rewarded ad, or won elsewhere (chest room, wheel, finish chest, the
// level-end shop offer). Every item's state is a string in the store under "SkinPanelItem_<i>",
// "TrailPanelItem_<i>", "MoneyPanelItem_<i>" or "PetPanelItem_<i>": "Locked", "Unlocked",
// "Obtained" or "Selected"; those keys are also how the other screens hand items out, through
// the ChangeSelected… operations below.
//
// It runs the skin / trail / money screen (three tab pages of tiles) and the separate pet screen,
// keeps at most one item of a kind selected, and puts the selection on the player: the skin and
// money style redraw every number, the trail goes on the runner, the pet runs beside it.
//
// Stored text that is none of the four names: a name written in another case or with spaces
// around it reads as that status; anything else reads as "Locked" (the absent key's meaning) with
// one log line per key and text. The key itself is left as it is.
//
// Grants: an ad request remembers the item it was for and selects it once; a completion that comes
// again, or for a request a newer one replaced, does nothing.
//
// Registers itself as ShopController::instance when created. No namespace, as the shop's classes
// have none.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"

class ShopItem;
class PetShopSystem;
class ShopTab;

class ShopController : public engine::Component {
public:
    enum class ItemType : int { Skin = 0, Trail = 1, Money = 2, Pet = 3 };
    enum class ItemStatus : int { Locked = 0, Unlocked = 1, Obtained = 2, Selected = 3 };

    static inline engine::Ref<ShopController> instance;

    // ---- Fields, in the order the scene object lists them ----
    engine::Ref<engine::GameObject> shopCamera;
    engine::Ref<engine::GameObject> petShopPanel;
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> startPanel;
    std::vector<engine::Ref<engine::GameObject>> allPanels;  // tab pages: skins, trails, money styles
    engine::Ref<engine::GameObject> petScene;
    std::vector<engine::Ref<ShopTab>> allTopButtons;
    engine::Ref<engine::GameObject> freeButton;
    engine::Ref<engine::GameObject> petPanelFreeButton;
    std::vector<engine::Ref<ShopItem>> skinPanelItems;
    std::vector<engine::Ref<ShopItem>> trailPanelItems;
    std::vector<engine::Ref<ShopItem>> moneyPanelItems;
    std::vector<engine::Ref<ShopItem>> petPanelItems;
    int selectedTopPanel = 0;
    int selectedSkinPanelItem = 0;
    int selectedTrailPanelItem = 0;
    int selectedMoneyPanelItem = 0;
    int selectedPetPanelItem = 0;
    int previewMoneyPanelItemIndex = -1;
    ItemType lastSelectedFreeItem = ItemType::Skin;
    int lastSelectedFreeItemIndex = 0;
    engine::Ref<PetShopSystem> petShop;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- Screens (buttons) ----
    // The shop or the pet screen is on screen (and not on its way out).
    bool IsOpen() const;
    void OpenShopPanel();
    void SelectTopPanel(int index);
    void BacktoMenu();
    void OpenPetShopPanel();
    void BackFromPetPanel();
    // The get-with-ad buttons of both screens.
    void GetLastSelectedItem();
    void ItemUnlockRewardCallback(int result);

    // ---- Tile presses ----
    void SelectSkinPanelItem(int index, ItemStatus itemStatus, ItemType itemType);
    void SelectTrailPanelItem(int index, ItemStatus itemStatus, ItemType itemType);
    void SelectMoneyPanelItem(int index, ItemStatus itemStatus, ItemType itemType);
    void SelectPetPanelItem(int index, ItemStatus itemStatus, ItemType itemType);

    // ---- Selection (also for the finish chest and the level-end shop offer) ----
    void ChangeSelectedSkinPanelItem(int index);
    void ChangeSelectedTrailPanelItem(int index);
    void ChangeSelectedMoneyPanelItem(int index);
    void ChangeSelectedPetPanelItem(int index);
    // Selects item `index` of `type` by the operation of its kind.
    void ChangeSelected(ItemType type, int index);

    void UpdateSelectBorder(int itemIndex, ItemType type);
    // The money style every number draws: the previewed one while a preview is on.
    int GetSelectedMoney() const;
    // Refreshes every kind from the store (ends any preview).
    void UpdatePanels();

    // The tiles of a kind.
    const std::vector<engine::Ref<ShopItem>>& Items(ItemType type) const;

    // ---- The store ----
    // "SkinPanelItem_", "TrailPanelItem_", "MoneyPanelItem_", "PetPanelItem_" + index.
    static std::string ItemKey(ItemType type, int index);
    static std::string_view StatusName(ItemStatus status);
    // The stored status of an item (see the header note for text that is no status name).
    static ItemStatus ReadStatus(ItemType type, int index);
    static void WriteStatus(ItemType type, int index, ItemStatus status);
    // Parses a stored text; empty when it names no status even after trimming and case folding.
    static std::optional<ItemStatus> ParseStatus(std::string_view text);
    // The first-run defaults, once per install ("FirstTimeInShop").
    static void ApplyFirstRunDefaults();

private:
    void OpenScreen(const engine::Ref<engine::GameObject>& panel);
    void CloseScreen(const engine::Ref<engine::GameObject>& panel, std::function<void()> done);
    void RefreshKind(ItemType type);
    void ApplySelected(ItemType type, int index);
    void Preview(ItemType type, int index);
    void SelectPanelItem(int index, ItemStatus itemStatus, ItemType itemType);
    void ShowFreeButton(ItemType type, bool on);
    int& SelectedIndex(ItemType type);
    void ApplyPetLegs();

    struct AdTicket {
        ItemType type = ItemType::Skin;
        int index = 0;
        bool granted = false;
    };
    std::shared_ptr<AdTicket> pendingAd_;
    bool refreshingPets_ = false;
};
