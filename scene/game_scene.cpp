#include "scene/game_scene.h"

namespace dd {

namespace {

void BuildGameScene(engine::Scene& scene) {
    scene.CreateGameObject("Main Camera");
}

}  // namespace

void RegisterGame(engine::Scene& scene, bool firstLoad) {
    (void)firstLoad;
    scene.RegisterScene(kGameSceneIndex, BuildGameScene);
}

}  // namespace dd
