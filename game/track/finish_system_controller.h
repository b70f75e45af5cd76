// FinishSystemController: the level-end row behind the finish line of a level. It lays the stages
// out when the level starts and, outside the chest ending, adds one at the far end for every
// stage the player enters, so the row never runs out. Every stage a row can ever show is built
// with the level, the ones not laid yet hidden: laying a stage while the player runs the row only
// shows it, so the row's frames allocate nothing. The stages not laid at the start are built a few
// a frame while the start screen shows. Three variants, by settings:
//   - stage form: block-combo stages when GameData::isHumanGunLevelEndActive is on, gate stages
//     otherwise;
//   - finish gates with checkpoints ("LevelEndBlock_Gate_Status", block-combo form): every few
//     stages a finish gate; passing one stores a checkpoint, so the next level's row starts after
//     it, and the club of the last gate passed is shown at the start of the row;
//   - the chest ending ("Finish_Chest_System"): a fixed number of stages from the current chest's
//     record, a finish line, and the chest behind it.
//
// When the chest ending is on but "FinishChest_JSON" holds no chest, the row is laid out as
// without it (ten stages, growing as the player advances, no finish line), with one log line.
// The current chest's own block values are read by stage index; past their end the last one
// repeats, and a chest without block values uses "LevelEndBlock_Values".
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/signal/signal.h"
#include "game/track/finish_chest_data.h"

namespace engine {
class TextMesh;
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine

namespace Halvex::Scripts::Main {

// What the finish chest (a later part) offers the row: its prizes and its identity.
class IFinishChest {
public:
    virtual ~IFinishChest() = default;
    virtual void AddPrizes(std::string_view prizeType, int prizeValue) = 0;
    virtual void SetChestInfo(std::string_view chestType, int chestLevel) = 0;
    // The prize panel closed (UIManager::CloseChestPrizesPanel).
    virtual void ClosePrizes() {}
    // How prize slot 0 to 2 reads on the prize panel.
    virtual std::string PrizeLabel(int slot) const { return {}; }
};

class FinishSystemController : public engine::Component {
public:
    // The controller of the current level.
    static inline engine::Ref<FinishSystemController> Instance;
    // Raised by the player when it enters the finish area with the chest ending on.
    static inline engine::Signal<> OnFinishLinePassed;

    // ---- Set on the scene object ----
    std::string blockComboPrefab = "BlockComboStage";
    std::string gateStagePrefab = "GateStage";
    // Bronze, silver, gold.
    std::vector<std::string> chests = {"ChestBronze", "ChestSilver", "ChestGold"};
    engine::Ref<engine::Transform> blockParent;
    engine::Ref<engine::GameObject> finishLine;
    std::vector<engine::TexturePtr> clubRankSprites;  // six
    std::vector<engine::MaterialPtr> clubRankMats;    // one per gate value
    engine::Ref<engine::GameObject> clubParentObject;
    engine::Ref<engine::TextMesh> clubText;
    engine::Ref<engine::SpriteRenderer> clubSprite1;
    engine::Ref<engine::SpriteRenderer> clubSprite2;
    engine::Ref<engine::ParticleSystem> particle1;
    engine::Ref<engine::ParticleSystem> particle2;
    // The authoring file of the chest list; not read while playing.
    std::string fileName = "Assets/ChestJson.json";

    // ---- Run time ----
    std::vector<int32_t> blockValues;
    std::vector<int32_t> gateValues;
    float _globalZIndex = 0;
    float _globalZRate = 5;
    int32_t _globalBlockIndex = 0;
    int32_t _gateValueIndex = 0;
    std::string _levelEndPrefab;
    ChestData splittedJson;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The most stages one level's row holds. A row grows by a stage for every stage entered, so a
    // number too strong for every block (a value near the 32-bit limit) would otherwise run on
    // for ever, the row and every frame growing; at this length the row ends instead.
    static constexpr int kMaxStages = 100;
    // Stages built in a frame before the run starts.
    static constexpr int kStagesBuiltPerFrame = 8;

    // Lays `amount` more stages at the far end of the row, never more than kMaxStages in all: the
    // next stages built and waiting are shown, and only past them is a stage built there and then.
    void CreateBlocks(int32_t amount);
    // Builds the row's stages up to `total` in all (never more than kMaxStages), hidden until laid.
    void BuildStages(int32_t total);
    // The row holds kMaxStages and `stage` is its last one: the number stops there.
    bool IsLastStageOfFullRow(const engine::GameObject* stage) const;
    // Places the current chest two spacings behind the last stage and gives it its prizes.
    void SpawnChest();
    // After a finish gate is passed: the club banner with the gate value three places behind the
    // next one to be laid, and a heavy vibration.
    void PlayParticle();
    // Hides the object of particle1.
    void CloseParticle();

    // The tuning flag "Finish_Chest_System".
    static bool _isChestEnding();
    // The stored "CurrentChestIndex", limited to the last chest of the list (0 for an empty list).
    int32_t _currentChestIndex() const;
    // The chest the row leads to, or null (no chest ending, or no chest in the list).
    const Chest* currentChest() const;
    // The row ends at a chest: it has a fixed length and does not grow as stages are entered.
    bool isChestRow() const { return chestRow_; }
    // Whether the level's row (FinishSystemController::Instance) ends at a chest; the tuning flag
    // when the level has no row.
    static bool CurrentRowEndsAtChest();
    // Stages laid so far in this level.
    int stageCount() const { return stageCount_; }
    // Stages built so far, laid and waiting.
    int builtCount() const { return static_cast<int>(stages_.size()); }
    // The stage objects in the order they were laid.
    std::span<const engine::Ref<engine::GameObject>> stages() const {
        return std::span(stages_).first(static_cast<size_t>(stageCount_));
    }

private:
    // Where a stage stands and which values it takes: the run-time fields above hold it as it is
    // after the last stage laid.
    struct Cursor {
        float z = 0;
        int32_t blockIndex = 0;
        int32_t gateValueIndex = 0;
    };
    void ShowClub();
    // Builds the next stage at `build_` (hidden) and moves the cursor on; false for an unknown
    // stage template.
    bool BuildStage();
    bool chestRow_ = false;  // the chest ending with a chest to lead to
    int stageCount_ = 0;
    int32_t buildTarget_ = 0;  // the stages the row is to hold built
    bool building_ = false;  // build_ has been taken from the run-time fields
    Cursor build_;
    std::vector<engine::Ref<engine::GameObject>> stages_;  // built, in order: the laid ones first
    std::vector<Cursor> after_;                            // the cursor after each built stage
};

}  // namespace Halvex::Scripts::Main
