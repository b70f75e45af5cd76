#include "game/tools/autopilot/autopilot.h"

#include <array>
#include "game/core/tags.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/tags.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "game/track/block_handler.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/in_game_block_handler.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/pipe_controller.h"
#include "game/track/track_interfaces.h"
#include "game/track/u_tube_controller.h"

namespace Halvex::Scripts::Main {

namespace {

bool gEnabled = false;

// Bullets fly bulletSpeed x the physics step per second for `range` seconds (see the projectile).
constexpr float kBulletSpeedPerStep = 1250.0f;

// Half the width a collider blocks across the track, or `fallback` without one.
float HalfWidthOf(engine::GameObject* o, float fallback) {
    if (!o) return fallback;
    static std::vector<engine::Collider*> colliders;  // kept: the autopilot asks every frame
    colliders.clear();
    o->GetComponentsInChildren(colliders);
    float best = 0;
    for (engine::Collider* c : colliders) {
        if (!c->enabled()) continue;
        const engine::ShapeDef s = c->WorldShape();
        best = std::max(best, s.type == engine::ShapeType::Box ? s.halfExtents.x : s.radius);
    }
    return best > 0 ? best : fallback;
}

}  // namespace

std::string_view Autopilot::NextPurchase() {
    static constexpr std::array<std::string_view, UpgradeController::kUpgradeCount> kNames{
        "upgradeButtons[0]", "upgradeButtons[1]", "upgradeButtons[2]", "upgradeButtons[3]",
        "upgradeButtons[4]"};
    const UpgradeController* u = UpgradeController::Instance.Get();
    const Core::GameData* data = Core::CORE::Data.Get();
    if (!u || !data || data->GameState() != Core::GameStates::PreGame) return {};
    const int i = u->CheapestAffordable();
    return i < 0 ? std::string_view{} : kNames[static_cast<size_t>(i)];
}

void Autopilot::SetEnabled(bool on) {
    gEnabled = on;
}
bool Autopilot::IsEnabled() {
    return gEnabled;
}

void Autopilot::OnDisable() {
    LiftFinger();
}

void Autopilot::Update() {
    if (!gEnabled) return;
    PressFlowButtons();
    PlayerController* player = PlayerController::Instance.Get();
    const Core::GameData* data = Core::CORE::Data.Get();
    if (player && data && data->gameState == Core::GameStates::OnGame) {
        Steer(*player);
    } else {
        LiftFinger();
    }
}

void Autopilot::PressFlowButtons() {
    std::string_view now;
    if (const std::string_view buy = NextPurchase(); !buy.empty()) {
        engine::Button* b = engine::UI::FindButton(buy);
        if (b && b->CanPress()) now = buy;
    }
    for (std::string_view name : kFlowButtons) {
        if (!now.empty()) break;
        engine::Button* b = engine::UI::FindButton(name);
        if (b && b->CanPress()) {
            now = name;
            break;
        }
    }
    if (now.empty() || now != pressable_) {
        pressable_ = now;
        pressableFor_ = 0;
        return;
    }
    pressableFor_ += engine::Time::unscaledDeltaTime();
    if (pressableFor_ < (now == "buttonPlay" ? kPlayReactionSeconds : kReactionSeconds)) return;
    if (engine::Button* b = engine::UI::FindButton(now)) b->Press();
    pressable_ = {};
    pressableFor_ = 0;
}

void Autopilot::LookAhead(const PlayerController& player, std::vector<Sighting>& out) {
    out.clear();
    engine::Scene* scene = engine::Scene::active();
    engine::Transform* body = player.body();
    if (!scene || !body) return;
    const engine::Vec3 at = body->position();
    // `fallback`: the half width of an object without an enabled collider.
    auto add = [&](Sighting::Kind kind, engine::GameObject* o, float value, float fallback, bool shootable) {
        const engine::Vec3 p = o->transform()->position();
        const float ahead = p.z - at.z;
        // Something beside the body (up to a unit behind its centre) can still be touched.
        if (ahead < -1.0f || ahead > kLookAhead) return;
        Sighting s;
        s.kind = kind;
        s.x = p.x;
        s.ahead = ahead;
        s.value = value;
        s.halfWidth = HalfWidthOf(o, fallback);
        s.shootable = shootable;
        out.push_back(s);
    };

    std::vector<EnemyNumberController*> enemies;
    scene->FindObjectsOfType(enemies);
    for (EnemyNumberController* e : enemies) {
        engine::GameObject* o = e->gameObject();
        if (!o->CompareTag(Core::Tags::EnemyNumber)) continue;  // a number used only as a display
        // Locked in a block: the block stands for it until it drops out.
        if (auto* block = o->GetComponentInParent<InGameBlockHandler>(); block && !block->isBroken())
            continue;
        if (e->isPassable) {
            add(Sighting::Kind::Enemy, o, static_cast<float>(e->myValue()), 0.5f, true);
        } else {
            add(Sighting::Kind::Obstacle, o, 0, 0.6f, false);
        }
    }
    std::vector<BlockHandler*> blocks;
    scene->FindObjectsOfType(blocks);
    for (BlockHandler* b : blocks) {
        if (b->isOpen()) continue;
        add(Sighting::Kind::Block, b->gameObject(), static_cast<float>(b->myValue), 0.95f, true);
    }
    std::vector<MultiplierGateController*> gates;
    scene->FindObjectsOfType(gates);
    using PT = MultiplierGateController::PowerType;
    for (MultiplierGateController* g : gates) {
        engine::GameObject* o = g->gameObject();
        const float hw = 1.2f;
        switch (g->myPowerType()) {
            case PT::FIRERATE:
                add(Sighting::Kind::FireRateGate, o, g->fireRateGateValue(), hw, false);
                break;
            case PT::RANGE:
                add(Sighting::Kind::RangeGate, o, g->rangeGateValue(), hw, false);
                break;
            case PT::JUMPERGATE:
                add(Sighting::Kind::ValueGate, o, g->jumperGateValue(), hw, false);
                break;
            case PT::FINISHGATE:
                add(Sighting::Kind::ValueGate, o, g->finishGateValue(), hw, false);
                break;
            default:
                add(Sighting::Kind::OtherGate, o, 0, hw, false);
                break;
        }
    }
    std::vector<InGameBlockHandler*> trackBlocks;
    scene->FindObjectsOfType(trackBlocks);
    for (InGameBlockHandler* b : trackBlocks) {
        if (b->isBroken() || !b->gameObject()->activeInHierarchy()) continue;
        const size_t before = out.size();
        add(Sighting::Kind::TrackBlock, b->gameObject(), static_cast<float>(b->myValue()), 0.95f, true);
        if (out.size() > before) out.back().inner = static_cast<float>(b->myNumberValue());
    }
    std::vector<UTubeController*> tubes;
    scene->FindObjectsOfType(tubes);
    for (UTubeController* t : tubes) {
        engine::Transform* mouth = t->hole.Get();
        if (t->isClosed || !mouth || !mouth->gameObject()->activeInHierarchy()) continue;
        add(Sighting::Kind::ReturnTube, mouth->gameObject(), 0, 0.45f, false);
    }
    std::vector<PipeController*> pipes;
    scene->FindObjectsOfType(pipes);
    for (PipeController* p : pipes) {
        for (engine::Transform* c : p->transform()->children()) {
            engine::GameObject* mouth = c->gameObject();
            if (mouth->CompareTag(Core::Tags::Pipe) && mouth->activeInHierarchy())
                add(Sighting::Kind::OtherGate, mouth, 0, 0.8f, false);
        }
    }
    // Objects known by their tag alone, gathered in one walk over the scene and taken tag by tag.
    constexpr std::array<std::string_view, 8> kTags{
        Core::Tags::Money,    Core::Tags::Wall,     Core::Tags::EnemyMux,            Core::Tags::Deadzone,
        Core::Tags::ChestKey, Core::Tags::CollectableShopItem, Core::Tags::JumperPlatform, Core::Tags::InGameJumper};
    static std::array<std::vector<engine::GameObject*>, kTags.size()> tagged;
    for (auto& list : tagged) list.clear();
    for (const auto& owned : scene->objects()) {
        engine::GameObject* o = owned.get();
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (size_t k = 0; k < kTags.size(); ++k) {
            if (o->CompareTag(kTags[k])) tagged[k].push_back(o);
        }
    }
    for (engine::GameObject* o : tagged[0]) add(Sighting::Kind::Money, o, 1, 0.3f, false);
    for (engine::GameObject* o : tagged[1]) add(Sighting::Kind::Obstacle, o, 0, 0.6f, false);
    for (engine::GameObject* o : tagged[2]) {
        if (auto* mux = o->GetComponent<IEnemyMux>())
            add(Sighting::Kind::Multiplier, o, mux->MuxPercent(), 0.5f, false);
    }
    for (engine::GameObject* o : tagged[3]) add(Sighting::Kind::Deadzone, o, 0, 1.5f, false);
    for (size_t k : {4, 5}) {
        for (engine::GameObject* o : tagged[k]) add(Sighting::Kind::Pickup, o, 0, 0.5f, false);
    }
    for (size_t k : {6, 7}) {
        for (engine::GameObject* o : tagged[k]) add(Sighting::Kind::Ride, o, 0, 0.7f, false);
    }
    std::sort(out.begin(), out.end(), [](const Sighting& a, const Sighting& b) { return a.ahead < b.ahead; });
}

void Autopilot::Steer(PlayerController& player) {
    auto* movement = player.player.Get();
    engine::Transform* body = player.body();
    if (!movement || !body) return;
    LookAhead(player, sightings_);

    PlannerInput in;
    in.bodyX = body->localPosition().x;
    in.clamp = movement->swipeClamp;
    if (engine::Collider* box = movement->playerCollider.Get()) {
        const engine::ShapeDef shape = box->WorldShape();
        in.bodyHalfWidth = shape.type == engine::ShapeType::Box ? shape.halfExtents.x : shape.radius;
    }
    in.myValue = player.myValue;
    in.myBulletValue = player.myBulletValue;
    in.fireRate = player.fireRate;
    const float step = engine::Time::fixedDeltaTime();
    in.runSpeed = std::max(0.5f, std::fabs(movement->speed) * step);
    in.bulletReach = kBulletSpeedPerStep * step * player.range;
    in.sideSpeed = kMaxSideSpeed;
    const LanePlan plan = PlanLane(in, sightings_);
    targetX_ = plan.targetX;

    // The body moves by frame time x finger pixels x sensitivity: ask for the pixels that reach
    // the lane, no faster than a quick thumb.
    const float dt = engine::Time::deltaTime();
    const float sens = movement->sensivity != 0 ? movement->sensivity : 1;
    if (dt <= 0) return;
    float dx = (targetX_ - in.bodyX) / (dt * sens);
    const float maxDx = kMaxSideSpeed / std::fabs(sens);
    dx = std::clamp(dx, -maxDx, maxDx);

    const glm::ivec2 screen = engine::Input::screenSize();
    const float y = screen.y * 0.3f;
    if (!fingerDown_ || fingerX_ + dx < 0 || fingerX_ + dx > screen.x) {
        // Put the finger down (again) in the middle; its first frame moves nothing.
        LiftFinger();
        fingerX_ = screen.x * 0.5f;
        engine::Input::InjectPointer(kPointerId, engine::FingerPhase::Down, fingerX_, y);
        fingerDown_ = true;
        return;
    }
    if (std::fabs(dx) < 0.01f) return;
    fingerX_ += dx;
    engine::Input::InjectPointer(kPointerId, engine::FingerPhase::Move, fingerX_, y);
}

void Autopilot::LiftFinger() {
    if (!fingerDown_) return;
    const glm::ivec2 screen = engine::Input::screenSize();
    engine::Input::InjectPointer(kPointerId, engine::FingerPhase::Up, fingerX_, screen.y * 0.3f);
    fingerDown_ = false;
}

}  // namespace Halvex::Scripts::Main
