/*
 * Turns tile presses, ad rewards and calls from other screens into item states in the store, then
 * carries those states back to the tiles, the player and the numbers. A new selection goes through
 * ChangeSelected, which writes the store and has RefreshKind read it again, so the screen follows
 * what is stored. A preview changes only what is shown and a few fields; a later refresh ends it
 * by applying the stored selection again. Start writes the first-run defaults before the first
 * refresh, which needs them to find a selection. Screens open and close through ShopPanelMotion
 * where the panel has one, and work that must wait for a hidden panel travels along as a callback.
 */
#include "game/meta/shop_controller.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/services/analytics.h"
#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/links.h"
#include "game/core/sdk.h"
#include "game/meta/shop_item.h"
#include "game/player/character_data.h"
#include "game/player/pet_controller.h"
#include "game/player/player_controller.h"
#include "game/track/enemy_number_controller.h"

namespace {

using Halvex::Core::CORE;
using Halvex::Core::GameData;
using Halvex::Scripts::Main::PlayerController;
namespace Keys = Halvex::Core::Keys;
using ItemType = ShopController::ItemType;
using ItemStatus = ShopController::ItemStatus;

// Asks for the current store at each use, so no reference to a store is kept between calls.
engine::Store& S() {
    return engine::Store::Current();
}

// An empty reference is skipped, so optional buttons, cameras and panels need no check by the
// caller.
void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.Get()) g->SetActive(on);
}

int LevelNumberForEvents() {
    return GameData::LevelNumber();
}

// The id parameter of "RW_Shop_Item" and the kind's own event, by kind.
std::string_view IdParameter(ItemType t) {
    switch (t) {
        case ItemType::Skin:
            return "Skin_ID";
        case ItemType::Trail:
            return "Trail_ID";
        case ItemType::Money:
            return "Currency_ID";
        default:
            return "Pet_ID";
    }
}
std::string_view KindEvent(ItemType t) {
    switch (t) {
        case ItemType::Skin:
            return "RW_Skin";
        case ItemType::Trail:
            return "RW_Trail";
        case ItemType::Money:
            return "RW_Currency";
        default:
            return "RW_Pet";
    }
}

// A selected money style concerns the enemies' numbers as well as the player's, so both are
// redrawn. Preview redraws the player's number alone.
void RedrawEveryNumber() {
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetMeshNumber();
    engine::Scene* scene = engine::Scene::active();
    DD_ASSERT(scene, "the shop runs in the active scene");
    std::vector<Halvex::Scripts::Main::EnemyNumberController*> enemies;
    scene->FindObjectsOfType(enemies);
    for (auto* e : enemies) e->SetMeshNumber();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The store

std::string ShopController::ItemKey(ItemType type, int index) {
    switch (type) {
        case ItemType::Skin:
            return Keys::SkinPanelItem(index);
        case ItemType::Trail:
            return Keys::TrailPanelItem(index);
        case ItemType::Money:
            return Keys::MoneyPanelItem(index);
        default:
            return Keys::PetPanelItem(index);
    }
}

// A value outside the enum gives the name for Locked, so a bad status can never be stored as an
// owned item.
std::string_view ShopController::StatusName(ItemStatus status) {
    switch (status) {
        case ItemStatus::Unlocked:
            return Keys::Unlocked;
        case ItemStatus::Obtained:
            return Keys::Obtained;
        case ItemStatus::Selected:
            return Keys::Selected;
        default:
            return Keys::Locked;
    }
}

// Spaces at both ends are cut first, then the rest is compared with each status name without
// regard to case: " selected " is cut to "selected" and matches "Selected", while "Select" matches
// nothing. Empty text fits no name and gives nullopt.
std::optional<ItemStatus> ShopController::ParseStatus(std::string_view text) {
    // The cast to unsigned char is required: isspace and tolower are undefined for negative
    // values, which a plain char can hold for bytes above 127.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    for (ItemStatus s :
         {ItemStatus::Locked, ItemStatus::Unlocked, ItemStatus::Obtained, ItemStatus::Selected}) {
        const std::string_view name = StatusName(s);
        // Equal lengths are also what makes text[i] valid in the loop below, which counts by the
        // length of the name.
        if (name.size() != text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(text[i]));
        if (same) return s;
    }
    return std::nullopt;
}

// An absent key takes the default Locked and so parses without a warning. Text that fails to parse
// also reads as Locked, but nothing is written back.
ItemStatus ShopController::ReadStatus(ItemType type, int index) {
    const std::string key = ItemKey(type, index);
    const std::string text = S().GetString(key, Keys::Locked);
    if (std::optional<ItemStatus> s = ParseStatus(text)) return *s;
    // The set is shared by all calls and lasts as long as the program. Tiles are read again at
    // each refresh, so without it one bad key would fill the log.
    static std::set<std::string> logged;
    if (logged.insert(key + "=" + text).second)
        engine::Log::Warn("shop: \"{}\" holds \"{}\", which is no item status; it reads as \"Locked\"", key,
                          text);
    return ItemStatus::Locked;
}

void ShopController::WriteStatus(ItemType type, int index, ItemStatus status) {
    S().SetString(ItemKey(type, index), StatusName(status));
}

// Pets get no default here, so with no key stored they read as Locked. Money style 0 starts
// selected and styles 1 to 7 start Unlocked, which means each can be previewed and taken with an
// ad.
void ShopController::ApplyFirstRunDefaults() {
    // The flag guards the player's progress: running the writes below a second time would put
    // styles already obtained back to Unlocked and select item 0 again beside the player's own
    // choice.
    if (S().GetInt(Keys::FirstTimeInShop, 0) != 0) return;
    S().SetInt(Keys::FirstTimeInShop, 1);
    WriteStatus(ItemType::Skin, 0, ItemStatus::Selected);
    WriteStatus(ItemType::Trail, 0, ItemStatus::Selected);
    WriteStatus(ItemType::Money, 0, ItemStatus::Selected);
    for (int i = 1; i <= 7; ++i) WriteStatus(ItemType::Money, i, ItemStatus::Unlocked);
}

// ---------------------------------------------------------------------------------------------
// Life

void ShopController::Awake() {
    // The links below are static and stay set after this controller is gone. They therefore look
    // up the instance at each call instead of capturing this, and answer 0 or do nothing when
    // there is none.
    instance = this;
    Halvex::Scripts::Main::MoneyStyleLink::selectedMoney = [] {
        ShopController* s = instance.Get();
        return s ? s->GetSelectedMoney() : 0;
    };
    // ShopItemType is turned into ItemType by its number, here and in select, so the two enums
    // must keep the same values for the same kinds.
    Halvex::Core::ShopLink::itemCount = [](Halvex::Core::ShopItemType type) {
        ShopController* s = instance.Get();
        return s ? static_cast<int>(s->Items(static_cast<ItemType>(type)).size()) : 0;
    };
    Halvex::Core::ShopLink::select = [](Halvex::Core::ShopItemType type, int index) {
        if (ShopController* s = instance.Get()) s->ChangeSelected(static_cast<ItemType>(type), index);
    };
}

void ShopController::OnDestroy() {
    // Cleared only while it still points here, so that destroying an old controller cannot
    // unregister a newer one that has already taken its place.
    if (instance.Get() == this) instance.Reset();
}

// The order matters: on a first run the store holds no status yet, so a refresh before the
// defaults would find each item Locked and no skin, trail or money style to apply.
void ShopController::Start() {
    ApplyFirstRunDefaults();
    UpdatePanels();
    ApplyPetLegs();
}

// Gives each pet body found in the scene the same leg setting. It is called from Start only, so a
// change of the setting shows after the next Start.
void ShopController::ApplyPetLegs() {
    engine::Scene* scene = engine::Scene::active();
    DD_ASSERT(scene, "the shop runs in the active scene");
    const bool legs = GameData::Collectable_Pet_Leg_Status();
    std::vector<Halvex::Scripts::Main::PetBody*> bodies;
    scene->FindObjectsOfType(bodies, true);
    for (auto* b : bodies) {
        DD_ASSERT(b->foot, "a pet model is built with its legs");
        b->foot->SetActive(legs);
    }
}

const std::vector<engine::Ref<ShopItem>>& ShopController::Items(ItemType type) const {
    switch (type) {
        case ItemType::Skin:
            return skinPanelItems;
        case ItemType::Trail:
            return trailPanelItems;
        case ItemType::Money:
            return moneyPanelItems;
        default:
            return petPanelItems;
    }
}

// Returns a reference so that RefreshKind can store the index it found. The field is a copy of
// what the store says, right as of the last refresh of that kind.
int& ShopController::SelectedIndex(ItemType type) {
    switch (type) {
        case ItemType::Skin:
            return selectedSkinPanelItem;
        case ItemType::Trail:
            return selectedTrailPanelItem;
        case ItemType::Money:
            return selectedMoneyPanelItem;
        default:
            return selectedPetPanelItem;
    }
}

// -1 means no preview, since 0 is a real style. With style 2 selected and style 5 previewed this
// gives 5; after RefreshKind has reset the preview it gives 2 again.
int ShopController::GetSelectedMoney() const {
    return previewMoneyPanelItemIndex != -1 ? previewMoneyPanelItemIndex : selectedMoneyPanelItem;
}

// ---------------------------------------------------------------------------------------------
// Refresh

void ShopController::UpdatePanels() {
    RefreshKind(ItemType::Skin);
    RefreshKind(ItemType::Trail);
    RefreshKind(ItemType::Money);
    SetActive(freeButton, false);
    if (GameData::Collectable_Pet_Status()) {
        RefreshKind(ItemType::Pet);
        // Hidden after the pet refresh, not before: with no pet worn, that refresh presses pet 0,
        // and if it is Unlocked the press turns this button on.
        SetActive(petPanelFreeButton, false);
    }
}

// Reads the status of each tile from the store, draws it, then applies the selected one. When no
// item is stored as Selected, the remembered index stays as it was and nothing is applied, except
// for the pet case at the end.
void ShopController::RefreshKind(ItemType type) {
    // Must come before ApplySelected redraws the numbers, because GetSelectedMoney prefers the
    // preview index for as long as it is set.
    if (type == ItemType::Money) previewMoneyPanelItemIndex = -1;
    const auto& items = Items(type);
    int selected = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        ShopItem* tile = items[i].Get();
        DD_ASSERT(tile, "a shop page's tiles are its own children");
        const ItemStatus status = ReadStatus(type, static_cast<int>(i));
        // SetDefaultStatus leaves the border alone for Locked and Unlocked tiles, so a border left
        // by a preview has to be cleared here first.
        tile->SetSelectBorder(false);
        tile->SetDefaultStatus(status);
        if (status == ItemStatus::Selected) selected = static_cast<int>(i);
    }
    if (selected >= 0) {
        SelectedIndex(type) = selected;
        ApplySelected(type, selected);
        if (ShopItem* tile = selected < static_cast<int>(items.size())
                                 ? items[static_cast<size_t>(selected)].Get()
                                 : nullptr)
            tile->SetSelectBorder(true);
    } else if (type == ItemType::Pet && !items.empty() && !refreshingPets_) {
        // No pet worn: the refresh acts as a press on pet 0 (an owned pet 0 is put on).
        refreshingPets_ = true;
        // An Obtained pet 0 is written as Selected, which calls RefreshKind again from inside this
        // call. The flag keeps that inner call from pressing pet 0 once more should it still find
        // no selected pet, so the recursion ends. An Unlocked pet 0 is only previewed, and a
        // Locked one does nothing.
        SelectPetPanelItem(0, ReadStatus(ItemType::Pet, 0), ItemType::Pet);
        refreshingPets_ = false;
    }
}

// Puts a stored selection into effect. The index comes from RefreshKind and is at least 0, so only
// the upper end is checked. Without a player in the scene, the parts that need one are skipped.
void ShopController::ApplySelected(ItemType type, int i) {
    PlayerController* player = PlayerController::Instance.Get();
    switch (type) {
        case ItemType::Skin:
            if (GameData* data = CORE::Data.Get()) {
                if (i < static_cast<int>(data->allCharacterSets.size()))
                    data->CharacterData = data->allCharacterSets[static_cast<size_t>(i)];
            }
            // Comes after CharacterData is replaced, so the number is redrawn with the new set in
            // place.
            if (player) player->SetMeshNumber();
            break;
        case ItemType::Trail:
            if (player) {
                player->UpdateTrails(i);
                // Switches the shop's trail preview off. SelectPanelItem counts on this and turns
                // the preview on only after the refresh.
                player->SetShopTrails(false, 0);
            }
            break;
        case ItemType::Money:
            RedrawEveryNumber();
            break;
        case ItemType::Pet:
            if (player) player->SetActivePet(i);
            DD_ASSERT(petShop, "the shop is built with the pet stage");
            petShop->SetSelectedPet(i);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Presses

void ShopController::SelectSkinPanelItem(int index, ItemStatus itemStatus, ItemType itemType) {
    SelectPanelItem(index, itemStatus, itemType);
}
void ShopController::SelectTrailPanelItem(int index, ItemStatus itemStatus, ItemType itemType) {
    SelectPanelItem(index, itemStatus, itemType);
}
void ShopController::SelectMoneyPanelItem(int index, ItemStatus itemStatus, ItemType itemType) {
    SelectPanelItem(index, itemStatus, itemType);
}
void ShopController::SelectPetPanelItem(int index, ItemStatus itemStatus, ItemType itemType) {
    SelectPanelItem(index, itemStatus, itemType);
}

// Shows an item the player does not own yet. Nothing is written to the store, so the next refresh
// of the kind brings the stored selection back.
void ShopController::Preview(ItemType type, int i) {
    PlayerController* player = PlayerController::Instance.Get();
    switch (type) {
        case ItemType::Skin:
            if (GameData* data = CORE::Data.Get()) {
                if (i >= 0 && i < static_cast<int>(data->allCharacterSets.size()))
                    data->CharacterData = data->allCharacterSets[static_cast<size_t>(i)];
            }
            if (player) player->SetMeshNumber();
            break;
        case ItemType::Money:
            // Set before the redraw, since GetSelectedMoney reports the preview from this moment
            // on.
            previewMoneyPanelItemIndex = i;
            if (player) player->SetMeshNumber();
            break;
        case ItemType::Pet:
            DD_ASSERT(petShop, "the shop is built with the pet stage");
            petShop->SetSelectedPet(i);
            break;
        case ItemType::Trail:
            break;  // the trail preview follows every press below
    }
}

void ShopController::ShowFreeButton(ItemType type, bool on) {
    SetActive(type == ItemType::Pet ? petPanelFreeButton : freeButton, on);
}

// Common path of all tile presses; the status is the one the tile was last drawn with. Locked does
// nothing, Unlocked previews and offers the ad, Obtained selects at once, and Selected refreshes,
// which drops any preview in progress.
void ShopController::SelectPanelItem(int index, ItemStatus itemStatus, ItemType itemType) {
    if (index < 0 || index >= static_cast<int>(Items(itemType).size())) return;
    switch (itemStatus) {
        case ItemStatus::Locked:
            return;
        case ItemStatus::Unlocked:
            Preview(itemType, index);
            // Remembers the previewed item, because the ad button is shared by several tiles and
            // says nothing about which one it is for. GetLastSelectedItem copies both fields.
            lastSelectedFreeItem = itemType;
            lastSelectedFreeItemIndex = index;
            UpdateSelectBorder(index, itemType);
            ShowFreeButton(itemType, true);
            break;
        case ItemStatus::Obtained:
            ChangeSelected(itemType, index);
            ShowFreeButton(itemType, false);
            break;
        case ItemStatus::Selected:
            UpdatePanels();
            break;
    }
    // Runs last because the Obtained and Selected cases refresh the trails, and that refresh ends
    // with SetShopTrails(false, 0). Done earlier, the preview would be switched off at once.
    if (itemType == ItemType::Trail) {
        if (PlayerController* player = PlayerController::Instance.Get()) player->SetShopTrails(true, index);
    }
}

// Takes the old item off, marks the new one Selected and refreshes the kind. The old index is the
// one found by the last refresh. Going from skin 1 to skin 3 stores Obtained for 1, then Selected
// for 3.
void ShopController::ChangeSelected(ItemType type, int index) {
    if (index < 0) return;
    const int old = SelectedIndex(type);
    if (type == ItemType::Pet) {
        // There may be no pet worn at all: only a worn one is taken off.
        if (ReadStatus(ItemType::Pet, old) == ItemStatus::Selected)
            WriteStatus(type, old, ItemStatus::Obtained);
    } else {
        WriteStatus(type, old, ItemStatus::Obtained);
    }
    // Must follow the write to the old item: when index and old are the same, the item is briefly
    // Obtained and has to end as Selected.
    WriteStatus(type, index, ItemStatus::Selected);
    RefreshKind(type);
}

void ShopController::ChangeSelectedSkinPanelItem(int index) {
    ChangeSelected(ItemType::Skin, index);
}
void ShopController::ChangeSelectedTrailPanelItem(int index) {
    ChangeSelected(ItemType::Trail, index);
}
void ShopController::ChangeSelectedMoneyPanelItem(int index) {
    ChangeSelected(ItemType::Money, index);
}
void ShopController::ChangeSelectedPetPanelItem(int index) {
    ChangeSelected(ItemType::Pet, index);
}

// Moves the border to a previewed tile without touching any status. An index outside the page
// clears all borders.
void ShopController::UpdateSelectBorder(int itemIndex, ItemType type) {
    const auto& items = Items(type);
    for (const auto& t : items) {
        DD_ASSERT(t, "a shop page's tiles are its own children");
        t->SetSelectBorder(false);
    }
    if (itemIndex >= 0 && itemIndex < static_cast<int>(items.size())) items[static_cast<size_t>(itemIndex)]->SetSelectBorder(true);
}

// ---------------------------------------------------------------------------------------------
// The ad

void ShopController::GetLastSelectedItem() {
    // The ticket fixes the item at the moment of the request, so tiles pressed while the ad runs
    // do not change what is granted.
    auto ticket = std::make_shared<AdTicket>();
    ticket->type = lastSelectedFreeItem;
    ticket->index = lastSelectedFreeItemIndex;
    pendingAd_ = ticket;
    engine::Ref<ShopController> self(this);
    Halvex::Core::SDK* sdk = CORE::SDK.Get();
    if (!sdk) return;
    sdk->ShowAds([self, ticket](int result) {
        ShopController* s = self.Get();
        // Drops the answer if the shop is gone, the ticket has been used, or a newer request has
        // replaced it. A result other than 1 leaves the ticket unused.
        if (!s || ticket->granted || s->pendingAd_ != ticket) return;
        if (result == 1) ticket->granted = true;
        s->ItemUnlockRewardCallback(result);
    });
}

// Only result 1 grants. The buttons are hidden, the item is selected, and two events follow: for
// trail 2 they are "RW_Shop_Item" with Trail_ID 2, then "RW_Trail" with the location "Shop".
void ShopController::ItemUnlockRewardCallback(int result) {
    if (result != 1) return;
    const ItemType type = pendingAd_ ? pendingAd_->type : lastSelectedFreeItem;
    const int index = pendingAd_ ? pendingAd_->index : lastSelectedFreeItemIndex;
    SetActive(freeButton, false);
    SetActive(petPanelFreeButton, false);
    ChangeSelected(type, index);
    const int level = LevelNumberForEvents();
    engine::Analytics::Custom("RW_Shop_Item", level, engine::EventParams().Add(IdParameter(type), index));
    engine::Analytics::Custom(KindEvent(type), level, engine::EventParams().Add("Location", "Shop"));
}

// ---------------------------------------------------------------------------------------------
// Screens

// Shows a shop screen with its motion (at once when it has none).
void ShopController::OpenScreen(const engine::Ref<engine::GameObject>& panel) {
    engine::GameObject* p = panel.Get();
    DD_ASSERT(p, "the shop's screens are built with it");
    if (auto* motion = p->GetComponent<ShopPanelMotion>()) {
        motion->Open();
    } else {
        p->SetActive(true);
    }
}

// Hides a shop screen with its motion; `done` runs once it is hidden.
void ShopController::CloseScreen(const engine::Ref<engine::GameObject>& panel, std::function<void()> done) {
    engine::GameObject* p = panel.Get();
    DD_ASSERT(p, "the shop's screens are built with it");
    if (auto* motion = p->GetComponent<ShopPanelMotion>()) {
        // Returns without hiding the panel: the motion does that itself when its fade ends, and
        // hiding it now would cut the fade short.
        motion->Close(std::move(done));
        return;
    }
    p->SetActive(false);
    if (done) done();
}

// A panel on its way out is still active in the scene but does not count as open. A panel without
// a motion counts whenever it is active.
bool ShopController::IsOpen() const {
    for (const auto* panel : {&shopPanel, &petShopPanel}) {
        engine::GameObject* p = panel->Get();
        if (!p || !p->activeInHierarchy()) continue;
        auto* motion = p->GetComponent<ShopPanelMotion>();
        if (!motion || !motion->closing()) return true;
    }
    return false;
}

void ShopController::OpenShopPanel() {
    SetActive(shopCamera, true);
    // Needed although SelectTopPanel also refreshes: that call returns at once when page 0 is
    // already the current one.
    UpdatePanels();
    OpenScreen(shopPanel);
    SetActive(startPanel, false);
    SelectTopPanel(0);
}

void ShopController::SelectTopPanel(int index) {
    if (index == selectedTopPanel) return;
    if (index < 0 || index >= static_cast<int>(allPanels.size())) return;
    // A negative index would become a huge size_t here and fail both size checks below, so no page
    // or tab is closed for it.
    const size_t old = static_cast<size_t>(selectedTopPanel);
    if (old < allPanels.size()) SetActive(allPanels[old], false);
    if (old < allTopButtons.size()) {
        DD_ASSERT(allTopButtons[old], "the shop's tabs are its own children");
        allTopButtons[old]->Play("closeShopButton");
    }
    SetActive(allPanels[static_cast<size_t>(index)], true);
    // Compares with the old page, so selectedTopPanel may change only afterwards. Going from page
    // 0 to 2 passes 1 and the page enters from +140; going from 2 to 1 passes -1 and it enters
    // from -140.
    SlideInPage(allPanels[static_cast<size_t>(index)].Get(), index > selectedTopPanel ? 1 : -1);
    if (static_cast<size_t>(index) < allTopButtons.size()) {
        DD_ASSERT(allTopButtons[static_cast<size_t>(index)], "the shop's tabs are its own children");
        allTopButtons[static_cast<size_t>(index)]->Play("openShopButton");
    }
    selectedTopPanel = index;
    UpdatePanels();
}

void ShopController::BacktoMenu() {
    // Ends any preview first, so the player returns to the menu wearing the stored selection.
    UpdatePanels();
    engine::Ref<ShopController> self(this);
    // The camera stays on until the panel is hidden, so the closing motion still has its picture.
    // The shop may be destroyed during the fade, hence the reference instead of this.
    CloseScreen(shopPanel, [self] {
        if (ShopController* s = self.Get()) SetActive(s->shopCamera, false);
    });
    SetActive(startPanel, true);
}

void ShopController::OpenPetShopPanel() {
    // With no pet worn and pet 0 Unlocked, this previews pet 0 and leaves its ad button showing,
    // as nothing here hides the button afterwards.
    RefreshKind(ItemType::Pet);
    SetActive(petScene, true);
    OpenScreen(petShopPanel);
    SetActive(startPanel, false);
}

void ShopController::BackFromPetPanel() {
    RefreshKind(ItemType::Pet);
    engine::Ref<ShopController> self(this);
    CloseScreen(petShopPanel, [self] {
        if (ShopController* s = self.Get()) SetActive(s->petScene, false);
    });
    SetActive(startPanel, true);
}
