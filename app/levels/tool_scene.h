// ToolScene: the game's scene as the level tool needs it — the scene layer's templates registered
// exactly as the game registers them, nothing played. The application reports "not playing" (so
// authoring calls such as LevelEditor::SaveData work) and progress goes to a throwaway store in
// memory, so a tool run never touches a player's data.
#pragma once

#include <memory>
#include <string>

#include "app/levels/level_generator.h"
#include "engine/object/game_object.h"

namespace engine {
class Runtime;
}

namespace dd::levels {

class ToolScene {
public:
    ToolScene();
    ~ToolScene();
    ToolScene(const ToolScene&) = delete;
    ToolScene& operator=(const ToolScene&) = delete;

    engine::Scene& scene();
    // An empty root object to build levels under.
    engine::GameObject* NewContainer(const std::string& name);
    // The frame's bookkeeping with no frame played: first frames of whatever was built since, the
    // end-of-frame clean-up and the tweens of removed objects dropped. Without it the scene's lists
    // keep an empty slot for every object built and removed, and a long tool run slows down. Call
    // it when nothing built is left alive.
    void Flush();
    // Every registered template, with the placement of its first child (built once, then removed).
    TemplateCatalog Catalog();
    // The run's numbers as the templates set them (the player's fire interval, range and speed,
    // the bullet's speed, the gate's width …); the defaults of RunTuning where a template is absent.
    RunTuning ReadRunTuning();

private:
    std::unique_ptr<engine::Runtime> runtime_;
    bool wasPlaying_ = true;
};

}  // namespace dd::levels
