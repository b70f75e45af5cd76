#include "game/track/finish_detail.h"

#include "engine/debug/check.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"

namespace Halvex::Scripts::Main::finish_detail {

std::vector<engine::GameObject*> BuildMoneyStack(std::string_view moneyTemplate, engine::Transform* container,
                                                 int pieces, float step) {
    std::vector<engine::GameObject*> built;
    DD_ASSERT(container, "a money stack is built into its container");
    built.reserve(static_cast<size_t>(pieces > 0 ? pieces : 0));
    for (int i = 0; i < pieces; ++i) {
        engine::GameObject* piece = engine::Resources::Instantiate(moneyTemplate, container);
        if (!piece) break;  // an unknown template was logged once by Resources
        piece->transform()->SetLocalPosition(engine::Vec3(0, step * static_cast<float>(i), 0));
        piece->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        built.push_back(piece);
    }
    return built;
}

void SetTriggerVolumes(engine::GameObject* object, bool enabled) {
    DD_ASSERT(object, "trigger volumes are switched on an object");
    // One list for every call (a block breaks in the middle of a run); switching a collider does not
    // come back here.
    static std::vector<engine::Collider*> colliders;
    colliders.clear();
    object->GetComponents(colliders);
    for (engine::Collider* c : colliders) c->SetEnabled(enabled);
}

engine::GameObject* ObjectOf(engine::Collider* collider) {
    return collider ? collider->gameObject() : nullptr;
}

}  // namespace Halvex::Scripts::Main::finish_detail
