#include "scene/templates/finish_templates.h"
#include "game/core/tags.h"

#include <array>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/primitives.h"
#include "engine/render/text.h"
#include "engine/resources/resources.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/player_controller.h"
#include "game/track/block_handler.h"
#include "game/track/combo_block_handler.h"
#include "game/track/finish_gate_handler.h"
#include "game/track/finish_multiplier_trigger.h"
#include "game/track/finish_system_controller.h"
#include "game/track/gate_handler.h"
#include "game/track/gate_level_end_handler.h"
#include "game/track/multiplier_gate_controller.h"
#include "scene/art/art.h"
#include "scene/art/finish_art.h"
#include "scene/templates/template_kit.h"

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

constexpr float kTrackHalfWidth = 3.6f;  // the stages reach past the steering clamp of ±3
constexpr float kStageLength = 5.0f;
constexpr float kStripZ = -2.2f;  // the stage strip, at the stage's start
constexpr float kBlockZ = 1.0f;   // blocks, finish gates and doors
constexpr float kMoneyZ = 1.9f;   // money stacks behind a finish gate or door

// The eight colour keys the row cycles through: warm to cool and back, bright on the pale road.
const std::array<glm::vec4, 8> kStageColors{{
    {1.00f, 0.36f, 0.32f, 1},
    {1.00f, 0.62f, 0.20f, 1},
    {1.00f, 0.86f, 0.22f, 1},
    {0.44f, 0.86f, 0.32f, 1},
    {0.20f, 0.80f, 0.74f, 1},
    {0.28f, 0.58f, 1.00f, 1},
    {0.60f, 0.42f, 1.00f, 1},
    {1.00f, 0.44f, 0.78f, 1},
}};

M::ColorGradient StageGradient() {
    M::ColorGradient g;
    g.colorKeys.assign(kStageColors.begin(), kStageColors.end());
    return g;
}

// Shared assets of the level-end templates, made once.
struct FinishArt {
    MeshPtr box, roundedBox, plane, cylinder, quad;
    MeshPtr block, blockFace, edgeRail, doorLeft, doorRight, doorPane, gatePost, gateBeam, floorArea, cash;
    MaterialPtr vertexColor, paint;
    MaterialPtr floor, door, frame, area, strip, pole, board;
    MaterialPtr checker, arch, podium;
    engine::TexturePtr checkerTexture;
    std::vector<engine::TexturePtr> rankSprites;
    std::vector<MaterialPtr> rankMats;
};

engine::TexturePtr MakeCheckerTexture() {
    auto t = std::make_shared<engine::Texture>(64, 16, glm::u8vec4(255), "FinishChecker");
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            t->SetPixel(x, y, dark ? glm::u8vec4(30, 30, 40, 255) : glm::u8vec4(250, 250, 250, 255));
        }
    }
    t->filter = engine::FilterMode::Point;
    t->Changed();
    return t;
}

// A round rank badge: a coloured disc with a lighter ring and a star-like cross in the middle.
engine::TexturePtr MakeRankBadge(glm::vec3 color, int rank) {
    constexpr int n = 64;
    auto t = std::make_shared<engine::Texture>(n, n, glm::u8vec4(0), "ClubRank" + std::to_string(rank));
    const glm::vec2 c(n / 2.0f - 0.5f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const glm::vec2 p = glm::vec2(x, y) - c;
            const float r = glm::length(p) / (n / 2.0f);
            if (r > 1) continue;
            glm::vec3 col = color;
            if (r > 0.82f) col = glm::mix(color, glm::vec3(1), 0.55f);
            const float arm = std::min(std::abs(p.x), std::abs(p.y));
            if (r < 0.55f && arm < 3.0f + rank * 0.6f) col = glm::vec3(1, 1, 0.9f);
            const auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
            t->SetPixel(x, y, glm::u8vec4(to8(col.r), to8(col.g), to8(col.b), 255));
        }
    }
    t->Changed();
    return t;
}

const FinishArt& Art() {
    static FinishArt a = [] {
        FinishArt f;
        const auto& prim = art::Art().primitives;
        f.box = prim.box;
        f.roundedBox = prim.roundedBox;
        f.plane = prim.plane;
        f.cylinder = prim.cylinder;
        f.quad = prim.quad;
        const art::FinishArt& fa = art::Finish();
        f.block = fa.block;
        f.blockFace = fa.blockFace;
        f.edgeRail = fa.edge;
        f.doorLeft = fa.doorLeft;
        f.doorRight = fa.doorRight;
        f.doorPane = fa.doorPane;
        f.gatePost = fa.gatePost;
        f.gateBeam = fa.gateBeam;
        f.floorArea = fa.floorArea;
        f.cash = fa.cashBundle;
        f.vertexColor = fa.vertexColor;
        f.paint = fa.whitePaint;
        f.floor = art::MakeLitMaterial({0.93f, 0.95f, 1.0f, 1}, "FinishFloor");
        // Drawn after the road: where the road covers it, the depth test skips its shading.
        f.floor->renderQueue = engine::RenderQueue::Geometry + 1;
        f.door = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent,
                                                    glm::vec4(0.75f, 0.9f, 1.0f, 0.55f), "GateDoor");
        f.frame = art::MakeLitMaterial(kStageColors[0], "GateFrame");
        f.area = fa.pane;
        f.strip = art::MakeLitMaterial({1.0f, 0.95f, 0.55f, 1}, "StageStrip");
        f.pole = art::MakeLitMaterial({0.35f, 0.35f, 0.42f, 1}, "Pole");
        f.board = art::MakeLitMaterial({1.0f, 0.80f, 0.20f, 1}, "BestBoard");
        f.checkerTexture = MakeCheckerTexture();
        f.checker =
            std::make_shared<engine::Material>(engine::ShaderKind::Unlit, glm::vec4(1), "FinishChecker");
        f.checker->mainTexture = f.checkerTexture;
        f.arch = art::MakeLitMaterial({1.0f, 0.38f, 0.45f, 1}, "FinishArch");
        f.podium = art::MakeLitMaterial({0.98f, 0.92f, 0.70f, 1}, "ClubPodium");
        // Bronze, silver, gold, emerald, sapphire, ruby.
        const std::array<glm::vec3, 6> ranks{{{0.80f, 0.50f, 0.25f},
                                              {0.75f, 0.78f, 0.82f},
                                              {1.00f, 0.80f, 0.20f},
                                              {0.20f, 0.80f, 0.45f},
                                              {0.25f, 0.45f, 1.00f},
                                              {0.90f, 0.15f, 0.30f}}};
        for (int i = 0; i < 6; ++i) f.rankSprites.push_back(MakeRankBadge(ranks[static_cast<size_t>(i)], i));
        // One glow per gate value of the default list (13), cycling through the stage colours.
        for (int i = 0; i < 13; ++i) {
            auto m = std::make_shared<engine::Material>(engine::ShaderKind::Additive,
                                                        kStageColors[static_cast<size_t>(i % 8)],
                                                        "ClubGlow" + std::to_string(i));
            m->mainTexture = art::Art().textures.sparkle;
            f.rankMats.push_back(m);
        }
        return f;
    }();
    return a;
}

// A floor text lying on the road, read from behind the player.
void LayFlat(GameObject* o) {
    o->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));
}

// The level-end floor lies a centimetre under the road's surface: where road pieces run on
// under the finish, the two would otherwise share a plane and show each other in stripes.
constexpr float kFloorUnderRoad = 0.01f;

void Floor(engine::Scene& scene, Transform* parent, float length, float centerZ) {
    GameObject* floor = Obj(scene, "Floor", parent, Vec3(0, -0.1f - kFloorUnderRoad, centerZ));
    Mesh(floor, Art().box, Art().floor, Vec3(2 * kTrackHalfWidth, 0.2f, length));
}

engine::Transform* MoneyContainer(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos) {
    return Obj(scene, name, parent, pos)->transform();
}

// A stage's strip: the trigger at its start that marks it entered; its text is the stage number.
engine::TextMesh* StageStrip(engine::Scene& scene, Transform* stage) {
    GameObject* strip = Obj(scene, "StageStrip", stage, Vec3(0, 0.02f, kStripZ));
    Box(strip, Vec3(2 * kTrackHalfWidth, 2.5f, 0.4f), Vec3(0, 1.2f, 0));
    strip->AddComponent<M::FinishMultiplierTrigger>();
    GameObject* plate = Obj(scene, "Plate", strip->transform(), Vec3(0, 0, 0));
    Mesh(plate, Art().roundedBox, Art().strip, Vec3(1.3f, 0.04f, 0.6f));
    engine::TextMesh* text =
        Text(scene, "Number", strip->transform(), Vec3(0, 0.05f, 0), 0.45f, glm::vec4(0.25f, 0.2f, 0.35f, 1));
    LayFlat(text->gameObject());
    return text;
}

// The best-stage marker: a signpost reading 最佳 at the right of the stage.
GameObject* BestMarker(engine::Scene& scene, Transform* stage) {
    GameObject* marker = Obj(scene, "HighScoreTable", stage, Vec3(kTrackHalfWidth + 0.4f, 0, kStripZ + 0.6f));
    marker->SetTag(Halvex::Core::Tags::HighScoreTable);
    GameObject* pole = Obj(scene, "Pole", marker->transform(), Vec3(0, 0.9f, 0));
    Mesh(pole, Art().cylinder, Art().pole, Vec3(0.1f, 1.8f, 0.1f));
    GameObject* board = Obj(scene, "Board", marker->transform(), Vec3(0, 1.9f, 0));
    Mesh(board, Art().roundedBox, Art().board, Vec3(1.3f, 0.6f, 0.1f));
    Text(scene, "Label", marker->transform(), Vec3(0, 1.9f, -0.07f), 0.4f, glm::vec4(0.3f, 0.15f, 0.05f, 1),
         "最佳");
    marker->SetActive(false);
    return marker;
}

GameObject* BuildMoney(engine::Scene& scene, Transform* parent) {
    GameObject* money = Obj(scene, "FinishMoney", parent);
    money->SetTag(Halvex::Core::Tags::Money);
    Box(money, Vec3(0.6f, 0.3f, 0.4f), Vec3(0, 0.05f, 0));
    GameObject* bill = Obj(scene, "Bundle", money->transform());
    Mesh(bill, Art().cash, Art().vertexColor);
    return money;
}

M::BlockHandler* BuildBlock(engine::Scene& scene, const char* name, Transform* stage, float x) {
    GameObject* block = Obj(scene, name, stage, Vec3(x, 0, kBlockZ));
    block->SetTag(Halvex::Core::Tags::FinishBlock);
    Box(block, Vec3(1.9f, 1.4f, 0.9f), Vec3(0, 0.7f, 0));
    auto* handler = block->AddComponent<M::BlockHandler>();
    // Children 0 and 1: the body and its face with the value; 2: the money waiting inside.
    GameObject* body = Obj(scene, "Body", block->transform());
    Mesh(body, Art().block, Art().vertexColor);
    GameObject* face = Obj(scene, "Face", block->transform(), Vec3(0, 0.75f, -0.47f));
    Mesh(face, Art().blockFace, Art().vertexColor);
    handler->myText =
        Text(scene, "Value", face->transform(), Vec3(0, 0, -0.03f), 0.5f, glm::vec4(0.15f, 0.2f, 0.35f, 1));
    handler->myMoneyContainer = MoneyContainer(scene, "Money", block->transform(), Vec3(0, 0.35f, 0));
    return handler;
}

GameObject* Confetti(engine::Scene& scene, const char* name, Transform* parent, Vec3 pos) {
    GameObject* o = Obj(scene, name, parent, pos);
    engine::ParticleSystemDef def = engine::ParticlePresets::Confetti();
    def.texture = art::Art().textures.confetti;
    o->AddComponent<engine::ParticleSystem>(def);
    o->SetActive(false);
    return o;
}

// A run gate is 1.5 wide, made for pairs; a finish gate must close the whole road so no player
// runs past its check. Its panel, frame and trigger widen; its value text keeps its shape.
void WidenAcrossTrack(GameObject* gate) {
    const float width = 2 * kTrackHalfWidth;
    if (auto* box = gate->GetComponent<engine::BoxCollider>()) {
        Vec3 size = box->size();
        size.x = width;
        box->SetSize(size);
    }
    Transform* t = gate->transform();
    if (Transform* panel = t->GetChild(0)) {
        Vec3 s = panel->localScale();
        s.x = width;
        panel->SetLocalScale(s);
    }
    for (const char* post : {"PostL", "PostR"}) {
        if (Transform* p = t->Find(post)) {
            Vec3 at = p->localPosition();
            at.x = (at.x < 0 ? -1.0f : 1.0f) * (kTrackHalfWidth + 0.05f);
            p->SetLocalPosition(at);
        }
    }
    if (Transform* top = t->Find("Top")) {
        Vec3 s = top->localScale();
        s.x = width + 0.2f;
        top->SetLocalScale(s);
    }
}

GameObject* BuildBlockComboStage(engine::Scene& scene, Transform* parent) {
    GameObject* stage = Obj(scene, "BlockComboStage", parent);
    auto* combo = stage->AddComponent<M::ComboBlockHandler>();
    combo->edgeColorGradient = StageGradient();
    // 0, 1, 2: the blocks.
    combo->leftBlock = BuildBlock(scene, "LeftBlock", stage->transform(), -2.0f);
    combo->middleBlock = BuildBlock(scene, "MiddleBlock", stage->transform(), 0.0f);
    combo->rightBlock = BuildBlock(scene, "RightBlock", stage->transform(), 2.0f);
    // 3: the finish-gate group, shown on gate stages only: a gate whose parent carries the
    // FinishGateHandler (the gate finds it there when the player passes).
    GameObject* group = engine::Resources::Instantiate("Gate", stage->transform());
    if (!group) group = Obj(scene, "FinishGateGroup", stage->transform());
    group->SetName("FinishGateGroup");
    group->transform()->SetLocalPosition(Vec3(0, 0, kBlockZ));
    auto* gateHandler = group->AddComponent<M::FinishGateHandler>();
    if (auto* g = group->GetComponentInChildren<M::MultiplierGateController>(true)) {
        g->SetmyPowerType(M::MultiplierGateController::PowerType::FINISHGATE);
        combo->multiplierGateController = g;
        WidenAcrossTrack(g->gameObject());
    }
    gateHandler->myMoneyContainer1 =
        MoneyContainer(scene, "Money1", group->transform(), Vec3(-2, 0, kMoneyZ - kBlockZ));
    gateHandler->myMoneyContainer2 =
        MoneyContainer(scene, "Money2", group->transform(), Vec3(0, 0, kMoneyZ - kBlockZ));
    gateHandler->myMoneyContainer3 =
        MoneyContainer(scene, "Money3", group->transform(), Vec3(2, 0, kMoneyZ - kBlockZ));
    gateHandler->confetti1 =
        Confetti(scene, "Confetti1", group->transform(), Vec3(-kTrackHalfWidth, 2.2f, 0));
    gateHandler->confetti2 = Confetti(scene, "Confetti2", group->transform(), Vec3(kTrackHalfWidth, 2.2f, 0));
    group->SetActive(false);
    if (group->transform()->GetSiblingIndex() != 3) group->transform()->SetSiblingIndex(3);
    // 4: the strip.
    combo->myMultiplierText = StageStrip(scene, stage->transform());
    // The stage's road and its coloured edges (one unit long, stretched to the spacing).
    Floor(scene, stage->transform(), kStageLength, 0);
    GameObject* left = Obj(scene, "LeftEdge", stage->transform(), Vec3(-kTrackHalfWidth - 0.12f, 0, 0));
    combo->leftEdgeMR = Mesh(left, Art().edgeRail, Art().paint);
    GameObject* right = Obj(scene, "RightEdge", stage->transform(), Vec3(kTrackHalfWidth + 0.12f, 0, 0));
    combo->rightEdgeMR = Mesh(right, Art().edgeRail, Art().paint);
    combo->highScoreTable = BestMarker(scene, stage->transform());
    return stage;
}

// One door of a gate stage, hinged at its pivot: it lies across the road and swings along it.
GameObject* BuildDoor(engine::Scene& scene, const char* name, Transform* stage, float hingeX,
                      float targetYRot) {
    GameObject* pivot = Obj(scene, name, stage, Vec3(hingeX, 0, kBlockZ));
    const float width = 2 * kTrackHalfWidth - 0.4f;
    const float dir = hingeX < 0 ? 1.0f : -1.0f;
    GameObject* door = Obj(scene, "Door", pivot->transform());
    door->SetTag(Halvex::Core::Tags::FinishGate);
    Box(door, Vec3(width, 2.0f, 0.3f), Vec3(dir * width / 2, 1.0f, 0));
    door->AddComponent<M::GateHandler>()->targetYRot = targetYRot;
    // The door art is hinged at its origin and one door wide; it stretches to close the road.
    const float stretch = width / art::Finish().doorWidth;
    GameObject* frame = Obj(scene, "Frame", door->transform());
    Mesh(frame, hingeX < 0 ? Art().doorLeft : Art().doorRight, Art().paint, Vec3(stretch, 1, 1));
    GameObject* pane = Obj(scene, "Pane", door->transform(), Vec3(dir * width / 2, 0.9f, 0));
    Mesh(pane, Art().doorPane, Art().door, Vec3(stretch, 1, 1));
    pivot->SetActive(false);
    return pivot;
}

GameObject* BuildGateStage(engine::Scene& scene, Transform* parent) {
    GameObject* stage = Obj(scene, "GateStage", parent);
    auto* g = stage->AddComponent<M::GateLevelEndHandler>();
    g->groundColorGradient = StageGradient();
    Floor(scene, stage->transform(), kStageLength, 0);
    GameObject* area = Obj(scene, "Area", stage->transform(), Vec3(0, 0.01f, 0));
    g->myAreaSprite =
        Mesh(area, Art().floorArea, Art().area, Vec3(2 * kTrackHalfWidth, 1, kStageLength - 0.4f));
    // The frame: two posts, the beam and the sign carrying the value on both faces.
    const float postX = kTrackHalfWidth + 0.1f;
    GameObject* postL = Obj(scene, "PostLeft", stage->transform(), Vec3(-postX, 0, kBlockZ));
    g->gateSide = Mesh(postL, Art().gatePost, Art().paint);
    GameObject* postR = Obj(scene, "PostRight", stage->transform(), Vec3(postX, 0, kBlockZ));
    g->gateSide2 = Mesh(postR, Art().gatePost, Art().paint);
    GameObject* beam = Obj(scene, "Beam", stage->transform(), Vec3(0, 2.55f, kBlockZ));
    g->gateRenderer = Mesh(beam, Art().gateBeam, Art().paint, Vec3(2 * postX + 0.3f, 1, 1));
    GameObject* sign = Obj(scene, "Sign", stage->transform(), Vec3(0, 3.05f, kBlockZ));
    g->gateRenderer2 = Mesh(sign, Art().roundedBox, Art().frame, Vec3(2.2f, 0.8f, 0.2f));
    const glm::vec4 white(1, 1, 1, 1);
    g->gateText =
        Text(scene, "ValueFront", stage->transform(), Vec3(0, 3.05f, kBlockZ - 0.12f), 0.55f, white);
    g->gateText2 =
        Text(scene, "ValueBack", stage->transform(), Vec3(0, 3.05f, kBlockZ + 0.12f), 0.55f, white);
    g->gateText2->transform()->SetLocalEulerAngles(Vec3(0, 180, 0));
    g->gatePivotLeft = BuildDoor(scene, "GatePivotLeft", stage->transform(), -kTrackHalfWidth + 0.2f, -90);
    g->gatePivotRight = BuildDoor(scene, "GatePivotRight", stage->transform(), kTrackHalfWidth - 0.2f, 90);
    g->myMoneyContainer1 = MoneyContainer(scene, "Money1", stage->transform(), Vec3(-2, 0, kMoneyZ));
    g->myMoneyContainer2 = MoneyContainer(scene, "Money2", stage->transform(), Vec3(0, 0, kMoneyZ));
    g->myMoneyContainer3 = MoneyContainer(scene, "Money3", stage->transform(), Vec3(2, 0, kMoneyZ));
    g->myMultiplierText = StageStrip(scene, stage->transform());
    return stage;
}

// Once the number has run under it, the arch's banner rises out of the view: the cameras of the
// level end look down past the arch at the number and the stages, and the banner would hang
// right across them.
class ArchBannerLift : public engine::Component {
public:
    void LateUpdate() override {
        if (lifted_) return;
        const M::PlayerController* p = M::PlayerController::Instance.Get();
        if (!p || p->transform()->position().z < transform()->position().z + 0.3f) return;
        lifted_ = true;
        engine::DoLocalMoveY(transform(), kLiftedY, 0.6f).SetEase(engine::Ease::InOutSine);
    }
    static constexpr float kLiftedY = 10.0f;

private:
    bool lifted_ = false;
};

// The finish: the line the player crosses into the finish area, and the row behind it.
GameObject* BuildFinish(engine::Scene& scene, Transform* parent) {
    GameObject* finish = Obj(scene, "Finish", parent);
    auto* row = finish->AddComponent<M::FinishSystemController>();

    GameObject* trigger = Obj(scene, "FinishTrigger", finish->transform());
    trigger->SetTag(Halvex::Core::Tags::Finish);
    Box(trigger, Vec3(2 * kTrackHalfWidth + 1, 4, 0.5f), Vec3(0, 1.5f, 0));

    // The finish line: a chequered band under an arch that reads 终点.
    Floor(scene, finish->transform(), kStageLength / 2 + 1, kStageLength / 4 - 0.5f);
    GameObject* band = Obj(scene, "Chequer", finish->transform(), Vec3(0, 0.01f, 0));
    Mesh(band, Art().box, Art().checker, Vec3(2 * kTrackHalfWidth, 0.02f, 0.9f));
    for (float x : {-kTrackHalfWidth - 0.2f, kTrackHalfWidth + 0.2f}) {
        GameObject* post = Obj(scene, "ArchPost", finish->transform(), Vec3(x, 1.6f, 0));
        Mesh(post, Art().cylinder, Art().arch, Vec3(0.32f, 3.2f, 0.32f));
    }
    GameObject* lift = Obj(scene, "ArchTop", finish->transform(), Vec3(0, 3.3f, 0));
    GameObject* banner = Obj(scene, "ArchBanner", lift->transform());
    Mesh(banner, Art().roundedBox, Art().arch, Vec3(2 * kTrackHalfWidth + 0.8f, 0.7f, 0.25f));
    Text(scene, "ArchText", lift->transform(), Vec3(0, 0, -0.15f), 0.55f, glm::vec4(1), "终点");
    lift->AddComponent<ArchBannerLift>();

    GameObject* blocks = Obj(scene, "Blocks", finish->transform());
    row->blockParent = blocks->transform();

    // The chest ending's finish line, placed behind the last stage when there is a chest.
    GameObject* line = Obj(scene, "FinishLine", finish->transform());
    line->SetTag(Halvex::Core::Tags::FinishLine);
    Box(line, Vec3(2 * kTrackHalfWidth + 1, 4, 0.4f), Vec3(0, 1.5f, 0));
    GameObject* lineBand = Obj(scene, "Chequer", line->transform(), Vec3(0, 0.02f, 0));
    Mesh(lineBand, Art().box, Art().checker, Vec3(2 * kTrackHalfWidth, 0.02f, 0.6f));
    line->SetActive(false);
    row->finishLine = line;

    // The club of the last finish gate passed, at the start of the row.
    GameObject* club = Obj(scene, "Club", finish->transform(), Vec3(0, 0, 1.4f));
    GameObject* podium = Obj(scene, "Podium", club->transform(), Vec3(-kTrackHalfWidth - 1.3f, 0.5f, 0));
    Mesh(podium, Art().roundedBox, Art().podium, Vec3(1.6f, 1.0f, 1.2f));
    row->clubText = Text(scene, "ClubText", club->transform(), Vec3(-kTrackHalfWidth - 1.3f, 1.75f, 0), 0.42f,
                         glm::vec4(0.35f, 0.2f, 0.5f, 1));
    for (int side = 0; side < 2; ++side) {
        GameObject* badge = Obj(scene, side == 0 ? "Rank1" : "Rank2", club->transform(),
                                Vec3(-kTrackHalfWidth - 1.3f + (side == 0 ? -0.55f : 0.55f), 1.1f, -0.62f));
        auto* sprite = badge->AddComponent<engine::SpriteRenderer>();
        sprite->size = glm::vec2(0.5f);
        (side == 0 ? row->clubSprite1 : row->clubSprite2) = sprite;
        GameObject* glow = Obj(scene, side == 0 ? "Glow1" : "Glow2", club->transform(),
                               Vec3(-kTrackHalfWidth - 1.3f + (side == 0 ? -0.55f : 0.55f), 1.1f, -0.7f));
        engine::ParticleSystemDef def = engine::ParticlePresets::Sparkles();
        def.texture = art::Art().textures.sparkle;
        (side == 0 ? row->particle1 : row->particle2) = glow->AddComponent<engine::ParticleSystem>(def);
    }
    club->SetActive(false);
    row->clubParentObject = club;
    row->clubRankSprites = Art().rankSprites;
    row->clubRankMats = Art().rankMats;
    return finish;
}

}  // namespace

void RegisterFinishTemplates() {
    engine::Resources::RegisterTemplate("Finish", BuildFinish);
    engine::Resources::RegisterTemplate("BlockComboStage", BuildBlockComboStage);
    engine::Resources::RegisterTemplate("GateStage", BuildGateStage);
    engine::Resources::RegisterTemplate("FinishMoney", BuildMoney);
}

}  // namespace dd
