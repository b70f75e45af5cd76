/*
 * Builds the track's launchers, pickups and hazards in code and registers each builder under the
 * name it is instantiated by. A builder makes a root under the given parent, gives it colliders,
 * tags and a behaviour component where the prop has them, hangs the art below it, and returns the
 * root. Where a behaviour works with animators, anchors, path points or effects, the builder
 * writes them into its public fields, so an object has to exist before the line that hands it
 * over. Animators sit on a holder object and move descendants bound by bone index, which leaves
 * the holder's own placement alone. Building a block also instantiates the "EnemyNumber" template,
 * so that one must be registered before the first block is made.
 */
#include "scene/templates/prop_templates.h"

#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/render/trail.h"
#include "engine/resources/resources.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/level_object_attributes.h"
#include "game/core/tags.h"
#include "game/player/feedback_player.h"
#include "game/player/run_layers.h"
#include "game/track/chest_key.h"
#include "game/track/collectable_shop_item.h"
#include "game/track/bonus_barrier.h"
#include "game/track/deadzone.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/garbage_collector.h"
#include "game/track/in_game_block_handler.h"
#include "game/track/in_game_jumper.h"
#include "game/track/jumper_platform.h"
#include "game/track/look_at_player.h"
#include "game/track/mortar_controller.h"
#include "game/track/pipe_controller.h"
#include "game/track/positive_bomb_controller.h"
#include "game/track/u_tube_controller.h"
#include "game/track/velocity_changer.h"
#include "scene/art/art.h"
#include "scene/art/finish_art.h"
#include "scene/art/prop_art.h"
#include "scene/templates/template_kit.h"

namespace dd {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using kit::Box;
using kit::Mesh;
using kit::Obj;
using kit::Text;
namespace M = Halvex::Scripts::Main;

const art::PropArt& P() {
    return art::Props();
}

// The rail's bar, painted a warm orange so it stands out on the grey-lavender road, and the dark
// steel of its posts (shared by every rail).
const engine::MaterialPtr& RailPaint() {
    // Made on the first call and kept from then on, so rails share one material and recolouring it
    // would recolour them together. Compare the block's fill in BuildInGameBlock, which is copied
    // for each block.
    static const engine::MaterialPtr paint = art::MakeLitMaterial({1.0f, 0.52f, 0.16f, 1}, "RailPaint");
    return paint;
}
const engine::MaterialPtr& RailSteel() {
    static const engine::MaterialPtr steel = art::MakeLitMaterial({0.24f, 0.26f, 0.33f, 1}, "RailSteel");
    return steel;
}

// The look and anchors of a kind whose behaviour is not on it yet: the authoring tools leave it out
// (a level may still name it by hand).
GameObject* NotYetPlaced(GameObject* root) {
    root->AddComponent<Halvex::Tools::LevelEditor::LevelObjectAttributes>()->selectable = false;
    return root;
}

engine::MeshRenderer* Part(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos,
                           const engine::MeshPtr& mesh, const engine::MaterialPtr& mat,
                           Vec3 scale = Vec3(1)) {
    // The renderer is returned so that a caller can go on to the new object: BuildChestKey tilts
    // the key's mesh through it.
    return Mesh(Obj(scene, name, parent, pos), mesh, mat, scale);
}

engine::ParticleSystem* Effect(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos,
                               engine::ParticleSystemDef def, bool loop = false) {
    GameObject* o = Obj(scene, name, parent, pos);
    // One flag sets both fields, whatever the preset or the caller put there: a looping effect
    // starts by itself, and a one-shot waits until something plays it. An effect that should start
    // at once and run once can't be made here; BuildKeyCollectEffect sets its own flags for that
    // reason.
    def.playOnAwake = loop;
    def.looping = loop;
    return o->AddComponent<engine::ParticleSystem>(def);
}

engine::ParticleSystemDef SmokePuff(glm::vec4 color, int count) {
    engine::ParticleSystemDef d = engine::ParticlePresets::Smoke();
    d.texture = art::Art().textures.smoke;
    // With no steady emission the whole count comes out in the single burst at time 0, so a count
    // of 14 gives one puff of 14 particles each time it is played.
    d.emissionRate = 0;
    d.bursts = {{0, count}};
    d.duration = 0.6f;
    d.colors = {color};
    return d;
}

// Points on a path, one child each, in the order they are travelled.
void PathPoints(engine::Scene& scene, Transform* parent, const char* name,
                const std::vector<glm::vec3>& points) {
    GameObject* holder = Obj(scene, name, parent);
    // The order of the children is the path: BuildPipe and BuildUTube read them back with
    // children() to fill their follow paths. The points are local to the prop, so the path moves
    // and turns with it.
    for (size_t i = 0; i < points.size(); ++i)
        Obj(scene, ("Point" + std::to_string(i)).c_str(), holder->transform(), points[i]);
}

GameObject* BuildMortar(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "Mortar", parent);
    root->SetTag("Mortar");
    // The centre is half the height up (0.9 of 1.8), so the volume stands on the road. Most props
    // here place their box the same way; change the two values together.
    Box(root, Vec3(1.5f, 1.8f, 1.5f), Vec3(0, 0.9f, 0));
    auto* mortar = root->AddComponent<M::MortarController>();
    Part(scene, "Base", root->transform(), Vec3(0), P().mortarBase, P().props);
    // The barrel is a fixed holder and only its BarrelMesh child is bound as a bone. The numbers'
    // anchor and the smoke hang on the holder, so the animation of the tube does not carry them
    // along.
    GameObject* barrel = Obj(scene, "Barrel", root->transform(), Vec3(0, 0.45f, 0.05f));
    GameObject* tube = Obj(scene, "BarrelMesh", barrel->transform());
    Mesh(tube, P().mortarBarrel, P().props);
    auto* anim = barrel->AddComponent<engine::Animator>(art::MortarController());
    anim->BindBone(0, tube->transform());
    mortar->mortarAnim = anim;
    // The muzzle, where the loaded numbers wait (shrunk to a tenth) until they are fired.
    const glm::vec3 muzzle =
        glm::vec3(0, std::cos(glm::radians(40.0f)), std::sin(glm::radians(40.0f))) * 1.05f;
    // The muzzle lies 1.05 from the barrel's pivot, 40 degrees off the vertical towards +z, which
    // comes to about (0, 0.80, 0.68). The smoke below starts 15 percent further out on the same
    // line, about 1.21 from the pivot. A barrel mesh with another tilt or length needs this point
    // changed with it.
    mortar->numbersTransform = Obj(scene, "Numbers", barrel->transform(), muzzle)->transform();
    mortar->smokeBurst = Effect(scene, "SmokeBurst", barrel->transform(), muzzle * 1.15f,
                                SmokePuff({0.9f, 0.9f, 0.85f, 0.8f}, 14));
    return root;
}

GameObject* BuildPositiveBomb(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "PositiveBomb", parent);
    root->SetTag("PositiveBomb");
    Box(root, Vec3(1.3f, 1.2f, 1.7f), Vec3(0, 0.6f, 0));
    auto* bomb = root->AddComponent<M::PositiveBombController>();
    GameObject* launcher = Obj(scene, "Launcher", root->transform());
    Mesh(launcher, P().launcher, P().props);
    // The rocket flies along its parent's -z: the flight frame is turned to face the road ahead.
    GameObject* flight = Obj(scene, "Flight", root->transform(), Vec3(0, 0.95f, 0.05f));
    // The half turn makes the parent's -z point along the road's +z, so a rocket moving along its
    // parent's -z travels away from the player.
    flight->transform()->SetLocalEulerAngles({0, 180, 0});
    GameObject* rocketParent = Obj(scene, "RocketParent", flight->transform());
    GameObject* rocket = Obj(scene, "Rocket", rocketParent->transform());
    Mesh(rocket, P().rocket, P().props);
    // The rocket's own half turn cancels that of the flight frame, so the model faces the way the
    // road runs and only the 30 degree pitch is left.
    rocket->transform()->SetLocalEulerAngles({-30, 180, 0});
    bomb->rocket = rocket->transform();
    bomb->rocketParent = rocketParent->transform();
    // The animator sits on the root because its two bones are in different branches: the launcher
    // directly below, the rocket three levels down. The bone numbers have to agree with the
    // controller's tracks, so swapping them would give each part the other's motion.
    auto* anim = root->AddComponent<engine::Animator>(art::PositiveBombController());
    anim->BindBone(0, launcher->transform());
    anim->BindBone(1, rocket->transform());
    bomb->anim = anim;
    bomb->smokeParticle =
        Effect(scene, "Smoke", root->transform(), Vec3(0, 1, 0), SmokePuff({0.75f, 1.0f, 0.8f, 0.8f}, 30));
    engine::ParticleSystemDef crack = engine::ParticlePresets::Burst();
    crack.texture = art::Art().textures.softCircle;
    crack.emissionRate = 0;
    crack.bursts = {{0, 24}};
    crack.duration = 0.4f;
    crack.colors = {{1.0f, 0.75f, 0.3f, 1}};
    // Placed at z -0.7, on the side the player comes from. Being a one-shot, it stays still until
    // the bomb's behaviour plays it, like the smoke.
    bomb->crackParticle = Effect(scene, "Crack", root->transform(), Vec3(0, 0.7f, -0.7f), crack);
    bomb->explodeFeedback = bomb->smokeParticle->gameObject()->AddComponent<M::FeedbackPlayer>();
    return root;
}

GameObject* BuildPipe(engine::Scene& scene, Transform* parent) {
    // Named "PipeRoot" although the template is "Pipe": the name and the tag "Pipe" belong to the
    // mouth below, which has the collider. The root has neither tag nor collider.
    GameObject* root = Obj(scene, "PipeRoot", parent);
    auto* pipe = root->AddComponent<M::PipeController>();
    // [0] The tube, which swells as something goes through ("PipeMovement").
    GameObject* look = Obj(scene, "PipeMesh", root->transform());
    GameObject* body = Obj(scene, "PipeBody", look->transform());
    Mesh(body, P().pipe, P().tube);
    auto* anim = look->AddComponent<engine::Animator>(art::PipeController());
    anim->BindBone(0, body->transform());
    pipe->pipeAnim = anim;
    // The mouth: the number (or an enemy number) touches it as it runs up to the pipe; the
    // number's ride hides it, so the pipe takes it once.
    GameObject* mouth = Obj(scene, "Pipe", root->transform());
    mouth->SetTag("Pipe");
    mouth->SetLayer(M::RunLayers::Gate);
    // The mouth object stays at the root's origin, so the first path point can serve directly as
    // the box's centre. Moving the mouth object as well would shift the trigger off the path.
    Box(mouth, Vec3(1.6f, 1.6f, 0.6f), art::PipePath().front());
    // The enemy number's template has no rigid body of its own, so the mouth brings one to that
    // contact. Kinematic keeps it where the level puts it.
    mouth->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    PathPoints(scene, root->transform(), "PipePath", art::PipePath());
    // Looks the holder up by name, so PathPoints must have run first and with this same name. The
    // behaviour gets the transforms themselves and not copied coordinates, so the path is still
    // right after the level moves the pipe.
    for (Transform* point : root->transform()->Find("PipePath")->children())
        pipe->pipeFollowPath.emplace_back(point);
    return root;
}

GameObject* BuildUTube(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "UTube", parent);
    root->SetTag("UTube");
    auto* tube = root->AddComponent<M::UTubeController>();
    Part(scene, "Tube", root->transform(), Vec3(0), P().uTube, P().tube);
    const std::vector<glm::vec3>& path = art::UTubePath();
    // Here the hole itself sits on the first path point and its box is centred on it, unlike the
    // pipe's mouth. The shutter and the rim are children, so they follow if the path's start
    // changes.
    GameObject* hole = Obj(scene, "Hole", root->transform(), path.front());
    hole->SetTag("UTube");
    hole->SetLayer(M::RunLayers::Gate);
    Box(hole, Vec3(0.9f, 0.9f, 0.4f));
    Part(scene, "Rim", hole->transform(), Vec3(0), P().uTubeHole, P().props);
    // The hinge is 0.45 above the hole's centre, at the top edge of the 0.9 high trigger, and the
    // shutter hangs 0.45 back down. The closed shutter therefore covers the hole, and turning the
    // hinge swings it from its top edge.
    GameObject* hinge = Obj(scene, "Hinge", hole->transform(), Vec3(0, 0.45f, -0.12f));
    Part(scene, "Shutter", hinge->transform(), Vec3(0, -0.45f, 0), P().uTubeShutter, P().props);
    auto* holeAnim = hole->AddComponent<engine::Animator>(art::UTubeHoleController());
    holeAnim->BindBone(0, hinge->transform());
    tube->holeAnim = holeAnim;
    tube->hole = hole->transform();
    // This x is relative to the root, not to the world: it is the path's first point as the art
    // gives it.
    tube->HolePosX = path.front().x;
    // The whirlwind that draws the bullets in.
    engine::ParticleSystemDef swirl = engine::ParticlePresets::Sparkles();
    swirl.texture = art::Art().textures.sparkle;
    // At 24 a second and lives of 0.4 to 0.7 seconds, about 10 to 17 particles are alive at once.
    // With a speed of at most 0.3 and no gravity they drift no more than about 0.2 units, so the
    // swirl stays at the mouth.
    swirl.emissionRate = 24;
    swirl.colors = {{0.6f, 0.9f, 1.0f, 1}};
    swirl.shapeRadius = 0.45f;
    swirl.speed = {0.1f, 0.3f};
    swirl.gravityModifier = 0;
    swirl.lifetime = {0.4f, 0.7f};
    tube->whirlwhind =
        Effect(scene, "Whirlwind", root->transform(), path.front() + glm::vec3(0, 0, -0.2f), swirl, true);
    GameObject* outlet = Obj(scene, "Outlet", root->transform(), path.back());
    GameObject* outletMesh = Obj(scene, "OutletMesh", outlet->transform());
    Mesh(outletMesh, P().uTubeOutlet, P().props);
    auto* outletAnim = outlet->AddComponent<engine::Animator>(art::UTubeOutletController());
    outletAnim->BindBone(0, outletMesh->transform());
    // The field is called mortarAnim, but what it holds here is the animator of the outlet at the
    // far end of the path.
    tube->mortarAnim = outletAnim;
    PathPoints(scene, root->transform(), "TubePath", path);
    tube->tubePath = root->transform()->Find("TubePath");
    // The points include both ends: the first coincides with the hole and the last with the
    // outlet, so a ride over the whole list begins and ends at the visible openings.
    for (Transform* point : tube->tubePath.Get()->children()) tube->tubeFollowPath.emplace_back(point);
    return root;
}

GameObject* BuildInGameBlock(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "InGameBlock", parent);
    root->SetTag("InGameBlock");
    root->SetLayer(M::RunLayers::Gate);
    Box(root, Vec3(1.9f, 2.2f, 1.4f), Vec3(0, 1.1f, 0));
    auto* handler = root->AddComponent<M::InGameBlockHandler>();
    // [0] The block: its own copy of the fill material, so each block fills by itself.
    GameObject* block = Obj(scene, "Block", root->transform());
    // Mesh returns the cage's renderer, so the handler holds the one that has the copied material.
    // The glass and the plate use materials shared with other props, and a change to those would
    // show on them too.
    handler->mr = Mesh(block, P().blockCage, std::make_shared<engine::Material>(*P().blockFill));
    Part(scene, "Glass", block->transform(), Vec3(0), P().blockGlass, P().glass);
    // [1] The value on its plate at the front.
    GameObject* plate = Obj(scene, "Plate", root->transform(), Vec3(0, 0.55f, -0.75f));
    Mesh(plate, P().blockPlate, P().props);
    plate->AddComponent<M::LookAtPlayer>();
    handler->myText =
        Text(scene, "ValueText", plate->transform(), Vec3(0, 0, -0.05f), 0.45f, glm::vec4(1), "20");
    // The enemy number it holds, seated in the cage 1.25 above the road, where it drops to when
    // the block breaks.
    GameObject* number = engine::Resources::Instantiate("EnemyNumber", root->transform());
    // Without an instance the block is still complete apart from its number, and handler->number
    // stays unset.
    if (number) {
        number->SetName("Number");
        number->transform()->SetLocalPosition({0, 1.25f, 0});
        // At 0.7 the enemy's 1.3 high collider becomes 0.91 high. Seated at 1.25 it reaches 2.16,
        // just under the block's 2.2, so a larger scale or a higher seat would make it stick out
        // of the top.
        number->transform()->SetLocalScale(Vec3(0.7f));
        // Child 0 of an "EnemyNumber" is its "Enemy" object, which carries the controller; the
        // root does not. This depends on the order in which BuildEnemyNumber makes its children.
        if (Transform* enemy = number->transform()->GetChild(0))
            handler->number = enemy->gameObject()->GetComponent<M::EnemyNumberController>();
    }
    return root;
}

// The landing target is a child of the platform, so it keeps its offset when the platform is moved
// or turned, until the target itself is placed elsewhere.
GameObject* BuildJumperPlatform(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "JumperPlatform", parent);
    root->SetTag(Halvex::Core::Tags::JumperPlatform);
    Box(root, Vec3(2.0f, 1.0f, 2.0f), Vec3(0, 0.5f, 0));
    auto* pad = root->AddComponent<M::JumperPlatform>();
    Part(scene, "Frame", root->transform(), Vec3(0), P().trampolineFrame, P().props);
    GameObject* mat = Obj(scene, "Mat", root->transform());
    GameObject* matMesh = Obj(scene, "MatMesh", mat->transform());
    Mesh(matMesh, P().trampolineMat, P().props);
    // The same controller also drives the pad of BuildInGameJumper. Both bind their moving mesh as
    // bone 0, so a change to its tracks affects both props.
    auto* anim = mat->AddComponent<engine::Animator>(art::JumperController());
    anim->BindBone(0, matMesh->transform());
    pad->anim = anim;
    // Where the number lands: on the road 12 units on (the level record moves it).
    pad->targetPlatform = Obj(scene, "TargetPlatform", root->transform(), Vec3(0, 0, 12))->transform();
    return root;
}

// Built like the jumper platform but with a lower volume and no landing target, so the behaviour
// is given only its animator.
GameObject* BuildInGameJumper(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "InGameJumper", parent);
    root->SetTag(Halvex::Core::Tags::InGameJumper);
    Box(root, Vec3(1.4f, 0.8f, 1.4f), Vec3(0, 0.4f, 0));
    auto* jumper = root->AddComponent<M::InGameJumper>();
    Part(scene, "Base", root->transform(), Vec3(0), P().jumperBase, P().props);
    GameObject* pad = Obj(scene, "Pad", root->transform());
    GameObject* padMesh = Obj(scene, "PadMesh", pad->transform());
    Mesh(padMesh, P().jumperPad, P().props);
    auto* anim = pad->AddComponent<engine::Animator>(art::JumperController());
    anim->BindBone(0, padMesh->transform());
    jumper->anim = anim;
    return root;
}

// The root gets no tag and no collider here, only the pad's mesh and the behaviour that slides it.
GameObject* BuildVelocityChanger(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "VelocityChanger", parent);
    Part(scene, "Pad", root->transform(), Vec3(0), P().velocityPad, P().props);
    root->AddComponent<M::VelocityChanger>();
    return root;
}

GameObject* BuildGarbageCollector(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "GarbageCollector", parent);
    root->SetLayer(M::RunLayers::Gate);
    // Seven units wide on a six-unit road, so it reaches half a unit past each edge and catches
    // what stands at the side. No mesh is added, which keeps it unseen.
    Box(root, Vec3(7.0f, 3.0f, 1.0f), Vec3(0, 1.5f, 0));
    // Track objects such as walls, money and enemy numbers are built without a rigid body, so the
    // collector supplies one for the contact. Being kinematic, it is not pushed or pulled down by
    // the physics.
    root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    root->AddComponent<M::GarbageCollector>();
    return root;
}

GameObject* BuildDeadzone(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "Deadzone", parent);
    root->SetTag(Halvex::Core::Tags::Deadzone);
    // Two units high around y -0.5, so it spans -1.5 to 0.5: it catches a number standing at road
    // level as well as one already sinking.
    Box(root, Vec3(3.0f, 2.0f, 3.0f), Vec3(0, -0.5f, 0));
    root->AddComponent<M::Deadzone>();
    GameObject* pit = Obj(scene, "Pit", root->transform());
    // Raised by 0.01 because the road's surface lies at y 0; at the same height the two would
    // flicker through each other. The 3 by 3 scale matches the trigger's footprint.
    Part(scene, "PitMesh", pit->transform(), Vec3(0, 0.01f, 0), P().deadzone, P().props, Vec3(3, 1, 3));
    // A red glow rising from the dark: it reads as a drop, not a patch of road.
    engine::ParticleSystemDef embers = engine::ParticlePresets::Sparkles();
    embers.texture = art::Art().textures.softCircle;
    embers.emissionRate = 14;
    embers.colors = {{1.0f, 0.25f, 0.2f, 0.7f}};
    embers.shape = engine::EmitShape::Box;
    // The glow starts 0.2 inside the pit's edge on each side (2.6 of 3), so it seems to come out
    // of the hole and not from the road around it.
    embers.boxSize = {2.6f, 0.05f, 2.6f};
    embers.speed = {0.4f, 0.9f};
    embers.gravityModifier = 0;
    embers.lifetime = {0.6f, 1.0f};
    Effect(scene, "Glow", root->transform(), Vec3(0, 0.02f, 0), embers, true);
    return root;
}

GameObject* BuildChestKey(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "ChestKey", parent);
    root->SetTag(Halvex::Core::Tags::ChestKey);
    Box(root, Vec3(1.0f, 1.6f, 1.0f), Vec3(0, 0.8f, 0));
    root->AddComponent<M::ChestKey>();
    Part(scene, "Stand", root->transform(), Vec3(0), P().keyStand, P().props);
    // The turning and bobbing go on this holder and the 35 degree tilt on the mesh below. On one
    // object the rotation tween would overwrite the tilt.
    GameObject* spin = Obj(scene, "Key", root->transform(), Vec3(0, 0.95f, 0));
    Part(scene, "KeyMesh", spin->transform(), Vec3(0), art::Finish().chestKey, art::Finish().vertexColor,
         Vec3(1.6f))
        ->transform()
        ->SetLocalEulerAngles({0, 0, 35});
    // FastBeyond360 makes it a full turn, where a shortest-way rotation to 360 would not move at
    // all. Linear easing and a restart at 360, which looks the same as 0, give a steady spin
    // without a visible seam, 150 degrees a second.
    engine::DoLocalRotate(spin->transform(), {0, 360, 0}, 2.4f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    // Runs beside the spin on the same transform without a clash, since it changes only the
    // height. It moves from 0.95 to 1.1 and back, 1.6 seconds for the whole bob.
    engine::DoLocalMoveY(spin->transform(), 1.1f, 0.8f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::ParticleSystemDef shine = engine::ParticlePresets::Sparkles();
    shine.texture = art::Art().textures.sparkle;
    shine.emissionRate = 6;
    shine.colors = {{1.0f, 0.85f, 0.3f, 1}};
    shine.shapeRadius = 0.45f;
    // Hung on the root and not on the turning holder, so the sparkles neither spin nor bob with
    // the key.
    Effect(scene, "KeyParticle", root->transform(), Vec3(0, 0.95f, 0), shine, true);
    return root;
}

GameObject* BuildCollectableShopItem(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "CollectableShopItem", parent);
    root->SetTag(Halvex::Core::Tags::CollectableShopItem);
    Box(root, Vec3(1.2f, 1.8f, 1.2f), Vec3(0, 0.9f, 0));
    auto* item = root->AddComponent<M::CollectableShopItem>();
    Part(scene, "Pedestal", root->transform(), Vec3(0), P().pedestal, P().props);
    // The display holders: one shows at a time, by what the item carries.
    GameObject* turn = Obj(scene, "Display", root->transform(), Vec3(0, 0.65f, 0));
    // Turns what hangs under it, the skin and the pet. The trail's holder is on the root instead,
    // because this turn would swing its ring away from the player.
    engine::DoLocalRotate(turn->transform(), {0, 360, 0}, 3.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    // A skin: a digit drawn in the skin's material.
    GameObject* skin = Obj(scene, "Skin", turn->transform());
    // The material is made anew for each item, so dressing one item in a skin leaves the others as
    // they are.
    Part(scene, "Digit", skin->transform(), Vec3(0, 0.05f, 0), art::Art().characters.digitMeshes[7],
         art::MakeLitMaterial({1, 1, 1, 1}, "CollectableSkin"), Vec3(0.8f));
    // The three holders start switched off, so nothing stands on the pedestal until one of them is
    // turned on.
    skin->SetActive(false);
    // A trail: a ring of it facing the player, drawn by a point circling in front of the pedestal.
    GameObject* trail = Obj(scene, "Trail", root->transform(), Vec3(0, 1.15f, 0));
    engine::DoLocalRotate(trail->transform(), {0, 0, 360}, 1.1f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    GameObject* tip = Obj(scene, "TrailTip", trail->transform(), Vec3(0.42f, 0, 0));
    auto* ribbon = tip->AddComponent<engine::TrailRenderer>();
    // The tip goes round in 1.1 seconds and the ribbon lasts 1.0, so it covers about 327 degrees
    // and leaves a small gap between head and tail. A lifetime above 1.1 would make the ribbon
    // overlap itself; change it together with the tween's time.
    ribbon->time = 1.0f;
    ribbon->startWidth = 0.32f;
    ribbon->endWidth = 0.12f;
    ribbon->endColor = {1, 1, 1, 0.5f};
    ribbon->minVertexDistance = 0.04f;
    // Fixes the ribbon's face towards -z, the player's side, so the ring lies flat in the plane
    // the tip circles in.
    ribbon->normal = {0, 0, -1};
    ribbon->material =
        std::make_shared<engine::Material>(engine::ShaderKind::Trail, glm::vec4(1), "CollectableTrail");
    trail->SetActive(false);
    // A pet: the pet's model is made under it.
    GameObject* pet = Obj(scene, "Pet", turn->transform());
    pet->SetActive(false);
    item->skinObject = skin;
    item->trailObject = trail;
    item->petObject = pet;
    item->trailTR = ribbon;
    engine::ParticleSystemDef shine = engine::ParticlePresets::Sparkles();
    shine.texture = art::Art().textures.sparkle;
    shine.emissionRate = 8;
    shine.colors = {{0.85f, 0.7f, 1.0f, 1}};
    shine.shapeRadius = 0.55f;
    Effect(scene, "Shine", root->transform(), Vec3(0, 0.9f, 0), shine, true);
    return root;
}

// A rail the number rides: a steel bar along the road on posts, and over it the "RailTrigger"
// volume. In the volume the number's body becomes a physics body of its own that rests on the
// bar (it may tip sideways); leaving the volume it drops back onto the road.
GameObject* BuildRail(engine::Scene& scene, Transform* parent) {
    constexpr float kLength = 12.0f;
    constexpr float kBarTop = 0.3f;
    constexpr float kRampLength = 1.6f;
    GameObject* root = Obj(scene, "Rail", parent);
    // [0] The volume, at the root's origin (a level entry places the first child): it starts a
    // little before the bar, so the number is on its own body by the time it meets the bar's end.
    GameObject* trigger = Obj(scene, "RailTrigger", root->transform());
    trigger->SetTag(Halvex::Core::Tags::RailTrigger);
    // The length is 12 + 1.6 = 13.6 and the centre 5.2, so the volume runs from z -1.6, the foot
    // of the ramp, to 12, the far end of the bar.
    Box(trigger, Vec3(1.2f, 2.0f, kLength + kRampLength), Vec3(0, 1.0f, (kLength - kRampLength) / 2));
    // The origin is the near end of the bar, which is centred 6 units on. The solid bar is 0.18
    // high, so a centre 0.09 below kBarTop puts its upper face at exactly 0.3.
    GameObject* bar = Obj(scene, "RailBar", root->transform(), Vec3(0, kBarTop - 0.09f, kLength / 2));
    // The last argument makes the box solid instead of a trigger: the number's body has to rest on
    // it. The ramp's box is solid too.
    Box(bar, Vec3(0.18f, 0.18f, kLength), Vec3(0), false);
    // The bar's end bends down to the road: the number's foot slides up it onto the bar.
    const float slope = glm::degrees(std::atan2(kBarTop, kRampLength));
    // A rise of 0.3 over 1.6 gives a slope of about 10.6 degrees and a length of about 1.63.
    // Centred at y 0.06 and z -0.75, the ramp's middle line climbs from -0.09 to 0.21, the height
    // of the bar's own middle, and ends 0.05 inside the bar, so there is no gap or step to catch
    // on.
    GameObject* ramp = Obj(scene, "RailRamp", root->transform(), Vec3(0, kBarTop / 2 - 0.09f, -kRampLength / 2 + 0.05f));
    ramp->transform()->SetLocalEulerAngles({-slope, 0, 0});
    Box(ramp, Vec3(0.18f, 0.18f, std::hypot(kRampLength, kBarTop)), Vec3(0), false);
    // The cylinder stands along y, so it is laid along z by a quarter turn and its y scale becomes
    // the length. This is done on a child because turning the ramp itself would turn its collider
    // as well.
    GameObject* rampMesh = Obj(scene, "RampMesh", ramp->transform());
    rampMesh->transform()->SetLocalEulerAngles({90, 0, 0});
    Mesh(rampMesh, art::Art().primitives.cylinder, RailPaint(), Vec3(0.26f, std::hypot(kRampLength, kBarTop), 0.26f));
    GameObject* barMesh = Obj(scene, "RailMesh", bar->transform());
    barMesh->transform()->SetLocalEulerAngles({90, 0, 0});
    Mesh(barMesh, art::Art().primitives.cylinder, RailPaint(), Vec3(0.26f, kLength, 0.26f));
    // Posts stand at z 1, 3.5, 6, 8.5 and 11; the next would be at 13.5, past the end. They follow
    // kLength, but the spacing is fixed, so another length may leave the last post further from
    // the end.
    for (float z = 1.0f; z < kLength; z += 2.5f) {
        // The post is 0.2 high and centred at 0.1, so it stands on the road and ends inside the
        // bar, whose underside is at 0.12.
        Part(scene, "RailPost", root->transform(), Vec3(0, (kBarTop - 0.1f) / 2, z), art::Art().primitives.cylinder,
             RailSteel(), Vec3(0.14f, kBarTop - 0.1f, 0.14f));
        // A foot plate under each post: it reads as a rail bolted to the road, not a line on it.
        Part(scene, "RailFoot", root->transform(), Vec3(0, 0.015f, z), art::Art().primitives.cylinder, RailSteel(),
             Vec3(0.42f, 0.03f, 0.42f));
    }
    return root;
}

// The burst a chest key leaves where it was gathered (the key lives 2 seconds).
GameObject* BuildKeyCollectEffect(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "KeyCollectEffect", parent);
    engine::ParticleSystemDef burst = engine::ParticlePresets::Burst();
    burst.texture = art::Art().textures.sparkle;
    burst.emissionRate = 0;
    burst.bursts = {{0, 36}};
    burst.duration = 0.6f;
    burst.colors = {{1.0f, 0.85f, 0.3f, 1}, {1.0f, 0.95f, 0.7f, 1}};
    // Starts as soon as it is instantiated and plays once, with no behaviour to trigger it. Effect
    // cannot give this pair of flags, so the system is added directly.
    burst.playOnAwake = true;
    burst.looping = false;
    // The burst is one unit above the root, about where the key floats over its stand, so the root
    // can be put at the key's own position on the road.
    Obj(scene, "Burst", root->transform(), Vec3(0, 1.0f, 0))->AddComponent<engine::ParticleSystem>(burst);
    return root;
}

GameObject* BuildBonusBarrier(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "BonusBarrier", parent);
    root->SetTag("BonusBarrier");
    Box(root, Vec3(2.8f, 1.6f, 0.4f), Vec3(0, 0.8f, 0));
    root->AddComponent<M::BonusBarrier>();
    Part(scene, "Boom", root->transform(), Vec3(0), P().bonusBarrier, P().props);
    // The mark only affects what the level tools offer: the template is registered below like the
    // others and builds in full when it is named.
    return NotYetPlaced(root);
}

}  // namespace

// Only hands over the functions and builds nothing yet, so the order of these lines does not
// matter. The strings are what level files and Instantiate use, so renaming one breaks whatever
// names it.
void RegisterPropTemplates() {
    engine::Resources::RegisterTemplate("Mortar", BuildMortar);
    engine::Resources::RegisterTemplate("PositiveBomb", BuildPositiveBomb);
    engine::Resources::RegisterTemplate("Pipe", BuildPipe);
    engine::Resources::RegisterTemplate("UTube", BuildUTube);
    engine::Resources::RegisterTemplate("InGameBlock", BuildInGameBlock);
    engine::Resources::RegisterTemplate("JumperPlatform", BuildJumperPlatform);
    engine::Resources::RegisterTemplate("InGameJumper", BuildInGameJumper);
    engine::Resources::RegisterTemplate("VelocityChanger", BuildVelocityChanger);
    engine::Resources::RegisterTemplate("GarbageCollector", BuildGarbageCollector);
    engine::Resources::RegisterTemplate("Deadzone", BuildDeadzone);
    engine::Resources::RegisterTemplate("ChestKey", BuildChestKey);
    engine::Resources::RegisterTemplate("CollectableShopItem", BuildCollectableShopItem);
    engine::Resources::RegisterTemplate("KeyCollectEffect", BuildKeyCollectEffect);
    engine::Resources::RegisterTemplate("Rail", BuildRail);
    engine::Resources::RegisterTemplate("BonusBarrier", BuildBonusBarrier);
}

}  // namespace dd
