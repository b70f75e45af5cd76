/*
 * Runs a track gate from level load to its removal: it shows the gate's kind and value, lets
 * bullets change it, and applies its effect to the player. Start prepares the layout and collects
 * neighbouring colliders. Bullets then go through OnTriggerEnter to IncreaseGateValue, which edits
 * Data and redraws, while a player contact goes through PlayerEntered and NearestEnteredGate to
 * PassedBy. StairwayGround shares the stair gate's end state: it holds loose numbers until the
 * staircase is complete, then watches the climbing player until the far edge. The TrackKind
 * functions at the end tie tags to contacts for jumper gates, erasers and roll finishers, which
 * bypass PassedBy's switch.
 */
#include "game/track/multiplier_gate_controller.h"

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>

#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/platform/application.h"
#include "engine/pool/pool.h"
#include "engine/random/random.h"
#include "engine/render/components.h"
#include "engine/render/text.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/sfx_manager.h"
#include "game/core/tags.h"
#include "game/player/inc_text_handler.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/player/projectile_controller.h"
#include "game/rules/run_rules.h"
#include "game/track/finish_gate_handler.h"
#include "game/track/finish_system_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

namespace {

// These paths double as selectors: SetGateMaterial compares its argument with green and red, and
// treats anything else as orange.
constexpr std::string_view kGreen = "GateMaterials/Green";
constexpr std::string_view kRed = "GateMaterials/Red";
constexpr std::string_view kOrange = "GateMaterials/Orange";

int32_t PlayerValue() {
    PlayerController* p = PlayerController::Instance.Get();
    return p ? p->myValue : 0;
}

// A float gate value as the gates print it: the shortest form that reads back the same ("1.5", "-10").
std::string_view FormatFloat(float v, std::span<char> out) {
    // format_to_n stops at the buffer's size and `out` marks the last character written, so the
    // view stays within the buffer. It points into the caller's array and is valid only as long as
    // that array lives.
    auto end = fmt::format_to_n(out.data(), out.size(), "{}", v).out;
    return std::string_view(out.data(), static_cast<size_t>(end - out.data()));
}

}  // namespace

// The names are also the label shown on the panel. A value outside the enum gives an empty name;
// LoadParameters replaces such a value before it reaches Data.
std::string_view MultiplierGateController::PowerTypeName(PowerType type) {
    switch (type) {
        case PowerType::FIRERATE:
            return "FIRERATE";
        case PowerType::RANGE:
            return "RANGE";
        case PowerType::FINISHGATE:
            return "FINISHGATE";
        case PowerType::JUMPERGATE:
            return "JUMPERGATE";
        case PowerType::STAIRGATE:
            return "STAIRGATE";
        case PowerType::ROLLGATE:
            return "ROLLGATE";
        case PowerType::MERGEGATE:
            return "MERGEGATE";
    }
    return "";
}

// Order matters here: the stair total is taken before any bullet lowers it, and Move picks the
// starting side before the neighbour search uses the gate's position.
void MultiplierGateController::Start() {
    shakeRate = Core::GameData::ShakeRateForPlatform();
    engine::Pool::Warm(incTextPrefab, kIncTextsAtOnce);
    // The floating texts ride on the gate while they show.
    transform()->ReserveChildren(kIncTextsOnAGate);
    // Crossing the finish colours every finish gate, found through the scene's list of gates:
    // that list is looked up now, with the level, rather than first in the middle of the run.
    if (engine::Scene* scene = engine::Scene::active()) scene->AttachedOfType<MultiplierGateController>();
    if (Data.myPowerType == PowerType::STAIRGATE) {
        // stairGateValue counts down as bullets hit, so the starting figure is kept here. PassedBy
        // subtracts what is left from it to learn how many steps were earned.
        totalStairCount = Data.stairGateValue;
        engine::GameObject* ground = stairGround.Get();
        DD_ASSERT(ground, "a gate is built with its stairway ground");
        const float n = static_cast<float>(totalStairCount);
        const float d = ground->transform()->localScale().z;
        // Places the platform at the top of the finished staircase, with the same 0.15 rise and
        // run per step as IncreaseGateValue. With n = 10 and a depth d of 4 it sits at y = 0.5 and
        // z = 1.5 - 0.15 + 2 = 3.35. Adding half the depth puts its near edge, not its centre, at
        // the last step.
        ground->transform()->SetLocalPosition({0, 0.15f * n - 1, 0.15f * n - 0.15f + 0.5f * d});
        engine::Transform* t = lowerTarget.Get();
        DD_ASSERT(t, "a gate is built with its lower target");
        // This is a world position: x and y are forced to the road's centre line and a height of
        // 0.5, and only z is kept from the scene.
        t->SetPosition({0, 0.5f, t->position().z});
        engine::GameObject* e = eraser.Get();
        DD_ASSERT(e, "a gate is built with its eraser");
        e->SetActive(true);
    } else {
        CloseStairway();
    }
    SetValueText();
    Move();
    if (Data.myPowerType == PowerType::JUMPERGATE) {
        // The collider is looked up once by object name and kept, because Update switches it every
        // frame.
        if (engine::GameObject* tramp = engine::Scene::active()->Find("Trambolin")) {
            jumperCollider = physics::ColliderOf(tramp);
        }
    }
    // The neighbour list is built once and not refreshed. It can hold this gate's own collider
    // too, which is why NearestEnteredGate skips `own`.
    std::vector<engine::Collider*> found;
    physics::OverlapSphere(transform()->position(), 1.0f, layerMask, found);
    _myNeighborGates.clear();
    for (auto* c : found) _myNeighborGates.emplace_back(c);
}

// Accepts a missing text object, and leaves the mesh alone when the string is unchanged, so
// repeated redraws cost only a comparison.
void MultiplierGateController::SetText(engine::TextMesh* text, std::string_view value) {
    if (text && text->text() != value) text->SetText(value);
}

// Builds the label as an owned string. A fire rate of 1.5 gives "+1.5", 0 gives "+0" and -10 gives
// "-10"; a finish value of 50 gives "> 50$" and a jumper value of 50 gives ">50$". SetValueText
// formats the fire-rate, range and stair labels itself, so a change of format must be made in both
// places.
std::string MultiplierGateController::ValueText() const {
    std::array<char, 32> buffer;
    switch (Data.myPowerType) {
        case PowerType::FIRERATE:
        case PowerType::RANGE: {
            const float v =
                Data.myPowerType == PowerType::FIRERATE ? Data.fireRateGateValue : Data.rangeGateValue;
            return std::string(v >= 0 ? "+" : "") + std::string(FormatFloat(v, buffer));
        }
        case PowerType::FINISHGATE:
            return "> " + std::string(FormatFloat(Data.finishGateValue, buffer)) + "$";
        case PowerType::JUMPERGATE:
            return ">" + std::string(FormatFloat(Data.jumperGateValue, buffer)) + "$";
        case PowerType::STAIRGATE:
            return fmt::format("{}", std::max(0, Data.stairGateValue));
        case PowerType::ROLLGATE:
        case PowerType::MERGEGATE:
            return {};
    }
    return {};
}

// Shared by play and the edit preview. The tag set at the end is what JumperGateKind matches, so
// without it the player's touch would not reach JumperGateTouched.
void MultiplierGateController::ApplyJumperLayout() {
    engine::TextMesh* t = myValue.Get();
    DD_ASSERT(t, "a gate is built with its value text");
    t->transform()->SetLocalPosition({0, 0.5f, 0});
    engine::GameObject* g = gate.Get();
    DD_ASSERT(g, "a gate is built with its panel");
    g->transform()->SetLocalPosition({0, 0.35f, 0});
    g->transform()->SetLocalScale({1.5f, 2, 0});
    gameObject()->SetTag(Core::Tags::JumperGate);
}

// Redraws label and colour from Data; called at Start and after each bullet that counts. Besides
// the text it applies the lasting layout of the kind, such as hidden labels or pictures, so it
// must stay repeatable.
void MultiplierGateController::SetValueText() {
    engine::TextMesh* type = myType.Get();
    engine::TextMesh* value = myValue.Get();
    SetText(type, PowerTypeName(Data.myPowerType));
    // The texts of fire-rate and range gates change with every bullet: written without allocating.
    std::array<char, 32> buffer;
    switch (Data.myPowerType) {
        case PowerType::FIRERATE:
        case PowerType::RANGE: {
            const float v =
                Data.myPowerType == PowerType::FIRERATE ? Data.fireRateGateValue : Data.rangeGateValue;
            size_t n = 0;
            // The plus sign takes slot 0 and the number is written behind it, so a single view
            // covers both: 2.5 gives n = 1 + 3 = 4 and the text "+2.5". A negative number brings
            // its own sign.
            if (v >= 0) buffer[n++] = '+';
            n += FormatFloat(v, std::span<char>(buffer).subspan(n)).size();
            SetText(value, std::string_view(buffer.data(), n));
            break;
        }
        case PowerType::STAIRGATE: {
            auto end =
                fmt::format_to_n(buffer.data(), buffer.size(), "{}", std::max(0, Data.stairGateValue)).out;
            SetText(value, std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
            break;
        }
        case PowerType::FINISHGATE:
            SetText(value, ValueText());
            if (type) type->gameObject()->SetActive(false);
            break;
        case PowerType::JUMPERGATE:
            SetText(value, ValueText());
            if (type) type->gameObject()->SetActive(false);
            if (engine::GameObject* side = jumperSideObject.Get()) side->SetActive(true);
            ApplyJumperLayout();
            gameObject()->SetLayer(0);
            break;
        case PowerType::ROLLGATE:
            if (value) value->gameObject()->SetActive(false);
            // Replaces the kind's name that was written at the top of the method.
            SetText(type, "EVOLVE!");
            DD_ASSERT(rollImage, "a gate is built with its roll picture");
            rollImage->SetActive(true);
            break;
        case PowerType::MERGEGATE:
            if (value) value->gameObject()->SetActive(false);
            SetText(type, "MERGE!");
            DD_ASSERT(mergeImage, "a gate is built with its merge picture");
            mergeImage->SetActive(true);
            break;
    }

    // These three kinds have neither a sign nor a threshold to judge, so they take the neutral
    // orange.
    if (Data.myPowerType == PowerType::STAIRGATE || Data.myPowerType == PowerType::ROLLGATE ||
        Data.myPowerType == PowerType::MERGEGATE) {
        SetGateMaterial(kOrange);
    } else {
        SetValueMaterial();
    }
}

// Redraws a gate in the editor after LoadParameters. The same object may have been a jumper gate a
// moment ago, so tag, type label, side object, positions and scale are first put back to the
// ordinary layout, and the jumper case then applies its own again.
void MultiplierGateController::SetValueTextPreview() {
    if (engine::Application::isPlaying()) return;
    engine::TextMesh* type = myType.Get();
    engine::TextMesh* value = myValue.Get();
    SetText(type, PowerTypeName(Data.myPowerType));
    gameObject()->SetTag(Core::Tags::Multiplier);
    if (type) type->gameObject()->SetActive(true);
    if (engine::GameObject* side = jumperSideObject.Get()) side->SetActive(false);
    if (value) value->transform()->SetLocalPosition({0, -0.131f, 0});
    engine::GameObject* g = gate.Get();
    DD_ASSERT(g, "a gate is built with its panel");
    g->transform()->SetLocalPosition({0, -0.131f, 0});
    g->transform()->SetLocalScale({1.5f, 1, 0});
    switch (Data.myPowerType) {
        case PowerType::FIRERATE:
        case PowerType::RANGE:
            SetText(value, ValueText());
            break;
        case PowerType::FINISHGATE:
            SetText(value, ValueText());
            if (type) type->gameObject()->SetActive(false);
            break;
        case PowerType::JUMPERGATE:
            SetText(value, ValueText());
            if (type) type->gameObject()->SetActive(false);
            if (engine::GameObject* side = jumperSideObject.Get()) side->SetActive(true);
            ApplyJumperLayout();
            break;
        default:
            break;
    }
    SetValueMaterial();
}

// Zero counts as positive and stays green. A jumper gate also falls into the second branch and is
// green until Update compares it with the player's value.
void MultiplierGateController::SetValueMaterial() {
    if (Data.myPowerType == PowerType::FINISHGATE) {
        // A scene being edited may have no player: a preview then colours against a value of 0.
        SetGateMaterial(Rules::CanPass(PlayerValue(), Data.finishGateValue) ? kGreen : kRed);
    } else {
        const bool negative = (Data.myPowerType == PowerType::FIRERATE && Data.fireRateGateValue < 0) ||
                              (Data.myPowerType == PowerType::RANGE && Data.rangeGateValue < 0);
        SetGateMaterial(negative ? kRed : kGreen);
    }
}

void MultiplierGateController::SetGateMaterial(std::string_view path) {
    engine::GameObject* g = gate.Get();
    DD_ASSERT(g, "a gate has its panel");
    auto* r = g->GetComponent<engine::MeshRenderer>();
    DD_ASSERT(r, "a gate's panel has its mesh renderer");
    // The three materials are loaded by path once per gate and kept: a gate is re-coloured on every
    // bullet (and a jumper gate every frame), and a path lookup each time would cost more.
    if (!green_) green_ = engine::Resources::Load<engine::Material>(kGreen);
    if (!red_) red_ = engine::Resources::Load<engine::Material>(kRed);
    if (!orange_) orange_ = engine::Resources::Load<engine::Material>(kOrange);
    const engine::MaterialPtr& m = path == kGreen ? green_ : path == kRed ? red_ : orange_;
    // A missing material leaves the panel as it was and is logged once. The empty pointer is not
    // remembered as a failure, so the next call tries the load again.
    if (!m) {
        engine::Log::ErrorOnce("gate.materials", "gates: no material registered at \"{}\"", path);
        return;
    }
    if (r->sharedMaterial() != m) r->SetSharedMaterial(m);
}

// The renderer must carry some material before the comparison; otherwise a bare renderer and an
// unregistered path, both null, would count as a match.
bool MultiplierGateController::HasMaterial(std::string_view path) const {
    engine::GameObject* g = gate.Get();
    auto* r = g ? g->GetComponent<engine::MeshRenderer>() : nullptr;
    return r && r->sharedMaterial() && r->sharedMaterial() == engine::Resources::Load<engine::Material>(path);
}

// Puts the gate at one edge, chosen at random, then sweeps it to the other edge and back without
// end. With moveClamp 0.75 it starts at 0.75 or -0.75 and takes 3.5 seconds per crossing.
void MultiplierGateController::Move() {
    if (!Data.IsMoveable) return;
    engine::Transform* t = transform();
    const float side = engine::Random::Range(0, 2) == 0 ? Data.moveClamp : -Data.moveClamp;
    engine::Vec3 p = t->localPosition();
    p.x = side;
    t->SetLocalPosition(p);
    engine::DoLocalMoveX(t, -side, 3.5f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

// The timer counts seconds since the last shake and is needed by all kinds. Only jumper gates go
// further: the player's value changes during the run, so colour, canPass and the trampoline's
// collider are renewed together each frame.
void MultiplierGateController::Update() {
    shakingTimer += engine::Time::deltaTime();
    if (Data.myPowerType != PowerType::JUMPERGATE) return;
    const bool passable = Rules::CanPass(PlayerValue(), Data.jumperGateValue);
    SetGateMaterial(passable ? kGreen : kRed);
    canPass = passable;
    if (engine::Collider* c = jumperCollider.Get()) physics::SetColliderEnabled(c, passable);
}

void MultiplierGateController::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* o = physics::ObjectOf(other);
    DD_ASSERT(o, "a trigger reports the collider it met");
    if (o->CompareTag(Core::Tags::Player)) {
        PlayerEntered(o, other);
        return;
    }
    if (!o->CompareTag(Core::Tags::Projectile)) return;
    // For the remaining kinds the bullet is neither consumed nor counted and flies on.
    if (Data.myPowerType != PowerType::FIRERATE && Data.myPowerType != PowerType::RANGE &&
        Data.myPowerType != PowerType::STAIRGATE) {
        return;
    }
    auto* bullet = o->GetComponent<ProjectileController>();
    DD_ASSERT(bullet, "a body tagged Projectile carries the ProjectileController");
    // A contact can still be reported for a bullet that has already been deactivated; counting it
    // would credit the same shot again.
    if (!o->activeInHierarchy()) return;
    if (PlayerController* p = PlayerController::Instance.Get()) p->SetProjectileHaptic();
    // Read before Return gives the bullet back, since after that its fields no longer belong to
    // this shot.
    const int damage = bullet->myDamage;
    bullet->Return();
    // Must come before ShakeIt. Both test shakingTimer against shakeRate and ShakeIt resets it to
    // 0, so in the opposite order the floating text would not appear.
    IncreaseGateValue(damage);
    ShakeIt();
}

// The gate that reports the contact need not be the one that acts. The first report picks the
// nearest gate, whose PassedBy marks its neighbours inert, so the second report from the same step
// ends at this check.
void MultiplierGateController::PlayerEntered(engine::GameObject* body, engine::Collider* hitbox) {
    if (inert_) return;
    NearestEnteredGate(hitbox)->PassedBy(body);
}

// Starts with this gate as the best and lets a neighbour replace it only if that neighbour is
// enabled, not inert and actually touched by the hitbox.
MultiplierGateController* MultiplierGateController::NearestEnteredGate(engine::Collider* hitbox) {
    if (!hitbox) return this;
    const engine::Vec3 at = physics::WorldCentre(hitbox);
    MultiplierGateController* best = this;
    engine::Collider* own = physics::ColliderOf(gameObject());
    // A gate without a collider counts as distance 0, so no neighbour can be strictly nearer.
    float bestDistance = own ? physics::FlatDistance(physics::WorldCentre(own), at) : 0.0f;
    for (auto& n : _myNeighborGates) {
        engine::Collider* c = n.Get();
        if (!c || c == own || !c->enabled()) continue;
        auto* g = c->gameObject()->GetComponent<MultiplierGateController>();
        if (!g || g->inert_ || !physics::Touching(c, hitbox)) continue;
        const engine::Vec3 centre = physics::WorldCentre(c);
        const float d = physics::FlatDistance(centre, at);
        // The tie rule makes the result independent of which gate reported first. With the number
        // at x = 0 and gates at -0.75 and 0.75, the distances are equal and the gate at -0.75 wins
        // from either side.
        if (d < bestDistance ||
            (d == bestDistance && centre.x < best->transform()->position().x)) {
            best = g;
            bestDistance = d;
        }
    }
    return best;
}

void MultiplierGateController::PassedBy(engine::GameObject* body) {
    // Set directly because the gate's own collider need not be in the neighbour list. Disabling
    // the colliders stops later contacts, while the flags cover contacts already reported.
    inert_ = true;
    for (auto& n : _myNeighborGates) {
        engine::Collider* c = n.Get();
        if (!c) continue;
        physics::SetColliderEnabled(c, false);
        if (auto* g = c->gameObject()->GetComponent<MultiplierGateController>()) g->inert_ = true;
    }
    if (auto* h = Core::CORE::Haptics.Get()) h->Vibrate(engine::HapticPreset::RigidImpact);
    PlayerController* player = body->GetComponent<PlayerController>();
    // The tagged body may be a child part of the player, so the parents are searched as well.
    if (!player) player = body->GetComponentInParent<PlayerController>();
    DD_ASSERT(player, "a body tagged Player carries the PlayerController");
    // While the player is in the jump state, only gates marked isUpperGate have an effect. This
    // comes after the neighbours are switched off, so a gate met in that state is still used up.
    if (player->isJumpState && !Data.isUpperGate) return;
    // Every gate that lets the number through sounds; a finish gate's own handler decides.
    if (Data.myPowerType != PowerType::FINISHGATE && Data.myPowerType != PowerType::JUMPERGATE) {
        if (auto* sfx = Core::CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::Gate);
    }

    switch (Data.myPowerType) {
        case PowerType::FIRERATE:
            player->SetStatus(Data.fireRateGateValue, "fire rate");
            SlideDown();
            break;
        case PowerType::RANGE:
            player->SetStatus(Data.rangeGateValue, "range");
            SlideDown();
            break;
        case PowerType::FINISHGATE:
            // Only a value that passes slides the gate down and stores the checkpoint; the handler
            // below is called in either case.
            if (player->CollideFinishGate(Data.finishGateValue)) FinishGatePassed();
            // The handler sits on the gate's parent, or higher when the gate template's root stands
            // between them (a level-end stage places the whole "Gate" template).
            if (engine::Transform* parent = transform()->parent()) {
                if (auto* handler = parent->gameObject()->GetComponentInParent<FinishGateHandler>())
                    handler->PlayParticle();
            }
            break;
        case PowerType::JUMPERGATE:
            // Passing or bouncing is settled in JumperGateTouched; here the gate has only silenced
            // its neighbours.
            break;
        case PowerType::STAIRGATE: {
            // The steps the bullets earned: a total of 10 with 3 left gives 7.
            const int n = totalStairCount - Data.stairGateValue;
            player->ClimbTheStairs(n);
            SlideDown();
            engine::GameObject* e = eraser.Get();
            DD_ASSERT(e, "a gate is built with its eraser");
            // Touching the eraser tears the staircase down, so it must be off before the player
            // starts to climb.
            e->SetActive(false);
            // The delay grows with the climb: 7 steps give 4.25 + 0.35 = 4.6 seconds.
            Invoke([this] { RemoveStairs(); }, 4.25f + 0.05f * static_cast<float>(n));
            StairwayGround* top = stairGround ? stairGround->GetComponent<StairwayGround>() : nullptr;
            // An unfinished staircase, or one without a platform, sends the player back to the
            // road and is cleared sooner: 7 steps give 1.35 seconds. The later call scheduled
            // above then finds the lists empty.
            if (Data.stairGateValue > 0 || !top) {
                player->DropBackToRoad(n);
                Invoke([this] { RemoveStairs(); }, 1.0f + 0.05f * static_cast<float>(n));
            } else {
                top->Carry(player);
            }
            break;
        }
        case PowerType::ROLLGATE: {
            engine::GameObject* f = rollFinisher.Get();
            DD_ASSERT(f, "a gate is built with its roll finisher");
            engine::Transform* parent = transform()->parent();
            // The sideways offset is opposite to the parent's: a parent at x = 0.75 gets -0.75, so
            // the two add up to 0. A missing parent, or one at 0 or below, gets +0.75.
            const float x = (parent && parent->localPosition().x > 0) ? -0.75f : 0.75f;
            f->transform()->SetLocalPosition({x, -0.57f, 22});
            f->SetActive(true);
            player->Evolve2Roll();
            SlideDown();
            break;
        }
        case PowerType::MERGEGATE:
            player->CollectStackedNumbers();
            SlideDown();
            break;
    }
}

// A finish gate the value passes: it slides down, the level-end row's particle plays, and the
// checkpoint is stored ("LastGateValueIndex" multiplies every later money pick-up).
void MultiplierGateController::FinishGatePassed() {
    SlideDown();
    // The level-end row this gate belongs to is preferred; the global instance serves gates placed
    // outside one.
    FinishSystemController* finish = gameObject()->GetComponentInParent<FinishSystemController>();
    if (!finish) finish = FinishSystemController::Instance.Get();
    if (finish) finish->PlayParticle();
    engine::Store& store = engine::Store::Current();
    store.SetInt(Core::Keys::LastCheckPointIndex, checkPointIndex);
    // One is added because the stored number is a multiplier: the gate with index 0 stores 1,
    // where a plain 0 would wipe out later pick-ups.
    store.SetInt(Core::Keys::LastGateValueIndex, gateValueIndex + 1);
}

// Applies one bullet to Data. Fire-rate and range gates add the bullet's damage; a stair gate
// takes one StairsLeftAfterShot step whatever the damage, and `amount` then matters only for the
// floating text.
void MultiplierGateController::IncreaseGateValue(int32_t amount) {
    if (Data.myPowerType == PowerType::FIRERATE) Data.fireRateGateValue += static_cast<float>(amount);
    if (Data.myPowerType == PowerType::RANGE) Data.rangeGateValue += static_cast<float>(amount);
    if (Data.myPowerType == PowerType::STAIRGATE) {
        Data.stairGateValue = Rules::StairsLeftAfterShot(Data.stairGateValue);
        // The shot that brings the count to 0 opens the platform instead of adding another stair,
        // and frees the numbers resting on it.
        if (Data.stairGateValue == 0) {
            engine::GameObject* ground = stairGround.Get();
            DD_ASSERT(ground, "a gate is built with its stairway ground");
            ground->SetActive(true);
            if (auto* s = ground->GetComponent<StairwayGround>()) s->ReleaseNumbers();
        } else {
            const float k = static_cast<float>(currentStairCount);
            // Each stair sits 0.15 higher and 0.15 further than the one before. For k = 4 both
            // offsets are 0.6, which with firstStairPos gives 0.1 in y and 0.6751 in z from the
            // gate.
            const engine::Vec3 at =
                transform()->position() + firstStairPos + engine::Vec3(0, 0.15f * k, 0.15f * k);
            if (engine::GameObject* stair = engine::Pool::Spawn(stairPrefab, at, engine::Quat(1, 0, 0, 0))) {
                stairs.emplace_back(stair);
                // Kept index for index with `stairs`: RemoveStairs compares this count to tell
                // whether the pooled object is still the one taken here, so the two lists must
                // grow and clear together.
                stairUses_.push_back(StairUse{engine::Pool::SpawnCount(stair)});
                engine::DoPunchScale(stair->transform(), engine::Vec3(0.2f), 0.25f, 10, 1);
            }
            // Counted even when the pool gives no stair, so the next one keeps its proper place
            // and a gap is left instead of a shifted staircase.
            currentStairCount += 1;
        }
    }
    // Limits the texts to the shake rhythm, so rapid fire does not spawn one per bullet.
    if (shakingTimer >= shakeRate) {
        if (engine::GameObject* inc = engine::Pool::Spawn(incTextPrefab, transform()->position(),
                                                          engine::Quat(1, 0, 0, 0), transform())) {
            // A random sideways offset keeps successive texts from covering one another.
            inc->transform()->SetLocalPosition({engine::Random::Range(-0.4f, 0.4f), 0, 0});
            if (auto* handler = inc->GetComponent<IncTextHandler>()) handler->Show(amount);
        }
    }
    // Text and colour follow the new value: a fire rate of -1 hit for 1 becomes "+0" and turns
    // green.
    SetValueText();
}

void MultiplierGateController::ShakeIt() {
    if (shakingTimer < shakeRate) return;
    shakingTimer = 0;
    // A punch cut off midway would leave the gate at an odd size, and the next punch would start
    // from there. The running tween is therefore killed and the scale put back to 1 first.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(engine::Vec3(1));
    engine::DoPunchScale(transform(), engine::Vec3(0.1f), 0.2f, 10, 1);
}

// Moves the gate to the mirrored height below zero, so a gate at y = 1 ends at -1, and then
// deactivates it.
void MultiplierGateController::SlideDown() {
    engine::Transform* t = transform();
    // The callback runs later, when the gate may already be destroyed, so it holds a Ref and
    // checks it rather than keeping a raw pointer.
    engine::Ref<MultiplierGateController> self(this);
    engine::DoMoveY(t, -t->position().y, slideDownTime).OnComplete([self] {
        MultiplierGateController* g = self.Get();
        if (!g) return;
        // Ends whatever still runs on the transform, such as Move's endless loop, before the
        // object is switched off.
        engine::Tweens::Kill(g->transform());
        g->gameObject()->SetActive(false);
    });
}

// Reached from the delayed calls in PassedBy and from the eraser, possibly more than once for one
// staircase. Clearing both lists makes a repeat find nothing to return.
void MultiplierGateController::RemoveStairs() {
    for (size_t i = 0; i < stairs.size(); ++i) {
        engine::GameObject* stair = stairs[i].Get();
        // A stair handed out again since this gate took it belongs to someone else now.
        if (stair && engine::Pool::IsSpawned(stair) &&
            engine::Pool::SpawnCount(stair) == stairUses_[i].spawnCount) {
            engine::Pool::Despawn(stair);
        }
    }
    stairs.clear();
    stairUses_.clear();
    engine::GameObject* ground = stairGround.Get();
    DD_ASSERT(ground, "a gate is built with its stairway ground");
    // Must precede the deactivation: an inactive platform gets no Update, so a player still
    // carried would not be released by it.
    if (auto* top = ground->GetComponent<StairwayGround>()) top->LetGo();
    ground->SetActive(false);
}

// The way in for the eraser. PassedBy switches the eraser off, so a touch on it means the stair
// gate was not used.
void MultiplierGateController::RemoveStairgateSystem() {
    RemoveStairs();
    engine::GameObject* ground = stairGround.Get();
    DD_ASSERT(ground, "a gate is built with its stairway ground");
    ground->SetActive(false);
}

void MultiplierGateController::CloseStairway() {
    engine::GameObject* ground = stairGround.Get();
    DD_ASSERT(ground, "a gate is built with its stairway ground");
    ground->SetActive(false);
}

// The key strings must match those in LoadParameters exactly, or a saved level loses the field on
// loading.
std::string MultiplierGateController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("myPowerType", Data.myPowerType)
        .Write("fireRateGateValue", Data.fireRateGateValue)
        .Write("rangeGateValue", Data.rangeGateValue)
        .Write("finishGateValue", Data.finishGateValue)
        .Write("jumperGateValue", Data.jumperGateValue)
        .Write("stairGateValue", Data.stairGateValue)
        .Write("moveClamp", Data.moveClamp)
        .Write("IsMoveable", Data.IsMoveable)
        .Write("isUpperGate", Data.isUpperGate)
        .ToJson();
}

bool MultiplierGateController::LoadParameters(std::string_view json) {
    // Reading goes into a copy, so fields the reader leaves untouched keep their present value,
    // and a failed read leaves Data as it was.
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("myPowerType", d.myPowerType)
        .Read("fireRateGateValue", d.fireRateGateValue)
        .Read("rangeGateValue", d.rangeGateValue)
        .Read("finishGateValue", d.finishGateValue)
        .Read("jumperGateValue", d.jumperGateValue)
        .Read("stairGateValue", d.stairGateValue)
        .Read("moveClamp", d.moveClamp)
        .Read("IsMoveable", d.IsMoveable)
        .Read("isUpperGate", d.isUpperGate);
    if (!r.ok()) return false;
    const int kind = static_cast<int>(d.myPowerType);
    // The bounds are the first and last PowerType. A new kind needs this limit raised, or its
    // levels load as fire-rate gates; a rejected kind changes only the type, and the other values
    // are kept.
    if (kind < 0 || kind > 6) {
        engine::Log::Warn("gate: power type {} is not a gate kind; the gate stays a fire-rate gate", kind);
        d.myPowerType = PowerType::FIRERATE;
    }
    Data = d;
    if (!engine::Application::isPlaying()) SetValueTextPreview();
    return true;
}

// ---------------------------------------------------------------------------------------------

void StairwayGround::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* o = physics::ObjectOf(other);
    DD_ASSERT(o, "a trigger reports the collider it met");
    if (!o->CompareTag(Core::Tags::EnemyNumber)) return;
    // Takes the number under the platform while keeping its world position, and remembers it so
    // that ReleaseNumbers can find it again.
    o->transform()->SetParent(transform(), true);
    myChilds.emplace_back(o);
}

void StairwayGround::Carry(PlayerController* player) {
    carried_ = player;
}

void StairwayGround::Update() {
    PlayerController* p = carried_.Get();
    // The climb counts as a jump state; the far-end check waits until it is over.
    if (!p || p->isJumpState) return;  // still climbing
    // Half the world-scale depth beyond the centre: a centre at z = 30 and a depth of 8 give 34.
    const float farEnd = transform()->position().z + 0.5f * transform()->lossyScale().z;
    if (p->transform()->position().z >= farEnd) LetGo();
}

void StairwayGround::LetGo() {
    PlayerController* p = carried_.Get();
    // Cleared before the player is told, so a later call, such as the one from RemoveStairs after
    // Update has already let go, does nothing.
    carried_ = {};
    if (p) p->StepOffStairs();
}

void StairwayGround::ReleaseNumbers() {
    // The collider goes off first, so that a freed number is not taken in again by the trigger.
    // Numbers destroyed meanwhile give a null Ref and are skipped.
    physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
    for (auto& c : myChilds) {
        if (engine::GameObject* o = c.Get()) o->transform()->SetParent(nullptr, true);
    }
}

// ---- Contacts the player's handler answers for the gate's parts ----

namespace {

// A jumper gate the value cannot pass throws the player back, three times at most.
void JumperGateTouched(PlayerController& player, const TrackContact& c) {
    auto* gate = OnOrAbove<MultiplierGateController>(c.object);
    DD_ASSERT(gate, "a jumper gate's volume sits on or under its gate");
    if (gate->canPass) {
        // canPass is the result of the gate's latest Update, not a fresh comparison at the moment
        // of contact.
        gate->SlideDown();
    } else if (gate->bumpCount <= 2) {
        player.Bounce();
        // Counts 0, 1 and 2 bounce; at 3 the test fails and further touches have no effect.
        gate->bumpCount += 1;
    }
}

// The gate of an eraser or a roll finisher is the first child of its parent.
MultiplierGateController* GateBeside(engine::GameObject* part) {
    engine::Transform* parent = part->transform()->parent();
    // Child order is part of the layout: if another object stands first, the result is null and
    // EraserKind does nothing.
    engine::Transform* first = parent ? parent->GetChild(0) : nullptr;
    return first ? first->gameObject()->GetComponent<MultiplierGateController>() : nullptr;
}

// Turns the finisher's first child green as feedback. A missing child, renderer or material skips
// the colouring, but the player's change of form still happens.
void RollFinisherTouched(PlayerController& player, const TrackContact& c) {
    if (engine::Transform* first = c.object->transform()->GetChild(0)) {
        if (auto* r = first->gameObject()->GetComponent<engine::MeshRenderer>()) {
            if (auto green = engine::Resources::Load<engine::Material>(kGreen)) r->SetSharedMaterial(green);
        }
    }
    player.Evolve2Roll();
}

}  // namespace

// Links the tag to its handler. The tag is not fixed in the scene: ApplyJumperLayout gives it to
// the gate once its kind is known.
TrackKind JumperGateKind() {
    return {.tag = Core::Tags::JumperGate, .playerTouched = JumperGateTouched};
}

TrackKind EraserKind() {
    return {.tag = Core::Tags::Eraser, .playerTouched = [](PlayerController&, const TrackContact& c) {
                if (auto* gate = GateBeside(c.object)) gate->RemoveStairgateSystem();
            }};
}

TrackKind RollFinisherKind() {
    return {.tag = Core::Tags::RollFinisher, .playerTouched = RollFinisherTouched};
}

}  // namespace Halvex::Scripts::Main
