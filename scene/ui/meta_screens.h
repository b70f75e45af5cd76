// meta_screens: the screens of the meta economy on the start screen — the five upgrade buttons
// ("upgradeButtons[0]" … "upgradeButtons[4]": 子弹数, 收益, 起始数, 射速, 射程), the shop of skins,
// trails and money styles ("buttonShop" opens it; tabs "allTopButtons[0..2]", tiles
// "skinPanelItems[i]", "trailPanelItems[i]", "moneyPanelItems[i]", "freeButton",
// "buttonBacktoMenu") and the pet screen ("buttonPetShop"; tiles "petPanelItems[i]",
// "petPanelFreeButton", "buttonBackFromPetPanel").
//
// Every tile shows its own item drawn from the generated art: skins and money styles as digit
// meshes and currency signs, pets as their models, each kind rendered by a preview camera into one
// picture whose cells the tiles show (the cameras draw only while their screen is open); trails
// as their textures.
#pragma once

#include "engine/object/scene.h"

class ShopController;
class UpgradeController;
namespace Halvex::Scripts::Main {
class UIManager;
}

namespace dd {

struct MetaScreens {
    engine::GameObject* stages = nullptr;  // every world object they add: previews, effects, cameras
    ShopController* shop = nullptr;
    UpgradeController* upgrades = nullptr;
};

// Builds the upgrade buttons into the UIManager's upgrade container, the shop and pet screens over
// the start screen (under `canvas`), their preview stages, and the UpgradeController and
// ShopController.
MetaScreens BuildMetaScreens(Halvex::Scripts::Main::UIManager* ui, engine::Scene& scene,
                             engine::Transform* canvas);

}  // namespace dd
