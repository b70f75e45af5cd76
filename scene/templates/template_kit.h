// template_kit: the small builders every template file uses to put an object together — a named
// child at a local position, a mesh on it, a trigger or solid box, a line of world text.
#pragma once

#include <string_view>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/render/text.h"

namespace dd::kit {

inline engine::GameObject* Obj(engine::Scene& scene, const char* name, engine::Transform* parent,
                               engine::Vec3 pos = engine::Vec3(0)) {
    engine::GameObject* o = scene.CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(pos);
    return o;
}

// Shows `mesh` with the shared material on `o`, scaled.
inline engine::MeshRenderer* Mesh(engine::GameObject* o, const engine::MeshPtr& mesh,
                                  const engine::MaterialPtr& mat, engine::Vec3 scale = engine::Vec3(1)) {
    o->AddComponent<engine::MeshFilter>(mesh);
    o->transform()->SetLocalScale(scale);
    return o->AddComponent<engine::MeshRenderer>(mat);
}

// A box volume on `o`: a trigger unless asked otherwise.
inline engine::BoxCollider* Box(engine::GameObject* o, engine::Vec3 size,
                                engine::Vec3 center = engine::Vec3(0), bool trigger = true) {
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetCenter(center);
    c->SetIsTrigger(trigger);
    return c;
}

inline engine::TextMesh* Text(engine::Scene& scene, const char* name, engine::Transform* parent,
                              engine::Vec3 pos, float height, glm::vec4 color, std::string_view text = {}) {
    engine::GameObject* o = Obj(scene, name, parent, pos);
    auto* t = o->AddComponent<engine::TextMesh>();
    t->SetLineHeight(height);
    t->SetColor(color);
    t->SetText(text);
    return t;
}

}  // namespace dd::kit
