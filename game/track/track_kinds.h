// track_kinds: every kind of track object the game has, each the TrackKind its own file fills
// (player/track_kind.h says what a kind answers).
//
// A new kind of track object: its component and its TrackKind in one new file under game/track/,
// its tag in core/tags.h, its TrackKind function declared below and listed in RegisterTrackKinds;
// its template in scene/templates.
#pragma once

#include "game/player/track_kind.h"

namespace Halvex::Scripts::Main {

// Registers every kind below with TrackKinds (the scene layer does so with its templates).
void RegisterTrackKinds();

// Numbers on the track.
TrackKind EnemyNumberKind();       // enemy_number_controller.cpp
TrackKind ShieldKind();            // enemy_number_controller.cpp
TrackKind EnemyMuxKind();          // enemy_mux.cpp
TrackKind SmallEnemyNumberKind();  // small_enemy_number.cpp
// Gates and what stands with them.
TrackKind JumperGateKind();    // multiplier_gate_controller.cpp
TrackKind EraserKind();        // multiplier_gate_controller.cpp
TrackKind RollFinisherKind();  // multiplier_gate_controller.cpp
// Props.
TrackKind MoneyKind();                 // money.cpp
TrackKind WallKind();                  // wall.cpp
TrackKind RailTriggerKind();           // rail.cpp
TrackKind InGameBlockKind();           // in_game_block_handler.cpp
TrackKind InGameJumperKind();          // in_game_jumper.cpp
TrackKind JumperPlatformKind();        // jumper_platform.cpp
TrackKind DeadzoneKind();              // deadzone.cpp
TrackKind ChestKeyKind();              // chest_key.cpp
TrackKind CollectableShopItemKind();   // collectable_shop_item.cpp
TrackKind ProjectileMultiplierKind();  // projectile_multiplier.cpp
TrackKind BonusBarrierKind();          // bonus_barrier.cpp
TrackKind PositiveBombKind();          // positive_bomb_controller.cpp
TrackKind MortarKind();                // mortar_controller.cpp
TrackKind PipeKind();                  // pipe_controller.cpp
TrackKind UTubeKind();                 // u_tube_controller.cpp
// The finish and the level end.
TrackKind FinishKind();       // finish_line.cpp
TrackKind FinishLineKind();   // finish_line.cpp
TrackKind FinishBonusKind();  // finish_line.cpp
TrackKind FightFinishKind();  // finish_line.cpp
TrackKind FinishBlockKind();  // block_handler.cpp
TrackKind FinishGateKind();   // gate_handler.cpp
TrackKind ChestKind();        // finish_chest.cpp

}  // namespace Halvex::Scripts::Main
