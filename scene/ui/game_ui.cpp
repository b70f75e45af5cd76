/*
 * Assembles the main canvas of the game. BuildGameUI puts the UIManager on the canvas root, then
 * runs one builder per screen; the builders store references to their widgets in the manager and
 * route presses to its methods or to the level manager. Siblings built later draw over earlier
 * ones, so the order of the calls is also the stacking order. The claim digits and the win effects
 * live outside the canvas, at far-off heights with cameras of their own. Small components fade the
 * hint, flash the screen on a hit and tint the claim's currency sign.
 */
#include "scene/ui/game_ui.h"

#include <array>
#include <string>

#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/resources/resources.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/level_manager.h"
#include "game/player/character_data.h"
#include "game/tools/autopilot/autopilot.h"
#include "game/track/enemy_number_controller.h"
#include "game/ui/fps_display.h"
#include "game/ui/needle_swing.h"
#include "game/ui/ui_manager.h"
#include "scene/art/art.h"
#include "scene/ui/chest_room_screen.h"
#include "scene/ui/meta_screens.h"
#include "scene/ui/offer_screens.h"
#include "scene/ui/screen_dim.h"
#include "scene/ui/ui_art.h"
#include "scene/ui/ui_kit.h"
#include "scene/ui/wheel_screen.h"

namespace dd {

namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Panel;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Toggle;
using engine::Transform;
using engine::UI;
using glm::vec2;
using glm::vec4;
using Halvex::Scripts::Main::UIManager;
using namespace ui_kit;

// A settings row: the name at the left, an on/off switch at the right with its 开 / 关 text.
Toggle* SwitchRow(const char* toggleName, Transform* parent, float y, std::string_view title) {
    Label("Title", parent, {-150, y}, {360, 90}, title, 50, kInk, true, TextAnchor::MiddleLeft);
    Toggle* t = UI::Create<Toggle>(toggleName, parent, {200, y}, {200, 90});
    // Two pills lie on top of each other: this grey one on the toggle itself, and a green one
    // stretched over it that becomes the toggle's graphic. Hiding the graphic uncovers the grey,
    // which is the off look.
    if (auto* img = t->gameObject()->GetComponent<Image>()) {
        img->sprite = S().pill;
        img->type = engine::ImageType::Sliced;
        img->color = vec4(0.72f, 0.74f, 0.80f, 1);
    }
    Image* on = Img("On", t->transform(), {0, 0}, {200, 90}, kGreen, S().pill, true);
    on->rectTransform()->Stretch();
    t->graphic = on;
    // The text starts as "开" and nothing in this row changes it, so whatever flips the switch has
    // to update it as well.
    Text* state = Label("State", t->transform(), {0, 2}, {200, 90}, "开", 44);
    state->rectTransform()->Stretch();
    return t;
}

// The small in-game hint fades away a few seconds after it is shown.
class HintFade : public engine::Component {
public:
    // Runs again whenever the hint is enabled, so the countdown restarts with the game screen. The
    // old tween is killed first, or it would go on pulling alpha down against the reset. The hint
    // stays full for 2.5 s, fades for 0.6 s and is gone after 3.1 s.
    void OnEnable() override {
        auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
        if (!group) return;
        engine::Tweens::Kill(group);
        group->alpha = 1;
        engine::DoFade(group, 0, 0.6f).SetDelay(2.5f);
    }
};

// The red flash of a fatal hit: shown by the player's fatal-hit show, it fades out on its own.
class HitFlash : public engine::Component {
public:
    // Enabling the object is what plays the flash: half-opaque red that fades to nothing in 0.7 s.
    // A flash still running on the image is killed first, so its completion cannot switch the new
    // one off early.
    void OnEnable() override {
        auto* img = gameObject()->GetComponent<Image>();
        if (!img) return;
        engine::Tweens::Kill(img);
        img->color = vec4(0.95f, 0.1f, 0.12f, 0.5f);
        // The tween may finish after the object is gone, so the callback holds a Ref. Switching
        // the object off at the end matters: the next activation then triggers OnEnable again.
        engine::Ref<GameObject> self(gameObject());
        engine::DoFade(img, 0, 0.7f).SetEase(engine::Ease::InSine).OnComplete([self] {
            if (auto* o = self.Get()) o->SetActive(false);
        });
    }
};

void BuildHitFlash(Transform* canvas) {
    Panel* flash = UI::Create<Panel>("hitFlash", canvas);
    // The flash covers the screen during play, so it must not catch the touches that steer the
    // player.
    flash->raycastTarget = false;
    flash->color = kClear;
    flash->gameObject()->AddComponent<HitFlash>();
    flash->gameObject()->SetActive(false);
}

// ---- Screens ----------------------------------------------------------------------------------

void BuildTopBar(UIManager* ui, Transform* canvas) {
    // Img gets an empty position and size because Pin supplies both with the anchor. Anchor {0.5,
    // 1} is the top centre, so the negative y is measured down from the screen's top edge.
    Image* levelPill =
        Pin(Img("LevelPill", canvas, {}, {}, kPillDark, S().pill, true), {0.5f, 1}, {0, -50}, {380, 104});
    Text* level = Label("levelText", levelPill->transform(), {}, {380, 104}, "关卡 1", 54);
    level->rectTransform()->Stretch();
    ui->levelText.target = level;
    // A level text the manager received before this label existed is kept and shown now; the
    // default is for an empty one.
    level->SetText(ui->levelText.text.empty() ? "关卡 1" : ui->levelText.text);

    Image* moneyPill =
        Pin(Img("MoneyPill", canvas, {}, {}, kPillDark, S().pill, true), {1, 1}, {-36, -54}, {320, 96});
    Image* coin = Img("moneyPlace", moneyPill->transform(), {-112, 0}, {84, 84}, kWhite, S().coin);
    // The coin's own transform is handed out, not the pill's, so anything aimed at moneyPlace
    // lands on the coin.
    ui->moneyPlace = coin->transform();
    Text* money = Label("moneyText", moneyPill->transform(), {30, 0}, {210, 96}, "0", 52, kWhite, true,
                        TextAnchor::MiddleCenter);
    ui->moneyText.target = money;
}

// BuildGameUI later finds two children of panelMain by name: "TitleGroup", to hide it under the
// offers, and "buttonSettings", to attach the settings popup. Renaming or moving either here drops
// that connection without an error.
void BuildStartScreen(UIManager* ui, Transform* canvas) {
    Panel* main = Container("panelMain", canvas);
    ui->panelMain = main->gameObject();
    // The title and its line stand on the track: a soft shadow keeps them readable over it.
    Transform* title = Container("TitleGroup", main->transform())->transform();
    // The shadow is made before the title so that it lies beneath it, 6 units to the right and 8
    // lower.
    Label("TitleShadow", title, {6, 552}, {1000, 180}, "数字冲刺", 150, vec4(0.1f, 0.2f, 0.45f, 0.45f));
    Label("Title", title, {0, 560}, {1000, 180}, "数字冲刺", 150, kWhite);
    Image* line = Img("SubtitleBack", title, {0, 430}, {640, 84}, kPillDark, S().pill, true);
    Label("Subtitle", line->transform(), {0, 2}, {640, 84}, "射击数字，冲向终点！", 46, kWhite, false);

    Panel* upgrades = Container("panelUpgradeContainer", main->transform());
    upgrades->rectTransform()->Place({0.5f, 0}, {0, 160}, {1040, 260});
    ui->panelUpgradeContainer = upgrades->gameObject();

    // The play button and its hint stand on the upgrade row, held to the bottom of the screen as
    // the row is: on a taller screen they stay under the number instead of riding up over it.
    Button* play = Pin(Btn("buttonPlay", main->transform(), {}, {540, 160}, kGreen, "开始", 80), {0.5f, 0},
                       {0, kPlayButtonBottom}, {540, 160});
    ui->buttonPlay = play;
    // The offset is derived from the play button's, 60 units lower, so the two move together when
    // kPlayButtonBottom changes.
    Pin(Label("Hint", main->transform(), {}, {900, 56}, "拖动手指，左右移动数字", 36, vec4(1, 1, 1, 0.9f), false),
        {0.5f, 0}, {0, kPlayButtonBottom - 60}, {900, 56});
    // The level manager is looked up at press time instead of being captured, so no stale pointer
    // can be kept, and a press without a manager does nothing.
    play->onClick.Subscribe([] {
        if (auto* lm = Halvex::Core::CORE::LevelManager.Get()) lm->StartGame();
    });

    Button* settings = Pin(Btn("buttonSettings", main->transform(), {}, {}, kPillDark, "", 0, S().disc),
                           {0, 1}, {36, -50}, {104, 104});
    Img("Gear", settings->transform(), {0, 0}, {78, 78}, kWhite, S().gear);
}

// `open` is the start screen's settings button and must not be null, since a handler is subscribed
// to it here; BuildGameUI checks it before calling.
void BuildSettings(UIManager* ui, Transform* canvas, Button* open) {
    Panel* panel = Shade("panelSettings", canvas);
    ui->panelSettings = panel->gameObject();
    Image* card = Card("Card", panel->transform(), {0, 60}, {820, 900});
    Transform* c = card->transform();
    Label("Title", c, {0, 360}, {700, 110}, "设置", 76, kInk);
    ui->soundToggle = SwitchRow("soundToggle", c, 200, "声音");
    ui->vibrationToggle = SwitchRow("vibrationToggle", c, 60, "振动");
    ui->fpsToggle = SwitchRow("fpsToggle", c, -80, "帧率显示");
    Button* privacy =
        Btn("buttonPrivacy", c, {0, -230}, {520, 110}, vec4(0.55f, 0.62f, 0.80f, 1), "隐私设置", 46);
    Button* close = Btn("buttonSettingsClose", c, {0, -370}, {420, 120}, kOrange, "关闭", 54);

    // The handlers below hold Refs and test them on each call, because a raw pointer could outlive
    // the manager or the panel. The other builders follow the same pattern.
    engine::Ref<UIManager> self(ui);
    engine::Ref<GameObject> panelRef(panel->gameObject());
    ui->soundToggle->onValueChanged.Subscribe([self](bool on) {
        if (auto* u = self.Get()) u->ToggleSound(on);
    });
    ui->vibrationToggle->onValueChanged.Subscribe([self](bool on) {
        if (auto* u = self.Get()) u->ToggleVibration(on);
    });
    ui->fpsToggle->onValueChanged.Subscribe([self](bool on) {
        if (auto* u = self.Get()) u->ToggleFPS(on);
    });
    privacy->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->ShowPrivacySettings();
    });
    close->onClick.Subscribe([panelRef] {
        if (auto* p = panelRef.Get()) p->SetActive(false);
    });
    open->onClick.Subscribe([panelRef] {
        if (auto* p = panelRef.Get()) {
            // The scale is set before the panel is switched on, so its first frame is already
            // small. It then grows from 0.8 to 1 in 0.15 s, and OutBack carries it slightly past
            // full size before it settles.
            p->transform()->SetLocalScale(engine::Vec3(0.8f));
            p->SetActive(true);
            engine::DoScale(p->transform(), 1.0f, 0.15f).SetEase(engine::Ease::OutBack);
        }
    });
    panel->gameObject()->SetActive(false);
}

void BuildGameScreen(UIManager* ui, Transform* canvas) {
    Panel* game = Container("panelGame", canvas);
    ui->panelGame = game->gameObject();
    Image* hint = Img("SteerHint", game->transform(), {0, -620}, {760, 110}, kPillDark, S().pill, true);
    // The hint lies where the finger steers, so its group lets touches through. The group is added
    // before HintFade, whose OnEnable gives up when it finds none.
    hint->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    hint->gameObject()->AddComponent<HintFade>();
    Label("Text", hint->transform(), {0, 2}, {760, 110}, "按住并左右滑动", 48);
    game->gameObject()->SetActive(false);
}

void BuildKeyCounter(UIManager* ui, Transform* canvas) {
    Image* panel =
        Pin(Img("chestKeyPanel", canvas, {}, {}, kClear, nullptr), {0.5f, 1}, {0, -176}, {360, 110});
    auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
    // The counter is hidden twice, by alpha 0 here and by being inactive at the end. Showing it
    // takes both switching the object on and raising the alpha.
    group->alpha = 0;
    group->blocksRaycasts = false;
    // Child 0 is the background; 1 to 3 are the key slots.
    Image* bg = Img("Background", panel->transform(), {0, 0}, {360, 110}, kPillDark, S().pill, true);
    bg->rectTransform()->Stretch();
    // Each slot is a golden key: dimmed to a dark outline in its socket until collected, then
    // shown in full, so the counter fills slot by slot.
    for (int i = 0; i < 3; ++i)
        Img("Socket", bg->transform(), {-105.0f + 105.0f * i, 0}, {92, 92}, vec4(0.1f, 0.12f, 0.2f, 0.7f),
            S().disc);
    // The keys are direct children of the panel and so take child places 1 to 3, after the
    // background. The sockets hang under the background for that reason: as children of the panel
    // they would shift the key indices. Both rows use x = -105, 0 and 105, so each key sits on its
    // socket.
    for (int i = 0; i < 3; ++i) {
        Img(("Key" + std::to_string(i + 1)).c_str(), panel->transform(), {-105.0f + 105.0f * i, 0}, {86, 86},
            vec4(0.36f, 0.38f, 0.5f, 0.75f), S().key);
    }
    ui->chestKeyPanel = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

void BuildClubBanner(UIManager* ui, Transform* canvas) {
    Panel* panel = Container("clubPanel", canvas);
    Image* ribbon = Img("Ribbon", panel->transform(), {0, 430}, {900, 220}, kGold, S().pill, true);
    // Built empty; the wording arrives through ui->clubText.
    Text* text = Label("clubText", ribbon->transform(), {0, 4}, {900, 220}, "", 96, kInk);
    ui->clubText.target = text;
    ui->clubPanel = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

// The claim bar: seven zones whose edges sit where the swinging needle's line crosses the bar
// (tan of 7, 19.5 and 32 degrees at the bar's distance from the needle's pivot).
void BuildClaimBar(UIManager* ui, Transform* card) {
    constexpr float kBarY = -20;
    constexpr float kReach = 400;  // from the pivot to the bar, and half the bar's width at 45°
    struct Zone {
        float from, to;
        vec4 color;
        const char* label;
    };
    // A needle leaning by an angle a crosses the bar kReach * tan(a) from its middle: 7 degrees
    // gives about 49, 19.5 about 142 and 32 about 250. At 45 degrees the tangent is 1, so the
    // outer zones end at exactly kReach. The bar shows only where the limits lie; code that pays
    // the multiplier has to use the same angles for the picture to be true.
    const float e1 = kReach * std::tan(glm::radians(7.0f));
    const float e2 = kReach * std::tan(glm::radians(19.5f));
    const float e3 = kReach * std::tan(glm::radians(32.0f));
    const std::array<Zone, 7> zones{{{-kReach, -e3, vec4(0.35f, 0.6f, 1, 1), "x1.5"},
                                     {-e3, -e2, vec4(0.35f, 0.82f, 0.45f, 1), "x2"},
                                     {-e2, -e1, vec4(1, 0.66f, 0.2f, 1), "x2.5"},
                                     {-e1, e1, vec4(0.95f, 0.3f, 0.42f, 1), "x3"},
                                     {e1, e2, vec4(1, 0.66f, 0.2f, 1), "x2.5"},
                                     {e2, e3, vec4(0.35f, 0.82f, 0.45f, 1), "x2"},
                                     {e3, kReach, vec4(0.35f, 0.6f, 1, 1), "x1.5"}}};
    // The frame is 16 wider and 16 taller than the zones' area, which leaves a rim of 8 on each
    // side.
    Image* frame = Img("Bar", card, {0, kBarY}, {2 * kReach + 16, 96}, vec4(0.2f, 0.22f, 0.35f, 1),
                       S().roundedSmall, true);
    for (size_t i = 0; i < zones.size(); ++i) {
        const Zone& z = zones[i];
        const float w = z.to - z.from;
        // A zone is placed by its centre, hence the mean of its edges. Drawing it 4 narrower than
        // its span leaves a gap of 4 between neighbours.
        Image* zone = Img(("Zone" + std::to_string(i)).c_str(), frame->transform(), {(z.from + z.to) / 2, 0},
                          {w - 4, 80}, z.color, S().roundedSmall, true);
        // Narrow zones get smaller text. The middle one spans about 98 and the "x2.5" ones about
        // 92, so they use 32; "x2" at about 108 and "x1.5" at about 150 use 38.
        Text* label = Label("Label", zone->transform(), {0, 0}, {w, 80}, z.label, w < 100 ? 32 : 38);
        label->wrap = false;
    }
    // The needle turns about its foot, below the bar.
    Image* needle =
        Img("dynamicBarIndicators", card, {0, kBarY - kReach}, {36, kReach + 70}, kInk, S().needle);
    // Rotation is about the pivot, so it moves to the needle's foot. The position is then set
    // again, because it now places the foot instead of the centre: y = -20 - 400 = -420. The
    // needle is 470 long, so upright it passes the bar's middle line by 70.
    needle->rectTransform()->SetPivot({0.5f, 0});
    needle->rectTransform()->SetAnchoredPosition({0, kBarY - kReach});
    auto* swing = needle->gameObject()->AddComponent<Halvex::Scripts::Main::NeedleSwing>();
    // This swing must match the bar: at 45 degrees the needle's line reaches the ends of the outer
    // zones. A wider swing would leave the bar, a narrower one would not cover it.
    swing->amplitude = 45;
    ui->dynamicBarIndicators = needle->transform();
    Img("NeedleFoot", card, {0, kBarY - kReach}, {70, 70}, kInk, S().disc);
}

// The claim amount's currency sign is drawn in the symbol colour of the track's numbers, white,
// which would vanish on the white card: here it takes the coin's gold.
class ClaimSignTint : public engine::Component {
public:
    engine::Ref<Halvex::Scripts::Main::EnemyNumberController> number;
    engine::MaterialPtr gold;

    // The check is repeated every frame, so a renderer that is given the white material again, as
    // when the number changes, turns gold before that frame is drawn. It does nothing until the
    // number, the game data and the gold material are all there.
    void LateUpdate() override {
        auto* n = number.Get();
        const auto* data = Halvex::Core::CORE::Data.Get();
        if (!n || !data || !data->EnemyData || !gold) return;
        const engine::MaterialPtr& white = data->EnemyData->positiveMaterial;
        // Materials are compared by identity and swapped on this number's renderers alone.
        // Recolouring the white material itself would turn the signs on the track gold too, as
        // they share it.
        for (auto& ref : n->DigitRenderers) {
            engine::MeshRenderer* r = ref.Get();
            if (r && r->sharedMaterial() == white) r->SetSharedMaterial(gold);
        }
    }
};

// A shadow under a button, so it stands off whatever lies behind it (call before the button).
void ButtonShadow(Transform* parent, vec2 pos, vec2 size) {
    Img("Shadow", parent, pos + vec2(0, -12), size, kButtonShadow, S().pill, true);
}

// The claim amount as digit meshes: a number drawn by a camera of its own into a picture the
// claim panel shows.
void BuildClaimDigits(UIManager* ui, engine::Scene& scene, Transform* card) {
    GameObject* view = scene.CreateGameObject("ClaimDigits");
    // The digits stand 4000 units below the track, far from the effect cameras at -2000 and -3000
    // as well, so none of these views catches another's objects.
    view->transform()->SetPosition(engine::Vec3(0, -4000, 0));
    // The target has the same 640 by 200 size as the image that shows it on the card, so the
    // digits are not stretched. Change both together.
    auto target = engine::Texture::MakeRenderTarget(640, 200, "ClaimDigits");
    GameObject* camObj = scene.CreateGameObject("ClaimDigitsCamera", view->transform());
    camObj->transform()->SetLocalPosition(engine::Vec3(0, 0, -6));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->settings.projection = engine::ProjectionKind::Orthographic;
    cam->settings.orthographicSize = 0.5f;
    cam->settings.clearFlags = engine::ClearFlags::SolidColor;
    // Clearing to zero alpha lets the card show through around the digits.
    cam->settings.backgroundColor = vec4(0, 0, 0, 0);
    cam->settings.targetTexture = target;
    // The low depth makes this camera render ahead of those with a higher one, so the picture is
    // fresh when the card is drawn.
    cam->settings.depth = -10;
    cam->settings.farClip = 20;
    // An enemy-number display without a figure: slots of glyphs only, as the enemy's row lays
    // them out (each slot at -0.4 x its index, the glyph half a unit down in it).
    constexpr int kSlots = 8;
    constexpr float kGlyphScale = 0.6f;
    GameObject* number = scene.CreateGameObject("ClaimNumber", view->transform());
    number->transform()->SetLocalPosition(engine::Vec3(0, -0.3f, 0));
    auto* enc = number->AddComponent<Halvex::Scripts::Main::EnemyNumberController>();
    GameObject* row = scene.CreateGameObject("Digits", number->transform());
    enc->digitsTransform = row->transform();
    for (int i = 0; i < kSlots; ++i) {
        GameObject* slot = scene.CreateGameObject("Slot" + std::to_string(i), row->transform());
        // Slot 3, for example, stands at x = -1.2. The glyph's drop of 0.5 is scaled by 0.6 to
        // 0.3, so it sits 0.2 up in the row; the number's own offset of -0.3 brings it to -0.1
        // from the camera's axis.
        slot->transform()->SetLocalPosition(engine::Vec3(-0.4f * static_cast<float>(i), 0.5f, 0));
        GameObject* holder = scene.CreateGameObject("Figure", slot->transform());
        holder->transform()->SetLocalScale(engine::Vec3(kGlyphScale));
        GameObject* glyph = scene.CreateGameObject("Glyph", holder->transform());
        glyph->transform()->SetLocalPosition(engine::Vec3(0, -0.5f, 0));
        // The three lists grow together, so one index means the same slot in each. Keep them equal
        // in length when changing the loop.
        enc->DigitTransforms.emplace_back(slot->transform());
        enc->Digits.emplace_back(glyph->AddComponent<engine::MeshFilter>());
        enc->DigitRenderers.emplace_back(glyph->AddComponent<engine::MeshRenderer>());
        glyph->SetActive(false);
    }
    // The value is set once the slots are filled in, so that there are glyphs to draw it with. 75
    // is the same starting figure as on the plain claim button.
    enc->SetmyValue(75);
    ui->levelEndEnc = enc;
    auto* tint = view->AddComponent<ClaimSignTint>();
    tint->number = enc;
    tint->gold = art::MakeLitMaterial(kGold, "ClaimSign");
    // Switching the view off stops its camera along with the digits, so the claim panel needs
    // claimDigitsView switched on to show a current amount.
    view->SetActive(false);
    ui->claimDigitsView = view;
    Img("ClaimAmount", card, {0, 200}, {640, 200}, kWhite, engine::Sprite::Of(target));
}

void BuildSuccess(UIManager* ui, engine::Scene& scene, Transform* canvas) {
    // Over a light veil, so the claim card stands off the pale level-end floor.
    Panel* success = Shade("panelSuccess", canvas, vec4(0.08f, 0.10f, 0.20f, 0.45f));
    ui->panelSuccess = success->gameObject();
    Img("Sunburst", success->transform(), {0, 600}, {1000, 1000}, kWhite, S().sunburst);
    Label("Title", success->transform(), {0, 600}, {1000, 200}, "胜利！", 150, kGold);

    Panel* claim = Container("panelDynamicClaim", success->transform());
    // The claim is a panel of its own inside the success panel, and both end up inactive.
    // Activating panelSuccess alone shows the sunburst and the title; the card, the bar and the
    // buttons appear once panelDynamicClaim is on too.
    ui->panelDynamicClaim = claim->gameObject();
    Image* card = Card("Card", claim->transform(), {0, -20}, {960, 900});
    Label("Title", card->transform(), {0, 370}, {800, 90}, "奖励", 62, kInk);
    BuildClaimDigits(ui, scene, card->transform());
    BuildClaimBar(ui, card->transform());

    ButtonShadow(claim->transform(), {0, -640}, {600, 170});
    Button* multi = Btn("buttonDynamicClaim", claim->transform(), {0, -640}, {600, 170}, kGreen, "", 0);
    Img("AdIcon", multi->transform(), {-200, 2}, {96, 96}, kWhite, S().ad);
    Label("Label", multi->transform(), {40, 4}, {400, 170}, "多倍领取", 70);
    ui->buttonDynamicClaim = multi;

    // The plain claim: solid blue in a white rim, so it reads on any floor behind it.
    Button* plain = Btn("buttonLevelEarnGet", claim->transform(), {0, -830}, {440, 124}, kWhite, "", 0);
    // The face is 16 smaller than the white button in both directions, which makes the white rim 8
    // wide.
    Img("Face", plain->transform(), {0, 0}, {424, 108}, kBlue, S().pill, true);
    Label("Label", plain->transform(), {-90, 2}, {160, 116}, "领取", 48);
    Img("Coin", plain->transform(), {20, 0}, {64, 64}, kWhite, S().coin);
    Text* amount = Label("levelEarnButtonText", plain->transform(), {115, 2}, {150, 116}, "75", 48);
    ui->levelEarnButtonText.target = amount;
    ui->buttonLevelEarnGet = plain;
    // The plain claim starts hidden while the multiplied one is visible from the start; it is
    // brought in through ui->buttonLevelEarnGet.
    plain->gameObject()->SetActive(false);

    // The coins that fly to the counter when "MoneyPack_Animation" is on.
    Panel* pack = Container("moneyPack", claim->transform());
    // The pack is centred on the big claim button, and its eight coins start stacked on that
    // point. It is built after the buttons, so the coins fly over them.
    pack->rectTransform()->Place({0.5f, 0.5f}, {0, -640}, {10, 10});
    for (int i = 0; i < 8; ++i) {
        Image* c =
            Img(("Coin" + std::to_string(i)).c_str(), pack->transform(), {0, 0}, {80, 80}, kWhite, S().coin);
        ui->moneyPackMoneys.push_back(c->transform());
    }
    ui->moneyPack = pack->gameObject();
    pack->gameObject()->SetActive(false);

    engine::Ref<UIManager> self(ui);
    multi->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->DynamicClaimButton();
    });
    plain->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->GetLevelEndEarn();
    });
    claim->gameObject()->SetActive(false);
    success->gameObject()->SetActive(false);
}

void BuildFail(UIManager* ui, Transform* canvas) {
    Panel* fail = Shade("panelFail", canvas, vec4(0.35f, 0.05f, 0.10f, 0.55f));
    ui->panelFail = fail->gameObject();
    Panel* heading = Container("Heading", fail->transform());
    Label("Title", heading->transform(), {0, 620}, {1000, 200}, "失败", 150, kWhite);
    Label("Line", heading->transform(), {0, 480}, {1000, 80}, "再接再厉！", 56, vec4(1, 1, 1, 0.92f), false);
    // The title and its line share one container so that they can be hidden together, leaving the
    // veil, the reward and the button in place.
    ui->failHeading = heading->gameObject();
    // Under the popup's card while the popup is up, so the way on shows once it closes.
    Img("Coin", fail->transform(), {-80, 150}, {110, 110}, kWhite, S().coin);
    Text* reward = Label("failRewardText", fail->transform(), {70, 150}, {260, 110}, "+75", 72, kGold);
    ui->failRewardText.target = reward;
    Button* on = Btn("buttonResetGame", fail->transform(), {0, -120}, {560, 170}, kOrange, "继续", 80);
    engine::Ref<UIManager> self(ui);
    on->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->ResetGame();
    });
    fail->gameObject()->SetActive(false);
}

void BuildLevelEndPopup(UIManager* ui, Transform* canvas) {
    Panel* popup = Shade("panelLevelEndPopup", canvas);
    ui->panelLevelEndPopup = popup->gameObject();
    Image* card = Card("Card", popup->transform(), {0, 80}, {840, 720});
    Img("Sunburst", card->transform(), {0, 250}, {700, 700}, vec4(1, 1, 1, 0.6f), S().sunburst);
    Text* title = Label("Title", card->transform(), {0, 200}, {760, 150}, "太棒了！", 110, kInk);
    ui->levelEndPopupTitle.target = title;
    Text* line =
        Label("Line", card->transform(), {0, 50}, {760, 80}, "", 54, vec4(0.35f, 0.38f, 0.5f, 1), false);
    ui->levelEndPopupSubtitle.target = line;
    // Both buttons take the same place on the card and start off, so whoever opens the popup has
    // to switch on the one that fits the result. Their captions differ, but both presses close the
    // popup through the same method.
    Button* next = Btn("levelEndPopupNoThanks", card->transform(), {0, -200}, {520, 160}, kGreen, "继续", 74);
    Button* again =
        Btn("levelFailTryAgain", card->transform(), {0, -200}, {520, 160}, kOrange, "再试一次", 70);
    ui->levelEndPopupNoThanks = next;
    ui->levelFailTryAgain = again;
    next->gameObject()->SetActive(false);
    again->gameObject()->SetActive(false);
    engine::Ref<UIManager> self(ui);
    for (Button* b : {next, again}) {
        b->onClick.Subscribe([self] {
            if (auto* u = self.Get()) u->CloseLevelEndPopup();
        });
    }
    popup->gameObject()->SetActive(false);
}

void BuildRevive(UIManager* ui, Transform* canvas) {
    Panel* panel = Shade("panelRevive", canvas);
    ui->panelRevive = panel->gameObject();
    Image* card = Card("Card", panel->transform(), {0, 80}, {840, 760});
    Label("Title", card->transform(), {0, 250}, {760, 150}, "复活？", 110, kInk);
    Label("Line", card->transform(), {0, 100}, {760, 140}, "观看广告复活，\n继续冲刺！", 52,
          vec4(0.35f, 0.38f, 0.5f, 1), false);
    Button* revive = Btn("buttonRevive", card->transform(), {0, -180}, {560, 170}, kGreen, "", 0);
    Img("AdIcon", revive->transform(), {-170, 2}, {96, 96}, kWhite, S().ad);
    Label("Label", revive->transform(), {50, 4}, {360, 170}, "复活", 80);
    // The decline button hangs under the panel and not the card, so it stands below the card's
    // edge. It starts hidden, which leaves the revive offer as the first choice until the
    // manager's reference is used to show it.
    Button* no = Btn("reviveNoThanksButton", panel->transform(), {0, -500}, {300, 80},
                     vec4(0.1f, 0.14f, 0.28f, 0.55f), "不用了", 44);
    ui->reviveNoThanksButton = no;
    no->gameObject()->SetActive(false);
    engine::Ref<UIManager> self(ui);
    revive->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->GetReviveButton();
    });
    no->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->CloseRevivePanel();
    });
    panel->gameObject()->SetActive(false);
}

void BuildChestPrizes(UIManager* ui, Transform* canvas) {
    Panel* panel = Shade("chestPrizePanel", canvas);
    ui->chestPrizePanel = panel->gameObject();
    Image* card = Card("Card", panel->transform(), {0, 60}, {980, 880});
    Label("Title", card->transform(), {0, 330}, {800, 120}, "宝箱奖励", 90, kInk);
    // The prizes stand at x = -300, 0 and 300 and enter prizeButtons from left to right. No press
    // handler is attached here; the closing button is the one that acts.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "prizeButtons[" + std::to_string(i) + "]";
        Button* prize = Btn(name.c_str(), card->transform(), {-300.0f + 300.0f * i, 20}, {260, 320}, kGold,
                            "?", 120, S().rounded);
        ui->prizeButtons.push_back(prize);
    }
    Button* close =
        Btn("buttonCloseChestPrizes", card->transform(), {0, -320}, {480, 150}, kGreen, "领取", 74);
    engine::Ref<UIManager> self(ui);
    close->onClick.Subscribe([self] {
        if (auto* u = self.Get()) u->CloseChestPrizesPanel();
    });
    // The panel is left at zero scale as well as inactive, so opening it means growing it too:
    // switching it on alone would show nothing.
    panel->gameObject()->transform()->SetLocalScale(engine::Vec3(0));
    panel->gameObject()->SetActive(false);
}

// A fight or bonus level's result; the level-end code shows child 1 (won) or 2 (lost).
void BuildFightEnd(UIManager* ui, Transform* canvas) {
    Panel* panel = Container("fightEndPanel", canvas);
    ui->fightEndPanel = panel->gameObject();
    // Child 0 the dim, 1 the won card, 2 the lost card: the run shows a card by its index. The
    // panel opens at once, without growing in, so a plain full-screen dim does (a veiled popup
    // would take two child places).
    Panel* dim = Container("Background", panel->transform());
    dim->color = kShade;
    // The dim catches touches, so nothing beneath the result can be pressed while it is open.
    dim->raycastTarget = true;
    engine::Ref<UIManager> self(ui);
    const std::array<const char*, 2> names{"fightEndContinueWin", "fightEndContinueLose"};
    // Pass 0 builds the won box as child 1 and pass 1 the lost box as child 2, directly after the
    // dim. Both start off, so opening the panel shows no result until one of them is activated.
    // Either button reloads the game scene.
    for (int i = 0; i < 2; ++i) {
        Panel* box = Container(i == 0 ? "Won" : "Lost", panel->transform());
        Image* card = Card("Card", box->transform(), {0, 80}, {840, 640});
        Label("Title", card->transform(), {0, 150}, {760, 160}, i == 0 ? "胜利！" : "失败", 120,
              i == 0 ? kGold : kRed);
        Button* on =
            Btn(names[static_cast<size_t>(i)], card->transform(), {0, -160}, {520, 160}, kGreen, "继续", 74);
        on->onClick.Subscribe([self] {
            if (auto* u = self.Get()) u->ReloadGameScene();
        });
        box->gameObject()->SetActive(false);
    }
    panel->gameObject()->SetActive(false);
}

void BuildFpsPanel(UIManager* ui, Transform* canvas) {
    Image* panel =
        Pin(Img("fpsPanel", canvas, {}, {}, kPillDark, S().roundedSmall, true), {0, 0}, {24, 24}, {260, 120});
    Text* text = Label("Text", panel->transform(), {0, 0}, {260, 120}, "", 36);
    // The counter sits on the panel it writes to, so showing or hiding the panel takes the counter
    // along with it.
    auto* fps = panel->gameObject()->AddComponent<Halvex::Core::FPSDisplay>();
    fps->fpsText.target = text;
    ui->fpsPanel = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

void BuildLoading(UIManager* ui, Transform* canvas) {
    Panel* panel = UI::Create<Panel>("panelLoading", canvas);
    panel->color = vec4(0.33f, 0.6f, 1.0f, 1);
    Image* glow =
        Img("Glow", panel->transform(), {0, 0}, {1080, 1920}, vec4(0.75f, 0.9f, 1, 0.55f), S().gradient);
    glow->rectTransform()->Stretch();
    Label("Title", panel->transform(), {0, 320}, {1000, 200}, "数字冲刺", 160, kWhite);
    Label("Subtitle", panel->transform(), {0, 170}, {1000, 80}, "Digit Dash", 60, vec4(1, 1, 1, 0.85f),
          false);
    Label("Loading", panel->transform(), {0, -440}, {800, 70}, "加载中…", 48, vec4(1, 1, 1, 0.9f), false);
    Img("BarBack", panel->transform(), {0, -530}, {720, 64}, vec4(0.08f, 0.16f, 0.38f, 0.55f), S().pill,
        true);
    Image* bar = Img("loadingProgressImage", panel->transform(), {0, -530}, {700, 46}, kGold, S().pill, true);
    // Filled replaces the image type set up by Img, so the bar is uncovered along its length by
    // the fill amount, from 0 for empty to 1 for full, and not resized.
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->SetFillAmount(0);
    ui->loadingProgressImage = bar;
    ui->panelLoading = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

// The confetti of a win and the sparkles behind a popup, each seen by a camera of its own that
// draws over the track (clearing depth only).
void BuildEffects(UIManager* ui, engine::Scene& scene) {
    // Makes an inactive camera at z = -8. Effects hang under it at local z = 8, so they play at
    // world z = 0, well inside the far clip of 30. The large negative heights keep the track out
    // of its view.
    auto effectCamera = [&](const char* name, float y, int depth) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->SetPosition(engine::Vec3(0, y, -8));
        auto* cam = o->AddComponent<engine::Camera>();
        cam->settings.clearFlags = engine::ClearFlags::DepthOnly;
        cam->settings.depth = depth;
        cam->settings.farClip = 30;
        o->SetActive(false);
        return o;
    };
    GameObject* confettiCam = effectCamera("confettiCamera", -2000, 50);
    GameObject* confetti = scene.CreateGameObject("confettiObject", confettiCam->transform());
    confetti->transform()->SetLocalPosition(engine::Vec3(0, 4.5f, 8));
    engine::ParticleSystemDef def = engine::ParticlePresets::Confetti();
    def.texture = art::Art().textures.confetti;
    def.shape = engine::EmitShape::Box;
    def.boxSize = glm::vec3(9, 0.5f, 2);
    confetti->AddComponent<engine::ParticleSystem>(def);
    // The emitter and its camera are switched off separately. Being a child, the emitter runs only
    // while both are on, so a win has to activate the pair.
    confetti->SetActive(false);
    ui->confettiCamera = confettiCam;
    ui->confettiObject = confetti;

    GameObject* effectCam = effectCamera("effectCam", -3000, 51);
    // The three sparkle effects share one camera and one position and differ only in name, so each
    // popup can switch on its own. They too need effectCam active.
    auto effect = [&](const char* name) {
        GameObject* o = scene.CreateGameObject(name, effectCam->transform());
        o->transform()->SetLocalPosition(engine::Vec3(0, 0.5f, 8));
        engine::ParticleSystemDef sparkle = engine::ParticlePresets::Sparkles();
        sparkle.texture = art::Art().textures.sparkle;
        o->AddComponent<engine::ParticleSystem>(sparkle);
        o->SetActive(false);
        return o;
    };
    ui->effectCam = effectCam;
    ui->popUpEffect = effect("popUpEffect");
    ui->megaPackEffect = effect("megaPackEffect");
    ui->singlePackEffect = effect("singlePackEffect");
}

}  // namespace

// Returns a plain pointer to a component that belongs to the canvas root; the caller does not own
// it. Builders must stay between BeginBuild and EndBuild, so that the manager's references are
// filled in before the build is closed.
UIManager* BuildGameUI(engine::Scene& scene) {
    scene.BeginBuild();
    engine::Canvas* canvas = UI::CreateCanvas("mainCanvas");
    GameObject* root = canvas->gameObject();
    auto* ui = root->AddComponent<UIManager>();
    ui->mainCanvas = root;
    // The built-in player works the screens; it idles unless the run switched it on.
    root->AddComponent<Halvex::Scripts::Main::Autopilot>();
    Transform* c = root->transform();

    // The calls run from the back of the canvas to the front: the top bar comes after the start
    // screen and so lies over it, the level-end popup covers the fail screen, and a new screen
    // belongs at the depth where it should appear.
    BuildStartScreen(ui, c);
    BuildGameScreen(ui, c);
    BuildMetaScreens(ui, scene, c);
    BuildTopBar(ui, c);
    BuildKeyCounter(ui, c);
    BuildClubBanner(ui, c);
    BuildHitFlash(c);
    BuildSuccess(ui, scene, c);
    BuildFail(ui, c);
    BuildLevelEndPopup(ui, c);
    BuildRevive(ui, c);
    BuildChestPrizes(ui, c);
    BuildChestRoom(ui, c);
    BuildFightEnd(ui, c);
    BuildOfferScreens(ui, scene, c);
    // The offers that open over the start screen: its title steps back under them.
    if (engine::GameObject* main = ui->panelMain.Get()) {
        // The popup references are read here and copied, so this has to run after the builders
        // that fill them; earlier, the list would hold empty references and the title would stay
        // visible.
        auto* under = main->AddComponent<HiddenUnderPopups>();
        if (engine::Transform* title = main->transform()->Find("TitleGroup")) under->hidden = title->gameObject();
        for (const auto* popup : {&ui->startPackPanel, &ui->multiShotOfferPanel, &ui->startOfferPanel,
                                  &ui->panelBonusOffer})
            under->popups.emplace_back(popup->Get());
    }
    Button* settings = nullptr;
    if (engine::Transform* main = ui->panelMain->transform()) {
        if (engine::Transform* s = main->Find("buttonSettings"))
            settings = s->gameObject()->GetComponent<Button>();
    }
    // Settings are built this late so that their panel opens over the screens above. Without the
    // button there would be no way to open them, so the panel is then not built at all.
    if (settings) BuildSettings(ui, c, settings);
    BuildFpsPanel(ui, c);
    BuildRewardWheel(scene, ui);
    // Loading follows the other screens so that its full-size panel covers them while a scene is
    // prepared. The effects come after it but hang under cameras in the scene, so they do not
    // disturb the canvas order.
    BuildLoading(ui, c);
    BuildEffects(ui, scene);
    scene.EndBuild();
    return ui;
}

}  // namespace dd
