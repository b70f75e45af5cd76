/*
 * Builds the upgrade row, the shop and the pet shop, and wires their widgets into the two
 * controllers that run them. Item pictures come from small 3D stages placed thousands of units
 * below the road: a camera renders a grid of models into one texture, and the tiles show pieces of
 * it as sprites. The stages are therefore built before the screens that use their pictures, and
 * the switches that turn the preview cameras on come last, since they watch panels the screens
 * create. Widget clicks go to the controllers through engine::Ref handles, which are checked
 * before use.
 */
#include "scene/ui/meta_screens.h"

#include <array>
#include <string>

#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/render/particles.h"
#include "engine/tween/transform_tweens.h"
#include "game/meta/shop_controller.h"
#include "game/meta/shop_item.h"
#include "game/meta/upgrade_controller.h"
#include "game/player/feedback_player.h"
#include "game/player/pet_controller.h"
#include "game/ui/ui_manager.h"
#include "scene/art/art.h"
#include "scene/art/pets.h"
#include "scene/art/skins.h"
#include "scene/templates/run_templates.h"
#include "scene/templates/meta_templates.h"
#include "scene/ui/ui_kit.h"

namespace dd {

namespace {

using namespace ui_kit;
using engine::GameObject;
using Halvex::Scripts::Main::UIManager;
using ItemType = ShopController::ItemType;

// Has to stay within kAtlasColumns x kAtlasRows, here 4 x 2 = 8, because the item index doubles as
// the atlas cell index. Index 8 would fall in a third row, outside the rendered picture. GridPos
// also lays tiles out four to a row, so a larger count adds rows that run into the buttons below.
constexpr int kItemsPerKind = 8;
constexpr int kAtlasColumns = 4;
constexpr int kAtlasRows = 2;
constexpr vec4 kTileBack{0.86f, 0.91f, 1.0f, 1};
constexpr vec4 kTileAvailable{0.70f, 0.84f, 1.0f, 1};
// Partly transparent, so the item's picture still shows through on a locked tile.
constexpr vec4 kLockedVeil{0.12f, 0.14f, 0.24f, 0.62f};
constexpr vec4 kPanelBlue{0.22f, 0.30f, 0.55f, 1};

// Shows the camera object while `watch` is on screen, so a preview draws only when it is seen.
class PreviewCameraSwitch : public engine::Component {
public:
    // The object to switch. The component sits on the shop controller's object rather than on the
    // camera, so turning the camera off does not turn off the component's own host.
    engine::Ref<GameObject> camera;
    // One visible entry is enough to keep the camera on; empty references count as not seen.
    std::vector<engine::Ref<GameObject>> watch;
    void LateUpdate() override {
        GameObject* cam = camera.Get();
        if (!cam) return;
        bool seen = false;
        // Uses the hierarchy state rather than the object's own flag: the skin page is left active
        // inside a closed shop panel, and its own flag alone would keep the camera rendering.
        for (const auto& w : watch) seen = seen || (w && w->activeInHierarchy());
        // Calls SetActive only on a change, so a steady state costs no repeated activation each
        // frame.
        if (cam->activeSelf() != seen) cam->SetActive(seen);
    }
};

// ---- Preview stages ---------------------------------------------------------------------------

// A row of cells (kAtlasColumns x kAtlasRows, one unit each) seen by an orthographic camera into a
// picture; tiles show one cell each.
struct Atlas {
    // Holds the models. CellCentre gives positions local to this object, so models must be its
    // children to land in their cells.
    GameObject* root = nullptr;
    // Starts inactive; a PreviewCameraSwitch turns it on when the matching page is visible.
    GameObject* camera = nullptr;
    engine::TexturePtr texture;
    // Cells are numbered left to right, then top to bottom, around the root's origin. Index 5 is
    // column 1, row 1, which gives (-0.5, -0.5, 0).
    engine::Vec3 CellCentre(int i) const {
        const int c = i % kAtlasColumns;
        const int r = i / kAtlasColumns;
        return {-1.5f + static_cast<float>(c), 0.5f - static_cast<float>(r), 0};
    }
    // Makes a new sprite per call that shares the atlas texture, so the picture outlives the Atlas
    // struct for as long as a tile holds its sprite. It must number cells the same way as
    // CellCentre, or tiles show the wrong item.
    engine::SpritePtr Cell(int i) const {
        const float c = static_cast<float>(i % kAtlasColumns);
        const float r = static_cast<float>(i / kAtlasColumns);
        auto s = std::make_shared<engine::Sprite>();
        s->texture = texture;
        // Row 0 is the top of the picture while v grows upwards, hence the 1 minus. The order is
        // left, bottom, right, top: index 5 gives {0.25, 0, 0.5, 0.5}. The row and column are
        // floats, so these divisions keep their fractions.
        s->uv = {c / kAtlasColumns, 1 - (r + 1) / kAtlasRows, (c + 1) / kAtlasColumns, 1 - r / kAtlasRows};
        return s;
    }
};

// Sets up an empty atlas: a root at `at`, a camera facing it and the texture it renders into.
// Callers add the models. Each atlas needs its own spot, well away from the others, so that its
// camera does not pick up their models; the ones here are 100 units apart in height.
Atlas MakeAtlas(engine::Scene& scene, Transform* stages, const char* name, engine::Vec3 at) {
    Atlas a;
    a.root = scene.CreateGameObject(name, stages);
    a.root->transform()->SetPosition(at);
    // Twice as wide as high, like the 4 x 2 grid, so every cell is a square of 256 x 256 pixels.
    // Changing the grid means changing this size too, or the models come out stretched.
    a.texture = engine::Texture::MakeRenderTarget(1024, 512, name);
    a.camera = scene.CreateGameObject("Camera", a.root->transform());
    a.camera->transform()->SetLocalPosition(engine::Vec3(0, 0, -6));
    auto* cam = a.camera->AddComponent<engine::Camera>();
    cam->settings.projection = engine::ProjectionKind::Orthographic;
    // Half the height of the view in units: 2 units high, and 4 wide at the texture's 2:1 shape,
    // which frames the eight cells exactly.
    cam->settings.orthographicSize = 1;
    cam->settings.clearFlags = engine::ClearFlags::SolidColor;
    // Zero alpha leaves the space around the models transparent, so the tile's own background
    // shows behind the item.
    cam->settings.backgroundColor = vec4(0, 0, 0, 0);
    cam->settings.targetTexture = a.texture;
    cam->settings.depth = -20;
    cam->settings.farClip = 20;
    a.camera->SetActive(false);
    return a;
}

// Position and scale are local to `parent`, which lets the atlases pass cell centres straight
// through.
GameObject* MeshAt(engine::Scene& scene, const char* name, engine::Transform* parent, engine::Vec3 pos,
                   const engine::MeshPtr& mesh, const engine::MaterialPtr& mat, float scale) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(pos);
    o->transform()->SetLocalScale(engine::Vec3(scale));
    o->AddComponent<engine::MeshFilter>(mesh);
    o->AddComponent<engine::MeshRenderer>(mat);
    return o;
}

// Skins: "25" in each skin's digit materials.
Atlas SkinAtlas(engine::Scene& scene, Transform* stages) {
    Atlas a = MakeAtlas(scene, stages, "ShopSkinPreview", {0, -6000, 0});
    const auto& chars = art::Art().characters;
    const auto& skins = art::PlayerSkins();
    // Bounded by both counts: with fewer skins the remaining cells stay empty, and skins past the
    // eighth get no preview.
    for (int i = 0; i < kItemsPerKind && i < static_cast<int>(skins.size()); ++i) {
        const engine::Vec3 c = a.CellCentre(i);
        const auto& m = skins[static_cast<size_t>(i)].materials;
        // The two digits sit 0.2 either side of the cell centre and are lowered by 0.34. Each
        // takes the material stored for its own digit, so mesh index and material index must
        // match.
        MeshAt(scene, "Two", a.root->transform(), c + engine::Vec3(-0.2f, -0.34f, 0), chars.digitMeshes[2],
               m.digitMaterial[2], 0.85f);
        MeshAt(scene, "Five", a.root->transform(), c + engine::Vec3(0.2f, -0.34f, 0), chars.digitMeshes[5],
               m.digitMaterial[5], 0.85f);
    }
    return a;
}

// Money styles: each currency sign in the plain skin's symbol material.
Atlas MoneyAtlas(engine::Scene& scene, Transform* stages) {
    Atlas a = MakeAtlas(scene, stages, "ShopMoneyPreview", {0, -6100, 0});
    const auto& money = art::Art().characters.moneyMeshes;
    // Needs at least one skin in the list, since front() on an empty container is undefined. The
    // signs all share this one material, so the tiles differ by shape alone.
    const auto& mat = art::PlayerSkins().front().materials.positiveMaterial;
    for (int i = 0; i < kItemsPerKind && i < static_cast<int>(money.size()); ++i) {
        MeshAt(scene, "Sign", a.root->transform(), a.CellCentre(i) + engine::Vec3(0, 0.1f, 0),
               money[static_cast<size_t>(i)], mat, 0.8f);
    }
    return a;
}

// Pets: each model standing three-quarters towards the camera.
Atlas PetAtlas(engine::Scene& scene, Transform* stages) {
    Atlas a = MakeAtlas(scene, stages, "ShopPetPreview", {0, -6200, 0});
    // These pets belong to the atlas alone; the pet screen instantiates a second set for its large
    // view, so posing one set does not disturb the other.
    const auto pets = InstantiatePets(scene, a.root->transform());
    for (int i = 0; i < kItemsPerKind && i < static_cast<int>(pets.size()); ++i) {
        GameObject* pet = pets[static_cast<size_t>(i)].Get();
        // A pet that could not be resolved leaves its cell blank, and the others keep their index
        // and therefore their tile.
        if (!pet) continue;
        pet->transform()->SetLocalPosition(a.CellCentre(i) + engine::Vec3(0, -0.38f, 0));
        pet->transform()->SetLocalEulerAngles({0, 200, 0});
        pet->transform()->SetLocalScale(engine::Vec3(1.35f));
        pet->SetActive(true);
    }
    return a;
}

// ---- Upgrade buttons --------------------------------------------------------------------------

struct UpgradeLook {
    const char* name;
    vec4 color;
    const char* glyph;
};
// Row i describes upgrade i, the same number the button passes to UpgradeButton, so reordering
// rows here without the controller would mislabel the purchases.
constexpr std::array<UpgradeLook, UpgradeController::kUpgradeCount> kUpgradeLooks{{
    {"子弹数", {0.98f, 0.55f, 0.20f, 1}, "弹"},
    {"收益", {0.30f, 0.75f, 0.35f, 1}, "金"},
    {"起始数", {0.30f, 0.55f, 0.95f, 1}, "+"},
    {"射速", {0.85f, 0.35f, 0.65f, 1}, "速"},
    {"射程", {0.55f, 0.40f, 0.90f, 1}, "远"},
}};

// Creates one button per upgrade and fills the controller's per-upgrade slots, then adds the
// purchase effects. Without panelUpgradeContainer it returns at once, leaving the controller with
// neither buttons nor effects from here.
void BuildUpgradeButtons(UIManager* ui, engine::Scene& scene, Transform* stages, UpgradeController* up) {
    Transform* row = ui->panelUpgradeContainer ? ui->panelUpgradeContainer->transform() : nullptr;
    if (!row) return;
    // Every button looks the same size; 0 to 2 rest at scale 0.9 and 3, 4 at 1.05.
    constexpr vec2 kVisible{194, 236};
    // A copy rather than the kit's own sprite, because renaming the shared one would rename it for
    // every other user. The five upgrades share this single copy.
    auto gray = std::make_shared<engine::Sprite>(*S().rounded);
    gray->name = "UpgradeGray";
    for (int i = 0; i < UpgradeController::kUpgradeCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float rest = i < 3 ? 0.9f : 1.05f;
        // Dividing by the resting scale cancels it out. At 0.9 the rect is about 215.6 x 262.2, at
        // 1.05 about 184.8 x 224.8, and both appear as 194 x 236. The centres are 206 apart,
        // leaving gaps of 12.
        const vec2 size = kVisible / rest;
        const std::string name = "upgradeButtons[" + std::to_string(i) + "]";
        Button* b = Btn(name.c_str(), row, {-412.0f + 206.0f * i, 0}, size, kUpgradeLooks[k].color, "", 0,
                        S().rounded);
        b->transform()->SetLocalScale(engine::Vec3(rest));
        Transform* bt = b->transform();
        // Children inherit the button's scale, so their sizes and offsets are multiplied by s.
        // Font sizes are cut to whole numbers: 34 becomes 37 at rest scale 0.9 and 32 at 1.05.
        const float s = 1 / rest;  // children laid out in visible units
        Label("Name", bt, {0, 86 * s}, {190 * s, 50 * s}, kUpgradeLooks[k].name, static_cast<int>(34 * s));
        Image* disc = Img("Icon", bt, {0, 26 * s}, {74 * s, 74 * s}, vec4(1, 1, 1, 0.28f), S().disc);
        // Upgrade 1 shows the coin picture where the others show a text glyph.
        if (i == 1) {
            Img("Coin", disc->transform(), {0, 0}, {60 * s, 60 * s}, kWhite, S().coin);
        } else {
            Label("Glyph", disc->transform(), {0, 2 * s}, {74 * s, 74 * s}, kUpgradeLooks[k].glyph,
                  static_cast<int>(44 * s));
        }
        up->lvlText[k] =
            Label("lvlText", bt, {0, -30 * s}, {190 * s, 44 * s}, "等级 1", static_cast<int>(32 * s));

        Image* price = Img("priceButtons", bt, {0, -84 * s}, {176 * s, 58 * s},
                           vec4(0.08f, 0.10f, 0.22f, 0.45f), S().pill, true);
        Img("Coin", price->transform(), {-56 * s, 0}, {42 * s, 42 * s}, kWhite, S().coin);
        up->moneyText[k] = Label("moneyText", price->transform(), {18 * s, 2 * s}, {120 * s, 58 * s}, "400",
                                 static_cast<int>(32 * s));
        up->priceButtons[k] = price->gameObject();

        // Occupies the same place and size as the price plate, as its alternative, so the two are
        // not meant to show together. The price is the one visible at first.
        Image* video = Img("videoButtons", bt, {0, -84 * s}, {176 * s, 58 * s}, vec4(0.98f, 0.32f, 0.3f, 1),
                           S().pill, true);
        Img("AdIcon", video->transform(), {-50 * s, 0}, {46 * s, 46 * s}, kWhite, S().ad);
        Label("Free", video->transform(), {20 * s, 2 * s}, {110 * s, 58 * s}, "免费",
              static_cast<int>(32 * s));
        video->gameObject()->SetActive(false);
        up->videoButtons[k] = video->gameObject();

        // Added after the button's other children so that it covers them, and stretched to follow
        // the button's rect. It starts hidden.
        Image* filter =
            Img("grayFilter", bt, {0, 0}, size, vec4(0.45f, 0.47f, 0.52f, 0.55f), S().rounded, true);
        filter->rectTransform()->Stretch();
        filter->gameObject()->SetActive(false);
        // These two lists are appended to, unlike the slots indexed by k, so they line up with the
        // upgrade numbers only while the loop runs in order and skips none.
        up->grayFilterObjects.emplace_back(filter->gameObject());
        up->grayBgSprites.push_back(gray);
        up->upgradeButtons[k] = b;
        engine::Ref<UpgradeController> self(up);
        // Captures i by value and the controller through a Ref, so a click after the controller is
        // gone does nothing instead of touching a dead pointer.
        b->onClick.Subscribe([self, i] {
            if (auto* u = self.Get()) u->UpgradeButton(i);
        });
    }
    // The purchase effects play at the number on the road.
    GameObject* fx = scene.CreateGameObject("UpgradeEffects", stages);
    fx->transform()->SetPosition({0, 0.9f, 0});
    // Builds a one-shot effect from the sparkle preset: steady emission is turned off and replaced
    // by a burst of 26 particles at time 0. It stays quiet until something plays it, because
    // playOnAwake is off.
    auto effect = [&](const char* name, vec4 color) {
        GameObject* o = scene.CreateGameObject(name, fx->transform());
        engine::ParticleSystemDef d = engine::ParticlePresets::Sparkles();
        d.texture = art::Art().textures.sparkle;
        d.emissionRate = 0;
        d.bursts = {{0, 26}};
        d.duration = 0.6f;
        d.colors = {color};
        d.playOnAwake = false;
        return o->AddComponent<engine::ParticleSystem>(d);
    };
    up->levelUpParticle = effect("levelUpParticle", vec4(1, 0.9f, 0.4f, 1));
    up->incomeUpgradeParticle = effect("incomeUpgradeParticle", vec4(0.5f, 1, 0.5f, 1));
    auto* feedback = fx->AddComponent<Halvex::Scripts::Main::FeedbackPlayer>();
    feedback->vibrate = false;  // the purchase plays its own haptic
    feedback->shakeIntensity = 0.06f;
    feedback->shakeDuration = 0.15f;
    up->upgradeFeedback = feedback;
}

// ---- Shop tiles -------------------------------------------------------------------------------

constexpr vec2 kTile{220, 220};

// Builds one item tile and hands its parts to a ShopItem. Creation order is drawing order: gold
// border, available background, picture, locked veil, lock. drawIcon runs before this function
// returns, so callers may capture their locals by reference.
ShopItem* Tile(Transform* page, ItemType type, int index, const char* field, vec2 pos,
               const std::function<void(Transform* icon)>& drawIcon) {
    const std::string name = std::string(field) + "[" + std::to_string(index) + "]";
    Button* b = Btn(name.c_str(), page, pos, kTile, kTileBack, "", 0, S().rounded);
    Transform* t = b->transform();
    // 22 units larger than the tile, so 11 units stick out on each side as a frame while the
    // smaller background covers its middle.
    Image* border = Img("selectBorder", t, {0, 0}, kTile + vec2(22, 22), kGold, S().rounded, true);
    Image* unlock = Img("unlockBG", t, {0, 0}, kTile - vec2(12, 12), kTileAvailable, S().rounded, true);
    Panel* icon = Container("itemIcon", t);
    icon->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, kTile, {0.5f, 0.5f});
    drawIcon(icon->transform());
    Image* veil = Img("lockedBG", t, {0, 0}, kTile, kLockedVeil, S().rounded, true);
    Image* lock = Img("itemLockedIcon", t, {68, -68}, {62, 62}, kWhite, S().lock);
    auto* item = b->gameObject()->AddComponent<ShopItem>();
    item->itemType = type;
    item->itemIndex = index;
    item->selectBorder = border->gameObject();
    item->unlockBG = unlock->gameObject();
    item->lockedBG = veil->gameObject();
    item->itemIcon = icon->gameObject();
    item->itemLockedIcon = lock->gameObject();
    // The border is the only part hidden here. The veil and lock are left active, so a tile looks
    // locked until its state is applied.
    border->gameObject()->SetActive(false);
    return item;
}

// Tile centres, four to a row, 230 apart across and 240 down; i / 4 is a whole-number division
// that picks the row. With top 190, index 5 lands at (-115, -50).
vec2 GridPos(int i, float top) {
    return {-345.0f + 230.0f * static_cast<float>(i % 4), top - 240.0f * static_cast<float>(i / 4)};
}

// The shop's "free" button: an item taken through a rewarded ad; shown while the selected tile can be.
Button* FreeButton(const char* name, Transform* parent, vec2 pos) {
    // Starts hidden, so the controller has to show it through the field the caller stores it in.
    Button* b = AdButton(name, parent, pos, {560, 140}, kGreen, "免费获取", 62);
    b->gameObject()->SetActive(false);
    return b;
}

// Builds the panel with its three tabs and pages plus the shop's camera, and leaves both switched
// off. The Atlas arguments are needed only during the call, as the tiles keep sprites of their
// own.
void BuildShopScreen(UIManager* ui, engine::Scene& scene, Transform* canvas, Transform* stages,
                     ShopController* shop, const Atlas& skins, const Atlas& money) {
    Panel* panel = Container("shopPanel", canvas);
    shop->shopPanel = panel->gameObject();
    Image* card = Card("Card", panel->transform(), {0, -450}, {1060, 1010});
    Transform* c = card->transform();
    panel->gameObject()->AddComponent<ShopPanelMotion>()->sheet = card->gameObject();
    Image* ribbon = Img("Ribbon", panel->transform(), {0, 110}, {420, 110}, kPanelBlue, S().pill, true);
    Label("Title", ribbon->transform(), {0, 2}, {420, 110}, "商店", 64);

    const std::array<const char*, 3> tabNames{"皮肤", "足迹", "货币"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "allTopButtons[" + std::to_string(i) + "]";
        Button* tab =
            Btn(name.c_str(), c, {-330.0f + 330.0f * i, 415}, {300, 110}, kPanelBlue, tabNames[i], 52);
        auto* look = tab->gameObject()->AddComponent<ShopTab>();
        // Tab 0 starts open to match the skin page, the one page left active below. Changing the
        // starting page means changing both places.
        look->Play(i == 0 ? "openShopButton" : "closeShopButton", false);
        shop->allTopButtons.emplace_back(look);
        engine::Ref<ShopController> self(shop);
        tab->onClick.Subscribe([self, i] {
            if (auto* s = self.Get()) s->SelectTopPanel(i);
        });
    }

    const auto& trails = art::Art().textures.trails;
    // The kind number ties things together: it is the page's place in allPanels, the tab that
    // SelectTopPanel receives, and the index the preview switches use later. Keep skins, trails
    // and money in the order 0, 1, 2.
    for (int kind = 0; kind < 3; ++kind) {
        Panel* page = Container(kind == 0 ? "SkinPage" : kind == 1 ? "TrailPage" : "MoneyPage", c);
        shop->allPanels.emplace_back(page->gameObject());
        for (int i = 0; i < kItemsPerKind; ++i) {
            const vec2 pos = GridPos(i, 190);
            ShopItem* item = nullptr;
            if (kind == 0) {
                item =
                    Tile(page->transform(), ItemType::Skin, i, "skinPanelItems", pos, [&](Transform* icon) {
                        Img("Preview", icon, {0, 0}, {200, 200}, kWhite, skins.Cell(i));
                    });
                shop->skinPanelItems.emplace_back(item);
            } else if (kind == 1) {
                item =
                    Tile(page->transform(), ItemType::Trail, i, "trailPanelItems", pos, [&](Transform* icon) {
                        // Item 0 means no trail, so textures are shifted by one: item 3 shows
                        // trails[2]. Eight tiles use up to seven textures, and a tile without a
                        // texture keeps an empty icon.
                        if (i == 0) {
                            Label("None", icon, {0, 0}, {200, 120}, "无", 70, kInk);
                        } else if (static_cast<size_t>(i - 1) < trails.size()) {
                            Img("Preview", icon, {0, 0}, {190, 90}, kWhite,
                                engine::Sprite::Of(trails[static_cast<size_t>(i - 1)]));
                        }
                    });
                shop->trailPanelItems.emplace_back(item);
            } else {
                item =
                    Tile(page->transform(), ItemType::Money, i, "moneyPanelItems", pos, [&](Transform* icon) {
                        Img("Preview", icon, {0, 0}, {200, 200}, kWhite, money.Cell(i));
                    });
                shop->moneyPanelItems.emplace_back(item);
            }
        }
        page->gameObject()->SetActive(kind == 0);
    }

    Button* free = FreeButton("freeButton", c, {0, -260});
    shop->freeButton = free->gameObject();
    Button* back = Btn("buttonBacktoMenu", c, {0, -410}, {360, 110}, kOrange, "返回", 56);
    engine::Ref<ShopController> self(shop);
    // The button carries no item of its own; the controller works from the last tile selected. The
    // pet screen's free button makes the same call.
    free->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->GetLastSelectedItem();
    });
    back->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->BacktoMenu();
    });
    panel->gameObject()->SetActive(false);

    // The shop's 3D view: the number seen closer, in the upper part of the screen.
    GameObject* camObj = scene.CreateGameObject("shopCamera", stages);
    camObj->transform()->SetPosition({0, 2.6f, -3.4f});
    // Looks about 40 degrees down. Seen from here the point (0, 0.9, 0), where the upgrade effects
    // play, lies only about 27 degrees down, so it appears above the middle of the screen and
    // clear of the card, whose top edge is at y = 55.
    camObj->transform()->SetRotation(engine::LookRotation(engine::Vec3(0, -3.36f, 4.0f)));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->settings.fieldOfView = 50;
    cam->settings.backgroundColor = {0.45f, 0.78f, 1.0f, 1};
    cam->settings.depth = 5;
    camObj->SetActive(false);
    shop->shopCamera = camObj;
    (void)ui;
}

// Builds the pet panel with a live view of the large pet above a grid of tiles. It shares the
// ShopController with the main shop but has its own stage, free button and back button.
void BuildPetScreen(engine::Scene& scene, Transform* canvas, Transform* stages, ShopController* shop,
                    const Atlas& pets) {
    Panel* panel = Shade("petShopPanel", canvas, vec4(0.20f, 0.45f, 0.85f, 1));
    shop->petShopPanel = panel->gameObject();
    Image* glow =
        Img("Glow", panel->transform(), {0, 0}, {1080, 1920}, vec4(0.75f, 0.9f, 1, 0.45f), S().gradient);
    glow->rectTransform()->Stretch();
    Image* ribbon = Img("Ribbon", panel->transform(), {0, 700}, {420, 110}, kPanelBlue, S().pill, true);
    Label("Title", ribbon->transform(), {0, 2}, {420, 110}, "宠物", 64);
    Label("Line", panel->transform(), {0, 600}, {900, 60}, "宠物跟随你奔跑，一起射击！", 40,
          vec4(1, 1, 1, 0.92f), false);

    // The chosen pet, big, on a stage of its own.
    GameObject* stage = scene.CreateGameObject("petScene", stages);
    // 200 units below the pet atlas, so neither camera sees the other's pets.
    stage->transform()->SetPosition({0, -6400, 0});
    auto* system = stage->AddComponent<PetShopSystem>();
    // Square, like the 560 x 560 picture that shows it, so the pet is not stretched.
    auto target = engine::Texture::MakeRenderTarget(640, 640, "PetShopView");
    GameObject* camObj = scene.CreateGameObject("Camera", stage->transform());
    camObj->transform()->SetLocalPosition({0, 0.75f, -2.4f});
    // Aims at a point 0.4 above the stage's origin: the camera is 0.75 up and drops 0.35 over the
    // 2.4 units to it.
    camObj->transform()->SetRotation(engine::LookRotation(engine::Vec3(0, -0.35f, 2.4f)));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->settings.fieldOfView = 32;
    cam->settings.clearFlags = engine::ClearFlags::SolidColor;
    cam->settings.backgroundColor = vec4(0, 0, 0, 0);
    cam->settings.targetTexture = target;
    cam->settings.depth = -20;
    cam->settings.farClip = 20;
    system->allPets = InstantiatePets(scene, stage->transform());
    for (const auto& pet : system->allPets) {
        if (!pet) continue;
        pet->transform()->SetLocalEulerAngles({0, 210, 0});
        pet->transform()->SetLocalScale(engine::Vec3(1.6f));
        if (auto* animator = pet->GetComponent<engine::Animator>()) animator->Play("sprint");
    }
    // The camera and the pets are children of the stage, so this one switch stops both the
    // rendering and the models. That is why this camera has no PreviewCameraSwitch.
    stage->SetActive(false);
    shop->petScene = stage;
    shop->petShop = system;
    // Comes before PetView so that the disc lies behind the pet; the view's transparent background
    // lets it show.
    Img("Floor", panel->transform(), {0, 170}, {560, 140}, vec4(0.1f, 0.2f, 0.45f, 0.35f), S().disc);
    Img("PetView", panel->transform(), {0, 290}, {560, 560}, kWhite, engine::Sprite::Of(target));

    Image* card = Card("Card", panel->transform(), {0, -420}, {1060, 780});
    panel->gameObject()->AddComponent<ShopPanelMotion>()->sheet = card->gameObject();
    Transform* c = card->transform();
    for (int i = 0; i < kItemsPerKind; ++i) {
        // Starts the grid at 250 rather than the shop's 190, as this card has no tabs above the
        // tiles.
        ShopItem* item = Tile(c, ItemType::Pet, i, "petPanelItems", GridPos(i, 250), [&](Transform* icon) {
            Img("Preview", icon, {0, 0}, {210, 210}, kWhite, pets.Cell(i));
        });
        shop->petPanelItems.emplace_back(item);
    }
    Button* free = FreeButton("petPanelFreeButton", c, {0, -180});
    shop->petPanelFreeButton = free->gameObject();
    Button* back = Btn("buttonBackFromPetPanel", c, {0, -310}, {360, 110}, kOrange, "返回", 56);
    engine::Ref<ShopController> self(shop);
    free->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->GetLastSelectedItem();
    });
    back->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->BackFromPetPanel();
    });
    panel->gameObject()->SetActive(false);
}

}  // namespace

// Entry point for these screens. Returns the two controllers and the root of the 3D stages; the
// objects themselves live in the scene. Without a start panel the upgrade controller and the two
// round buttons are placed directly on the canvas.
MetaScreens BuildMetaScreens(UIManager* ui, engine::Scene& scene, Transform* canvas) {
    Transform* main = ui->panelMain ? ui->panelMain->transform() : canvas;
    MetaScreens out;
    out.stages = scene.CreateGameObject("MetaStages");
    Transform* stages = out.stages->transform();

    GameObject* meta = scene.CreateGameObject("UpgradeController", main);
    auto* up = meta->AddComponent<UpgradeController>();
    BuildUpgradeButtons(ui, scene, stages, up);

    // The start screen's doors to the shop and the pets, round buttons down its right side (the
    // wheel and the bonus level have the left).
    auto side = [&](const char* name, float y, const char* caption, const char* glyph, int glyphSize) {
        Button* b = Btn(name, main, {}, {170, 170}, kPanelBlue, "", 0, S().rounded);
        // Re-anchors the button to the middle of the right edge, replacing the empty position
        // given above. Its centre is 110 in from the edge, so a 170 wide button keeps a margin of
        // 25 whatever the parent's width.
        if (auto* rect = b->gameObject()->GetComponent<RectTransform>())
            rect->Place({1, 0.5f}, {-110, y}, {170, 170}, {0.5f, 0.5f});
        Label("Glyph", b->transform(), {0, 14}, {170, 120}, glyph, glyphSize, kGold);
        Label("Caption", b->transform(), {0, -78}, {220, 56}, caption, 40);
        return b;
    };
    Button* shopButton = side("buttonShop", 330, "皮肤", "$", 96);
    Button* petButton = side("buttonPetShop", 100, "宠物", "爪", 80);
    ui->buttonShop = shopButton;
    ui->buttonPetShop = petButton;

    const Atlas skins = SkinAtlas(scene, stages);
    const Atlas money = MoneyAtlas(scene, stages);
    const Atlas pets = PetAtlas(scene, stages);

    GameObject* shopObj = scene.CreateGameObject("ShopController", stages);
    auto* shop = shopObj->AddComponent<ShopController>();
    shop->startPanel = ui->panelMain;
    BuildShopScreen(ui, scene, canvas, stages, shop, skins, money);
    BuildPetScreen(scene, canvas, stages, shop, pets);

    auto* switcher = shopObj->AddComponent<PreviewCameraSwitch>();
    switcher->camera = skins.camera;
    // Index 0 is the skin page and index 2 the money page. The trail page in between needs no
    // switch, since its tiles use plain textures. BuildShopScreen must have run first, or
    // allPanels would still be empty here.
    switcher->watch = {shop->allPanels[0]};
    auto* moneySwitch = shopObj->AddComponent<PreviewCameraSwitch>();
    moneySwitch->camera = money.camera;
    moneySwitch->watch = {shop->allPanels[2]};
    auto* petSwitch = shopObj->AddComponent<PreviewCameraSwitch>();
    petSwitch->camera = pets.camera;
    petSwitch->watch = {shop->petShopPanel};

    engine::Ref<ShopController> self(shop);
    shopButton->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->OpenShopPanel();
    });
    petButton->onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->OpenPetShopPanel();
    });
    out.shop = shop;
    out.upgrades = up;
    return out;
}

}  // namespace dd
