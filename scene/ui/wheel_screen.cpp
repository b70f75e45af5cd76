/*
 * Builds the reward wheel twice over, once as pictures on a canvas and once as bodies in a 2D
 * physics world, and ties the two together. BuildRewardWheel makes the UI tree first, because
 * BuildWheelBodies stamps each shape with the id of the segment, peg or pointer object it stands
 * for. Both halves take sizes from WheelGeometry and angles from BoundaryAngle, so a change to
 * either moves picture and physics alike. The DailyRewardSystem component is the meeting point: it
 * supplies the world and receives the rigid bodies, the pointer's hinge and the buttons. Clicks
 * then run to it or to the UIManager.
 */
#include "scene/ui/wheel_screen.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/audio.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/ui/ui.h"
#include "game/meta/daily_reward_system.h"
#include "game/ui/ui_manager.h"
#include "scene/audio/sound_art.h"
#include "scene/ui/reward_art.h"
#include "scene/ui/ui_kit.h"

namespace dd {

namespace {

using engine::Body2DDef;
using engine::Body2DType;
using engine::GameObject;
using engine::Shape2DDef;
using engine::Transform;
using glm::vec2;
using glm::vec4;
using Halvex::Scripts::Main::UIManager;
using namespace Halvex::SCRIPTS::MAIN::SpinWheel;
using G = WheelGeometry;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr vec2 kWheelCentre{0, 40};
// Half of this is 450 canvas units, or 450 / 215 = 2.09 world units, so the picture's rim nearly
// meets the wedges' 2.1 radius.
constexpr float kWheelSize = 900;

// Which shapes meet which: pegs push the pointer's blade; the wedges feel the reader at its tip.
enum Category : uint16_t { kPeg = 1 << 1, kBlade = 1 << 2, kWedge = 1 << 3, kReader = 1 << 4 };

// Angle (radians, counter-clockwise from +x) of the boundary before segment i: segment 0 is
// centred at the top, the rest follow clockwise.
float BoundaryAngle(float i) {
    // With 14 segments a step is 25.7 degrees: i = 0 gives 102.9 and i = 1 gives 77.1, so segment
    // 0 lies evenly about 90, the top. The minus sign makes the order clockwise.
    return kPi / 2 + (i - 0.5f) * -2 * kPi / kSegmentCount;
}

// Both vectors must hold at least kSegmentCount objects in segment order, since they are indexed
// without a check. Peg i stands at the boundary before segment i.
void BuildWheelBodies(DailyRewardSystem* wheel, GameObject* wheelObject, GameObject* pointerObject,
                      const std::vector<GameObject*>& segments, const std::vector<GameObject*>& pegs) {
    engine::Physics2DWorld& world = wheel->world();
    // A body that stays put, used as the fixed side of both hinges.
    const engine::Body2DId ground = world.CreateBody({});

    Body2DDef wd;
    wd.type = Body2DType::Dynamic;
    // Read once, while building: a later change to spinDrag does not pass through this definition.
    wd.angularDamping = wheel->spinDrag;
    // Its pegs move faster than the pointer is thick: swept, so none slips through it.
    wd.bullet = true;
    const engine::Body2DId wheelBody = world.CreateBody(wd);
    // The disc gives the wheel its weight only: light, so one step's torque of 300 turns it about
    // two times a second.
    Shape2DDef disc = Shape2DDef::Circle(2.0f);
    disc.density = 0.02f;
    // Meets nothing. The pointer's tip hangs at 2.48 - 0.7 = 1.78, inside this disc's radius of 2,
    // so a disc that collided would push the blade all the time.
    disc.maskBits = 0;
    world.AddShape(wheelBody, disc);
    for (int i = 0; i < kSegmentCount; ++i) {
        const float a = BoundaryAngle(static_cast<float>(i));
        // A peg reaches from 1.71 to 1.85 and the resting tip hangs at 1.78, so each passing peg
        // has to push the blade aside.
        Shape2DDef peg = Shape2DDef::Circle(G::kPegSize, G::kPegRadius * vec2(std::cos(a), std::sin(a)));
        peg.density = 0.02f;
        peg.friction = 0.1f;
        peg.categoryBits = kPeg;
        peg.maskBits = kBlade;
        peg.userId = ShapeUserIdOf(pegs[static_cast<size_t>(i)]);
        world.AddShape(wheelBody, peg);
        // The segment's wedge: the centre and four points of its arc, past the pegs' ring.
        std::array<vec2, 5> pts{};
        pts[0] = vec2(0);
        for (int k = 0; k < 4; ++k) {
            // k / 3 runs from 0 to 1, so the four points go from this boundary to the next: for
            // segment 0, 102.9, 94.3, 85.7 and 77.1 degrees. Neighbouring wedges share an edge and
            // leave no gap for the reader.
            const float t = a - (2 * kPi / kSegmentCount) * static_cast<float>(k) / 3;
            pts[static_cast<size_t>(k + 1)] = 2.1f * vec2(std::cos(t), std::sin(t));
        }
        Shape2DDef wedge = Shape2DDef::Polygon(pts.data(), 5);
        // A sensor reports overlap without pushing, and zero density keeps the wedges from adding
        // to the wheel's inertia.
        wedge.isSensor = true;
        wedge.density = 0;
        wedge.categoryBits = kWedge;
        wedge.maskBits = kReader;
        wedge.userId = ShapeUserIdOf(segments[static_cast<size_t>(i)]);
        world.AddShape(wheelBody, wedge);
    }
    world.CreateRevoluteJoint({.bodyA = ground, .bodyB = wheelBody});

    Body2DDef pd;
    pd.type = Body2DType::Static;  // it swings only while the wheel spins
    pd.position = {0, G::kHingeHeight};
    pd.angularDamping = 2.0f;
    const engine::Body2DId pointer = world.CreateBody(pd);
    // Points are relative to the body, whose origin is the hinge: the wide end sits there and the
    // point hangs 0.7 below.
    Shape2DDef blade = Shape2DDef::Polygon({{-0.1f, 0.0f}, {0.1f, 0.0f}, {0.0f, -G::kPointerLength}});
    blade.density = 0.1f;
    blade.friction = 0.1f;
    blade.categoryBits = kBlade;
    blade.maskBits = kPeg;
    blade.userId = ShapeUserIdOf(pointerObject);
    world.AddShape(pointer, blade);
    // Raised by its own radius, so its lowest point is exactly the blade's tip. It spans 1.78 to
    // 1.84 from the wheel's centre, well inside the wedges.
    Shape2DDef reader = Shape2DDef::Circle(0.03f, {0, -G::kPointerLength + 0.03f});
    reader.density = 0.1f;
    reader.categoryBits = kReader;
    reader.maskBits = kWedge;
    reader.userId = ShapeUserIdOf(pointerObject);
    world.AddShape(pointer, reader);
    // The anchor equals the pointer body's position, so the blade turns about its own origin. The
    // limit of 0.6 radians is about 34 degrees to either side.
    wheel->pointerHinge = world.CreateRevoluteJoint({.bodyA = ground,
                                                     .bodyB = pointer,
                                                     .anchor = {0, G::kHingeHeight},
                                                     .enableLimit = true,
                                                     .lowerAngle = -G::kPointerLimit,
                                                     .upperAngle = G::kPointerLimit});

    auto* wheelRb = wheelObject->AddComponent<engine::Rigidbody2D>();
    wheelRb->Bind(&world, wheelBody);
    auto* pointerRb = pointerObject->AddComponent<engine::Rigidbody2D>();
    pointerRb->Bind(&world, pointer);
    wheel->RG_Wheel = wheelRb;
    wheel->tickerRb = pointerRb;
}

}  // namespace

// `ui` must not be null: its fields are set without a check. Only its panelMain may be missing.
void BuildRewardWheel(engine::Scene& scene, UIManager* ui) {
    engine::Canvas* canvas = engine::UI::CreateCanvas("RewardSpinCanvas");
    canvas->sortingOrder = 5;
    engine::Panel* screen = engine::UI::Create<engine::Panel>("rewardSpinObject", canvas->transform());
    screen->color = vec4(0.16f, 0.12f, 0.36f, 1);
    Transform* s = screen->transform();
    ui_kit::Img("Glow", s, {0, 300}, {1080, 1400}, vec4(0.55f, 0.35f, 0.95f, 0.45f), ui_art::Sprites().gradient)
        ->rectTransform()
        ->Stretch();
    ui_kit::Img("Rays", s, kWheelCentre, {1500, 1500}, vec4(1, 0.9f, 0.6f, 0.35f), ui_art::Sprites().sunburst);
    ui_kit::Label("Title", s, {0, 780}, {1000, 160}, "幸运转盘", 120, ui_kit::kGold);
    ui_kit::Label("Subtitle", s, {0, 650}, {1000, 80}, "看广告转一次，金币皮肤等你拿！", 48,
               vec4(1, 1, 1, 0.92f), false);

    auto* wheel = screen->gameObject()->AddComponent<DailyRewardSystem>();
    wheel->rewardSkinImage = reward_art::SkinIcons();
    wheel->rewardTrailImage = reward_art::TrailIcons();
    wheel->rewardMoneyImage = ui_art::Sprites().coin;

    // The wheel's picture turns with its body; segments and pegs are its children.
    engine::Image* face = ui_kit::Img("CenterWheel", s, kWheelCentre, {kWheelSize, kWheelSize}, ui_kit::kWhite,
                                   reward_art::WheelFace(kSegmentCount));
    wheel->CenterWheel = face->gameObject();
    std::vector<GameObject*> segments, pegs;
    for (int i = 0; i < kSegmentCount; ++i) {
        const std::string name = "Segment" + std::to_string(i);
        engine::RectTransform* seg = engine::UI::CreateElement(name, face->transform());
        seg->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
        // Turns clockwise, as BoundaryAngle does: segment 1 sits at -25.7 degrees. The element
        // itself stays at the wheel's centre, so its children's y offsets become distances from
        // the centre along the segment.
        seg->transform()->SetLocalEulerAngles({0, 0, -360.0f * static_cast<float>(i) / kSegmentCount});
        seg->gameObject()->SetTag("Kol");
        // Child 0 the label, child 1 the picture, along the segment's middle line.
        engine::Text* label = ui_kit::Label("Value", seg->transform(), {0, 330}, {170, 60}, "", 40, ui_kit::kWhite);
        label->wrap = false;
        engine::Image* icon = ui_kit::Img("Icon", seg->transform(), {0, 240}, {96, 96}, ui_kit::kWhite, nullptr);
        icon->preserveAspect = true;
        auto* item = seg->gameObject()->AddComponent<RewardItem>();
        // The same index picks this segment's wedge and peg, so the item, its picture and its
        // sensor agree.
        item->ıtemID = i;
        item->dailyRewardSystem = wheel;
        item->_ıtemValue = label;
        item->_ıtemImage = icon;
        segments.push_back(seg->gameObject());

        const float a = BoundaryAngle(static_cast<float>(i));
        // The physics peg's place in canvas units: 1.78 * 215 = 382.7 from the centre. Being a
        // child of the face, the picture then turns with the wheel.
        const vec2 at = G::kPegRadius * G::kUnitsToCanvas * vec2(std::cos(a), std::sin(a));
        const float peg = 2 * G::kPegSize * G::kUnitsToCanvas;
        ui_kit::Img("PegShadow" + std::to_string(i), face->transform(), at + vec2(3, -4), vec2(peg + 6),
                 vec4(0, 0, 0, 0.3f), ui_art::Sprites().disc);
        engine::Image* pegImage = ui_kit::Img("Peg" + std::to_string(i), face->transform(), at, vec2(peg + 4),
                                           vec4(1, 0.97f, 0.88f, 1), ui_art::Sprites().disc);
        pegs.push_back(pegImage->gameObject());
    }
    // The hub stays upright over the turning wheel.
    ui_kit::Img("Hub", s, kWheelCentre, {190, 190}, vec4(0.95f, 0.68f, 0.15f, 1), ui_art::Sprites().disc);
    ui_kit::Img("HubFace", s, kWheelCentre, {160, 160}, vec4(1, 0.88f, 0.35f, 1), ui_art::Sprites().disc);
    ui_kit::Label("HubText", s, kWheelCentre + vec2(0, 4), {160, 160}, "转", 76, vec4(0.75f, 0.3f, 0.08f, 1));

    // The pointer turns about its hinge: the picture's pivot sits on the hinge disc.
    const float pointerSize = G::kPointerLength * G::kUnitsToCanvas / 0.79f;
    // Hinge to tip is 0.7 * 215 = 150.5 canvas units and fills 0.79 of the picture's height, which
    // makes the picture about 190.5 across. A redrawn pointer needs this share and the pivot below
    // adjusted together.
    engine::Image* pointer =
        ui_kit::Img("Ticker", s, kWheelCentre + vec2(0, G::kHingeHeight * G::kUnitsToCanvas),
                 {pointerSize, pointerSize}, ui_kit::kWhite, reward_art::Pointer());
    pointer->rectTransform()->SetPivot({0.5f, 0.81f});
    // Set again now that the pivot has moved, so that the hinge point of the picture lands at y =
    // 40 + 2.48 * 215 = 573.2.
    pointer->rectTransform()->SetAnchoredPosition(kWheelCentre +
                                                  vec2(0, G::kHingeHeight * G::kUnitsToCanvas));
    auto* ticker = pointer->gameObject()->AddComponent<TickerBehaviour>();
    ticker->auSource = pointer->gameObject()->AddComponent<engine::AudioSource>();
    ticker->TickClip = TickSound();
    ticker->rwSystem = wheel;

    BuildWheelBodies(wheel, face->gameObject(), pointer->gameObject(), segments, pegs);
    // Must follow BuildWheelBodies, which is what fills RG_Wheel.
    ticker->WheelRG = wheel->RG_Wheel;

    // The buttons: spin for an ad; decline; the result, which leads back.
    engine::Button* start = ui_kit::Btn("StartButton", s, {0, -620}, {640, 180}, ui_kit::kGreen, "", 0);
    ui_kit::Img("AdIcon", start->transform(), {-210, 2}, {100, 100}, ui_kit::kWhite, ui_art::Sprites().ad);
    ui_kit::Label("Label", start->transform(), {40, 4}, {420, 180}, "旋转", 84);
    wheel->StartButton = start->gameObject();
    engine::Button* no =
        ui_kit::Btn("rewardSpinNoThanks", s, {0, -800}, {320, 90}, vec4(0.08f, 0.06f, 0.2f, 0.6f), "不用了", 44);
    wheel->noThanksButton = no->gameObject();
    ui->rewardSpinNoThanks = no;
    // Takes the same spot as the start button, so the two are not meant to show together; this one
    // starts hidden.
    engine::Button* back = ui_kit::Btn("backButton", s, {0, -620}, {700, 180}, ui_kit::kOrange, "获得", 76);
    wheel->backButton = back->gameObject();
    back->gameObject()->SetActive(false);
    no->gameObject()->SetActive(false);

    // The handlers hold a Ref and look it up at each click, so a click that finds the object gone
    // does nothing.
    engine::Ref<DailyRewardSystem> wheelRef(wheel);
    start->onClick.Subscribe([wheelRef] {
        if (auto* w = wheelRef.Get()) w->StartRotate();
    });
    engine::Ref<UIManager> uiRef(ui);
    auto close = [uiRef] {
        if (auto* u = uiRef.Get()) u->CloseRewardSpinner();
    };
    no->onClick.Subscribe(close);
    back->onClick.Subscribe(close);
    ui->rewardSpinObject = screen->gameObject();
    // Hidden last, once everything is built and wired; opening goes through the UIManager, which
    // now holds the screen's root.
    screen->gameObject()->SetActive(false);

    // The start screen's way in: a round button at the left, under the settings.
    if (Transform* main = ui->panelMain ? ui->panelMain->transform() : nullptr) {
        engine::Button* open =
            ui_kit::Btn("buttonSpinner", main, {}, {170, 170}, vec4(0.55f, 0.3f, 0.95f, 1), "", 0);
        // Replaces the placement given to Btn: anchored to the panel's left edge at mid height,
        // the 170-wide button has its centre 110 in, leaving a margin of 25.
        if (auto* rect = open->gameObject()->GetComponent<engine::RectTransform>())
            rect->Place({0, 0.5f}, {110, 330}, {170, 170}, {0.5f, 0.5f});
        if (auto* img = open->gameObject()->GetComponent<engine::Image>())
            img->sprite = ui_art::Sprites().disc;
        ui_kit::Img("Wheel", open->transform(), {0, 12}, {130, 130}, ui_kit::kWhite,
                 reward_art::WheelFace(kSegmentCount));
        ui_kit::Label("Label", open->transform(), {0, -78}, {200, 56}, "转盘", 40);
        ui->buttonSpinner = open;
        open->onClick.Subscribe([uiRef] {
            if (auto* u = uiRef.Get()) u->OpenRewardSpinner();
        });
    }
    (void)scene;
}

}  // namespace dd
