#include "game/tools/autopilot/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/debug/check.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/meta/chest_room_controller.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"

namespace Halvex::Scripts::Main {

namespace {

bool gEnabled = false;

// Bullets fly bulletSpeed x the physics step per second for `range` seconds (see the projectile).
constexpr float kBulletSpeedPerStep = 1250.0f;

constexpr std::array<std::string_view, UpgradeController::kUpgradeCount> kUpgradeNames{
    "upgradeButtons[0]", "upgradeButtons[1]", "upgradeButtons[2]", "upgradeButtons[3]", "upgradeButtons[4]"};

bool IsChestRoomButton(std::string_view name) {
    return name.starts_with("chestRoom");
}

}  // namespace

std::string_view Autopilot::NextPurchase() {
    const UpgradeController* u = UpgradeController::Instance.Get();
    const Core::GameData* data = Core::CORE::Data.Get();
    if (!u || !data || data->GameState() != Core::GameStates::PreGame) return {};
    const int i = u->CheapestAffordable();
    return i < 0 ? std::string_view{} : kUpgradeNames[static_cast<size_t>(i)];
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

void Autopilot::FindFlowButtons(engine::Scene& scene) {
    flowScene_ = scene.serial();
    flowButtonsAttached_ = scene.AttachedOfType<engine::Button>();
    flowRenames_ = scene.renames();
    flowButtons_.clear();
    scene.ForEachOfType<engine::Button>(
        [&](engine::Button* b) {
            const std::string& name = b->gameObject()->name();
            FlowButton f;
            for (size_t i = 0; i < std::size(kFlowButtons); ++i) {
                if (name == kFlowButtons[i]) f.flow = static_cast<int8_t>(i);
            }
            for (size_t i = 0; i < kUpgradeNames.size(); ++i) {
                if (name == kUpgradeNames[i]) f.upgrade = static_cast<int8_t>(i);
            }
            if (f.flow < 0 && f.upgrade < 0) return;
            f.button = b;
            f.chestRoom = IsChestRoomButton(name);
            flowButtons_.push_back(f);
        },
        true);
}

void Autopilot::PressFlowButtons() {
    // The button it would press now: the purchase first, then the flow buttons in their order: the
    // best-placed name that one of the buttons bearing it can press.
    const std::string_view buy = NextPurchase();
    constexpr size_t kNone = std::size(kFlowButtons) + 1;
    size_t best = kNone;  // 0: the purchase; 1 + i: kFlowButtons[i]
    if (engine::Scene* scene = engine::Scene::active()) {
        // The chest room is its to play only while every chest opened there was its own press.
        bool roomIsMine = true;
        scene->ForEachOfType<ChestRoomController>([&](ChestRoomController* room) {
            if (room->_totalClickCount != roomPresses_) roomIsMine = false;
        });
        if (scene->serial() != flowScene_ || scene->AttachedOfType<engine::Button>() != flowButtonsAttached_ ||
            scene->renames() != flowRenames_)
            FindFlowButtons(*scene);
        // Every button it could press, best first, so that one walk of the screens finds the
        // best one a tap can reach.
        pressCandidates_.clear();
        for (const FlowButton& f : flowButtons_) {
            engine::Button* b = f.button.Get();
            if (!b || b->gameObject()->isDestroyed()) continue;
            if (!roomIsMine && f.chestRoom) continue;
            size_t rank = kNone;
            if (f.upgrade >= 0 && !buy.empty() && kUpgradeNames[static_cast<size_t>(f.upgrade)] == buy) {
                rank = 0;
            } else if (f.flow >= 0) {
                rank = static_cast<size_t>(f.flow) + 1;
            }
            // A press needs the button active and enabled, so the ones that are not never count.
            if (rank < kNone && b->IsActiveAndInteractable()) pressCandidates_.push_back({rank, b});
        }
        std::stable_sort(pressCandidates_.begin(), pressCandidates_.end(),
                         [](const PressCandidate& a, const PressCandidate& b) { return a.rank < b.rank; });
        pressButtons_.clear();
        for (const PressCandidate& c : pressCandidates_) pressButtons_.push_back(c.button);
        if (const int first = engine::UI::FirstPressable(pressButtons_); first >= 0)
            best = pressCandidates_[static_cast<size_t>(first)].rank;
    }
    const std::string_view now = best == kNone ? std::string_view{} : best == 0 ? buy : kFlowButtons[best - 1];
    if (now.empty() || now != pressable_) {
        pressable_ = now;
        pressableFor_ = 0;
        return;
    }
    pressableFor_ += engine::Time::unscaledDeltaTime();
    const float reaction = now == "buttonPlay"       ? kPlayReactionSeconds
                           : IsChestRoomButton(now) ? kChestRoomReactionSeconds
                                                    : kReactionSeconds;
    if (pressableFor_ < reaction) return;
    if (engine::Button* b = engine::UI::FindButton(now)) {
        b->Press();
        // Count the chests the press opened (none when the keys were used up).
        if (IsChestRoomButton(now)) {
            if (engine::Scene* scene = engine::Scene::active())
                scene->ForEachOfType<ChestRoomController>(
                    [&](ChestRoomController* room) { roomPresses_ = room->_totalClickCount; });
        }
    }
    pressable_ = {};
    pressableFor_ = 0;
}

void Autopilot::Steer(PlayerController& player) {
    auto* movement = player.player.Get();
    engine::Transform* body = player.body();
    engine::Scene* scene = engine::Scene::active();
    DD_ASSERT(movement && body, "the player has its movement controller and its body");
    DD_ASSERT(scene, "the autopilot steers in the active scene");
    ahead_.Look(*scene, body->position(), kLookAhead, sightings_);

    PlannerInput in;
    in.bodyX = body->localPosition().x;
    in.clamp = movement->swipeClamp;
    engine::Collider* box = movement->playerCollider.Get();
    DD_ASSERT(box, "the player's movement is built with its collider");
    const engine::ShapeDef shape = box->WorldShape();
    in.bodyHalfWidth = shape.type == engine::ShapeType::Box ? shape.halfExtents.x : shape.radius;
    in.bodyHalfDepth = shape.type == engine::ShapeType::Box ? shape.halfExtents.z : shape.radius;
    in.myValue = player.myValue;
    in.myBulletValue = player.myBulletValue;
    in.fireRate = player.fireRate;
    const float step = engine::Time::fixedDeltaTime();
    in.runSpeed = std::max(0.5f, std::fabs(movement->speed) * step);
    in.bulletReach = kBulletSpeedPerStep * step * player.range;
    in.sideSpeed = kMaxSideSpeed;
    targetX_ = PlanLane(in, sightings_).targetX;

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
