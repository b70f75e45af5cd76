#include "scene/templates/meta_templates.h"

#include "engine/resources/resources.h"
#include "game/player/pet_controller.h"
#include "scene/art/art.h"
#include "scene/art/pets.h"
#include "scene/art/skins.h"
#include "scene/templates/template_kit.h"

namespace dd {

namespace {

namespace M = Halvex::Scripts::Main;

engine::GameObject* BuildDollarSign(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = kit::Obj(scene, "DollarSign", parent);
    engine::GameObject* sign = kit::Obj(scene, "Sign", root->transform());
    const auto& money = art::Art().characters.moneyMeshes;
    if (!money.empty())
        kit::Mesh(sign, money.front(), art::PlayerSkins().front().materials.positiveMaterial,
                  engine::Vec3(1.6f));
    return root;
}

}  // namespace

void RegisterMetaTemplates() {
    engine::Resources::RegisterTemplate("DollarSign", BuildDollarSign);
}

void AddPlayerPet(engine::Scene& scene, engine::GameObject* root) {
    engine::GameObject* holder = kit::Obj(scene, "Pet", root->transform(), engine::Vec3(0.4f, 0, -0.65f));
    auto* pet = holder->AddComponent<M::PetController>();
    pet->targetObject = root->transform()->GetChild(0);
    pet->fireRate = 0.45f;
    for (int i = 0; i < art::kPetCount; ++i) {
        art::PetModel model = art::BuildPet(scene, holder->transform(), i);
        model.root->transform()->SetLocalScale(engine::Vec3(1.2f));
        auto* body = model.root->AddComponent<M::PetBody>();
        body->foot = model.legs;
        model.root->SetActive(false);
        pet->allPets.emplace_back(model.root);
    }
}

}  // namespace dd
