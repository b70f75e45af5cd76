#include "scene/templates/chest_templates.h"

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/resources/resources.h"
#include "game/track/chest_controller.h"
#include "scene/art/art.h"
#include "scene/art/finish_art.h"
#include "scene/art/skins.h"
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
            Text(scene, name, root->transform(), Vec3(0, -0.75f, -0.1f), 0.36f, glm::vec4(1, 0.9f, 0.3f, 1));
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
    std::vector<engine::Ref<GameObject>> pets;
    for (int p = 0; p < 4; ++p) {
        GameObject* pet = Obj(scene, ("Pet" + std::to_string(p)).c_str(), root->transform());
        Mesh(Obj(scene, "Body", pet->transform()), a.primitives.sphere,
             Lit(glm::vec4(0.9f - 0.15f * p, 0.6f, 0.3f + 0.15f * p, 1), "PrizePet"), Vec3(0.8f));
        pet->SetActive(false);
        pets.emplace_back(pet);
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
    GameObject* vaultCam = Obj(scene, "VaultCam", chest->transform(), Vec3(0, 3.5f, -1.8f));
    engine::ParticleSystemDef sparkle = engine::ParticlePresets::Sparkles();
    sparkle.texture = art::Art().textures.sparkle;
    vaultCam->AddComponent<engine::ParticleSystem>(sparkle);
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
