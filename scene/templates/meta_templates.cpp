/*
 * Registers the currency sign and pet models as named templates, then builds hidden sets of pets
 * from them. Names and art share one index: entry i of the name list is registered with a builder
 * that passes i to the pet art. Building a set registers the pet templates itself, so it does not
 * depend on RegisterMetaTemplates having run first.
 */
#include "scene/templates/meta_templates.h"

#include "engine/resources/resources.h"
#include "game/core/game_data.h"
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
    // With no money meshes, front() would be undefined behaviour; the root is still returned, with
    // a bare Sign child.
    if (!money.empty())
        kit::Mesh(sign, money.front(), art::PlayerSkins().front().materials.positiveMaterial,
                  engine::Vec3(1.6f));
    return root;
}

// A pet model: the art's pet with the PetBody the pet companion reads its legs from.
engine::GameObject* BuildPetTemplate(engine::Scene& scene, engine::Transform* parent, int index) {
    art::PetModel model = art::BuildPet(scene, parent, index);
    model.root->AddComponent<M::PetBody>()->foot = model.legs;
    return model.root;
}

}  // namespace

const std::vector<std::string>& PetTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const char* pet : art::kPetNames) n.push_back(std::string("Pet_") + pet);
        return n;
    }();
    return names;
}

namespace {

// Runs from both RegisterMetaTemplates and every InstantiatePets call, so names already registered
// are skipped. The builder captures i by value because it runs after the loop has ended.
void RegisterPetTemplates() {
    for (int i = 0; i < art::kPetCount; ++i) {
        const std::string& name = PetTemplateNames()[static_cast<size_t>(i)];
        if (engine::Resources::HasTemplate(name)) continue;
        engine::Resources::RegisterTemplate(name, [i](engine::Scene& scene, engine::Transform* parent) {
            return BuildPetTemplate(scene, parent, i);
        });
    }
}

}  // namespace

void RegisterMetaTemplates() {
    engine::Resources::RegisterTemplate("DollarSign", BuildDollarSign);
    RegisterPetTemplates();
}

std::vector<engine::Ref<engine::GameObject>> InstantiatePets(engine::Scene& scene, engine::Transform* parent) {
    // The pets are the game's own art: a screen built on its own (a test's scene) has them too.
    RegisterPetTemplates();
    const auto* data = scene.FindObjectOfType<Halvex::Core::GameData>(true);
    const std::vector<std::string>& names =
        data && !data->allPets.empty() ? data->allPets : PetTemplateNames();
    std::vector<engine::Ref<engine::GameObject>> pets;
    pets.reserve(names.size());
    for (const std::string& name : names) {
        engine::GameObject* pet = engine::Resources::Instantiate(name, parent);
        if (pet) pet->SetActive(false);
        // A name that fails to instantiate still takes its slot as a null entry, so index i keeps
        // matching names[i]; callers must check each entry before use.
        pets.emplace_back(pet);
    }
    return pets;
}

void AddPlayerPet(engine::Scene& scene, engine::GameObject* root) {
    engine::GameObject* holder = kit::Obj(scene, "Pet", root->transform(), engine::Vec3(0.4f, 0, -0.65f));
    auto* pet = holder->AddComponent<M::PetController>();
    // Read once, here: the body must already be the root's first child when this is called.
    pet->targetObject = root->transform()->GetChild(0);
    pet->fireRate = 0.45f;
    pet->allPets = InstantiatePets(scene, holder->transform());
    for (const auto& model : pet->allPets) {
        if (model) model->transform()->SetLocalScale(engine::Vec3(1.2f));
    }
}

}  // namespace dd
