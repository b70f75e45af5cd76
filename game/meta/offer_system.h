// OfferSystem: the content of the start screen's offer packs — which cards a pack holds, their
// levels and amounts, and the 3D preview scene beside the cards (a camera that moves to look at the
// previews in use, and their numbers). The screens open a pack through ShowMegaPack,
// ShowSingleOffer and ShowMultiShot; the cards do the rest (offer_item.h).
//
// ShopOfferSystem: the 3D preview of the level-end offer of a shop item picked up on the track:
// the offered skin's number, trail or pet under a camera of its own.
//
// Both register a static instance when created and live for one scene.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/trail.h"

namespace Halvex::Scripts::Main {

class OfferItem;
class OfferNumberController;

class OfferSystem : public engine::Component {
public:
    static inline engine::Ref<OfferSystem> instance;

    engine::Ref<engine::GameObject> singleOfferPanel;
    engine::Ref<engine::GameObject> megaOfferPanel;
    engine::Ref<OfferItem> singleOfferItem;
    engine::Ref<OfferItem> megaOfferStartCountItem;
    engine::Ref<OfferItem> megaOfferBulletCountItem;
    engine::Ref<engine::GameObject> offerCam;
    engine::Ref<engine::Transform> offerCamDoublePackPos;
    engine::Ref<engine::Transform> offerCamLeftPackPos;
    engine::Ref<engine::Transform> offerCamRightPackPos;
    engine::Ref<engine::GameObject> startCountSystem;
    engine::Ref<engine::GameObject> bulletCountSystem;
    engine::Ref<engine::GameObject> multiShotSystem;
    engine::Ref<OfferNumberController> startCountController;
    engine::Ref<OfferNumberController> bulletCountController;
    engine::Ref<OfferNumberController> multiShotController;

    void Awake() override;

    void ShowMegaPack();
    // The single pack's card: a bullet card with the chance "SingleOffer_BulletCount_Rate" percent.
    void ShowSingleOffer();
    void ShowMultiShot();

private:
    void MoveCamera(engine::Transform* to);
};

class ShopOfferSystem : public engine::Component {
public:
    static inline engine::Ref<ShopOfferSystem> instance;

    engine::Ref<engine::GameObject> shopOfferCam;
    // Carries the number drawn with the offered skin (an OfferNumberController).
    engine::Ref<engine::GameObject> skinObject;
    engine::Ref<engine::GameObject> trailObject;
    // Pet models by pet index.
    std::vector<engine::Ref<engine::GameObject>> allPets;
    engine::Ref<engine::TrailRenderer> trailTR;

    void Awake() override;

    // Shows the item: its type as ShopController numbers them (0 skin, 1 trail, 3 pet).
    void SetScene(int itemID, int itemType);
};

}  // namespace Halvex::Scripts::Main
