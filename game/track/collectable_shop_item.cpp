// The collectable shop item ("CollectableShopItem"): shows its skin, trail or pet; run into, the
// player tries it on.
#include "game/track/collectable_shop_item.h"

#include <vector>

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/resources/resources.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/screens.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

namespace {

// Entry `i` of `list`, or nullptr when there is none (an item the scene has no look for).
template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void NoLook(const char* kind, int itemID) {
    engine::Log::WarnOnce(std::string("collectable-") + kind + std::to_string(itemID),
                          "collectable shop item: no {} look for item {}", kind, itemID);
}

}  // namespace

void CollectableShopItem::SetCollectableItemData(int id, int type) {
    itemID = id;
    itemType = type;
    const Core::GameData* data = CORE::Data.Get();
    Show(skinObject.Get(), type == 0);
    Show(trailObject.Get(), type == 1);
    Show(petObject.Get(), type != 0 && type != 1);
    if (type == 1) {
        const auto* texture = data ? At(data->trailTextures, id - 1) : nullptr;
        engine::TrailRenderer* trail = trailTR.Get();
        if (!texture) {
            NoLook("trail", id);
        } else if (trail) {
            // Its own copy: the template's material is shared by every collectable.
            auto own = trail->material ? std::make_shared<engine::Material>(*trail->material)
                                       : std::make_shared<engine::Material>();
            own->mainTexture = std::const_pointer_cast<engine::Texture>(*texture);
            trail->material = std::move(own);
            trail->Clear();
        }
    } else if (type == 0) {
        const auto* material = data ? At(data->spraySkinMaterials, id - 1) : nullptr;
        engine::GameObject* skin = skinObject.Get();
        if (!material) {
            NoLook("skin", id);
        } else if (skin) {
            std::vector<engine::MeshRenderer*> renderers;
            skin->GetComponentsInChildren(renderers, true);
            for (engine::MeshRenderer* r : renderers)
                r->SetSharedMaterial(std::const_pointer_cast<engine::Material>(*material));
        }
    } else {
        const std::string* pet = data ? At(data->allPets, id) : nullptr;
        engine::GameObject* holder = petObject.Get();
        if (!pet || !engine::Resources::HasTemplate(*pet)) {
            NoLook("pet", id);
        } else if (holder) {
            if (engine::GameObject* model = engine::Resources::Instantiate(*pet, holder->transform()))
                model->transform()->SetLocalPosition(engine::Vec3(0));
        }
    }
}

void CollectableShopItem::PickUp() {
    if (_isPicked) return;
    _isPicked = true;
    if (Core::Screens* ui = CORE::UI.Get()) ui->SetCollectableItemStatus(itemType, itemID);
    PlayerController* player = PlayerController::Instance.Get();
    if (player) {
        if (itemType == 0) {
            Core::GameData* data = CORE::Data.Get();
            if (const auto* set = data ? At(data->allCharacterSets, itemID) : nullptr) data->CharacterData = *set;
            player->SetMeshNumber();
        } else if (itemType == 1) {
            player->UpdateTrails(itemID);
        } else {
            player->SetActivePet(itemID);
        }
        player->SetPickupParticle();
    }
    engine::Destroy(gameObject());
}

std::string CollectableShopItem::ParameterProblem(const Tools::LevelEditor::LevelPlacement& placement) const {
    if (!placement.activeSelf) return {};
    return "the collectable shop item is placed active: it would show carrying no item on every level (place "
           "it inactive; the level manager fills and shows it)";
}

TrackKind CollectableShopItemKind() {
    return {.tag = Core::Tags::CollectableShopItem,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                if (player.isFakePlayer) return;
                if (auto* item = OnOrAbove<CollectableShopItem>(c.object)) item->PickUp();
            }};
}

}  // namespace Halvex::Scripts::Main
