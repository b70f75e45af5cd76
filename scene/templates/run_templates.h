// run_templates: the run's objects as templates a level file (or the game scene) names, with their
// look — digit rows of 3D characters, gates with their value text and colour, bullets with "+N",
// the floating "+N", shields that crack and drop, running number figures.
//
//   "Player"        the player's number: body (first child) with the digit row, the bullet spawn
//                   point, trail parents, the rolling form, effects, the finish camera; the
//                   movement component, touch input, a kinematic body and a trigger box
//   "EnemyNumber"   root (moves and shrinks) -> [0] the enemy (EnemyNumberController, tag
//                   "EnemyNumber"), [1] its shield (tag "Shield", 20 pieces)
//   "EnemyMux"      root -> [0] the multiplier enemy (tag "EnemyMux") on its ring badge, showing
//                   "x1.5" until its component draws its own factor
//   "SmallEnemy"    root -> [0] the small enemy (tag "SmallEnemyNumber"), 0.6 the size of an enemy,
//                   every digit in one pale blue
//   "Gate"          root (stands at x = +-0.75 for a pair) -> [0] the gate (MultiplierGateController),
//                   [1] stair ground, [2] eraser, [3] lower target, [4] roll finisher
//   "Money"         a money pick-up (tag "Money")
//   "Wall"          root -> [0] "Left", [1] "Right" (tag "Wall"): crash barriers whose chevrons
//                   point back to the middle of the road
//   "Road"          one road piece
//   "ProjectileMultiplier"  a fan of three spawn points
//   "FinishBonus", "FightFinish"  the end triggers of the bonus and the fight level, under an arch
//   "FakePlayer"    the fight level's opponent: a player number marked isFakePlayer
//   "Bullet", "Stair", "IncText"  pooled: a bullet, one stair, a floating "+N"
//   "MoneyCollect", "MoneyCoin", "MoneyBonus", "BonusConvertMoney"  the player's money effects
// Shared assets filed by path: "GateMaterials/Green", "GateMaterials/Red", "GateMaterials/Orange".
//
// Geometry, for level authors: the track runs along +z, the road surface is y = 0, the player
// steers within x = +-3. A road piece is kRoadPieceLength long and kRoadWidth wide, centred on its
// origin. A gate is 1.5 wide and 2 tall (a pair stands at x = -0.75 and +0.75); an enemy number
// is about 1.4 wide. The player runs at kPlayerRunSpeed movement units (velocity = speed x the
// 0.02 s physics step, kPlayerRunSpeed * 0.02 units a second) and bullets fly kBulletSpeed * 0.02
// units a second for `range` seconds. An enemy faces -z (its child rotation is (0, 180, 0)), so a
// running one ("canMove") comes at the player: a level entry's ChildTransfrom should keep that
// rotation.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/scene.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "game/player/character_data.h"

namespace dd {

inline constexpr float kRoadPieceLength = 10.0f;
inline constexpr float kRoadWidth = 7.0f;
inline constexpr float kPlayerRunSpeed = 350.0f;
inline constexpr float kBulletSpeed = 1250.0f;
// The player's bullets leave its body this high above the road; a projectile multiplier's fan
// flies at the same height.
inline constexpr float kMuzzleHeight = 0.75f;
inline constexpr int kPlayerSlots = 11;  // the longest value: -2147483648 is never drawn, 2147483647$ is 11
inline constexpr int kEnemySlots = 8;
// A fight level's "FightFinish" covers one runner's lane (the player steers within +-0.8 there).
inline constexpr float kFightLaneWidth = 2.4f;

// A digit row as every number of the run is built: slot holders under `digitsTransform`, each
// carrying a running figure (the animation state machine) that carries the character mesh.
struct RowRefs {
    engine::Ref<engine::Transform> digitsTransform;
    std::vector<engine::Ref<engine::Transform>> slots;
    std::vector<engine::Ref<engine::MeshFilter>> digits;
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
};
RowRefs DigitRow(engine::Scene& scene, engine::Transform* parent, int slots);

// Registers every template above, the gate materials and the kinds of track object (what each does
// when the player or a bullet meets it), and sets the run's physics layers.
void RegisterRunTemplates();

// The character sets: one per player skin (GameData::allCharacterSets, skin 0 first) and the
// enemies' set (GameData::EnemyData). Built once from the generated art and shared.
const std::vector<std::shared_ptr<const Halvex::Scripts::Main::CharacterData>>& PlayerCharacterSets();
std::shared_ptr<const Halvex::Scripts::Main::CharacterData> EnemyCharacterSet();

}  // namespace dd
