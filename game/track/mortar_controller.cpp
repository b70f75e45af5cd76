/*
 * Builds a load of numbers at the start and throws them down the road one by one as bullets hit
 * the mortar. Bullet contacts reach ChargeUp, which fires the first number itself and leaves the
 * later ones to BlastThem; both launch through Fire. The mortar sinks and is destroyed once its
 * load is spent or the player gets close, whichever comes first. isFinished and isTooClose keep
 * those two endings from both running, and shootedNumberNo is the index of the next number to
 * fire.
 */
#include "game/track/mortar_controller.h"

#include "engine/debug/check.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"
#include "game/core/tags.h"
#include "game/player/projectile_controller.h"
#include "game/track/level_checks.h"
#include "game/track/track_kinds.h"

#include <algorithm>

#include "engine/object/scene.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_data.h"
#include "game/player/physics_glue.h"
#include "game/player/player_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/small_enemy_controller.h"

namespace Halvex::Scripts::Main {

void MortarController::Start() {
    shakeRate = Core::GameData::ShakeRateForPlatform();
    _initializedScale = transform()->localScale();
    SpawnNumbers();
    firstValue = Data.hitRequiredToBlast;
}

void MortarController::Update() {
    shakingTimer += engine::Time::deltaTime();
    CheckDistance();
}

// The order of the list is the firing order: small numbers first, then regular ones. A kind whose
// template is not registered is skipped, so the list can be shorter than the two counts, and the
// end of the load is therefore judged by numbers.size().
void MortarController::SpawnNumbers() {
    engine::Transform* holder = numbersTransform.Get();
    if (!holder) holder = transform();
    auto load = [&](const std::string& name, int32_t count) {
        if (count > 0 && !engine::Resources::HasTemplate(name)) return;
        for (int32_t i = 0; i < count; ++i) {
            engine::GameObject* n = engine::Resources::Instantiate(name, holder);
            DD_ASSERT(n, "a template that exists builds");
            n->transform()->SetLocalPosition(engine::Vec3(0));
            // The number waits at a tenth of its size; Fire grows it to full scale in flight.
            n->transform()->SetLocalScale(engine::Vec3(0.1f));
            numbers.emplace_back(n);
        }
    };
    load(smallNumberPrefab, std::max(0, Data.smallNumberCount));
    load(regularNumberPrefab, std::max(0, Data.regularNumberCount));
    for (const engine::Ref<engine::GameObject>& ref : numbers) {
        engine::GameObject* n = ref.Get();
        DD_ASSERT(n, "the numbers were built just above");
        // The template's root is only a holder. The component on its first child, not the
        // template's name, decides which range the value is drawn from.
        engine::Transform* first = n->transform()->GetChild(0);
        DD_ASSERT(first, "a number template's first child is the number");
        if (auto* enemy = first->gameObject()->GetComponent<EnemyNumberController>()) {
            enemy->SetmyValue(engine::Random::Range(100, 500));
            enemy->SetMeshNumber();
        } else if (auto* small = first->gameObject()->GetComponent<SmallEnemyController>()) {
            small->SetmyValue(engine::Random::Range(1, 40));
            small->SetMeshNumber();
        }
    }
}

// The collider goes first, so the mortar stops taking contacts while it is still sinking. The
// callback holds a Ref because the object may be gone before the move ends.
void MortarController::SinkAndGo() {
    physics::SetColliderEnabled(physics::ColliderOf(gameObject()), false);
    engine::Ref<engine::GameObject> self(gameObject());
    engine::DoMoveY(transform(), -2.0f, 0.25f).OnComplete([self] {
        if (engine::GameObject* o = self.Get()) engine::Destroy(o, 0.5f);
    });
}

void MortarController::CheckDistance() {
    if (isTooClose) return;
    PlayerController* p = PlayerController::Instance.Get();
    // Only z counts: a mortar at z 40 reacts once the player is past z 38, and a player already
    // beyond it also passes this test.
    if (!p || transform()->position().z - p->transform()->position().z >= 2.0f) return;
    isTooClose = true;
    // A finished mortar has already been sent down by the shot that emptied it, so it must not
    // sink twice.
    if (!isFinished) SinkAndGo();
}

// Throws number k to a point `ahead` units down the road from the mortar, at a random x between -1
// and 1. The barrel and smoke play even when slot k is past the end or its number is gone; then
// nothing flies.
void MortarController::Fire(size_t k, float ahead) {
    engine::Animator* a = mortarAnim.Get();
    DD_ASSERT(a, "a mortar is built with its barrel animator");
    a->SetTrigger("Shoot");
    engine::ParticleSystem* smoke = smokeBurst.Get();
    DD_ASSERT(smoke, "a mortar is built with its smoke");
    smoke->Play();
    engine::GameObject* n = k < numbers.size() ? numbers[k].Get() : nullptr;
    if (!n) return;
    engine::Transform* t = n->transform();
    // Off the mortar before the flight: a number still parented would sink with it and be
    // destroyed with it.
    t->SetParent(nullptr, true);
    const engine::Vec3 to(engine::Random::Range(-1.0f, 1.0f), 0, transform()->position().z + ahead);
    // A high arc, then a small bounce where it lands.
    engine::DoJump(t, to, 1.5f, 1, 0.75f).OnComplete([t, to] { engine::DoJump(t, to, 0.5f, 1, 0.3f); });
    engine::DoScale(t, engine::Vec3(1), 0.2f);
}

// The first hit fires number 0 at once, whatever hitRequiredToBlast says. Each hit also lowers
// that counter, and from the hit that brings it to 0 onward, hits wear down blastHealth too. When
// that reaches 0 the next number fires and it is refilled to 5, so later numbers cost five hits
// each.
void MortarController::ChargeUp() {
    if (isFinished) return;
    Data.hitRequiredToBlast -= 1;
    if (Data.hitRequiredToBlast <= 0) {
        blastHealth -= 1;
        if (blastHealth == 0) {
            BlastThem();
            blastHealth = 5;
        }
    }
    if (!isFirstShotLaunched) {
        Fire(0, 5);
        isFirstShotLaunched = true;
        shootedNumberNo = 1;
        // A mortar of one number has fired its whole load.
        if (static_cast<size_t>(shootedNumberNo) >= numbers.size()) {
            isFinished = true;
            SinkAndGo();
        }
    }
}

void MortarController::BlastThem() {
    if (isFinished) return;
    const int32_t k = shootedNumberNo;
    // Each landing point lies 2 units past the last: number 0 goes 5 ahead, number 1 goes 7,
    // number 2 goes 9. With three numbers, firing index 2 brings the counter to 3 and ends the
    // mortar.
    Fire(static_cast<size_t>(k), 2.0f * static_cast<float>(k) + 5);
    shootedNumberNo += 1;
    if (static_cast<size_t>(shootedNumberNo) >= numbers.size()) {
        isFinished = true;
        SinkAndGo();
    }
}

std::string MortarController::SaveParameters() const {
    return Tools::LevelEditor::ParameterWriter()
        .Write("hitRequiredToBlast", Data.hitRequiredToBlast)
        .Write("smallNumberCount", Data.smallNumberCount)
        .Write("regularNumberCount", Data.regularNumberCount)
        .ToJson();
}

bool MortarController::LoadParameters(std::string_view json) {
    // Reading into a copy keeps Data whole when the record is bad. The counts matter when
    // SpawnNumbers runs; a later load does not change numbers already built.
    PrefabData d = Data;
    Tools::LevelEditor::ParameterReader r(json);
    r.Read("hitRequiredToBlast", d.hitRequiredToBlast)
        .Read("smallNumberCount", d.smallNumberCount)
        .Read("regularNumberCount", d.regularNumberCount);
    if (!r.ok()) return false;
    Data = d;
    return true;
}

// A mortar fires its load one number at a time, each landing 2 units further down the road: it needs
// a load, and one that fits a level's road.
std::string MortarController::ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const {
    const auto count = [](const char* field, int32_t n) {
        return "\"" + std::string(field) + "\" is " + std::to_string(n) + ": a mortar cannot load fewer than 0 numbers";
    };
    // Negative counts are caught before the sum, where 5 and -5 would otherwise pass for an empty
    // load.
    if (Data.smallNumberCount < 0) return count("smallNumberCount", Data.smallNumberCount);
    if (Data.regularNumberCount < 0) return count("regularNumberCount", Data.regularNumberCount);
    // Summed in 64 bits, since two large int32 counts could overflow.
    const int64_t load = int64_t(Data.smallNumberCount) + Data.regularNumberCount;
    if (load == 0) return "a mortar with no numbers (\"smallNumberCount\" and \"regularNumberCount\" 0) never fires";
    if (load > kMostNumbers)
        return "a mortar of " + std::to_string(load) + " numbers fires them over " + std::to_string(2 * load) +
               " units of road, more than a level holds (at most " + std::to_string(kMostNumbers) + ")";
    return {};
}

// A bullet charges the mortar and is used up.
TrackKind MortarKind() {
    // Every bullet counts as one hit: its damage is not used here, unlike on a track block.
    return {.tag = Core::Tags::Mortar, .bulletHit = [](ProjectileController& bullet, const TrackContact& c) {
                if (auto* mortar = OnOrAbove<IMortar>(c.object)) mortar->ChargeUp();
                if (auto* h = Core::CORE::Haptics.Get()) h->Vibrate(engine::HapticPreset::RigidImpact);
                bullet.Return();
            }};
}

}  // namespace Halvex::Scripts::Main
