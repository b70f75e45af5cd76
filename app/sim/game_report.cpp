#include "app/sim/game_report.h"

#include <nlohmann/json.hpp>

namespace dd {

std::string GameStateName() { return ""; }

std::vector<std::string> ShownPanels() { return {}; }

bool PressButton(std::string_view name, std::string& why) {
    why = "no button named \"" + std::string(name) + "\" can be pressed";
    return false;
}

void SetAutopilot(bool) {}

void SetFirstLoad(bool) {}

void ReportGame(nlohmann::ordered_json& result) {
    result["level"] = nullptr;
    result["player"] = nullptr;
    result["money"] = nullptr;
}

}  // namespace dd
