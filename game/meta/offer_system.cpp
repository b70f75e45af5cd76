/*
 * Stages the 3D previews that go with the offers. OfferSystem switches on the preview objects,
 * places one shared camera and, for the packs, lets OpenCard give card and number the same level's
 * amount. ShopOfferSystem instead dresses a show room for a single trail, skin or pet. Each
 * publishes itself through `instance` in Awake, so code that goes through that slot has to run
 * later.
 */
#include "game/meta/offer_system.h"

#include "engine/animation/animator.h"
#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/random/random.h"
#include "engine/render/material.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/meta/offer_item.h"
#include "game/meta/offer_number_controller.h"
#include "game/meta/offer_rules.h"
#include "game/player/pet_controller.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

namespace {

// A missing object is passed over, so callers can hand in a Ref's pointer unchecked.
void Show(engine::GameObject* o, bool on = true) {
    if (o) o->SetActive(on);
}

// Opens one card of a pack: its stored level, that entry of its amount list, the preview's target.
void OpenCard(OfferItem* card, OfferNumberController* preview, ItemPacks pack, ItemTypes type) {
    // The level is read once and the amount derived from it, so the preview and the card's labels
    // agree: level 3 of a list 10, 20, 30 gives both of them 30.
    const int level = OfferRules::CardLevel(pack, type);
    const int amount = OfferRules::CardAmount(pack, type, level);
    if (preview) {
        preview->itemType = type;
        preview->targetValue = amount;
        // Comes after the two fields because it picks its loop by itemType, and that loop shows
        // targetValue.
        preview->StartItemAnimation();
    }
    if (card) {
        card->itemType = type;
        card->itemPack = pack;
        // Kind and pack go in first: SetDefaults words the amount label by itemType, and a later
        // claim stores the new level under both.
        card->SetDefaults(level, amount);
    }
}

}  // namespace

void OfferSystem::Awake() {
    instance = this;
}

// The preview's camera looks from `to` (none: from where it stands) and draws while a pack is open.
void OfferSystem::MoveCamera(engine::Transform* to) {
    engine::GameObject* cam = offerCam.Get();
    DD_ASSERT(cam, "the offer screen has its preview camera");
    // The pose is copied once; the camera does not follow the marker afterwards.
    if (to) cam->transform()->SetPositionAndRotation(to->position(), to->rotation());
    cam->SetActive(true);
}

void OfferSystem::ShowMegaPack() {
    Show(megaOfferPanel.Get());
    Show(startCountSystem.Get());
    Show(bulletCountSystem.Get());
    MoveCamera(offerCamDoublePackPos.Get());
    OpenCard(megaOfferStartCountItem.Get(), startCountController.Get(), ItemPacks::MegaPack,
             ItemTypes::StartCount);
    OpenCard(megaOfferBulletCountItem.Get(), bulletCountController.Get(), ItemPacks::MegaPack,
             ItemTypes::BulletCount);
}

void OfferSystem::ShowSingleOffer() {
    const ItemTypes type = OfferRules::SingleCardFor(engine::Random::Range(0, 100));
    const bool bullets = type == ItemTypes::BulletCount;
    // One card serves both kinds here, so the drawn kind has to choose the preview object, the
    // camera spot and the number together. The other preview is switched off explicitly, as an
    // earlier mega pack turns both on.
    Show((bullets ? bulletCountSystem : startCountSystem).Get(), true);
    Show((bullets ? startCountSystem : bulletCountSystem).Get(), false);
    MoveCamera((bullets ? offerCamRightPackPos : offerCamLeftPackPos).Get());
    OpenCard(singleOfferItem.Get(), (bullets ? bulletCountController : startCountController).Get(),
             ItemPacks::SinglePack, type);
    // The panel appears only after OpenCard has filled the card's labels.
    Show(singleOfferPanel.Get());
}

// This preview has no card, so there is no level or amount to look up and OpenCard is not used;
// the number's loop is started directly.
void OfferSystem::ShowMultiShot() {
    Show(multiShotSystem.Get());
    MoveCamera(nullptr);
    DD_ASSERT(multiShotController, "the offer world is built with the multishot number");
    multiShotController->itemType = ItemTypes::MultiShot;
    multiShotController->StartItemAnimation();
}

// ---------------------------------------------------------------------------------------------

void ShopOfferSystem::Awake() {
    instance = this;
}

// Item type 1 is a trail, 0 a skin and any other value a pet. Trail ids count from 1, while skin
// and pet ids count from 0 and are used as indices directly.
void ShopOfferSystem::SetScene(int itemID, int itemType) {
    Show(shopOfferCam.Get());
    const Core::GameData* data = CORE::Data.Get();
    switch (itemType) {
        case 1: {  // trail
            Show(trailObject.Get());
            // Trail 1 uses texture 0. An id of 0 would wrap to a huge index here, which is why the
            // condition below tests itemID as well before i is used.
            const size_t i = static_cast<size_t>(itemID - 1);
            engine::TrailRenderer* trail = trailTR.Get();
            if (trail && trail->material && data && itemID >= 1 && i < data->trailTextures.size()) {
                // The cast only removes const to fit the material's slot; the texture itself is
                // not changed here.
                trail->material->mainTexture =
                    std::const_pointer_cast<engine::Texture>(data->trailTextures[i]);
                // Drops the points laid so far, so the new texture starts on an empty trail.
                trail->Clear();
            }
            break;
        }
        case 0: {  // skin: the offered set draws the number
            Show(skinObject.Get());
            auto* number = skinObject ? skinObject->GetComponentInChildren<OfferNumberController>() : nullptr;
            if (number && data && itemID >= 0 &&
                static_cast<size_t>(itemID) < data->allCharacterSets.size()) {
                // Must come before SetMeshNumber, which reads characterSet as it draws. An id
                // outside the list leaves the number with the set it had.
                number->characterSet = data->allCharacterSets[static_cast<size_t>(itemID)];
            }
            if (number) {
                number->SetMeshNumber(88);
                // PlayClip does nothing while this flag is off, so it is raised first.
                number->animationEnabled = true;
                number->PlayClip();
            }
            break;
        }
        default: {  // pets
            // Checked before any model is touched, so an unknown id leaves the show room as it
            // was.
            if (itemID < 0 || static_cast<size_t>(itemID) >= allPets.size()) {
                engine::Log::WarnOnce("shop-offer-pet:" + std::to_string(itemID),
                                      "shop offer: no pet model {} in the show room", itemID);
                break;
            }
            engine::GameObject* model = allPets[static_cast<size_t>(itemID)].Get();
            // Sets every model on or off, so the pet of an earlier call disappears without being
            // remembered.
            for (size_t i = 0; i < allPets.size(); ++i)
                Show(allPets[i].Get(), i == static_cast<size_t>(itemID));
            // Tested after the loop on purpose: an empty slot still hides the other pets.
            if (!model) break;
            // The show room's own pet component (under this object) fires sideways for display.
            if (auto* pet = gameObject()->GetComponentInChildren<PetController>(true)) {
                // The component is given its model before the firing starts.
                pet->activePetObject = model;
                pet->StartShowRoomFire(itemID);
            } else if (auto* a = model->GetComponentInChildren<engine::Animator>()) {
                // Without a pet component the model still moves, blending into its sprint clip
                // over 0.1 s.
                a->CrossFade("sprint", 0.1f);
            }
            break;
        }
    }
}

}  // namespace Halvex::Scripts::Main
