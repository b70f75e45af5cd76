#include "game/ui/ui_manager.h"

#include <string>

#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/keys.h"
#include "game/core/level_manager.h"

namespace Halvex::Scripts::Main {

using Halvex::Core::CORE;

int UIManager::ExecutionOrder() const { return CORE::kOrderUIManager; }

void UIManager::Awake() { CORE::UI = this; }

void UIManager::Start() {
    if (CORE::Data) moneyText.SetText(std::to_string(CORE::Data->Money()));
    // A fight level accepted at the end of the last level is built over the regular one here,
    // after LevelManager's first frame has built that one.
    if (engine::Store::Current().GetInt(Core::Keys::FightLevelEnable, 0) == 1 && CORE::LevelManager) {
        CORE::LevelManager->LoadFightLevel();
    }
}

bool UIManager::GetLoadingPanelStatus() const { return false; }
void UIManager::ShowOfferItem() {}
void UIManager::ShowSingleOfferItem() {}
void UIManager::ShowMultiShotItem() {}
void UIManager::ShowBonusOfferItem() {}
void UIManager::ShowStartOffer() {}
void UIManager::SetPlayButtonRaycastTarget(bool on) { playButtonRaycastTarget_ = on; }
void UIManager::LevelStart() {}
engine::Routine UIManager::Win() { co_return; }
engine::Routine UIManager::Fail() { co_return; }

}  // namespace Halvex::Scripts::Main
