/*
 * Describes the running game as JSON and lets a caller act on it by pressing buttons by name,
 * switching the autopilot and resetting the run's first-load state. ReportGame writes into an
 * object the caller owns, taking the level, player and money from the game's shared instances and
 * the objects on the road from Track. Nothing is cached here, so a report shows the state at the
 * moment of the call.
 */
#include "app/sim/game_report.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/game_states.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/tools/autopilot/autopilot.h"
#include "game/track/enemy_mux_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/in_game_block_handler.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/small_enemy_controller.h"
#include "game/track/velocity_changer.h"
#include "game/ui/ui_manager.h"

namespace dd {

using Halvex::Core::CORE;
using Halvex::Scripts::Main::Autopilot;
using Halvex::Scripts::Main::EnemyMuxController;
using Halvex::Scripts::Main::EnemyNumberController;
using Halvex::Scripts::Main::InGameBlockHandler;
using Halvex::Scripts::Main::MultiplierGateController;
using Halvex::Scripts::Main::PlayerController;
using Halvex::Scripts::Main::ProjectileController;
using Halvex::Scripts::Main::SmallEnemyController;
using Halvex::Scripts::Main::UIManager;
using Halvex::Scripts::Main::VelocityChanger;

namespace {

using json = nlohmann::ordered_json;

// Gives the position as [x, y, z]. `t` must not be null.
json At(const engine::Transform* t) {
    const engine::Vec3 p = t->position();
    return json::array({p.x, p.y, p.z});
}

// What stands on the track now, for checks the player's numbers cannot show: the enemy numbers
// (tag "EnemyNumber": the digit displays of the screens are not enemies), the gates, and the
// bullets in flight. Only objects active in the scene are listed: a collected enemy, a passed
// gate and a spent bullet are gone.
json Track() {
    // Each kind of object gets an array under its own key, built the same way: find the
    // components, turn each into a small object, move the list into `track`.
    json track;
    std::vector<EnemyNumberController*> enemies;
    engine::FindObjectsOfType(enemies);
    json list = json::array();
    for (const EnemyNumberController* e : enemies) {
        if (!e->gameObject()->CompareTag(Halvex::Core::Tags::EnemyNumber)) continue;
        size_t pieces = 0;
        // Counts the slots that still hold a piece rather than the length of the list: 20 slots of
        // which 5 are empty report 15.
        for (const auto& piece : e->shieldPieces) pieces += piece ? 1 : 0;
        list.push_back(json{{"myValue", e->myValue()},
                            {"isPassable", e->isPassable},
                            {"shieldPieces", pieces},
                            {"isInsidePipe", e->isInsidePipe},
                            {"position", At(e->transform())}});
    }
    track["enemies"] = std::move(list);

    std::vector<EnemyMuxController*> muxes;
    engine::FindObjectsOfType(muxes);
    // The list was just moved from, so it needs a new value before it is filled again. Starting
    // from an explicit array also makes a kind with nothing on the track print as [] instead of
    // null.
    list = json::array();
    for (const EnemyMuxController* m : muxes) {
        // Scratch space for FactorText, living for one turn of the loop; the result is copied into
        // a std::string before it goes.
        std::array<char, 24> text;
        list.push_back(json{{"myValue", m->myValue()},
                            {"text", std::string(EnemyMuxController::FactorText(m->MuxPercent(), text))},
                            {"position", At(m->transform())}});
    }
    track["multipliers"] = std::move(list);

    std::vector<SmallEnemyController*> smalls;
    engine::FindObjectsOfType(smalls);
    list = json::array();
    for (const SmallEnemyController* n : smalls) {
        list.push_back(json{
            {"myValue", n->myValue()}, {"isInTheStack", n->isInTheStack}, {"position", At(n->transform())}});
    }
    track["smallNumbers"] = std::move(list);

    std::vector<MultiplierGateController*> gates;
    engine::FindObjectsOfType(gates);
    list = json::array();
    for (const MultiplierGateController* g : gates) {
        // Stays null when the gate has none of the three materials. If more than one matched, the
        // last in the list would be reported.
        json material = nullptr;
        for (const char* path : {"GateMaterials/Green", "GateMaterials/Red", "GateMaterials/Orange"}) {
            if (g->HasMaterial(path)) material = path;
        }
        list.push_back(json{{"kind", MultiplierGateController::PowerTypeName(g->myPowerType())},
                            {"text", g->ValueText()},
                            {"material", material},
                            {"position", At(g->transform())}});
    }
    track["gates"] = std::move(list);

    std::vector<InGameBlockHandler*> blocks;
    engine::FindObjectsOfType(blocks);
    list = json::array();
    for (const InGameBlockHandler* b : blocks) {
        // A block without a text object reports an empty string, so the key keeps its type.
        const engine::TextMesh* text = b->myText.Get();
        list.push_back(json{{"myValue", b->myValue()},
                            {"myNumberValue", b->myNumberValue()},
                            {"text", text ? text->text() : std::string()},
                            {"fillRate", b->fillRate},
                            {"isBroken", b->isBroken()},
                            {"position", At(b->transform())}});
    }
    track["blocks"] = std::move(list);

    std::vector<VelocityChanger*> movers;
    engine::FindObjectsOfType(movers);
    list = json::array();
    for (const VelocityChanger* m : movers)
        list.push_back(json{{"changeTime", m->changeTime}, {"position", At(m->transform())}});
    track["movers"] = std::move(list);

    std::vector<ProjectileController*> bullets;
    engine::FindObjectsOfType(bullets);
    list = json::array();
    for (const ProjectileController* b : bullets) {
        list.push_back(
            json{{"myDamage", b->myDamage}, {"myLifetime", b->myLifetime}, {"position", At(b->transform())}});
    }
    track["bullets"] = std::move(list);
    return track;
}

}  // namespace

// Empty when the game data does not exist, which callers can tell from a named state.
std::string GameStateName() {
    const auto* data = CORE::Data.Get();
    if (!data) return "";
    return std::string(Halvex::Core::GameStateName(data->GameState()));
}

std::vector<std::string> ShownPanels() {
    return UIManager::ShownPanels();
}

// Looks for a button first and a toggle second, so a button wins when both carry the name. The
// checks then run from the broadest obstacle to the narrowest, and `why` names the first one met.
// On success `why` is left as it was, so it means something only after a false return.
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
    // Passing the checks above does not settle it: the press itself can still report that it had
    // no effect, and that counts as a failure too.
    if (!target->Press()) {
        why = "the press did nothing";
        return false;
    }
    return true;
}

void SetAutopilot(bool on) {
    Autopilot::SetEnabled(on);
}

void SetFirstLoad(bool firstLoad) {
    UIManager::ResetRun(firstLoad);
}

// Sets the keys level, player, money and track on every call, using null where the source is
// absent, so a reader can rely on the keys being there. Other keys already in `result` are kept.
void ReportGame(nlohmann::ordered_json& result) {
    using json = nlohmann::ordered_json;
    const auto* lm = CORE::LevelManager.Get();
    if (lm) {
        json level;
        // The stored level counts from 0 and the report from 1, so a currentLevel of 0 is reported
        // as 1.
        level["number"] = lm->currentLevel + 1;
        // Both arms are wrapped in json because the two sides of ?: need a common type, and a
        // string and a null have none.
        level["asset"] = lm->currentSO ? json(lm->currentSO->origin) : json(nullptr);
        level["selectedLvl"] = lm->selectedLvl;
        level["isBonusLevel"] = lm->isBonusLevel;
        level["isFightLevel"] = lm->isFightLevel;
        const Halvex::Core::Screens* ui = CORE::UI.Get();
        level["levelText"] = ui ? json(ui->levelText.text) : json(nullptr);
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
        // The body's position is preferred, since the body is what is asked for where the player
        // stands; without one, the controller's own transform is used.
        const engine::Vec3 at = body ? body->position() : p->transform()->position();
        player["position"] = json::array({at.x, at.y, at.z});
        result["player"] = std::move(player);
    } else {
        result["player"] = nullptr;
    }
    const auto* data = CORE::Data.Get();
    result["money"] = data ? json(data->Money()) : json(nullptr);
    // The track is listed only when there is both a level manager and an active scene. Otherwise
    // it is null, which differs from a listed track whose arrays are empty.
    result["track"] = lm && engine::Scene::active() ? Track() : json(nullptr);
}

}  // namespace dd
