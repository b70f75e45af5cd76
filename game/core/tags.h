// tags: the tags the scene's objects carry. Track objects, the player and its bullets are told
// apart by tag when they meet (player/track_kind.h); a new kind of track object adds its tag here.
#pragma once

#include <string_view>

namespace Halvex::Core::Tags {

// The number and its bullets.
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Projectile = "Projectile";

// On the track.
inline constexpr std::string_view EnemyNumber = "EnemyNumber";
inline constexpr std::string_view Shield = "Shield";
inline constexpr std::string_view EnemyMux = "EnemyMux";
inline constexpr std::string_view SmallEnemyNumber = "SmallEnemyNumber";
inline constexpr std::string_view Multiplier = "Multiplier";  // a gate that is not a jumper gate
inline constexpr std::string_view JumperGate = "JumperGate";
inline constexpr std::string_view Eraser = "Eraser";
inline constexpr std::string_view RollFinisher = "RollFinisher";
inline constexpr std::string_view InGameBlock = "InGameBlock";
inline constexpr std::string_view InGameJumper = "InGameJumper";
inline constexpr std::string_view JumperPlatform = "JumperPlatform";
inline constexpr std::string_view RailTrigger = "RailTrigger";
inline constexpr std::string_view Wall = "Wall";
inline constexpr std::string_view Money = "Money";
inline constexpr std::string_view ProjectileMultiplier = "ProjectileMultiplier";
inline constexpr std::string_view BonusBarrier = "BonusBarrier";
inline constexpr std::string_view PositiveBomb = "PositiveBomb";
inline constexpr std::string_view Mortar = "Mortar";
inline constexpr std::string_view Pipe = "Pipe";
inline constexpr std::string_view UTube = "UTube";
// Their components ask only that it is the player that came in; the tag lets the player's
// contacts, the autopilot and the level tools tell them apart like every other kind.
inline constexpr std::string_view Deadzone = "Deadzone";
inline constexpr std::string_view ChestKey = "ChestKey";
inline constexpr std::string_view CollectableShopItem = "CollectableShopItem";

// The finish and the level end.
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view FinishLine = "FinishLine";
inline constexpr std::string_view FinishBonus = "FinishBonus";
inline constexpr std::string_view FightFinish = "FightFinish";
inline constexpr std::string_view FinishBlock = "FinishBlock";
inline constexpr std::string_view FinishGate = "FinishGate";
inline constexpr std::string_view Chest = "Chest";
inline constexpr std::string_view HighScoreTable = "HighScoreTable";

// The scene.
inline constexpr std::string_view MainCamera = "MainCamera";

}  // namespace Halvex::Core::Tags
