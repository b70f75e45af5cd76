#include "scene/templates/chest_templates.h"

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/render/particles.h"
#include "engine/resources/resources.h"
#include "game/player/pet_controller.h"
#include "game/track/chest_controller.h"
#include "scene/art/art.h"
#include "scene/art/finish_art.h"
#include "scene/art/skins.h"
#include "scene/templates/meta_templates.h"
#include "scene/templates/template_kit.h"

namespace dd {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using namespace kit;
namespace M = Halvex::Scripts::Main;

constexpr float kChestScale = 1.8f;
constexpr int kMoneyPieces = 8;
constexpr int kPrizeSlots = 3;
// Where the prizes come to rest in the chest's space (ChestController::PlayPrizeObjectAnims: the
// slots start at y 1.2, z 0 and end 3 units in front, at height 3.5), and how far in front of
// that row the prize view's camera stands.
constexpr float kPrizeRestY = 3.5f;
constexpr float kPrizeRestZ = -3.0f;
constexpr float kVaultCamDistance = 4.2f;

engine::MaterialPtr Lit(glm::vec4 color, const char* name) {
    return std::make_shared<engine::Material>(engine::ShaderKind::Lit, color, name);
}

// One prize slot: every kind of display it may show (only the won kind is switched on), and the
// line under it.
GameObject* PrizeSlot(engine::Scene& scene, Transform* parent, int slot, M::ChestPrizeSystem* prizes) {
    const art::FinishArt& f = art::Finish();
    const auto& a = art::Art();
    GameObject* root = Obj(scene, ("Prize" + std::to_string(slot)).c_str(), parent, Vec3(0, 1.2f, 0));
    auto text = [&](const char* name) {
        engine::TextMesh* t =
            Text(scene, name, root->transform(), Vec3(0, -0.62f, -0.3f), 0.19f, glm::vec4(1, 0.9f, 0.3f, 1));
        return t;
    };
    GameObject* money = Obj(scene, "Money", root->transform());
    Mesh(Obj(scene, "Coin", money->transform()), f.coin, f.vertexColor, Vec3(1.3f));
    money->SetActive(false);
    GameObject* skin = Obj(scene, "Skin", root->transform());
    Mesh(Obj(scene, "Digit", skin->transform(), Vec3(0, -0.4f, 0)), a.characters.digitMeshes[8],
         Lit(glm::vec4(0.4f, 0.85f, 0.7f, 1), "PrizeSkin"), Vec3(0.8f));
    skin->SetActive(false);
    GameObject* trail = Obj(scene, "Trail", root->transform());
    auto trailMat = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, glm::vec4(1), "PrizeTrail");
    trailMat->mainTexture = std::const_pointer_cast<engine::Texture>(a.textures.trails[1]);
    Mesh(Obj(scene, "Ribbon", trail->transform()), a.primitives.quad, trailMat, Vec3(0.5f, 1.4f, 1));
    trail->SetActive(false);
    // Every pet, in shop order: the won one is shown, trotting.
    std::vector<engine::Ref<GameObject>> pets = InstantiatePets(scene, root->transform());
    for (const auto& pet : pets) {
        if (!pet) continue;
        pet->transform()->SetLocalPosition(Vec3(0, -0.45f, 0));
        pet->transform()->SetLocalScale(Vec3(1.9f));
    }
    prizes->moneyObject.emplace_back(money);
    prizes->skinObject.emplace_back(skin);
    prizes->trailObject.emplace_back(trail);
    prizes->allPets.push_back(pets);
    prizes->moneyTexts.emplace_back(text("MoneyText"));
    prizes->skinTexts.emplace_back(text("SkinText"));
    prizes->trailTexts.emplace_back(text("TrailText"));
    prizes->petTexts.emplace_back(text("PetText"));
    prizes->prizes.emplace_back(root);
    root->SetActive(false);
    return root;
}

GameObject* BuildChestTemplate(engine::Scene& scene, Transform* parent, art::ChestTier tier) {
    GameObject* chest = Obj(scene, "Chest", parent);
    chest->SetTag("Chest");
    Box(chest, Vec3(2.2f * kChestScale / 1.8f * 1.6f, 2.4f, 1.8f), Vec3(0, 1.2f, 0));
    auto* c = chest->AddComponent<M::ChestController>();

    art::ChestModel model = art::BuildChest(scene, chest->transform(), tier);
    model.root->transform()->SetLocalScale(Vec3(kChestScale));
    model.root->transform()->SetLocalEulerAngles(Vec3(0, 180, 0));  // its front to the player
    c->chestAnim = model.animator;

    c->healthText = Text(scene, "HealthText", chest->transform(), Vec3(0, 3.1f, -0.2f), 0.8f, glm::vec4(1));

    // Money inside: pieces that fly out when it opens.
    const art::FinishArt& f = art::Finish();
    for (int i = 0; i < kMoneyPieces; ++i) {
        GameObject* m =
            Obj(scene, ("Money" + std::to_string(i)).c_str(), chest->transform(),
                Vec3(-0.6f + 0.4f * static_cast<float>(i % 4), 0.6f + 0.25f * static_cast<float>(i / 4), 0));
        Mesh(m, i % 2 ? f.coin : f.cashBundle, f.vertexColor, Vec3(0.7f));
        Box(m, Vec3(0.4f, 0.4f, 0.1f), Vec3(0), false);
        auto* body = m->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        c->moneys.emplace_back(body);
    }

    GameObject* confetti = Obj(scene, "Confetti", chest->transform(), Vec3(0, 2.5f, 0));
    engine::ParticleSystemDef def = engine::ParticlePresets::Confetti();
    def.texture = art::Art().textures.confetti;
    c->confetti = confetti->AddComponent<engine::ParticleSystem>(def);
    confetti->SetActive(false);

    // The prize view: a dark card behind three slots that spread and rise from the chest.
    GameObject* vault = Obj(scene, "VaultOffers", chest->transform());
    auto* prizes = vault->AddComponent<M::ChestPrizeSystem>();
    c->chestPrizes = prizes;
    GameObject* back = Obj(scene, "BackGround", vault->transform(), Vec3(0, 3.4f, 0.6f));
    auto* sprite = back->AddComponent<engine::SpriteRenderer>();
    sprite->size = glm::vec2(4.2f, 2.2f);
    sprite->SetColor(glm::vec4(0.1f, 0.06f, 0.25f, 0));
    c->backGround = sprite;
    for (int k = 0; k < kPrizeSlots; ++k)
        c->prizeObjects.emplace_back(PrizeSlot(scene, vault->transform(), k, prizes));
    vault->SetActive(false);
    c->vaultOffers = vault;
    // The prize view's pet companion: it wears the won pet's model.
    auto* companion = Obj(scene, "PrizePet", vault->transform())->AddComponent<M::PetController>();
    companion->isShowroomPet = true;
    GameObject* sparkle = Obj(scene, "Sparkles", vault->transform(), Vec3(0, kPrizeRestY, kPrizeRestZ));
    engine::ParticleSystemDef glitter = engine::ParticlePresets::Sparkles();
    glitter.texture = art::Art().textures.sparkle;
    sparkle->AddComponent<engine::ParticleSystem>(glitter);

    // The prize view's camera, drawn over the game camera once the chest opens: straight in front
    // of the row where the prizes come to rest, wide enough for all three on a portrait screen,
    // the open chest, its card and its confetti behind them.
    GameObject* vaultCam = Obj(scene, "VaultCam", chest->transform(),
                               Vec3(0, kPrizeRestY + 0.35f, kPrizeRestZ - kVaultCamDistance));
    vaultCam->transform()->SetLocalRotation(engine::LookRotation(Vec3(0, -0.35f, kVaultCamDistance)));
    auto* cam = vaultCam->AddComponent<engine::Camera>();
    cam->settings.fieldOfView = 58;
    cam->settings.depth = 10;
    cam->settings.clearFlags = engine::ClearFlags::SolidColor;
    cam->settings.backgroundColor = glm::vec4(0.16f, 0.10f, 0.36f, 1);
    cam->settings.nearClip = 0.3f;
    cam->settings.farClip = 60;
    vaultCam->SetActive(false);
    c->vaultCam = vaultCam;
    return chest;
}

}  // namespace

void RegisterChestTemplates() {
    engine::Resources::RegisterTemplate("ChestBronze", [](engine::Scene& s, Transform* p) {
        return BuildChestTemplate(s, p, art::ChestTier::Bronze);
    });
    engine::Resources::RegisterTemplate("ChestSilver", [](engine::Scene& s, Transform* p) {
        return BuildChestTemplate(s, p, art::ChestTier::Silver);
    });
    engine::Resources::RegisterTemplate("ChestGold", [](engine::Scene& s, Transform* p) {
        return BuildChestTemplate(s, p, art::ChestTier::Gold);
    });
}

}  // namespace dd
