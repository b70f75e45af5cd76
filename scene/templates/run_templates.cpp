#include "scene/templates/run_templates.h"

#include "game/core/tags.h"
#include "game/track/ground_control.h"
#include "game/track/projectile_multiplier.h"
#include "game/track/track_kinds.h"

#include <array>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/position_constraint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_bone.h"
#include "engine/pool/pool.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/primitives.h"
#include "engine/render/text.h"
#include "engine/render/trail.h"
#include "engine/resources/resources.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/digit_row.h"
#include "game/player/feedback_player.h"
#include "game/player/inc_text_handler.h"
#include "game/track/number_stack_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_movement_controller.h"
#include "game/player/projectile_controller.h"
#include "game/player/run_layers.h"
#include "game/player/touch_input.h"
#include "game/rules/run_rules.h"
#include "game/track/enemy_mux_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/small_enemy_controller.h"
#include "scene/art/art.h"
#include "scene/templates/meta_templates.h"
#include "scene/art/number_character_rig.h"
#include "scene/art/prop_art.h"
#include "scene/art/skins.h"
#include "scene/art/track_art.h"
#include "scene/templates/template_kit.h"
#include "scene/ui/offer_screens.h"

namespace dd {

namespace {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Transform;
using engine::Vec3;
using kit::Box;
using kit::Mesh;
using kit::Obj;
using kit::Text;
namespace M = Halvex::Scripts::Main;
namespace P = Halvex::Tools::Player;

// The player's number is drawn larger than the art's unit characters: a row steps 0.4 units a
// character at scale 1, so at 1.3 a three-digit value is about two units wide on a six-unit road.
// Enemies keep scale 1, so three of them fit side by side two units apart.
constexpr float kNumberScale = 1.3f;
constexpr float kEnemyScale = 1.0f;
// Small enemies are drawn at 0.6 of an enemy, with room for three characters ("39", "-5$").
constexpr float kSmallScale = 0.6f;
constexpr int kSmallSlots = 4;
// Slot holders shrink each character so neighbours keep a gap (a digit is 0.63 wide, a step 0.4).
constexpr float kGlyphScale = 0.6f;
// A figure's feet reach this far below a digit's baseline (legs and feet of the character rig), in
// row units: rows are lifted by it so the numbers stand on the road.
constexpr float kLegReach = (0.22f + 0.09f) * kGlyphScale;

struct RunArt {
    MeshPtr box, roundedBox, sphere, cylinder, capsule, plane, quad, torus, cone;
    MaterialPtr post, bulletGlow, stair, stairGround, coin, coinRim, shieldPiece, shadow;
    MaterialPtr rulo, ruloTrail, multiplier, finisher, jumperPost, badge, imageRoll, imageMerge, small;
    MaterialPtr gatePlaque;
};

MaterialPtr Transparent(glm::vec4 color, const char* name) {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, color, name);
    m->doubleSided = true;
    return m;
}

const RunArt& A() {
    static RunArt a = [] {
        RunArt r;
        const auto& art = art::Art();
        const auto& p = art.primitives;
        r.box = p.box;
        r.roundedBox = p.roundedBox;
        r.sphere = p.sphere;
        r.cylinder = p.cylinder;
        r.capsule = p.capsule;
        r.plane = p.plane;
        r.quad = p.quad;
        r.torus = p.torus;
        r.cone = p.cone;
        r.post = art::MakeLitMaterial({0.95f, 0.96f, 1.0f, 1}, "GatePost");
        r.bulletGlow = std::make_shared<engine::Material>(engine::ShaderKind::Unlit,
                                                          glm::vec4(1.0f, 0.9f, 0.3f, 1), "BulletGlow");
        r.stair = art::MakeLitMaterial({1.0f, 0.62f, 0.22f, 1}, "Stair");
        r.stairGround = art::MakeLitMaterial({0.98f, 0.78f, 0.35f, 1}, "StairGround");
        r.coin = art::MakeLitMaterial({1.0f, 0.82f, 0.18f, 1}, "Coin");
        r.coinRim = art::MakeLitMaterial({0.95f, 0.62f, 0.1f, 1}, "CoinRim");
        r.shieldPiece = Transparent({0.55f, 0.85f, 1.0f, 0.45f}, "ShieldPiece");
        r.shadow = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent,
                                                      glm::vec4(0, 0, 0.1f, 0.35f), "BlobShadow");
        r.shadow->mainTexture = art.textures.blobShadow;
        r.rulo = art::MakeLitMaterial({0.95f, 0.35f, 0.65f, 1}, "RollingBall");
        r.ruloTrail = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, glm::vec4(1),
                                                         "RollingTrail");
        r.ruloTrail->mainTexture = art.textures.trails[0];
        r.multiplier = Transparent({0.6f, 0.4f, 1.0f, 0.6f}, "ProjectileMultiplier");
        r.finisher = art::MakeLitMaterial({0.8f, 0.8f, 0.85f, 1}, "RollFinisher");
        r.jumperPost = art::MakeLitMaterial({0.3f, 0.85f, 0.5f, 1}, "JumperPost");
        r.badge = art::MakeLitMaterial({1.0f, 0.8f, 0.2f, 1}, "BestBadge");
        r.small = art::MakeLitMaterial({0.55f, 0.88f, 1.0f, 1}, "SmallEnemyDigits");
        r.imageRoll = Transparent({1, 1, 1, 0.9f}, "RollImage");
        r.imageRoll->mainTexture = art.textures.ring;
        r.imageMerge = Transparent({1, 1, 1, 0.9f}, "MergeImage");
        r.imageMerge->mainTexture = art.textures.sparkle;
        r.gatePlaque = std::make_shared<engine::Material>(engine::ShaderKind::Unlit,
                                                          glm::vec4(0.09f, 0.11f, 0.22f, 1), "GatePlaque");
        return r;
    }();
    return a;
}

// The rolling form's trail: five pieces of one 0.8-wide ribbon, each reaching back from its bone,
// with the texture running on along the ribbon from piece to piece.
constexpr float kTrailPiece = 0.2f;
const std::vector<MeshPtr>& TrailPieces() {
    static const std::vector<MeshPtr> pieces = [] {
        constexpr int kCount = 5;
        std::vector<MeshPtr> out;
        for (int i = 0; i < kCount; ++i) {
            auto m = engine::primitives::Plane(0.8f, kTrailPiece, 1);
            for (auto& v : m->EditVertices()) {
                v.position.z -= kTrailPiece * 0.5f;
                const float along = -v.position.z / kTrailPiece;  // 0 at the bone, 1 at the next
                v.uv.y = (static_cast<float>(i) + along) / kCount;
            }
            m->Changed();
            m->name = "RollingTrailPiece";
            out.push_back(m);
        }
        return out;
    }();
    return pieces;
}

engine::MeshRenderer* Part(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos,
                           const MeshPtr& mesh, const MaterialPtr& mat, Vec3 scale = Vec3(1)) {
    return Mesh(Obj(scene, name, parent, pos), mesh, mat, scale);
}

// A gate's label on a dark plaque: white on near-black reads on the green, red and orange gates
// alike. A text wider than the plaque is set smaller until it fits; an empty text hides the plaque.
class GateLabel : public engine::Component {
public:
    engine::Ref<engine::TextMesh> text;
    engine::Ref<GameObject> plaque;
    float lineHeight = 0.3f;
    float maxWidth = 1.2f;

    void LateUpdate() override {
        engine::TextMesh* t = text.Get();
        if (!t || t->text() == shown_) return;
        shown_ = t->text();
        t->SetLineHeight(lineHeight);
        t->Refresh();
        if (t->size().x > maxWidth) {
            t->SetLineHeight(lineHeight * maxWidth / t->size().x);
            t->Refresh();
        }
        if (GameObject* p = plaque.Get()) p->SetActive(!shown_.empty());
    }

private:
    std::string shown_ = "\x01";
};

// The plaque hangs just behind its text, so it follows the text wherever a gate's layout moves it.
// The finish camera takes the view over from the follow camera while it is on: the two would
// otherwise both draw the whole track every frame, one over the other.
class TakesOverTheView : public engine::Component {
public:
    void OnEnable() override {
        engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera");
        auto* cam = main ? main->GetComponent<engine::Camera>() : nullptr;
        if (!cam || cam == gameObject()->GetComponent<engine::Camera>()) return;
        replaced_ = cam;
        cam->SetEnabled(false);
    }
    void OnDisable() override {
        if (engine::Camera* cam = replaced_.Get()) cam->SetEnabled(true);
        replaced_ = {};
    }

private:
    engine::Ref<engine::Camera> replaced_;
};

// A fatal hit, shown before the fail screen: the value the number fell to rises over it in red
// (its own digit row never shows a negative value), the screen flashes red and the view shakes
// while the figures fall over (their fall is the level-end feedback's).
class FatalHitShow : public engine::Component {
public:
    engine::Ref<M::PlayerController> player;
    engine::Ref<engine::TextMesh> value;
    engine::Ref<GameObject> finishCamera;

    void LateUpdate() override {
        M::PlayerController* p = player.Get();
        if (shown_ || !p || !p->_isFailed || p->isInFinish) return;
        shown_ = true;
        if (engine::TextMesh* t = value.Get()) {
            t->SetText(std::to_string(p->myValue));
            GameObject* o = t->gameObject();
            o->SetActive(true);
            o->transform()->SetLocalScale(Vec3(0.2f));
            engine::DoScale(o->transform(), 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
            engine::DoLocalMoveY(o->transform(), o->transform()->localPosition().y + 0.8f, 1.2f)
                .SetEase(engine::Ease::OutSine);
        }
        if (engine::Scene* scene = engine::Scene::active()) {
            if (GameObject* flash = scene->Find("hitFlash", true)) flash->SetActive(true);
        }
        if (GameObject* cam = finishCamera.Get()) {
            engine::DoShakePosition(cam->transform(), Vec3(0.35f, 0.25f, 0), 0.5f, 18);
        }
    }

private:
    bool shown_ = false;
};

engine::TextMesh* LabelOnPlaque(engine::Scene& scene, const char* name, GameObject* gate, Vec3 pos,
                                Vec3 plaqueSize, float lineHeight) {
    engine::TextMesh* t = Text(scene, name, gate->transform(), pos, lineHeight, glm::vec4(1));
    GameObject* plaque = Part(scene, "Plaque", t->transform(), Vec3(0, 0, plaqueSize.z * 0.6f),
                              A().roundedBox, A().gatePlaque, plaqueSize)
                             ->gameObject();
    plaque->SetActive(false);
    auto* label = t->gameObject()->AddComponent<GateLabel>();
    label->text = t;
    label->plaque = plaque;
    label->lineHeight = lineHeight;
    label->maxWidth = plaqueSize.x - 0.12f;
    return t;
}

engine::ParticleSystem* Effect(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos,
                               engine::ParticleSystemDef def) {
    GameObject* o = Obj(scene, name, parent, pos);
    def.playOnAwake = false;
    def.looping = false;
    return o->AddComponent<engine::ParticleSystem>(def);
}

engine::ParticleSystemDef SparkleDef() {
    engine::ParticleSystemDef d = engine::ParticlePresets::Sparkles();
    d.texture = art::Art().textures.sparkle;
    d.emissionRate = 0;
    d.bursts = {{0, 18}};
    d.duration = 0.5f;
    return d;
}

engine::ParticleSystemDef BurstDef(glm::vec4 color) {
    engine::ParticleSystemDef d = engine::ParticlePresets::Burst();
    d.texture = art::Art().textures.softCircle;
    d.emissionRate = 0;
    d.bursts = {{0, 24}};
    d.duration = 0.4f;
    d.colors = {color};
    return d;
}

void Shadow(engine::Scene& scene, Transform* parent, float size) {
    GameObject* s = Obj(scene, "Shadow", parent, Vec3(0, 0.02f, 0));
    s->transform()->SetLocalEulerAngles({90, 0, 0});
    Mesh(s, A().quad, A().shadow, Vec3(size, size * 0.6f, 1));
}

}  // namespace

RowRefs DigitRow(engine::Scene& scene, Transform* parent, int slots) {
    RowRefs r;
    GameObject* row = Obj(scene, "Digits", parent);
    r.digitsTransform = row->transform();
    for (int i = 0; i < slots; ++i) {
        const std::string index = std::to_string(i);
        GameObject* slot = Obj(scene, ("Slot" + index).c_str(), row->transform(), Vec3(-0.4f * i, 0.5f, 0));
        GameObject* figure = Obj(scene, "Figure", slot->transform());
        figure->transform()->SetLocalScale(Vec3(kGlyphScale));
        GameObject* glyph = Obj(scene, "Glyph", figure->transform(), Vec3(0, -0.5f, 0));
        auto* filter = glyph->AddComponent<engine::MeshFilter>();
        auto* renderer = glyph->AddComponent<engine::MeshRenderer>();
        glyph->SetActive(false);
        // The figure's legs and shadow (they show with the character) and its running animation;
        // neighbours run out of step.
        art::NumberFigureDef figureDef;
        figureDef.cycleOffset = 0.37f * static_cast<float>(i % 5);
        art::NumberCharacterRig::Build(scene, figure->transform(), glyph, figureDef);
        r.slots.emplace_back(slot->transform());
        r.digits.emplace_back(filter);
        r.renderers.emplace_back(renderer);
    }
    return r;
}

namespace {

// ---------------------------------------------------------------------------------------------

GameObject* BuildPlayer(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "Player", parent);
    root->SetTag(Halvex::Core::Tags::Player);
    root->SetLayer(M::RunLayers::Player);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    root->AddComponent<P::TouchInput>();
    auto* move = root->AddComponent<P::PlayerMovementController>();
    move->moveType = P::MoveTypes::Swipe;
    move->speed = kPlayerRunSpeed;
    move->rb = rb;
    auto* player = root->AddComponent<M::PlayerController>();
    player->player = move;
    player->fireRate = 0.3f;
    player->range = 1.0f;

    // [0] The body: steered sideways, punched and spun; it carries the number.
    GameObject* body = Obj(scene, "Body", root->transform());
    // The trigger volume rides on the body, so steering decides what the number runs into; its
    // contacts reach the player's components through the rigid body on the player object.
    // An in-place jump lifts only the digit row; the volume rides up with it (the position
    // constraint, switched on for the jump), so the number jumps over what stands in its lane.
    // On a rail the body becomes a physics body of its own resting on the rail: this solid box,
    // off until then, is its shape (its width set to the drawn characters, its foot at the road).
    Box(body, Vec3(0.8f, 1.6f, 0.6f), Vec3(0, 0.8f, 0), false)->SetEnabled(false);
    GameObject* hitbox = Obj(scene, "Hitbox", body->transform(), Vec3(0, 1, 0));
    hitbox->SetTag(Halvex::Core::Tags::Player);
    hitbox->SetLayer(M::RunLayers::Player);
    move->playerCollider = Box(hitbox, Vec3(1.1f, 1.6f, 0.6f), Vec3(0, -0.2f, 0));
    GameObject* numbers =
        Obj(scene, "Numbers", body->transform(), Vec3(0, (0.55f + kLegReach) * kNumberScale, 0));
    numbers->transform()->SetLocalScale(Vec3(kNumberScale));
    RowRefs row = DigitRow(scene, numbers->transform(), kPlayerSlots);
    player->numbersTransform = numbers->transform();
    player->digitsTransform = row.digitsTransform;
    player->DigitTransforms = row.slots;
    player->Digits = row.digits;
    player->DigitRenderers = row.renderers;
    player->spawnPoint = Obj(scene, "SpawnPoint", body->transform(), Vec3(0, kMuzzleHeight, 0.8f))->transform();
    auto* jumpFollow = hitbox->AddComponent<engine::PositionConstraint>();
    jumpFollow->AddSource({row.digitsTransform, 1});
    jumpFollow->translationAxis = engine::ConstraintAxis::Y;
    // The offset from the row where it rests (its drawn height), so the volume starts the jump
    // where it stands.
    const float restRowY = row.digitsTransform->position().y + M::DigitRowStyle::Player().rowY * kNumberScale;
    jumpFollow->translationOffset = {0, hitbox->transform()->position().y - restRowY, 0};
    jumpFollow->SetEnabled(false);

    // Trails: child 0 is the worn trail, child 1 the shop preview's source.
    const auto& art = art::Art();
    for (int side = 0; side < 2; ++side) {
        GameObject* tp = Obj(scene, side == 0 ? "TrailParentL" : "TrailParentR", body->transform(),
                             Vec3(side == 0 ? -0.35f : 0.35f, 0.08f, -0.1f));
        for (int k = 0; k < 2; ++k) {
            GameObject* t = Obj(scene, k == 0 ? "Trail" : "TrailPreview", tp->transform());
            auto* trail = t->AddComponent<engine::TrailRenderer>();
            trail->time = 0.45f;
            trail->startWidth = 0.3f;
            trail->material =
                std::make_shared<engine::Material>(engine::ShaderKind::Trail, glm::vec4(1), "PlayerTrail");
            trail->material->mainTexture = art.textures.trails[1];
            t->SetActive(false);
        }
        player->trailParents.emplace_back(tp->transform());
    }

    // The rolling form: a ball with a trail behind it, shown while rolling.
    GameObject* rulo = Obj(scene, "RuloParent", body->transform(), Vec3(0, 0.6f, 0));
    player->ruloParent = rulo->transform();
    player->ruloMesh =
        Part(scene, "RuloMesh", rulo->transform(), Vec3(0), A().sphere, A().rulo, Vec3(1.1f))->transform();
    // The trail: a chain of bones on the road behind the ball, each carrying its piece of one
    // ribbon, swung by the spring bone on their holder when the ball turns.
    GameObject* trailHolder = Obj(scene, "RuloTrailHolder", rulo->transform(), Vec3(0, -0.55f, -0.5f));
    Transform* link = trailHolder->transform();
    for (size_t i = 0; i < TrailPieces().size(); ++i) {
        GameObject* bone =
            Obj(scene, i == 0 ? "RuloTrail" : "RuloTrailBone", link, Vec3(0, 0, i == 0 ? 0 : -kTrailPiece));
        engine::MeshRenderer* piece = Mesh(bone, TrailPieces()[i], A().ruloTrail);
        if (i == 0) player->ruloTrail = piece;
        link = bone->transform();
    }
    auto* swing = trailHolder->AddComponent<engine::SpringBone>();
    swing->stiffness = 2.5f;
    swing->dampingRatio = 0.45f;
    swing->maxAngle = 35;
    rulo->SetActive(false);

    player->pickUpParticle =
        Effect(scene, "PickUpParticle", body->transform(), Vec3(0, 0.8f, 0), SparkleDef());
    player->bumpParticle = Effect(scene, "BumpParticle", body->transform(), Vec3(0, 0.8f, 0.3f),
                                  BurstDef({1.0f, 0.35f, 0.3f, 1}));
    auto* bumpFeedback = player->bumpParticle->gameObject()->AddComponent<M::FeedbackPlayer>();
    bumpFeedback->preset = engine::HapticPreset::MediumImpact;
    bumpFeedback->shakeIntensity = 0.15f;

    // [1] The level-end feedback.
    GameObject* feedback = Obj(scene, "LevelEndFeedback", root->transform());
    player->feedbackPlayer = feedback->AddComponent<M::FeedbackPlayer>();
    // [2] The best-value badge.
    GameObject* badge = Obj(scene, "BestValue", root->transform(), Vec3(0, 2.6f, 0));
    Part(scene, "Board", badge->transform(), Vec3(0), A().roundedBox, A().badge, Vec3(12, 5, 1));
    auto* label =
        Text(scene, "Label", badge->transform(), Vec3(0, 0, -0.6f), 3.5f, {0.35f, 0.15f, 0.05f, 1}, "最佳!");
    (void)label;
    badge->SetActive(false);
    player->bestValuePrefab = badge;
    // [3] The finish camera: high above and behind, looking down at the number so that it stands
    // in the middle of the view with the row ahead above it, and the finish arch just passed stays
    // below it.
    GameObject* cam = Obj(scene, "FinishCamera", root->transform(), Vec3(0, 7.5f, -7.0f));
    cam->transform()->SetLocalEulerAngles({33, 0, 0});
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<TakesOverTheView>();
    cam->SetActive(false);
    player->finishCamera = cam;
    // [4] The value of a fatal hit, shown over the number as it falls.
    engine::TextMesh* fatal =
        Text(scene, "FatalValue", root->transform(), Vec3(0, 2.2f, -0.3f), 1.1f, art::kNegativeSymbolColor);
    fatal->gameObject()->SetActive(false);
    auto* show = root->AddComponent<FatalHitShow>();
    show->player = player;
    show->value = fatal;
    show->finishCamera = cam;
    // [5] The number stack: under the player object, so the stacked small numbers travel with it;
    // they sway after the body and merge by jumping to it.
    GameObject* stack = Obj(scene, "NumberStack", root->transform(), Vec3(0, 0, -0.4f));
    stack->AddComponent<M::NumberStackController>()->followTarget = body->transform();
    return root;
}

// The fight level's opponent: a second number with the player's body and rules, steered by its
// wander routine instead of a finger. The level manager finds it by this name.
// The player of the level: the runner with its pet.
GameObject* BuildRealPlayer(engine::Scene& scene, Transform* parent) {
    GameObject* root = BuildPlayer(scene, parent);
    AddPlayerPet(scene, root);
    return root;
}

GameObject* BuildFakePlayer(engine::Scene& scene, Transform* parent) {
    GameObject* root = BuildPlayer(scene, parent);
    root->SetName("FakePlayer");
    root->GetComponent<M::PlayerController>()->isFakePlayer = true;
    // It wanders within its own lane, as far to either side as the player steers in a fight, so
    // the two numbers never run into each other's half of the road.
    if (auto* m = root->GetComponent<P::PlayerMovementController>()) m->swipeClamp = m->kFightSwipeClamp;
    // Its flag and name ride above its number (filled by the level manager a second in).
    if (Transform* body = root->transform()->GetChild(0)) BuildOpponentBadge(scene, body);
    return root;
}

GameObject* BuildEnemyNumber(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "EnemyNumber", parent);
    // [0] The enemy: it faces the player (-z), so a running one comes at it.
    GameObject* enemy = Obj(scene, "Enemy", root->transform());
    enemy->transform()->SetLocalEulerAngles({0, 180, 0});
    enemy->SetTag(Halvex::Core::Tags::EnemyNumber);
    enemy->SetLayer(M::RunLayers::Enemy);
    Box(enemy, Vec3(1.3f, 1.3f, 0.5f), Vec3(0, 0.65f, 0));
    auto* c = enemy->AddComponent<M::EnemyNumberController>();
    // The view turns back to the camera, so the row reads left to right from behind the player.
    GameObject* view = Obj(scene, "View", enemy->transform(), Vec3(0, kLegReach * kEnemyScale, 0));
    view->transform()->SetLocalEulerAngles({0, 180, 0});
    view->transform()->SetLocalScale(Vec3(kEnemyScale));
    RowRefs row = DigitRow(scene, view->transform(), kEnemySlots);
    c->digitsTransform = row.digitsTransform;
    c->DigitTransforms = row.slots;
    c->Digits = row.digits;
    c->DigitRenderers = row.renderers;

    // [1] The shield: twenty glass pieces in front of the enemy, cracks showing once hit.
    GameObject* shield = Obj(scene, "Shield", root->transform(), Vec3(0, 0, -0.75f));
    shield->SetTag(Halvex::Core::Tags::Shield);
    Box(shield, Vec3(1.9f, 1.7f, 0.3f), Vec3(0, 0.85f, 0));
    constexpr int kCols = 5, kRows = 4;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kCols; ++x) {
            // Pieces nearer the middle stand a little further forward: they go first.
            const float bulge = 0.04f * (2 - std::abs(x - 2));
            GameObject* piece =
                Obj(scene, "Piece", shield->transform(), Vec3(-0.76f + 0.38f * x, 0.22f + 0.42f * y, -bulge));
            Mesh(piece, A().roundedBox, std::make_shared<engine::Material>(*A().shieldPiece),
                 Vec3(0.36f, 0.4f, 0.12f));
            c->shieldPieces.emplace_back(piece);
        }
    }
    GameObject* fx = Obj(scene, "ShieldEffect", shield->transform(), Vec3(0, 0.9f, 0));
    engine::ParticleSystemDef shards = BurstDef({0.6f, 0.9f, 1.0f, 1});
    shards.bursts = {{0, 40}};
    engine::ParticleSystemDef d = shards;
    d.playOnAwake = false;
    d.looping = false;
    fx->AddComponent<engine::ParticleSystem>(d);
    c->shieldEfects = fx->AddComponent<M::FeedbackPlayer>();
    c->shield = shield;
    shield->SetActive(false);
    return root;
}

// The multiplier enemy: an enemy number's body on a purple ring, showing a factor ("x1.5").
GameObject* BuildEnemyMux(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "EnemyMux", parent);
    GameObject* enemy = Obj(scene, "Enemy", root->transform());
    enemy->transform()->SetLocalEulerAngles({0, 180, 0});
    enemy->SetTag("EnemyMux");
    enemy->SetLayer(M::RunLayers::Enemy);
    Box(enemy, Vec3(1.5f, 1.3f, 0.5f), Vec3(0, 0.65f, 0));
    Part(scene, "Badge", enemy->transform(), Vec3(0), art::Props().muxBadge, art::Props().props);
    GameObject* view = Obj(scene, "View", enemy->transform(), Vec3(0, kLegReach * kEnemyScale, 0));
    view->transform()->SetLocalEulerAngles({0, 180, 0});
    view->transform()->SetLocalScale(Vec3(kEnemyScale));
    RowRefs row = DigitRow(scene, view->transform(), kEnemySlots);
    auto* c = enemy->AddComponent<M::EnemyMuxController>();
    c->digitsTransform = row.digitsTransform;
    c->DigitTransforms = row.slots;
    c->Digits = row.digits;
    c->DigitRenderers = row.renderers;
    c->Data.myValue = 50;  // x1.5 until a level says otherwise
    return root;
}

// The small enemy: a small number in one pale colour on a little disc, picked up into the stack.
GameObject* BuildSmallEnemy(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "SmallEnemy", parent);
    GameObject* enemy = Obj(scene, "SmallEnemy", root->transform());
    enemy->transform()->SetLocalEulerAngles({0, 180, 0});
    enemy->SetTag("SmallEnemyNumber");
    enemy->SetLayer(M::RunLayers::Enemy);
    Box(enemy, Vec3(0.8f, 0.8f, 0.4f), Vec3(0, 0.4f, 0));
    Part(scene, "Base", enemy->transform(), Vec3(0), art::Props().smallBase, art::Props().props);
    GameObject* view = Obj(scene, "View", enemy->transform(), Vec3(0, kLegReach * kSmallScale, 0));
    view->transform()->SetLocalEulerAngles({0, 180, 0});
    view->transform()->SetLocalScale(Vec3(kSmallScale));
    RowRefs row = DigitRow(scene, view->transform(), kSmallSlots);
    // Small numbers keep the materials their template gives them: one pale blue for every digit.
    for (auto& r : row.renderers) r.Get()->SetMaterial(A().small);
    auto* c = enemy->AddComponent<M::SmallEnemyController>();
    c->digitsTransform = row.digitsTransform;
    c->DigitTransforms = row.slots;
    c->Digits = row.digits;
    c->DigitRenderers = row.renderers;
    c->Data.myValue = 3;
    return root;
}

GameObject* BuildGate(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "Gate", parent);
    // [0] The gate.
    GameObject* gateObj = Obj(scene, "MultiplierGate", root->transform(), Vec3(0, 1.1f, 0));
    gateObj->SetLayer(M::RunLayers::Gate);
    Box(gateObj, Vec3(1.5f, 2.2f, 0.3f));
    auto* g = gateObj->AddComponent<M::MultiplierGateController>();
    g->layerMask = 1u << M::RunLayers::Gate;
    // Its first child is the panel whose material shows the colour.
    const art::GateArt& gateArt = art::Track().gate;
    GameObject* panel = Obj(scene, "Panel", gateObj->transform());
    Mesh(panel, gateArt.panel, art::GateMaterials().green);
    g->gate = panel;
    Part(scene, "Frame", gateObj->transform(), Vec3(0), gateArt.frame, gateArt.frameMaterial);
    g->myValue =
        LabelOnPlaque(scene, "ValueText", gateObj, Vec3(0, 0.3f, -0.16f), Vec3(1.2f, 0.72f, 0.06f), 0.62f);
    g->myType =
        LabelOnPlaque(scene, "TypeText", gateObj, Vec3(0, -0.42f, -0.16f), Vec3(1.36f, 0.4f, 0.06f), 0.34f);
    GameObject* side = Obj(scene, "JumperSide", gateObj->transform());
    Part(scene, "SideL", side->transform(), Vec3(-0.9f, -0.5f, 0), A().cone, A().jumperPost,
         Vec3(0.3f, 1.2f, 0.3f));
    Part(scene, "SideR", side->transform(), Vec3(0.9f, -0.5f, 0), A().cone, A().jumperPost,
         Vec3(0.3f, 1.2f, 0.3f));
    side->SetActive(false);
    GameObject* roll = Obj(scene, "RollImage", gateObj->transform(), Vec3(0, 0.3f, -0.06f));
    Mesh(roll, A().quad, A().imageRoll, Vec3(0.9f));
    roll->SetActive(false);
    g->rollImage = roll;
    GameObject* merge = Obj(scene, "MergeImage", gateObj->transform(), Vec3(0, 0.3f, -0.06f));
    Mesh(merge, A().quad, A().imageMerge, Vec3(0.9f));
    merge->SetActive(false);
    g->mergeImage = merge;

    // [1] The stair gate's platform on top of its staircase.
    GameObject* ground = Obj(scene, "StairGround", root->transform());
    Mesh(ground, A().box, A().stairGround, Vec3(1.6f, 0.2f, 2.0f));
    Box(ground, Vec3(1, 6, 1), Vec3(0, 2.5f, 0));
    ground->AddComponent<M::StairwayGround>();
    ground->SetActive(false);
    g->stairGround = ground;
    // [2] The eraser: reaching it takes the staircase away.
    GameObject* eraser = Obj(scene, "Eraser", root->transform(), Vec3(0, 1, 6));
    eraser->SetTag(Halvex::Core::Tags::Eraser);
    Box(eraser, Vec3(3.0f, 3.0f, 0.3f));
    eraser->SetActive(false);
    g->eraser = eraser;
    // [3] The lower target.
    g->lowerTarget = Obj(scene, "LowerTarget", root->transform())->transform();
    // [4] The roll finisher, placed ahead when the roll gate is passed.
    GameObject* finisher = Obj(scene, "RollFinisher", root->transform());
    finisher->SetTag(Halvex::Core::Tags::RollFinisher);
    Box(finisher, Vec3(6.0f, 3.0f, 0.4f), Vec3(0, 1.5f, 0));
    Part(scene, "Marker", finisher->transform(), Vec3(0, 0.05f, 0), A().box, A().finisher,
         Vec3(6.0f, 0.1f, 0.5f));
    finisher->SetActive(false);
    g->rollFinisher = finisher;
    return root;
}

GameObject* BuildMoney(engine::Scene& scene, Transform* parent) {
    GameObject* money = Obj(scene, "Money", parent);
    money->SetTag(Halvex::Core::Tags::Money);
    Box(money, Vec3(0.8f, 0.9f, 0.6f), Vec3(0, 0.45f, 0));
    GameObject* coin = Obj(scene, "Coin", money->transform(), Vec3(0, 0.5f, 0));
    coin->transform()->SetLocalEulerAngles({90, 0, 0});
    Mesh(coin, A().cylinder, A().coin, Vec3(0.5f, 0.08f, 0.5f));
    Part(scene, "Rim", coin->transform(), Vec3(0), A().torus, A().coinRim, Vec3(1.0f, 1.6f, 1.0f));
    engine::DoLocalRotate(coin->transform(), {90, 360, 0}, 1.6f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    Shadow(scene, money->transform(), 0.7f);
    return money;
}

GameObject* BuildWall(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "Wall", parent);
    const art::PropArt& props = art::Props();
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -1.6f : 1.6f;
        GameObject* w = Obj(scene, i == 0 ? "Left" : "Right", root->transform(), Vec3(x, 0, 0));
        w->SetTag(Halvex::Core::Tags::Wall);
        Box(w, Vec3(2.8f, 1.6f, 0.4f), Vec3(0, 0.8f, 0));
        // A crash barrier whose chevrons point back to the middle of the road.
        Part(scene, "Body", w->transform(), Vec3(0), i == 0 ? props.wallSlabLeft : props.wallSlabRight,
             props.props);
    }
    return root;
}

GameObject* BuildRoad(engine::Scene& scene, Transform* parent) {
    GameObject* road = Obj(scene, "Road", parent);
    road->SetLayer(M::RunLayers::Road);
    const art::RoadArt& roadArt = art::Track().road;
    auto* ground = road->AddComponent<M::GroundControl>();
    ground->mr = Part(scene, "Surface", road->transform(), Vec3(0), roadArt.surface, roadArt.surfaceMaterial);
    Part(scene, "Curbs", road->transform(), Vec3(0), roadArt.curbs, roadArt.curbMaterial);
    // A solid slab under the surface holds what falls on the road (the bonus coins).
    Box(road, Vec3(kRoadWidth, 0.4f, kRoadPieceLength), Vec3(0, -0.2f, 0), false);
    return road;
}

// The end of a special level: a trigger under an arch with its label. The bonus level ends at
// "FinishBonus" (the money shower) across the whole road. The fight level ends at "FightFinish",
// one per runner's lane: the first runner through switches its trigger off, so a shared one would
// leave the slower runner without a finish.
GameObject* BuildEndArch(engine::Scene& scene, Transform* parent, const char* tag, const char* label,
                         float width) {
    GameObject* end = Obj(scene, tag, parent);
    end->SetTag(tag);
    Box(end, Vec3(width, 4, 0.5f), Vec3(0, 1.5f, 0));
    for (float x : {-width / 2 - 0.2f, width / 2 + 0.2f}) {
        Part(scene, "ArchPost", end->transform(), Vec3(x, 1.6f, 0), A().cylinder, A().post,
             Vec3(0.32f, 3.2f, 0.32f));
    }
    Part(scene, "ArchBanner", end->transform(), Vec3(0, 3.3f, 0), A().roundedBox, A().finisher,
         Vec3(width + 0.8f, 0.7f, 0.25f));
    Text(scene, "ArchText", end->transform(), Vec3(0, 3.3f, -0.15f), 0.55f, glm::vec4(1), label);
    return end;
}

GameObject* BuildFinishBonus(engine::Scene& scene, Transform* parent) {
    return BuildEndArch(scene, parent, "FinishBonus", "奖励", kRoadWidth + 1);
}

GameObject* BuildFightFinish(engine::Scene& scene, Transform* parent) {
    return BuildEndArch(scene, parent, "FightFinish", "终点", kFightLaneWidth);
}

GameObject* BuildProjectileMultiplier(engine::Scene& scene, Transform* parent) {
    GameObject* root = Obj(scene, "ProjectileMultiplier", parent, Vec3(0));
    root->SetTag(Halvex::Core::Tags::ProjectileMultiplier);
    root->SetLayer(M::RunLayers::Multiplier);
    Box(root, Vec3(1.6f, 1.6f, 0.3f), Vec3(0, 0.9f, 0));
    auto* m = root->AddComponent<M::ProjectileMultiplier>();
    GameObject* ring = Obj(scene, "Ring", root->transform(), Vec3(0, 0.9f, 0));
    ring->transform()->SetLocalEulerAngles({90, 0, 0});
    GameObject* pivot = Obj(scene, "Spin", ring->transform());
    Mesh(pivot, A().torus, A().multiplier, Vec3(1.4f));
    m->anim = ring->AddComponent<engine::Animator>(art::ProjectileMultiplierController());
    m->anim->BindBone(0, pivot->transform());
    // The fan's spawn points, at the height the player's bullets fly (each bullet flies away from
    // the centre, level: see the run rules).
    for (int i = 0; i < Halvex::Rules::kFanBullets; ++i) {
        m->spawnPoints.emplace_back(Obj(scene, "SpawnPoint", root->transform(),
                                        Vec3(Halvex::Rules::kFanSide[i], kMuzzleHeight, Halvex::Rules::kFanAhead[i]))
                                        ->transform());
    }
    return root;
}

GameObject* BuildBullet(engine::Scene& scene, Transform* parent) {
    GameObject* b = Obj(scene, "Bullet", parent);
    b->SetTag(Halvex::Core::Tags::Projectile);
    b->SetLayer(M::RunLayers::Projectile);
    auto* rb = b->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    Box(b, M::ProjectileController::kBoxSize);
    auto* p = b->AddComponent<M::ProjectileController>();
    p->bulletSpeed = kBulletSpeed;
    p->_rb = rb;
    Part(scene, "Glow", b->transform(), Vec3(0), A().sphere, A().bulletGlow, Vec3(0.24f));
    p->text = Text(scene, "Text", b->transform(), Vec3(0, 0.34f, 0), 0.42f, {1.0f, 0.95f, 0.55f, 1}, "+1");
    return b;
}

GameObject* BuildStair(engine::Scene& scene, Transform* parent) {
    GameObject* s = Obj(scene, "Stair", parent);
    Part(scene, "Step", s->transform(), Vec3(0), A().roundedBox, A().stair, Vec3(1.5f, 0.15f, 0.3f));
    return s;
}

GameObject* BuildIncText(engine::Scene& scene, Transform* parent) {
    GameObject* o = Obj(scene, "IncText", parent);
    auto* h = o->AddComponent<M::IncTextHandler>();
    h->text = o->AddComponent<engine::TextMesh>();
    h->text->SetLineHeight(0.45f);
    h->text->SetColor(glm::vec4(1));
    return o;
}

GameObject* CoinBody(engine::Scene& scene, const char* name, Transform* parent) {
    GameObject* o = Obj(scene, name, parent);
    GameObject* coin = Obj(scene, "Coin", o->transform());
    coin->transform()->SetLocalEulerAngles({90, 0, 0});
    Mesh(coin, A().cylinder, A().coin, Vec3(0.35f, 0.06f, 0.35f));
    return o;
}

GameObject* BuildMoneyCollect(engine::Scene& scene, Transform* parent) {
    GameObject* o = Obj(scene, "MoneyCollect", parent);
    engine::ParticleSystemDef d = SparkleDef();
    d.colors = {{1.0f, 0.85f, 0.2f, 1}};
    d.playOnAwake = true;
    d.looping = false;
    o->AddComponent<engine::ParticleSystem>(d);
    return o;
}

GameObject* BuildMoneyCoin(engine::Scene& scene, Transform* parent) {
    GameObject* o = CoinBody(scene, "MoneyCoin", parent);
    o->SetLayer(M::RunLayers::Coin);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.18f);
    o->AddComponent<engine::Rigidbody>()->SetMass(0.2f);
    return o;
}

GameObject* BuildMoneyBonus(engine::Scene& scene, Transform* parent) {
    return CoinBody(scene, "MoneyBonus", parent);
}

GameObject* BuildBonusConvertMoney(engine::Scene& scene, Transform* parent) {
    GameObject* o = Obj(scene, "BonusConvertMoney", parent);
    engine::ParticleSystemDef d = BurstDef({1.0f, 0.85f, 0.2f, 1});
    d.playOnAwake = true;
    d.bursts = {{0, 60}};
    o->AddComponent<engine::ParticleSystem>(d);
    return o;
}

std::shared_ptr<M::CharacterData> MakeSet(const art::CharacterMaterials& mats) {
    const auto& chars = art::Art().characters;
    auto set = std::make_shared<M::CharacterData>();
    set->digitMeshes.assign(chars.digitMeshes.begin(), chars.digitMeshes.end());
    set->moneyMeshes = chars.moneyMeshes;
    set->mathmeshes.assign(chars.mathMeshes.begin(), chars.mathMeshes.end());
    set->digitMaterial = mats.digitMaterial;
    set->negativeDigitMaterial = mats.negativeDigitMaterial;
    set->positiveMaterial = mats.positiveMaterial;
    set->negativeMaterial = mats.negativeMaterial;
    return set;
}

}  // namespace

const std::vector<std::shared_ptr<const M::CharacterData>>& PlayerCharacterSets() {
    static const std::vector<std::shared_ptr<const M::CharacterData>> sets = [] {
        std::vector<std::shared_ptr<const M::CharacterData>> out;
        for (const art::SkinArt& skin : art::PlayerSkins()) out.push_back(MakeSet(skin.materials));
        return out;
    }();
    return sets;
}

std::shared_ptr<const M::CharacterData> EnemyCharacterSet() {
    static const std::shared_ptr<const M::CharacterData> set = MakeSet(art::EnemySkin().materials);
    return set;
}

void RegisterRunTemplates() {
    M::SetupRunLayers();
    M::RegisterTrackKinds();
    art::RegisterGateMaterials();
    engine::Resources::RegisterTemplate("Player", BuildRealPlayer);
    engine::Resources::RegisterTemplate("EnemyNumber", BuildEnemyNumber);
    engine::Resources::RegisterTemplate("EnemyMux", BuildEnemyMux);
    engine::Resources::RegisterTemplate("SmallEnemy", BuildSmallEnemy);
    engine::Resources::RegisterTemplate("Gate", BuildGate);
    engine::Resources::RegisterTemplate("Money", BuildMoney);
    engine::Resources::RegisterTemplate("Wall", BuildWall);
    engine::Resources::RegisterTemplate("Road", BuildRoad);
    engine::Resources::RegisterTemplate("ProjectileMultiplier", BuildProjectileMultiplier);
    engine::Resources::RegisterTemplate("FinishBonus", BuildFinishBonus);
    engine::Resources::RegisterTemplate("FakePlayer", BuildFakePlayer);
    engine::Resources::RegisterTemplate("FightFinish", BuildFightFinish);
    engine::Resources::RegisterTemplate("Bullet", BuildBullet);
    engine::Resources::RegisterTemplate("Stair", BuildStair);
    engine::Resources::RegisterTemplate("IncText", BuildIncText);
    engine::Resources::RegisterTemplate("MoneyCollect", BuildMoneyCollect);
    engine::Resources::RegisterTemplate("MoneyCoin", BuildMoneyCoin);
    engine::Resources::RegisterTemplate("MoneyBonus", BuildMoneyBonus);
    engine::Resources::RegisterTemplate("BonusConvertMoney", BuildBonusConvertMoney);
}

}  // namespace dd
