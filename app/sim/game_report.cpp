#include "app/sim/game_report.h"

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/game_states.h"
#include "game/core/level_manager.h"
#include "game/main/autopilot.h"
#include "game/main/player_controller.h"
#include "game/tools/level_editor/level_data.h"
#include "game/ui/ui_manager.h"

namespace dd {

using Halvex::Core::CORE;
using Halvex::Scripts::Main::Autopilot;
using Halvex::Scripts::Main::PlayerController;
using Halvex::Scripts::Main::UIManager;

std::string GameStateName() {
    const auto* data = CORE::Data.Get();
    if (!data) return "";
    return std::string(Halvex::Core::GameStateName(data->GameState()));
}

std::vector<std::string> ShownPanels() { return UIManager::ShownPanels(); }

bool PressButton(std::string_view name, std::string& why) {
    engine::Selectable* target = engine::UI::FindButton(name);
    if (!target) target = engine::UI::FindToggle(name);
    if (!target) {
        why = "no button named \"" + std::string(name) + "\"";
        return false;
    }
    if (!target->gameObject()->activeInHierarchy()) {
        why = "not shown";
        return false;
    }
    if (!target->IsInteractable()) {
        why = "not interactable";
        return false;
    }
    if (!target->CanPress()) {
        why = "hidden, not grown in yet or covered";
        return false;
    }
    if (!target->Press()) {
        why = "the press did nothing";
        return false;
    }
    return true;
}

void SetAutopilot(bool on) { Autopilot::SetEnabled(on); }

void SetFirstLoad(bool firstLoad) { UIManager::ResetRun(firstLoad); }

void ReportGame(nlohmann::ordered_json& result) {
    using json = nlohmann::ordered_json;
    const auto* lm = CORE::LevelManager.Get();
    if (lm) {
        json level;
        level["number"] = lm->currentLevel + 1;
        level["asset"] = lm->currentSO ? json(lm->currentSO->origin) : json(nullptr);
        level["selectedLvl"] = lm->selectedLvl;
        level["isBonusLevel"] = lm->isBonusLevel;
        level["isFightLevel"] = lm->isFightLevel;
        result["level"] = std::move(level);
    } else {
        result["level"] = nullptr;
    }
    const PlayerController* p = PlayerController::Instance.Get();
    if (p) {
        json player;
        player["myValue"] = p->myValue;
        player["myBulletValue"] = p->myBulletValue;
        player["fireRate"] = p->fireRate;
        player["range"] = p->range;
        player["gainMoneyContainer"] = p->gainMoneyContainer;
        player["isInFinish"] = p->isInFinish;
        const engine::Transform* body = p->body();
        const engine::Vec3 at = body ? body->position() : p->transform()->position();
        player["position"] = json::array({at.x, at.y, at.z});
        result["player"] = std::move(player);
    } else {
        result["player"] = nullptr;
    }
    const auto* data = CORE::Data.Get();
    result["money"] = data ? json(data->Money()) : json(nullptr);
}

}  // namespace dd
