// prop_templates: the track's launchers and props as templates a level file names, with their
// look (scene/art/prop_art.h), trigger volumes, tags and the anchors their behaviour works with.
//
//   "Mortar"          root (tag "Mortar", box trigger, MortarController) -> Base, Barrel (animator: "Shoot"),
//                     Numbers (where the loaded numbers sit, in the muzzle), SmokeBurst
//   "PositiveBomb"    root (tag "PositiveBomb", box trigger, PositiveBombController) -> Launcher
//                     (animator: "isShooting", "Launch"), Flight (faces down the road) ->
//                     RocketParent -> Rocket, Smoke (with the blast's feedback), Crack
//   "Pipe"            root (PipeController) -> [0] PipeMesh (animator "PipeMovement"), Pipe (tag "Pipe",
//                     the mouth's box trigger on a kinematic body), PipePath (one child per path point)
//   "UTube"           root (tag "UTube", UTubeController) -> Tube, Hole (tag "UTube", the trigger at the
//                     mouth; Shutter, animator "ShutDown"), Whirlwind, Outlet (animator "Shoot"),
//                     TubePath (path points)
//   "InGameBlock"     root (tag "InGameBlock", box trigger: the player bumps off it; InGameBlockHandler)
//                     -> [0] Block (cage with its own fill material, glass), [1] Plate (LookAtPlayer)
//                     with ValueText, Number (an "EnemyNumber" seated 1.25 up in the cage)
//   "JumperPlatform"  root (tag "JumperPlatform", box trigger) -> Frame, Mat (animator "isJump"),
//                     TargetPlatform (12 units ahead)
//   "InGameJumper"    root (tag "InGameJumper", box trigger) -> Base, Pad (animator "isJump")
//   "VelocityChanger" a platform that slides (VelocityChanger; its direction, speed and time in its record)
//   "GarbageCollector" an unseen road-wide volume on a kinematic body that removes what enters it
//   "Deadzone"        a 3 x 3 pit with a box trigger reaching down into it
//   "ChestKey"        root (box trigger) -> Stand, Key (turning), KeyParticle
//   "CollectableShopItem"  root (box trigger) -> Pedestal, Skin, Trail, Pet (display holders)
//   "BonusBarrier"    root (tag "BonusBarrier", box trigger) -> the boom gate
//
// Their behaviour components come with the track objects' own files; until a kind has its
// component the template is marked not selectable, so the level tools leave it out.
#pragma once

namespace dd {

// Registers every template above (after RegisterRunTemplates: the block holds an "EnemyNumber").
void RegisterPropTemplates();

}  // namespace dd
