#include "app/levels/tool_scene.h"

#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/platform/application.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/store/store.h"
#include "scene/game_scene.h"

namespace dd::levels {

ToolScene::ToolScene() {
    wasPlaying_ = engine::Application::isPlaying();
    engine::Application::SetIsPlaying(false);
    engine::Store::SetCurrent(engine::Store::OpenInMemory());
    runtime_ = std::make_unique<engine::Runtime>();
    RegisterGame(runtime_->scene(), false);
}

ToolScene::~ToolScene() {
    runtime_.reset();
    engine::Store::CloseCurrent();
    engine::Application::SetIsPlaying(wasPlaying_);
}

engine::Scene& ToolScene::scene() { return runtime_->scene(); }

engine::GameObject* ToolScene::NewContainer(const std::string& name) { return scene().CreateGameObject(name); }

TemplateCatalog ToolScene::Catalog() {
    TemplateCatalog catalog;
    engine::GameObject* scratch = NewContainer("Template Catalog");
    for (const std::string& name : engine::Resources::TemplateNames()) {
        engine::GameObject* copy = engine::Resources::Instantiate(name, scratch->transform());
        std::optional<Placement> child;
        if (copy && copy->transform()->childCount() > 0) {
            const engine::Transform* c = copy->transform()->GetChild(0);
            child = Placement{c->localPosition(), c->localRotation(), c->localScale()};
        }
        catalog.Add(name, child);
        if (copy) scene().DestroyImmediate(copy);
    }
    scene().DestroyImmediate(scratch);
    return catalog;
}

RunTuning ToolScene::ReadRunTuning() { return RunTuning{}; }

}  // namespace dd::levels
