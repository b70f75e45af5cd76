// offer_screens: the offer and special-level screens of the game scene and the 3D previews they
// show, laid out on the portrait canvas and bound to the UIManager's offer operations.
//
//   startPackPanel       the mega pack (two cards) or the single pack (one card) over the preview
//   multiShotOfferPanel  the multishot card over its preview
//   startOfferPanel      two upgrade levels for an ad: fire rate, bullet count or income
//   panelBonusOffer      the bonus level for an ad
//   fightPanel           the fight (boss) level for an ad, with the opponent's flag and name
//   panelShopOffer       the shop item picked up on the track, shown in its own 3D show room
// and, on the start screen, the bonus level's button.
//
// Buttons are named after their fields ("megaPackNoThanksButton", "fightNoThanks", "bonusLevelButton" ...); the claim buttons that have no field of the screens are named after the
// card or screen they claim: "megaOfferStartCountItem", "megaOfferBulletCountItem",
// "singleOfferItem", "multiShotOfferItem" (the cards' get buttons), "startOfferGetButton",
// "bonusOfferGetButton", "fightGetButton", "shopOfferGetButton".
//
// The previews are small worlds far below the track, each seen by a camera of its own that draws
// into a picture the screen shows: the offer packs' numbers, bullets and target, and the shop
// offer's skin number, trail and pets. Their cameras are on only while their screen is.
#pragma once

#include "engine/object/scene.h"

namespace Halvex::Scripts::Main {
class UIManager;
}

namespace dd {

// Builds the screens above into the canvas under `canvas` (drawn over the start screen, under the
// loading screen), the two preview worlds, the opponents' flags and names.
void BuildOfferScreens(Halvex::Scripts::Main::UIManager* ui, engine::Scene& scene, engine::Transform* canvas);

// The fight level opponent's badge above its number: its flag and name (a FakePlayerNameHandler).
void BuildOpponentBadge(engine::Scene& scene, engine::Transform* opponent);

}  // namespace dd
