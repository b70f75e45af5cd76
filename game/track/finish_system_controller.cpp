/*
 * Runs two positions along one list of stages: how far it is built and how far it is laid. Start
 * reads the settings and the stored checkpoint, lays the first stages and, with a chest, puts the
 * finish line and the chest behind them. Update builds the remaining stages hidden, and
 * CreateBlocks, called again as the player enters stages, shows the next one and moves the
 * run-time fields to it. The laid stages are therefore the front part of the built ones, and the
 * run-time fields describe the row as shown.
 */
#include "game/track/finish_system_controller.h"

#include <algorithm>

#include "engine/debug/check.h"
#include "engine/debug/log.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/text.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/track/combo_block_handler.h"
#include "game/track/finish_rules.h"
#include "game/track/gate_level_end_handler.h"
#include "game/core/screens.h"

namespace Halvex::Scripts::Main {

using Core::GameData;
namespace Keys = Core::Keys;

namespace {

constexpr int kStagesWithoutChest = 10;

// Gives 0 for an empty list so that a clamp never gets an upper bound below its lower one; a
// caller must still check for empty before it indexes.
int LastIndex(size_t n) {
    return n == 0 ? 0 : static_cast<int>(n) - 1;
}

// A list value by index, the last one past the end, `fallback` for an empty list.
int ValueAt(const std::vector<int32_t>& values, int index, int fallback = 0) {
    if (values.empty()) return fallback;
    return values[static_cast<size_t>(std::clamp(index, 0, LastIndex(values.size())))];
}

// Copies only colour and texture, so the other settings of the particle material stay as they are.
void TakeMaterial(engine::ParticleSystem* p, const engine::MaterialPtr& mat) {
    if (!p || !mat) return;
    p->material()->color = mat->color;
    p->material()->mainTexture = mat->mainTexture;
}

}  // namespace

// The spacing has to be in place before Start, which lays the first stages with it.
void FinishSystemController::Awake() {
    Instance = this;
    _globalZRate = GameData::LevelEndBlock_Rate();
}

bool FinishSystemController::_isChestEnding() {
    return GameData::Finish_Chest_System();
}

// The row is asked before the flag, because with the flag on and an empty chest list the row still
// has to grow.
bool FinishSystemController::CurrentRowEndsAtChest() {
    if (const FinishSystemController* row = Instance.Get()) return row->isChestRow();
    return _isChestEnding();
}

int32_t FinishSystemController::_currentChestIndex() const {
    const int stored = engine::Store::Current().GetInt(Keys::CurrentChestIndex, 0);
    return std::clamp(stored, 0, LastIndex(splittedJson.data.size()));
}

const Chest* FinishSystemController::currentChest() const {
    if (!chestRow_ || splittedJson.data.empty()) return nullptr;
    return splittedJson.data[static_cast<size_t>(_currentChestIndex())].get();
}

void FinishSystemController::Start() {
    if (_isChestEnding()) {
        splittedJson = ParseChestData(GameData::FinishChest_JSON());
        chestRow_ = !splittedJson.data.empty();
        if (!chestRow_) {
            engine::Log::WarnOnce(
                "finish.noChest",
                "Finish_Chest_System is on but FinishChest_JSON holds no chest: the level-end "
                "row is laid out without a chest");
        }
    }
    GameData* data = GameData::Instance.Get();
    _levelEndPrefab = (data && data->isHumanGunLevelEndActive) ? blockComboPrefab : gateStagePrefab;
    blockValues = GameData::LevelEndBlock_Values();
    gateValues = GameData::LevelEnd_Gate_Values();

    engine::Store& store = engine::Store::Current();
    if (GameData::LevelEndBlock_Gate_Status()) {
        // The row resumes one past the stored checkpoint: a stored 9 starts it at index 10, and
        // the default of -1 starts it at 0.
        _globalBlockIndex = store.GetInt(Keys::LastCheckPointIndex, -1) + 1;
        _gateValueIndex = store.GetInt(Keys::LastGateValueIndex, 0);
        if (store.HasKey(Keys::LastGateValueIndex)) ShowClub();
    }

    // A chest row keeps its length and is built now; any other row grows by a stage for every
    // stage entered, up to its most stages, and the ones not laid yet are built over the frames
    // before the run (Update).
    const Chest* chest = currentChest();
    // A row without a chest has ten stages laid below and a target of 100, which leaves ninety for
    // Update to build.
    buildTarget_ = chest ? chest->blockCount : kMaxStages;
    CreateBlocks(chest ? chest->blockCount : kStagesWithoutChest);

    if (chest) {
        SpawnChest();
        auto* line = finishLine.Get();
        DD_ASSERT(line, "a level-end row is built with its finish line");
        // Needs the position of the last laid stage, so it comes after CreateBlocks. With a
        // spacing of 5 and ten stages, the last stands at 50, the line at 53.75 and the chest at
        // 60.
        line->transform()->SetLocalPosition(engine::Vec3(0, 0, _globalZIndex + 0.75f * _globalZRate));
        line->SetActive(true);
        // A chest damaged but not opened in an earlier level keeps what is left of its health.
        if (GameData::CurrentChestHealth() == 0) GameData::SetCurrentChestHealth(chest->chestHealth);
    }
}

void FinishSystemController::ShowClub() {
    if (gateValues.empty()) return;
    _gateValueIndex = std::min(_gateValueIndex, LastIndex(gateValues.size()));
    // The index names the next gate value to lay, so the last gate passed is the one before it.
    const int k = _gateValueIndex - 1;
    if (k < 0) return;  // a stored index of 0 names no gate passed
    auto* club = clubParentObject.Get();
    DD_ASSERT(club, "a level-end row is built with its club");
    club->SetActive(true);
    auto* text = clubText.Get();
    DD_ASSERT(text, "a level-end row is built with its club text");
    text->SetText(ClubText(gateValues[static_cast<size_t>(k)]));
    // The material list is filled on the scene object and may be shorter than the gate values; the
    // particles then keep their look.
    if (static_cast<size_t>(k) < clubRankMats.size()) {
        TakeMaterial(particle1.Get(), clubRankMats[static_cast<size_t>(k)]);
        TakeMaterial(particle2.Get(), clubRankMats[static_cast<size_t>(k)]);
    }
    // The rank counts gates from 1 and so takes the index without the subtraction: index 3 shows
    // the value at position 2 with badge 1.
    const size_t rank = static_cast<size_t>(ClubRankSpriteIndex(_gateValueIndex));
    if (rank < clubRankSprites.size()) {
        DD_ASSERT(clubSprite1 && clubSprite2, "a level-end row is built with its club badges");
        clubSprite1->SetSprite(clubRankSprites[rank]);
        clubSprite2->SetSprite(clubRankSprites[rank]);
    }
}

void FinishSystemController::Update() {
    if (builtCount() >= buildTarget_) return;
    // A few stages a frame while the start screen shows, so the level's first frame does not
    // build a hundred; the rest at once if the run starts before they are all there.
    const GameData* data = GameData::Instance.Get();
    const bool beforeRun = data && data->GameState() == Core::GameStates::PreGame;
    // At 8 a frame, ninety waiting stages take 12 frames; the last request goes past 100 and
    // BuildStages cuts it back.
    BuildStages(beforeRun ? builtCount() + kStagesBuiltPerFrame : buildTarget_);
}

bool FinishSystemController::BuildStage() {
    if (!building_) {
        // Taken on the first build only, once Start has set the indices from the checkpoint. From
        // then on build_ runs ahead of the run-time fields, which follow the laid stages.
        build_ = {_globalZIndex, _globalBlockIndex, _gateValueIndex};
        building_ = true;
    }
    const bool comboForm = _levelEndPrefab == blockComboPrefab;
    const Chest* chest = currentChest();
    Cursor& at = build_;
    engine::GameObject* stage = engine::Resources::Instantiate(_levelEndPrefab, blockParent.Get());
    // Leaves before the cursor moves or a list grows, so a failed build does not leave a gap in
    // the row.
    if (!stage) return false;  // unknown template: logged once by Resources
    // Moved on before the stage is placed, so the first stage stands one spacing from the start of
    // the row, not on it.
    at.z += _globalZRate;
    stage->transform()->SetLocalPosition(engine::Vec3(0, 0, at.z));
    // Past the end of blockValues the index stays on the last entry: with 30 values, a row begun
    // at 0 gives its 31st and later stages index 29.
    at.blockIndex = std::min(at.blockIndex, LastIndex(blockValues.size()));

    if (!comboForm) {
        if (auto* g = stage->GetComponent<GateLevelEndHandler>()) {
            g->SetBlockProperties(at.blockIndex, ValueAt(blockValues, at.blockIndex));
        }
    } else if (auto* combo = stage->GetComponent<ComboBlockHandler>()) {
        if (ComboBlockHandler::IsGateStage(at.blockIndex)) {
            // Only gate stages use up a gate value. The limit is applied again at each gate, so
            // once the list is used up its last value repeats.
            at.gateValueIndex = std::min(at.gateValueIndex, LastIndex(gateValues.size()));
            combo->SetBlockProperties(at.blockIndex, ValueAt(gateValues, at.gateValueIndex), at.gateValueIndex);
            at.gateValueIndex += 1;
        } else {
            int value = ValueAt(blockValues, at.blockIndex);
            if (chest && !chest->blockValues.empty()) value = ValueAt(chest->blockValues, at.blockIndex);
            combo->SetBlockProperties(at.blockIndex, value, 0);
        }
    }
    at.blockIndex += 1;
    stage->SetActive(false);
    // Both lists must grow together: after_[n] is the cursor as it stands once stages_[n] is in
    // the row, and CreateBlocks reads the two by the same index.
    stages_.push_back(stage);
    after_.push_back(at);
    return true;
}

void FinishSystemController::BuildStages(int32_t total) {
    const size_t want = static_cast<size_t>(std::clamp(total, 0, kMaxStages));
    stages_.reserve(want);
    after_.reserve(want);
    // A failed build has to end the loop, since the list would never reach the wanted size.
    while (stages_.size() < want && BuildStage()) {
    }
}

void FinishSystemController::CreateBlocks(int32_t amount) {
    for (int32_t n = 0; n < amount && stageCount_ < kMaxStages; ++n) {
        const size_t next = static_cast<size_t>(stageCount_);
        // Builds here only when no hidden stage is waiting, that is when every built stage is
        // already laid.
        if (next == stages_.size() && !BuildStage()) return;
        if (engine::GameObject* stage = stages_[next].Get()) stage->SetActive(true);
        const Cursor& at = after_[next];
        // Copied from the stage just shown and not from build_, which may be far ahead; SpawnChest
        // and PlayParticle depend on the laid position.
        _globalZIndex = at.z;
        _globalBlockIndex = at.blockIndex;
        _gateValueIndex = at.gateValueIndex;
        ++stageCount_;
    }
}

bool FinishSystemController::IsLastStageOfFullRow(const engine::GameObject* stage) const {
    if (stageCount_ < kMaxStages || !stage) return false;
    const engine::GameObject* last = stages_[static_cast<size_t>(stageCount_ - 1)].Get();
    // Climbs the parents because the caller passes the strip's object, which may sit below the
    // stage's root.
    for (const engine::Transform* t = stage->transform(); t; t = t->parent()) {
        if (t->gameObject() == last) return true;
    }
    return false;
}

void FinishSystemController::SpawnChest() {
    const Chest* chest = currentChest();
    if (!chest || chests.empty()) return;
    // A chest type beyond the template list falls back to the last template.
    const size_t which =
        std::min(static_cast<size_t>(ChestTemplateIndex(chest->chestType)), chests.size() - 1);
    engine::GameObject* copy = engine::Resources::Instantiate(chests[which], transform());
    if (!copy) return;
    copy->transform()->SetLocalPosition(engine::Vec3(0, 0, _globalZIndex + 2 * _globalZRate));
    std::vector<IFinishChest*> found;
    copy->GetComponentsInChildren(found, true);
    if (found.empty()) return;
    IFinishChest* c = found.front();
    // Hands over at most three prizes, matching panel slots 0 to 2; a shorter list gives just what
    // it has.
    for (size_t i = 0; i < std::min<size_t>(3, chest->chestPrizes.size()); ++i) {
        c->AddPrizes(chest->chestPrizes[i].prizeType, chest->chestPrizes[i].prizeValue);
    }
    c->SetChestInfo(chest->chestType, chest->chestLevel);
}

void FinishSystemController::PlayParticle() {
    // Three places behind the next gate value to be laid: with the default row that is the gate
    // just passed. A shorter row can leave fewer than three gates beyond it; then the oldest gate
    // value of the row is shown.
    if (!gateValues.empty()) {
        // With _gateValueIndex at 5 the banner shows the value at position 2; at 2 the difference
        // is -1 and the clamp gives position 0.
        const int k = std::clamp(_gateValueIndex - 3, 0, LastIndex(gateValues.size()));
        if (auto* ui = Core::CORE::UI.Get())
            ui->StartRoutine(ui->SetClubPanel(gateValues[static_cast<size_t>(k)]));
    }
    if (auto* haptics = Core::CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::HeavyImpact);
}

void FinishSystemController::CloseParticle() {
    auto* p = particle1.Get();
    DD_ASSERT(p, "a level-end row is built with its club glow");
    p->gameObject()->SetActive(false);
}

}  // namespace Halvex::Scripts::Main
