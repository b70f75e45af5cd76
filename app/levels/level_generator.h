// level_generator: writes the shipped levels from a seed.
//
// Every level is laid out as a run of short stretches ("segments") along +z: positive numbers to
// collect, rows of negative numbers to shoot down, gate pairs, money lines, walls that send the
// player to one side, moving gates, running and armoured enemies, bullet fans before a row,
// multipliers, blocks, small numbers with a merge gate, stair and roll gates — each
// kind only where its template exists, and introduced one at a time along the play order. The
// generator walks a lane plan (the intended path) through the segments and uses the run model
// (run_model.h) to give each enemy a value from the shots it will really take and the value the
// player will really have when it gets there. When the whole level is laid out it is run through
// the model once more; a level that the intended player could lose, or that blocks the path, is
// softened step by step until it is won with the margin below. The player that a level is meant
// for comes from the progression model (progression.h), one level after another in play order.
//
// Margin: along the intended path the value never drops below 1 + 10 % of the level's start
// value after a loss, on top of the model's own caution (a quarter of the shots not counted).
//
// Nothing here needs a scene: the caller says which templates exist and how each template's first
// child sits (the level file carries it as "ChildTransfrom"; an enemy's child is turned to face
// the player, so a running enemy runs at the player with its root unturned).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/levels/level_file.h"
#include "app/levels/progression.h"
#include "app/levels/run_model.h"

namespace dd::levels {

// Template names used in level files.
namespace Templates {
inline constexpr std::string_view Road = "Road";
inline constexpr std::string_view EnemyNumber = "EnemyNumber";
inline constexpr std::string_view Gate = "Gate";
inline constexpr std::string_view Money = "Money";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view EnemyMux = "EnemyMux";
inline constexpr std::string_view SmallEnemyNumber = "SmallEnemy";  // tagged "SmallEnemyNumber"
inline constexpr std::string_view InGameBlock = "InGameBlock";
inline constexpr std::string_view UTube = "UTube";
inline constexpr std::string_view Pipe = "Pipe";
inline constexpr std::string_view VelocityChanger = "VelocityChanger";
inline constexpr std::string_view ProjectileMultiplier = "ProjectileMultiplier";
inline constexpr std::string_view Mortar = "Mortar";
inline constexpr std::string_view PositiveBomb = "PositiveBomb";
inline constexpr std::string_view Deadzone = "Deadzone";
inline constexpr std::string_view JumperPlatform = "JumperPlatform";
inline constexpr std::string_view InGameJumper = "InGameJumper";
inline constexpr std::string_view Rail = "Rail";
inline constexpr std::string_view ChestKey = "ChestKey";
inline constexpr std::string_view CollectableShopItem = "CollectableShopItem";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view FinishBonus = "FinishBonus";
inline constexpr std::string_view FightFinish = "FightFinish";
inline constexpr std::string_view FakePlayer = "FakePlayer";
// The stair gate's pooled piece: stair gates need it (roll gates carry their finisher inside).
inline constexpr std::string_view Stair = "Stair";
}  // namespace Templates

// What the scene layer has registered.
class TemplateCatalog {
public:
    // `child` is the template's first child's local placement, when it has a child.
    void Add(std::string name, std::optional<Placement> child = std::nullopt);
    bool Has(std::string_view name) const;
    // The placement written as "ChildTransfrom" (identity for a template without children).
    Placement ChildOf(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::optional<Placement>, std::less<>> templates_;
};

struct GeneratorConfig {
    uint64_t seed = 1;
    int assetCount = 215;
    std::vector<std::string> levelSort;  // the "Level_Sort" tuning list
    RunTuning tuning;
    UpgradePrices prices;
    // Road pieces: their length and whether a piece's origin is its near end (else its centre).
    float roadPieceLength = 10;
    bool roadOriginAtStart = false;
};

// What the model says about one generated level.
struct LevelReport {
    std::string path;   // resource path, "Levels/Level 62"
    int asset = -1;     // 0-based; -1 for the special levels
    int position = -1;  // play position; -1 for the special levels
    float difficulty = 0;
    float length = 0;
    RunStart start;
    PlayerStrength strength;  // the upgrades behind `start`, as the store holds them
    int margin = 0;
    int minAfterLoss = 0;
    int finalValue = 0;
    int moneyPickups = 0;
    int negativeTotal = 0;  // sum of the negative values written (all lanes)
    int objects = 0;
    int softenings = 0;              // steps the check needed
    float carelessShare = 0;         // careless players the model lets through (of its own runs)
    int carelessSoftenings = 0;      // steps that took for careless players
    int carelessHardenings = 0;      // steps that made its wrong choices dearer for them
    bool won = false;                // the intended path wins with the margin
    std::vector<Waypoint> lanePlan;  // the intended path the model played
};

struct GeneratedLevel {
    LevelReport report;
    LevelFile file;
    std::vector<TrackObject> objects;  // what the run model played: the laid objects, in laying order
};

struct GeneratedSet {
    std::vector<GeneratedLevel> levels;  // regular levels by asset number, then the bonus and fight levels
};

// Resource paths of the level files.
std::string LevelPath(int asset);  // "Levels/Level 7"
inline constexpr std::string_view kBonusLevelPath = "Extras/Bonus Level";
inline constexpr std::string_view kFightLevelPath = "Extras/Fight Level";

// Generates every regular level (in play order, so each is laid out for the player of its
// position) and the two special levels.
GeneratedSet GenerateAll(const GeneratorConfig& config, const TemplateCatalog& catalog);

}  // namespace dd::levels
