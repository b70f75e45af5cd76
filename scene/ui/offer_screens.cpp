/*
 * Builds the offer screens and the two little worlds they preview, then hands their parts to
 * UIManager, OfferSystem and ShopOfferSystem. Each world stands far from the track and has its own
 * camera drawing into a render texture, which the panels show as a picture. The worlds are built
 * before the panels, because the panels need those textures and the pack panel also stores its
 * cards in the OfferSystem. Panels, preview cameras and decline buttons are left inactive, so
 * nothing appears until other code switches it on. Clicks run the other way: a button looks up its
 * UIManager or OfferItem at the moment of the click and calls one method on it.
 */
#include "scene/ui/offer_screens.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/render/text.h"
#include "engine/render/trail.h"
#include "engine/resources/resources.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui.h"
#include "game/meta/offer_item.h"
#include "game/meta/offer_number_controller.h"
#include "game/meta/offer_system.h"
#include "game/player/pet_controller.h"
#include "game/track/enemy_number_controller.h"
#include "game/ui/fake_player_name_handler.h"
#include "game/ui/ui_manager.h"
#include "scene/art/art.h"
#include "scene/art/pets.h"
#include "scene/templates/run_templates.h"
#include "scene/templates/meta_templates.h"
#include "scene/ui/ui_kit.h"

namespace dd {

namespace {

using engine::GameObject;
using engine::Vec3;
using namespace ui_kit;
namespace M = Halvex::Scripts::Main;
using M::ItemPacks;
using M::ItemTypes;
using M::UIManager;

constexpr vec4 kGrey{0.62f, 0.65f, 0.74f, 1};
constexpr vec4 kSoftInk{0.35f, 0.38f, 0.5f, 1};
constexpr vec4 kDecline{0.1f, 0.14f, 0.28f, 0.55f};
constexpr vec4 kPreviewSky{0.55f, 0.82f, 1.0f, 1};

// Where the preview worlds stand: far below and behind the track, out of every other camera's
// reach and never ahead of the number (what looks ahead along the track never meets them).
constexpr Vec3 kOfferWorld{0, -6000, -6000};
// Kept 1000 units from the offer world on both axes. The preview cameras see only 40 units deep,
// so neither world can show up in the other's picture. Move them only if that gap stays far above
// the cameras' far clip.
constexpr Vec3 kShopWorld{0, -7000, -7000};
// The player's number is drawn 1.3 times the characters' unit size; the previews match it.
constexpr float kNumberScale = 1.3f;

// ---- Small builders -----------------------------------------------------------------------------

engine::RichText* RichLabel(const char* name, Transform* parent, vec2 pos, vec2 size, std::string_view text,
                            int fontSize, vec4 color = kWhite) {
    auto* t = UI::Create<engine::RichText>(name, parent, pos, size);
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->color = color;
    t->fontStyle = engine::FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
    // These labels also lie on top of buttons, as on the pack panel's decline, so they stay out of
    // pointer hits and leave the click to the button beneath.
    t->raycastTarget = false;
    return t;
}

// A ribbon across the top of a screen with its title.
Text* Ribbon(Transform* parent, float y, vec4 color, std::string_view title, float width = 760) {
    // The shadow is created before the title so that the title lies over it, shifted 4 units left
    // and 4 up. Only the title is returned, for callers that let UIManager change its words later.
    Image* ribbon = Img("Ribbon", parent, {0, y}, {width, 160}, color, S().pill, true);
    Label("Shadow", ribbon->transform(), {4, 0}, {width, 160}, title, 92, vec4(0, 0, 0, 0.18f));
    return Label("Title", ribbon->transform(), {0, 4}, {width, 160}, title, 92, kWhite);
}

// The decline button under a screen: small, dark, "不用了" unless told otherwise. Hidden until the
// screen's reveal grows it in to `revealScale` (NoThanksButton), so it is authored that much smaller
// and every decline ends up the same size.
Button* Decline(const char* name, Transform* parent, float y, float revealScale,
                std::string_view text = "不用了") {
    // Dividing here and growing in the reveal cancel out. With a revealScale of 2 the button is
    // authored 160 by 48 with 23-point text and ends at 320 by 96 with 46. The value must be above
    // zero and must equal the scale the reveal really ends at, or this decline ends up a different
    // size from the others. An empty text gets font size 0, for callers that add a label of their
    // own.
    const vec2 size = vec2(320, 96) / revealScale;
    Button* b = Btn(name, parent, {0, y}, size, kDecline, text,
                    text.empty() ? 0 : static_cast<int>(46 / revealScale));
    b->gameObject()->SetActive(false);
    return b;
}

// The decline of an offer over the start screen: held to the bottom of the screen below the play
// button and the steering hint, which show through the dim and stand at the bottom too.
Button* StartScreenDecline(const char* name, Transform* parent, float revealScale,
                           std::string_view text = "不用了") {
    Button* b = Decline(name, parent, 0, revealScale, text);
    auto* rect = b->gameObject()->GetComponent<engine::RectTransform>();
    // The height of 0 given to Decline is thrown away here: Place anchors the button to the bottom
    // middle of its parent and keeps the size Decline worked out from revealScale. Being tied to
    // kPlayButtonBottom, it moves along when the play button's height is changed.
    rect->Place({0.5f, 0}, {0, kPlayButtonBottom - 140}, rect->sizeDelta());
    return b;
}

// Wires a click to an action on the UIManager. The subscription keeps a Ref and not the bare
// pointer and asks it again on each click, so a click after the UIManager is gone does nothing.
// The action is copied into the subscription and outlives the builder's locals, so it must not
// capture them by reference.
template <class F>
void OnClick(Button* b, UIManager* ui, F f) {
    b->onClick.Subscribe([self = engine::Ref<UIManager>(ui), f] {
        if (UIManager* u = self.Get()) f(*u);
    });
}

// A picture of a camera's drawing.
Image* CameraPicture(const char* name, Transform* parent, vec2 pos, vec2 size,
                     const engine::TexturePtr& target) {
    // The frame is 24 units larger than the picture, leaving a border of 12 on each side: a 960 by
    // 520 picture sits in a 984 by 544 frame. Pass a size with the same proportions as the render
    // texture, or the drawing is stretched.
    Image* frame = Img(name, parent, pos, size + vec2(24), vec4(0.12f, 0.2f, 0.42f, 1), S().rounded, true);
    Img("Picture", frame->transform(), {0, 0}, size, kWhite, engine::Sprite::Of(target));
    return frame;
}

// Makes a camera that draws into `target` and not onto the screen. It comes back with its object
// inactive, so a closed screen costs no extra drawing; callers store the object in their system,
// and it has to be activated before the picture shows anything current. Position and aim are left
// to the caller. The far clip of 40 is ample for these worlds, whose contents lie within some 20
// units of the camera.
engine::Camera* PreviewCamera(engine::Scene& scene, const char* name, Transform* parent,
                              const engine::TexturePtr& target) {
    GameObject* o = scene.CreateGameObject(name, parent);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->settings.clearFlags = engine::ClearFlags::SolidColor;
    cam->settings.backgroundColor = kPreviewSky;
    cam->settings.targetTexture = target;
    cam->settings.fieldOfView = 42;
    cam->settings.farClip = 40;
    cam->settings.depth = -20;
    o->SetActive(false);
    return cam;
}

// With the steady emission rate at zero, the sparkles come only from one burst of 28 at the start
// of a play. Stop keeps that burst from going off while the world is being built; the number
// controller that holds the reference can then play it on a change.
engine::ParticleSystem* ChangeBurst(engine::Scene& scene, Transform* parent, Vec3 at) {
    GameObject* o = scene.CreateGameObject("ChangeParticle", parent);
    o->transform()->SetLocalPosition(at);
    engine::ParticleSystemDef d = engine::ParticlePresets::Sparkles();
    d.texture = art::Art().textures.sparkle;
    d.emissionRate = 0;
    d.bursts = {{0, 28}};
    d.duration = 0.6f;
    auto* p = o->AddComponent<engine::ParticleSystem>(d);
    p->Stop(true);
    return p;
}

// An offer preview's number: a digit row of running characters, as big as the player's.
M::OfferNumberController* PreviewNumber(engine::Scene& scene, Transform* parent, const char* name, Vec3 at,
                                        ItemTypes type) {
    // The controller sits on the root, while the digits hang from a raised and scaled child. That
    // way kNumberScale enlarges the digits alone, and the burst, which hangs from the root, keeps
    // its own size and height.
    GameObject* root = scene.CreateGameObject(name, parent);
    root->transform()->SetLocalPosition(at);
    auto* c = root->AddComponent<M::OfferNumberController>();
    c->itemType = type;
    GameObject* numbers = scene.CreateGameObject("Numbers", root->transform());
    numbers->transform()->SetLocalPosition(Vec3(0, 0.95f, 0));
    numbers->transform()->SetLocalScale(Vec3(kNumberScale));
    RowRefs row = DigitRow(scene, numbers->transform(), 6);
    // The controller is given its digits here, and these references must all come from the same
    // row. If DigitRow is called again for another row, replace them together, or the controller
    // would move the slots of one row and draw the digits of another.
    c->digitsTransform = row.digitsTransform;
    c->DigitTransforms = row.slots;
    c->Digits = row.digits;
    c->DigitRenderers = row.renderers;
    c->digitsParent = numbers;
    c->changeParticle = ChangeBurst(scene, root->transform(), Vec3(0, 0.9f, 0));
    return c;
}

// Places a copy of the "EnemyNumber" template as a target for a preview number. The result is null
// when the template cannot be instantiated or has no controller inside, and callers store it in
// `enc` as it comes, so code reading `enc` has to allow for null. The template must be registered
// before the offer screens are built.
M::EnemyNumberController* PreviewEnemy(Transform* parent, Vec3 at, int value) {
    GameObject* enemy = engine::Resources::Instantiate("EnemyNumber", parent);
    if (!enemy) return nullptr;
    enemy->transform()->SetLocalPosition(at);
    auto* e = enemy->GetComponentInChildren<M::EnemyNumberController>();
    if (e) e->SetmyValue(value);
    return e;
}

// Lays one road piece under a preview. If the template cannot be instantiated the world simply has
// no road there, and the rest is still built.
void Road(Transform* parent, Vec3 at) {
    if (GameObject* road = engine::Resources::Instantiate("Road", parent))
        road->transform()->SetLocalPosition(at);
}

// Makes an empty object that marks where a camera may stand and how it is turned. Both points are
// local to the parent, but LookAt wants a world point, so their difference is added to the world
// position. For the double pack the difference is (0, -4.8, 7.6), which from (0, -5994.6, -6005)
// gives (0, -5999.4, -5997.4), the world's origin plus `lookAt`. This holds only while the parent
// is neither rotated nor scaled, and the position must be set before the turn.
Transform* CameraSpot(engine::Scene& scene, Transform* parent, const char* name, Vec3 at, Vec3 lookAt) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(at);
    o->transform()->LookAt(o->transform()->position() + (lookAt - at));
    return o->transform();
}

// ---- The offer packs' preview world -------------------------------------------------------------

M::OfferSystem* BuildOfferWorld(engine::Scene& scene, const engine::TexturePtr& target) {
    GameObject* root = scene.CreateGameObject("OfferSystem");
    root->transform()->SetPosition(kOfferWorld);
    auto* offers = root->AddComponent<M::OfferSystem>();
    Transform* r = root->transform();
    Road(r, Vec3(0, 0, 2));
    Road(r, Vec3(0, 0, 12));

    // Start value on the left, bullets on the right; the multishot fan in the middle.
    GameObject* start = scene.CreateGameObject("startCountSystem", r);
    start->transform()->SetLocalPosition(Vec3(-1.7f, 0, 0));
    offers->startCountSystem = start;
    offers->startCountController =
        PreviewNumber(scene, start->transform(), "StartCountNumber", Vec3(0), ItemTypes::StartCount);

    GameObject* bullets = scene.CreateGameObject("bulletCountSystem", r);
    bullets->transform()->SetLocalPosition(Vec3(1.7f, 0, 0));
    offers->bulletCountSystem = bullets;
    offers->bulletCountController =
        PreviewNumber(scene, bullets->transform(), "BulletCountNumber", Vec3(0), ItemTypes::BulletCount);
    // The enemy stands 4.6 units ahead of the bullet number, inside the same group, so hiding the
    // group hides both. The start value's preview is given no enemy.
    offers->bulletCountController->enc = PreviewEnemy(bullets->transform(), Vec3(0, 0, 4.6f), 0);

    GameObject* multi = scene.CreateGameObject("multiShotSystem", r);
    offers->multiShotSystem = multi;
    // The fan leaves from the number's front, clear of the number's own box.
    offers->multiShotController = PreviewNumber(scene, multi->transform(), "MultiShotNumber",
                                                Vec3(0, 0.9f, 0.8f), ItemTypes::MultiShot);
    offers->multiShotController->enc = PreviewEnemy(multi->transform(), Vec3(0), 0);

    engine::Camera* cam = PreviewCamera(scene, "offerCam", r, target);
    offers->offerCam = cam->gameObject();
    // From above and behind, as the game's camera sees the number, high enough to see past it.
    offers->offerCamDoublePackPos =
        CameraSpot(scene, r, "offerCamDoublePackPos", Vec3(0, 5.4f, -5.0f), Vec3(0, 0.6f, 2.6f));
    // The left and right spots share the x of their groups, -1.7 for the start value and 1.7 for
    // the bullets, so moving a group means moving its spot too. The right one stands higher and
    // aims farther ahead, at z 2.8, to take in both the number at 0 and its enemy at 4.6.
    offers->offerCamLeftPackPos =
        CameraSpot(scene, r, "offerCamLeftPackPos", Vec3(-1.7f, 3.4f, -3.6f), Vec3(-1.7f, 0.9f, 1.2f));
    offers->offerCamRightPackPos =
        CameraSpot(scene, r, "offerCamRightPackPos", Vec3(1.7f, 5.0f, -3.4f), Vec3(1.7f, 0.6f, 2.8f));
    // At rest the camera looks closely at the multishot fan (the packs move it to their spots).
    cam->transform()->SetLocalPosition(Vec3(0, 2.5f, -2.6f));
    cam->transform()->LookAt(r->position() + Vec3(0, 1.3f, 1.2f));
    // The groups stand close enough together to get into each other's picture, so they start
    // hidden and an offer has to switch on just those it shows. The references stored in
    // OfferSystem are the way to reach them.
    for (GameObject* o : {start, bullets, multi}) o->SetActive(false);
    return offers;
}

// ---- Cards ----------------------------------------------------------------------------------------

M::OfferItem* BuildCard(Transform* parent, const char* cardName, vec2 pos, vec2 size, const char* buttonName,
                        std::string_view heading, vec4 accent, ItemTypes type, ItemPacks pack) {
    // Builds one reward card and ties it to its OfferItem. The item's type and pack tell it which
    // reward it stands for; its level and amount texts are placeholders to be written later. The
    // card's own object carries the component, so the item lives and dies with its card.
    Image* card = Card(cardName, parent, pos, size);
    Transform* c = card->transform();
    auto* item = card->gameObject()->AddComponent<M::OfferItem>();
    item->itemType = type;
    item->itemPack = pack;
    // Rows are measured from the card's edges, so a card of another height keeps its margins. At a
    // height of 600, `top` is 300: the pill lands at 230, the heading at 130, the amount at 30 and
    // the button at -205, which is 95 above the bottom edge.
    const float top = size.y * 0.5f;
    Image* pill = Img("LevelPill", c, {0, top - 70}, {240, 76}, accent, S().pill, true);
    item->lvlText = RichLabel("lvlText", pill->transform(), {0, 2}, {240, 76}, "等级 1", 42);
    Label("Heading", c, {0, top - 170}, {size.x - 40, 80}, heading, 50, kInk);
    item->amountText = RichLabel("amountText", c, {0, top - 270}, {size.x - 30, 100}, "", 62, accent);
    Button* get = AdButton(buttonName, c, {0, -top + 95}, {size.x - 70, 130}, kGreen, "领取", 58);
    item->getButton = get->gameObject();
    // The "claimed" mark has exactly the button's place and size, so the two can be swapped
    // without the card shifting. Only one of them should be active at a time; the card starts with
    // the button.
    Image* tick = Img("tickIcon", c, {0, -top + 95}, {size.x - 70, 130}, kGrey, S().pill, true);
    Label("Label", tick->transform(), {0, 4}, {size.x - 70, 130}, "已领取", 52);
    tick->gameObject()->SetActive(false);
    item->tickIcon = tick->gameObject();
    get->onClick.Subscribe([ref = engine::Ref<M::OfferItem>(item)] {
        if (M::OfferItem* i = ref.Get()) i->GetItem();
    });
    return item;
}

void BuildPackPanel(UIManager* ui, Transform* canvas, M::OfferSystem* offers,
                    const engine::TexturePtr& preview) {
    Panel* panel = Shade("startPackPanel", canvas);
    Transform* p = panel->transform();
    ui->startPackPanel = panel->gameObject();
    ui->packOfferTitleText.target = Ribbon(p, 690, kOrange, "奖励");
    Label("Line", p, {0, 570}, {1000, 70}, "看广告，本关更强！", 50, kWhite, false);
    CameraPicture("Preview", p, {0, 255}, {960, 520}, preview);

    // The double and the single offer share this panel, its title, its preview and its decline,
    // and differ only in the container shown. Both start hidden, and since their cards cover the
    // same area only one may be open. The two cards of the double offer span -485 to -15 and 15 to
    // 485, which leaves a gap of 30.
    Panel* mega = Container("megaOfferPanel", p);
    offers->megaOfferPanel = mega->gameObject();
    offers->megaOfferStartCountItem =
        BuildCard(mega->transform(), "MegaStartCountCard", {-250, -320}, {470, 600},
                  "megaOfferStartCountItem", "开局数值", kBlue, ItemTypes::StartCount, ItemPacks::MegaPack);
    offers->megaOfferBulletCountItem = BuildCard(mega->transform(), "MegaBulletCountCard", {250, -320},
                                                 {470, 600}, "megaOfferBulletCountItem", "子弹威力", kOrange,
                                                 ItemTypes::BulletCount, ItemPacks::MegaPack);
    mega->gameObject()->SetActive(false);

    Panel* single = Container("singleOfferPanel", p);
    offers->singleOfferPanel = single->gameObject();
    offers->singleOfferItem =
        BuildCard(single->transform(), "SingleCard", {0, -320}, {560, 600}, "singleOfferItem", "本关加成",
                  kBlue, ItemTypes::BulletCount, ItemPacks::SinglePack);
    single->gameObject()->SetActive(false);

    // Its word changes to "继续" once a card of the mega pack is claimed.
    Button* no = StartScreenDecline("megaPackNoThanksButton", p, 2, "");
    ui->megaPackNoThanksButton = no;
    // Stands in for the label Decline would have made, so it repeats the arithmetic for a
    // revealScale of 2 by hand: 320 by 96 becomes 160 by 48, and 46 becomes 23. Change the scale
    // passed above and these must follow. A separate RichText is used so that UIManager can hold
    // it and change it.
    engine::RichText* close =
        RichLabel("offerPanelCloseText", no->transform(), {0, 2}, {160, 48}, "不用了", 23);
    close->rectTransform()->Stretch();
    ui->offerPanelCloseText = close;
    OnClick(no, ui, [](UIManager& u) { u.CloseOfferPack(); });
    panel->gameObject()->SetActive(false);
}

void BuildMultiShotPanel(UIManager* ui, Transform* canvas, const engine::TexturePtr& preview) {
    Panel* panel = Shade("multiShotOfferPanel", canvas);
    Transform* p = panel->transform();
    ui->multiShotOfferPanel = panel->gameObject();
    Ribbon(p, 690, kRed, "多重射击");
    Label("Line", p, {0, 570}, {1000, 70}, "子弹齐发，横扫一切！", 50, kWhite, false);
    // Shows the same render texture as the pack panel, so the picture here is whatever the offer
    // world's one camera sees. The two panels cannot show different previews at the same time.
    CameraPicture("Preview", p, {0, 255}, {960, 520}, preview);
    M::OfferItem* card = BuildCard(p, "MultiShotCard", {0, -320}, {560, 600}, "multiShotOfferItem",
                                   "超级火力", kRed, ItemTypes::MultiShot, ItemPacks::MultiShotPack);
    // The multishot card's words are its own: it has no level-dependent amount.
    card->lvlText->SetText("仅限本关");
    card->amountText->SetText("连发子弹");
    Button* no = StartScreenDecline("multiShotNoThanksButton", p, 2);
    ui->multiShotNoThanksButton = no;
    // The pack panel's decline calls this same method, so CloseOfferPack has to cope with either
    // of the two panels being the open one.
    OnClick(no, ui, [](UIManager& u) { u.CloseOfferPack(); });
    panel->gameObject()->SetActive(false);
}

// ---- Start offer ----------------------------------------------------------------------------------

void BuildStartOffer(UIManager* ui, Transform* canvas) {
    Panel* panel = Shade("startOfferPanel", canvas);
    Transform* p = panel->transform();
    ui->startOfferPanel = panel->gameObject();
    Image* card = Card("Card", p, {0, 40}, {880, 1040});
    Transform* c = card->transform();
    ui->startOfferTitleText.target = Ribbon(c, 520, kOrange, "奖励", 640);
    Img("Sunburst", c, {0, 250}, {560, 560}, vec4(1, 0.85f, 0.4f, 0.55f), S().sunburst);
    // One icon per offer: fire rate, bullet count, income.
    struct Icon {
        const char* name;
        vec4 color;
        const char* glyph;
    };
    // The discs go into startOfferIcons in the order of this array, so code that picks an icon by
    // its index depends on it. Add or move an entry only together with the code that numbers the
    // offers.
    const std::array<Icon, 3> icons{
        {{"FireRateIcon", kOrange, "速"}, {"BulletCountIcon", kBlue, "弹"}, {"IncomeIcon", kGold, ""}}};
    for (const Icon& icon : icons) {
        Image* disc = Img(icon.name, c, {0, 250}, {250, 250}, icon.color, S().disc);
        Img("Ring", disc->transform(), {0, 0}, {250, 250}, vec4(1, 1, 1, 0.7f), S().ring);
        if (*icon.glyph) {
            Label("Glyph", disc->transform(), {0, 6}, {250, 250}, icon.glyph, 130);
        } else {
            Img("Coin", disc->transform(), {0, 0}, {170, 170}, kWhite, S().coin);
        }
        // The discs lie on the same spot and would cover one another, so they start hidden and an
        // offer should show a single one.
        disc->gameObject()->SetActive(false);
        ui->startOfferIcons.emplace_back(disc->gameObject());
    }
    ui->startOfferNameText.target = Label("startOfferNameText", c, {0, 60}, {760, 110}, "子弹数", 84, kInk);
    // The two level pills are mirrored around the arrow: their inner edges are at -90 and 90, and
    // the arrow's box takes -60 to 60. Their texts stay empty until an offer supplies the levels.
    Image* from = Img("OldLevel", c, {-230, -70}, {280, 96}, kGrey, S().pill, true);
    ui->startOfferOldLevelText =
        RichLabel("startOfferOldLevelText", from->transform(), {0, 2}, {280, 96}, "", 48);
    Label("Arrow", c, {0, -70}, {120, 96}, "→", 80, kGreen);
    Image* to = Img("NewLevel", c, {230, -70}, {280, 96}, kGreen, S().pill, true);
    ui->startOfferNewLevelText =
        RichLabel("startOfferNewLevelText", to->transform(), {0, 2}, {280, 96}, "", 48);
    Label("Line", c, {0, -190}, {760, 70}, "观看广告，立即升级", 46, kSoftInk, false);
    Button* get = AdButton("startOfferGetButton", c, {0, -370}, {560, 170}, kGreen, "领取", 76);
    OnClick(get, ui, [](UIManager& u) { u.GetStartOffer(); });
    // Here the reveal ends at 1.26, so the button is authored about 254 by 76. The font size 46 /
    // 1.26 = 36.5 is cut to 36 and ends at about 45, a touch under the other declines.
    Button* no = StartScreenDecline("startOfferNoThanksButton", p, 1.26f);
    ui->startOfferNoThanksButton = no;
    OnClick(no, ui, [](UIManager& u) { u.CloseStartOffer(); });
    panel->gameObject()->SetActive(false);
}

// ---- Bonus level ----------------------------------------------------------------------------------

void BuildBonusOffer(UIManager* ui, Transform* canvas) {
    Panel* panel = Shade("panelBonusOffer", canvas);
    Transform* p = panel->transform();
    ui->panelBonusOffer = panel->gameObject();
    Image* card = Card("Card", p, {0, 60}, {900, 1060});
    Transform* c = card->transform();
    Ribbon(c, 530, kGold, "奖励关卡", 660);
    Img("Sunburst", c, {0, 220}, {680, 680}, vec4(1, 0.8f, 0.3f, 0.6f), S().sunburst);
    // A heap of coins: three rows, wider at the bottom.
    const std::array<vec2, 9> coins{{{-180, 120},
                                     {-60, 110},
                                     {60, 110},
                                     {180, 120},
                                     {-120, 200},
                                     {0, 190},
                                     {120, 200},
                                     {-60, 280},
                                     {60, 280}}};
    // The bottom row is created first, so the coins above overlap the ones they rest on. The coins
    // are 150 wide but stand 120 apart, which closes the heap. The joined name is a temporary
    // string that lives only until the Img call returns.
    for (size_t i = 0; i < coins.size(); ++i)
        Img(("Coin" + std::to_string(i)).c_str(), c, coins[i], {150, 150}, kWhite, S().coin);
    Label("Title", c, {0, -40}, {820, 110}, "金币雨来了！", 78, kInk);
    Label("Line", c, {0, -140}, {820, 70}, "冲过终点，把数值换成金币", 46, kSoftInk, false);
    Button* get = AdButton("bonusOfferGetButton", c, {0, -360}, {560, 170}, kGreen, "进入", 76);
    // The word tells OpenBonusLevel which way the player came in; the button on the start screen
    // passes "Button" for the same level.
    OnClick(get, ui, [](UIManager& u) { u.OpenBonusLevel("Offer"); });
    Button* no = StartScreenDecline("panelBonusNoThanks", p, 2);
    ui->panelBonusNoThanks = no;
    OnClick(no, ui, [](UIManager& u) { u.CloseBonusOffer(); });
    panel->gameObject()->SetActive(false);
}

// ---- Fight level ----------------------------------------------------------------------------------

// Seven flags, painted: stripes and emblems of a few countries a player meets online.
std::vector<std::shared_ptr<const engine::Texture>> MakeFlags() {
    using Paint = std::function<glm::u8vec4(float u, float v)>;
    auto rgb = [](int r, int g, int b) { return glm::u8vec4(r, g, b, 255); };
    // Returns a painter that maps a point, with u and v from 0 to 1, to one of three colours. The
    // inner lambda captures by value because it is called long after this helper has returned;
    // references to a, b and c would dangle.
    auto vertical = [](glm::u8vec4 a, glm::u8vec4 b, glm::u8vec4 c) -> Paint {
        return [=](float u, float) { return u < 1.0f / 3 ? a : u < 2.0f / 3 ? b : c; };
    };
    auto horizontal = [](glm::u8vec4 a, glm::u8vec4 b, glm::u8vec4 c) -> Paint {
        // The first colour goes to the smallest v, so row 0 is taken as the top of the flag. 64
        // rows do not divide by three: the stripes come out 21, 22 and 21 rows high, while the 96
        // columns of the vertical flags split into 32 each.
        return [=](float, float v) { return v < 1.0f / 3 ? a : v < 2.0f / 3 ? b : c; };
    };
    const glm::u8vec4 white = rgb(250, 250, 250);
    const std::array<std::pair<const char*, Paint>, 7> flags{{
        {"France", vertical(rgb(0, 85, 164), white, rgb(239, 65, 53))},
        {"Germany", horizontal(rgb(20, 20, 20), rgb(221, 0, 0), rgb(255, 206, 0))},
        {"Italy", vertical(rgb(0, 146, 70), white, rgb(206, 43, 55))},
        {"Japan",
         [=](float u, float v) {
             // u is stretched by 1.5, the flag's width over its height, so the disc comes out
             // round and not as an ellipse. Distances are then in flag heights: 0.09 is the square
             // of 0.3, a radius of about 19 of the 64 rows. The factor must follow kW and kH if
             // they change.
             const float du = (u - 0.5f) * 1.5f, dv = v - 0.5f;
             return du * du + dv * dv < 0.09f ? rgb(188, 0, 45) : white;
         }},
        {"Russia", horizontal(white, rgb(0, 57, 166), rgb(213, 43, 30))},
        {"Netherlands", horizontal(rgb(174, 28, 40), white, rgb(33, 70, 139))},
        {"Brazil",
         [=](float u, float v) {
             const float du = (u - 0.5f) * 1.5f, dv = v - 0.5f;
             // The tests run from the innermost shape outwards. The blue disc lies wholly inside
             // the yellow diamond, so testing the diamond first would paint over it, and green is
             // what remains. The diamond's points reach u 0.05 and 0.95, and v 0.1 and 0.9.
             if (du * du + dv * dv < 0.045f) return rgb(0, 39, 118);
             if (std::abs(u - 0.5f) / 0.45f + std::abs(v - 0.5f) / 0.4f < 1) return rgb(254, 221, 0);
             return rgb(0, 151, 57);
         }},
    }};
    std::vector<std::shared_ptr<const engine::Texture>> out;
    for (const auto& [name, paint] : flags) {
        constexpr int kW = 96, kH = 64;
        auto t = std::make_shared<engine::Texture>(kW, kH, glm::u8vec4(0), std::string("Flag/") + name);
        for (int y = 0; y < kH; ++y) {
            // Colours are taken at pixel centres, hence the half. Pixel 31 of 96 gives 0.328,
            // still the first stripe, and pixel 32 gives 0.339, the second, so no pixel falls
            // right on a border between stripes.
            for (int x = 0; x < kW; ++x) t->SetPixel(x, y, paint((x + 0.5f) / kW, (y + 0.5f) / kH));
        }
        // Clamping keeps filtering at the rim from mixing in the opposite edge, which on a striped
        // flag has another colour. Changed comes after the last SetPixel, so that it announces the
        // finished picture.
        t->wrap = engine::WrapMode::Clamp;
        t->Changed();
        out.push_back(std::move(t));
    }
    return out;
}

// Paints the flags on the first call and returns the same list from then on, so a second use costs
// no painting and shares the textures. The list is a static, and the reference stays valid until
// the program ends.
const std::vector<std::shared_ptr<const engine::Texture>>& Flags() {
    static const auto flags = MakeFlags();
    return flags;
}

// Nicknames for made-up opponents, 15 of them against 7 flags. The lists are independent: no name
// belongs to a flag by position, and an index drawn for one must not be used on the other.
const std::vector<std::string>& FakeNames() {
    static const std::vector<std::string> names{"闪电侠", "Alex",   "数字王", "Mika",   "飞天猫",
                                                "Lucas",  "小火箭", "Hana",   "大力士", "Sofia",
                                                "Kenji",  "冲刺王", "Emma",   "Ivan",   "神枪手"};
    return names;
}

void BuildFightOffer(UIManager* ui, Transform* canvas) {
    Panel* panel = Shade("fightPanel", canvas, vec4(0.2f, 0.04f, 0.1f, 0.7f));
    Transform* p = panel->transform();
    ui->fightPanel = panel->gameObject();
    Image* card = Card("Card", p, {0, 60}, {920, 1080});
    Transform* c = card->transform();
    Ribbon(c, 540, kRed, "Boss挑战", 660);
    // The player against the opponent.
    Image* you = Img("You", c, {-240, 250}, {240, 240}, kBlue, S().disc);
    Label("Label", you->transform(), {0, 6}, {240, 240}, "你", 120);
    Label("VS", c, {0, 250}, {200, 160}, "VS", 110, kRed);
    Image* them = Img("Opponent", c, {240, 250}, {240, 240}, kRed, S().disc);
    // The handler sits on the opponent's disc but writes to texts elsewhere on the card. It is the
    // same component as on the opponent in the world: isOffer marks this one as the panel's, and
    // the UI fields are filled here where BuildOpponentBadge fills the sprite and mesh ones.
    auto* badge = them->gameObject()->AddComponent<M::FakePlayerNameHandler>();
    badge->isOffer = true;
    // Starts without a picture, to be given a flag later. White leaves the flag's colours as
    // painted, and 180 by 120 keeps the 3 to 2 shape of the 96 by 64 textures.
    Image* flag = Img("myFlag", them->transform(), {0, 12}, {180, 120}, kWhite, nullptr);
    badge->myFlagImage = flag;
    badge->myNameLabel = Label("myName", c, {240, 90}, {320, 80}, "", 52, kInk);
    badge->myOfferText = RichLabel("myOfferText", c, {0, -30}, {840, 90}, "", 54, kInk);
    ui->fightUIEnc = badge;
    Label("Line", c, {0, -130}, {840, 70}, "赢下对决，赢取金币雨！", 46, kSoftInk, false);
    Button* get = AdButton("fightGetButton", c, {0, -370}, {560, 170}, kRed, "挑战", 76);
    OnClick(get, ui, [](UIManager& u) { u.OpenFightLevel(); });
    // Placed by a fixed height from the middle and not held to the bottom of the screen. With a
    // scale of 1 the button is authored at its final size, 320 by 96, and its top edge at -612
    // stays clear of the card, which ends at -480.
    Button* no = Decline("fightNoThanks", p, -660, 1);
    ui->fightNoThanks = no;
    OnClick(no, ui, [](UIManager& u) { u.CloseFightPanel(); });
    panel->gameObject()->SetActive(false);
}

// ---- The shop item's show room and its offer ------------------------------------------------------

// Sways the trail holder back and forth so the trail draws its ribbon.
class TrailSway : public engine::Component {
public:
    // Runs again whenever the holder is switched back on. The old tween is killed first, since its
    // endless loop would otherwise go on pulling at the same transform as the new one. The
    // position is then reset, because the move starts from wherever the holder stands.
    void OnEnable() override {
        engine::Tweens::Kill(transform());
        transform()->SetLocalPosition(Vec3(-1.3f, 1.0f, 0));
        // Moves from -1.3 to 1.3 in 0.9 seconds and back again without end, so a full swing takes
        // 1.8 seconds. The sine ease slows it at both ends, which softens the turn.
        engine::DoLocalMoveX(transform(), 1.3f, 0.9f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
};

M::ShopOfferSystem* BuildShopWorld(engine::Scene& scene, const engine::TexturePtr& target) {
    GameObject* root = scene.CreateGameObject("ShopOfferSystem");
    root->transform()->SetPosition(kShopWorld);
    auto* room = root->AddComponent<M::ShopOfferSystem>();
    Transform* r = root->transform();
    Road(r, Vec3(0, 0, 2));

    GameObject* skin = scene.CreateGameObject("skinObject", r);
    // The skin is shown on an ordinary preview number. The controller is not kept here; the room
    // reaches the whole display through skinObject.
    PreviewNumber(scene, skin->transform(), "SkinNumber", Vec3(0), ItemTypes::StartCount);
    skin->SetActive(false);
    room->skinObject = skin;

    GameObject* trail = scene.CreateGameObject("trailObject", r);
    GameObject* head = scene.CreateGameObject("TrailHead", trail->transform());
    auto* tr = head->AddComponent<engine::TrailRenderer>();
    // A ribbon standing up and facing the camera as it sways across.
    tr->time = 1.1f;
    // The ribbon tapers from 0.9 at the head to 0.2 at its tail. Its lifetime of 1.1 seconds is
    // longer than the 0.9 seconds of one pass, so when the head reaches one side the ribbon still
    // stretches back to the other.
    tr->startWidth = 0.9f;
    tr->endWidth = 0.2f;
    tr->normal = glm::vec3(0, 0, -1);
    // The trail gets a material of its own, so putting the offered trail's texture on it changes
    // no other trail.
    tr->material =
        std::make_shared<engine::Material>(engine::ShaderKind::Trail, glm::vec4(1), "ShopOfferTrail");
    head->AddComponent<TrailSway>();
    trail->SetActive(false);
    room->trailObject = trail;
    room->trailTR = tr;

    GameObject* pets = scene.CreateGameObject("Pets", r);
    room->allPets = InstantiatePets(scene, pets->transform());
    // An entry may be null and is skipped here but stays in the list, so the positions of the
    // other pets do not shift. The angle is half a turn plus 20 degrees: a model built facing +z
    // then looks towards the camera, slightly aside.
    for (const auto& pet : room->allPets) {
        if (!pet) continue;
        pet->transform()->SetLocalScale(Vec3(2.2f));
        pet->transform()->SetLocalEulerAngles({0, 200, 0});
    }

    // The show room's pet: the pet component that fires sideways for display, never following.
    auto* pet = scene.CreateGameObject("ShowRoomPet", r)->AddComponent<M::PetController>();
    pet->isShowroomPet = true;
    // Copied only after the room's list is filled, so the room and the pet component work on the
    // same pet objects. Setting this earlier would leave the component with an empty list.
    pet->allPets = room->allPets;
    pet->fireRate = 0.35f;

    engine::Camera* cam = PreviewCamera(scene, "shopOfferCam", r, target);
    cam->transform()->SetLocalPosition(Vec3(0, 2.3f, -4.3f));
    cam->transform()->LookAt(r->position() + Vec3(0, 1.0f, 0.4f));
    room->shopOfferCam = cam->gameObject();
    return room;
}

void BuildShopOffer(UIManager* ui, Transform* canvas, const engine::TexturePtr& preview) {
    Panel* panel = Shade("panelShopOffer", canvas);
    Transform* p = panel->transform();
    ui->panelShopOffer = panel->gameObject();
    ui->shopOfferTitleText.target = Ribbon(p, 740, kBlue, "皮肤");
    Label("Line", p, {0, 620}, {1000, 70}, "你捡到了新物品！", 52, kWhite, false);
    CameraPicture("Preview", p, {0, 170}, {820, 720}, preview);
    Label("Hint", p, {0, -300}, {1000, 70}, "观看广告，立即装备", 46, kWhite, false);
    // The button is made without a caption, and the RichText below takes its place so that
    // UIManager can reach and rewrite it. That label is shifted 40 units right of the button's
    // centre.
    Button* get = AdButton("shopOfferGetButton", p, {0, -470}, {560, 170}, kGreen, "", 0);
    ui->shopOfferGetButtonText =
        RichLabel("shopOfferGetButtonText", get->transform(), {40, 4}, {300, 170}, "免", 80);
    OnClick(get, ui, [](UIManager& u) { u.GetShopOffer(); });
    Button* no = Decline("shopOfferNoThanksButton", p, -700, 1);
    ui->shopOfferNoThanksButton = no;
    OnClick(no, ui, [](UIManager& u) { u.CloseShopOfferPanel(); });
    panel->gameObject()->SetActive(false);
}

// ---- Start screen buttons ---------------------------------------------------------------------------

// A round button at the left edge of the start screen, its centre `y` above the middle.
Button* SideButton(const char* name, Transform* parent, float y, vec4 color, std::string_view caption) {
    Button* b = Btn(name, parent, {}, {170, 170}, color, "", 0, S().rounded);
    // Replaces the centred placement from Btn with one anchored to the middle of the left edge, so
    // the button keeps its distance from the edge at other screen widths. With its centre 110 in
    // and a width of 170, it covers 25 to 195.
    if (auto* rect = b->gameObject()->GetComponent<RectTransform>())
        rect->Place({0, 0.5f}, {110, y}, {170, 170}, {0.5f, 0.5f});
    Label("Caption", b->transform(), {0, -78}, {220, 56}, caption, 40);
    return b;
}

// The bonus level's way in at the left, under the wheel's.
void BuildStartButtons(UIManager* ui, Transform* main) {
    Button* bonus = SideButton("bonusLevelButton", main, 100, kGold, "奖励关卡");
    Img("Coin", bonus->transform(), {0, 12}, {116, 116}, kWhite, S().coin);
    Img("AdIcon", bonus->transform(), {58, 58}, {64, 64}, kWhite, S().ad);
    ui->bonusLevelButton = bonus;
    OnClick(bonus, ui, [](UIManager& u) { u.OpenBonusLevel("Button"); });
}

}  // namespace

// Call it once per UIManager, which must not be null. A second call would build another set of
// worlds and panels, point the stored references at the new ones, and append three more entries to
// startOfferIcons, which is added to and not replaced. If the main panel is absent only the bonus
// button is left out; the offers are still built.
void BuildOfferScreens(UIManager* ui, engine::Scene& scene, Transform* canvas) {
    // These sizes are the same as the pictures' in the panels, 960 by 520 and 820 by 720, so the
    // drawings are shown undistorted. Change a picture and its texture together.
    auto offerPreview = engine::Texture::MakeRenderTarget(960, 520, "OfferPreview");
    auto shopPreview = engine::Texture::MakeRenderTarget(820, 720, "ShopOfferPreview");
    M::OfferSystem* offers = BuildOfferWorld(scene, offerPreview);
    BuildShopWorld(scene, shopPreview);
    if (GameObject* main = ui->panelMain.Get()) BuildStartButtons(ui, main->transform());
    BuildPackPanel(ui, canvas, offers, offerPreview);
    BuildMultiShotPanel(ui, canvas, offerPreview);
    BuildStartOffer(ui, canvas);
    BuildBonusOffer(ui, canvas);
    BuildFightOffer(ui, canvas);
    BuildShopOffer(ui, canvas, shopPreview);
    ui->flagSprites = Flags();
    ui->fakeNames = FakeNames();
}

// Hangs a name tag over an opponent in the world, 2.3 units above its origin, moving with it as
// its child. It does not need the offer screens' panels. The flag and the name are created blank,
// and the handler gets references to both so it can fill them in.
void BuildOpponentBadge(engine::Scene& scene, Transform* opponent) {
    GameObject* tag = scene.CreateGameObject("NameTag", opponent);
    tag->transform()->SetLocalPosition(Vec3(0, 2.3f, 0));
    auto* badge = tag->AddComponent<M::FakePlayerNameHandler>();
    GameObject* flag = scene.CreateGameObject("Flag", tag->transform());
    flag->transform()->SetLocalPosition(Vec3(-0.75f, 0, 0));
    auto* sprite = flag->AddComponent<engine::SpriteRenderer>();
    // 3 to 2, like the flag textures. Centred at -0.75, the flag ends at -0.375, and the
    // left-aligned name is placed at 0.25, so a longer name grows to the right, away from the
    // flag.
    sprite->size = {0.75f, 0.5f};
    badge->myFlag = sprite;
    GameObject* name = scene.CreateGameObject("Name", tag->transform());
    name->transform()->SetLocalPosition(Vec3(0.25f, 0, 0));
    auto* text = name->AddComponent<engine::TextMesh>();
    text->SetLineHeight(0.45f);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(engine::TextAlignment::Left);
    badge->myName = text;
}

}  // namespace dd
