// MortarController: the mortar — a launcher loaded with reward numbers (small ones of 1 to 39
// first, then regular ones of 100 to 499) that bullets make it fire onto the road ahead. The first
// bullet fires number 0 at once; after that it must be charged with `hitRequiredToBlast` bullets,
// and from then on every fifth bullet fires the next number, each landing 2 units further down the
// road. Once the last is fired, or when the player comes within 2 units, it sinks into the road
// and goes (with any numbers still loaded).
//
// Its object carries the tag "Mortar" and a box trigger. The level parameters travel as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/particles.h"
#include "game/core/ilevel_object.h"
#include "game/track/track_interfaces.h"

namespace Halvex::Scripts::Main {

class MortarController : public engine::Component, public Tools::LevelEditor::ILevelObject, public IMortar {
public:
    struct PrefabData {
        int32_t hitRequiredToBlast = 0;
        int32_t smallNumberCount = 0;
        int32_t regularNumberCount = 0;
    };
    // The largest load a level may give one mortar (its numbers land 2 units apart).
    static constexpr int kMostNumbers = 100;

    // ---- Set on the scene object (templates by name: the engine builds templates by name) ----
    std::string regularNumberPrefab = "EnemyNumber";
    std::string smallNumberPrefab = "SmallEnemy";
    engine::Ref<engine::Animator> mortarAnim;
    engine::Ref<engine::Transform> numbersTransform;
    engine::Ref<engine::ParticleSystem> smokeBurst;
    // ---- Run time ----
    std::vector<engine::Ref<engine::GameObject>> numbers;
    int32_t shootedNumberNo = 0;
    int32_t blastHealth = 5;
    bool isFirstShotLaunched = false;
    bool isTooClose = false;
    bool isFinished = false;
    int32_t firstValue = 0;
    float shakingTimer = 0;
    float shakeRate = 0.15f;
    engine::Vec3 _initializedScale{1};
    PrefabData Data;

    int32_t hitRequiredToBlast() const { return Data.hitRequiredToBlast; }
    void SethitRequiredToBlast(int32_t v) { Data.hitRequiredToBlast = v; }
    int32_t smallNumberCount() const { return Data.smallNumberCount; }
    void SetsmallNumberCount(int32_t v) { Data.smallNumberCount = v; }
    int32_t regularNumberCount() const { return Data.regularNumberCount; }
    void SetregularNumberCount(int32_t v) { Data.regularNumberCount = v; }

    void Start() override;
    void Update() override;

    // A bullet entered the mortar.
    void ChargeUp() override;
    void BlastThem();
    void SpawnNumbers();
    void CheckDistance();

    std::string SaveParameters() const override;
    bool LoadParameters(std::string_view json) override;
    std::string ParameterProblem(const Tools::LevelEditor::LevelPlacement&) const override;

private:
    // Fires number k onto the road `ahead` units past the mortar.
    void Fire(size_t k, float ahead);
    void SinkAndGo();
};

}  // namespace Halvex::Scripts::Main
