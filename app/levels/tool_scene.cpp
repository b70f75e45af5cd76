/*
 * Sets up a runtime with the game's templates registered but nothing playing, and learns about
 * templates by building them and reading their components. The constructor changes state that is
 * shared by the whole process, the play flag and the current store, and the destructor puts the
 * flag back and closes the store. Catalog and ReadRunTuning follow one pattern: build copies under
 * a scratch object, copy out plain values, destroy the scratch, then Flush.
 */
#include "app/levels/tool_scene.h"

#include <algorithm>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/core/level_object_attributes.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "game/player/projectile_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/pipe_controller.h"
#include "scene/game_scene.h"

namespace dd::levels {

// The flag is saved and cleared and the in-memory store made current before the runtime exists, so
// that creating it and registering the templates already happen under "not playing" and on the
// throwaway store.
ToolScene::ToolScene() {
    wasPlaying_ = engine::Application::isPlaying();
    engine::Application::SetIsPlaying(false);
    engine::Store::SetCurrent(engine::Store::OpenInMemory());
    runtime_ = std::make_unique<engine::Runtime>();
    RegisterGame(runtime_->scene(), false);
}

// Undoes the constructor from the inside out: the runtime goes first, while the store is still
// current and the application still reports "not playing". The old flag comes back last.
ToolScene::~ToolScene() {
    runtime_.reset();
    engine::Store::CloseCurrent();
    engine::Application::SetIsPlaying(wasPlaying_);
}

engine::Scene& ToolScene::scene() {
    return runtime_->scene();
}

engine::GameObject* ToolScene::NewContainer(const std::string& name) {
    return scene().CreateGameObject(name);
}

void ToolScene::Flush() {
    scene().RunStarts();
    scene().EndOfFrame();
    // A step of no time: tweens whose objects are gone leave the table.
    engine::Tweens::Update(0, 0);
}

TemplateCatalog ToolScene::Catalog() {
    TemplateCatalog catalog;
    engine::GameObject* scratch = NewContainer("Template Catalog");
    for (const std::string& name : engine::Resources::TemplateNames()) {
        engine::GameObject* copy = engine::Resources::Instantiate(name, scratch->transform());
        // A template marked not selectable is not offered to the authoring tools.
        const auto* attributes =
            copy ? copy->GetComponent<Halvex::Tools::LevelEditor::LevelObjectAttributes>() : nullptr;
        // A copy without the attributes component counts as selectable. The copy is destroyed here
        // because `continue` skips the removal at the end of the loop.
        if (attributes && !attributes->selectable) {
            scene().DestroyImmediate(copy);
            continue;
        }
        // Holds values rather than a pointer, since the child is destroyed together with the copy.
        // It stays empty when the template has no child or gave no copy; the name is added to the
        // catalog all the same.
        std::optional<Placement> child;
        if (copy && copy->transform()->childCount() > 0) {
            const engine::Transform* c = copy->transform()->GetChild(0);
            child = Placement{c->localPosition(), c->localRotation(), c->localScale()};
        }
        catalog.Add(name, child);
        if (copy) scene().DestroyImmediate(copy);
    }
    scene().DestroyImmediate(scratch);
    Flush();
    return catalog;
}

namespace {

namespace M = Halvex::Scripts::Main;

// Half the sideways extent of the first box on `o` or below it.
std::optional<float> HalfWidth(const engine::GameObject* o) {
    // The box size is multiplied by the local scale of `o` itself: a box 3 wide on an object
    // scaled 0.5 gives 0.75. A null `o` or a missing box gives nullopt, so callers can pass a
    // failed build straight in and keep their default.
    if (!o) return std::nullopt;
    if (auto* box = o->GetComponentInChildren<engine::BoxCollider>(true)) {
        return 0.5f * box->size().x * o->transform()->localScale().x;
    }
    return std::nullopt;
}

}  // namespace

// Starts from the RunTuning defaults and overwrites a number only when the template, the component
// and the box it comes from are all found, so a partly built template changes just what it can
// supply.
RunTuning ToolScene::ReadRunTuning() {
    RunTuning t;
    // Movement and bullet speeds are per physics step: velocity = speed x the step length.
    const float step = engine::Time::fixedDeltaTime();
    engine::GameObject* scratch = NewContainer("Run Tuning");
    // Gives null for an unregistered name, which each use below has to allow for. Copies hang
    // under `scratch`, so destroying that one object at the end removes them all.
    const auto build = [&](const char* name) -> engine::GameObject* {
        if (!engine::Resources::HasTemplate(name)) return nullptr;
        return engine::Resources::Instantiate(name, scratch->transform());
    };
    if (engine::GameObject* player = build("Player")) {
        if (auto* pc = player->GetComponentInChildren<M::PlayerController>(true)) {
            t.baseFireRate = pc->fireRate;
            t.baseRange = pc->range;
        }
        if (auto* move =
                player->GetComponentInChildren<Halvex::Tools::Player::PlayerMovementController>(true)) {
            t.runSpeed = move->speed * step;
            t.clamp = move->swipeClamp;
            if (move->sensivity > 0) t.swipeSensitivity = move->sensivity;
            // The player's collider may be of another kind; only a box has a size to halve, so
            // with anything else, or none, both body numbers keep their defaults.
            if (auto* box = dynamic_cast<engine::BoxCollider*>(move->playerCollider.Get())) {
                t.bodyHalfWidth = 0.5f * box->size().x;
                t.bodyHalfDepth = 0.5f * box->size().z;
            }
        }
    }
    if (engine::GameObject* bullet = build("Bullet")) {
        if (auto* p = bullet->GetComponentInChildren<M::ProjectileController>(true))
            t.bulletSpeed = p->bulletSpeed * step;
    }
    if (engine::GameObject* enemy = build("EnemyNumber")) {
        if (auto* e = enemy->GetComponentInChildren<M::EnemyNumberController>(true)) {
            if (auto w = HalfWidth(e->gameObject())) t.enemyHalfWidth = *w;
            // An empty list keeps the default count. The break threshold, shieldBreakAt, is not
            // read from the template and stays at its default.
            if (!e->shieldPieces.empty()) t.shieldPieces = static_cast<int>(e->shieldPieces.size());
        }
    }
    if (engine::GameObject* gate = build("Gate")) {
        if (auto* g = gate->GetComponentInChildren<M::MultiplierGateController>(true)) {
            if (auto w = HalfWidth(g->gameObject())) t.gateHalfWidth = *w;
        }
    }
    if (auto w = HalfWidth(build("Money"))) t.moneyHalfWidth = *w;
    if (engine::GameObject* pit = build("Deadzone")) {
        if (auto* box = pit->GetComponentInChildren<engine::BoxCollider>(true))
            t.deadzoneHalfDepth = 0.5f * box->size().z * pit->transform()->localScale().z;
    }
    if (auto w = HalfWidth(build("ProjectileMultiplier"))) t.fanHalfWidth = *w;
    if (engine::GameObject* pipe = build("Pipe")) {
        // The ride's path, point to point as the pipe hands it to the player.
        if (auto* pc = pipe->GetComponentInChildren<M::PipeController>(true); pc && pc->pipeFollowPath.size() > 1) {
            // Sums the straight pieces between neighbouring points. A missing point drops both
            // pieces that touch it.
            float length = 0;
            const engine::Transform* first = pc->pipeFollowPath.front().Get();
            const engine::Transform* last = pc->pipeFollowPath.back().Get();
            for (size_t i = 1; i < pc->pipeFollowPath.size(); ++i) {
                const engine::Transform* a = pc->pipeFollowPath[i - 1].Get();
                const engine::Transform* b = pc->pipeFollowPath[i].Get();
                if (a && b) length += glm::length(b->position() - a->position());
            }
            // Both ends must exist and the last must lie further along the track, or both pipe
            // numbers stay at their defaults. The path is never taken as shorter than its reach:
            // with ends at z 0 and 14 and the only middle point missing, the sum is 0 and the path
            // length becomes 14.
            if (first && last && last->position().z > first->position().z) {
                t.pipeLength = last->position().z - first->position().z;
                t.pipePathLength = std::max(length, t.pipeLength);
            }
        }
    }
    // The measure is taken from the first child, one side of the wall, and uses that child's own
    // scale.
    if (engine::GameObject* wall = build("Wall"); wall && wall->transform()->childCount() > 0) {
        if (auto w = HalfWidth(wall->transform()->GetChild(0)->gameObject())) t.wallHalfWidth = *w;
    }
    scene().DestroyImmediate(scratch);
    Flush();
    return t;
}

}  // namespace dd::levels
