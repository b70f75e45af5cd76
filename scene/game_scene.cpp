#include "scene/game_scene.h"
#include "game/core/tags.h"

#include "scene/track_theme.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/follow_camera.h"
#include "engine/resources/resources.h"
#include "game/core/ad_impression_reporter.h"
#include "game/core/ads_controller.h"
#include "game/core/camera_manager.h"
#include "game/core/debugger.h"
#include "game/core/device_quality_setter.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/level_editor.h"
#include "game/core/level_manager.h"
#include "game/core/sdk.h"
#include "game/core/sfx_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "scene/art/art.h"
#include "scene/audio/sound_art.h"
#include "scene/art/skins.h"
#include "scene/templates/chest_templates.h"
#include "scene/templates/finish_templates.h"
#include "scene/templates/meta_templates.h"
#include "scene/templates/prop_templates.h"
#include "scene/templates/run_templates.h"
#include "scene/ui/game_ui.h"

namespace dd {

namespace {

using namespace Halvex;

// The core services, each on its own object as a level designer would lay them out.
void BuildCoreServices(engine::Scene& scene) {
    auto* data = scene.CreateGameObject("GameData")->AddComponent<Core::GameData>();
    // The block-combo level end: the player keeps shooting through the level-end row.
    data->isHumanGunLevelEndActive = true;
    data->allCharacterSets.assign(PlayerCharacterSets().begin(), PlayerCharacterSets().end());
    data->CharacterData = data->allCharacterSets.empty() ? nullptr : data->allCharacterSets.front();
    data->EnemyData = EnemyCharacterSet();
    for (const auto& t : art::Art().textures.trails) data->trailTextures.push_back(t);
    data->allPets = PetTemplateNames();
    // Skin k + 1 as a track collectable shows it: its look of the digit 7 the display draws (skin 0,
    // the plain look, is never collected).
    const auto& skins = art::PlayerSkins();
    for (size_t k = 1; k < skins.size(); ++k) data->spraySkinMaterials.push_back(skins[k].materials.digitMaterial[7]);
    data->keyGameObject = "ChestKey";

    scene.CreateGameObject("HapticManager")->AddComponent<Core::HapticManager>();
    auto* sfx = scene.CreateGameObject("SFXManager")->AddComponent<Core::SFXManager>();
    sfx->SoundList = GameSounds();
    scene.CreateGameObject("SDK")->AddComponent<Core::SDK>();  // reads its app key from the settings
    scene.CreateGameObject("Debugger")->AddComponent<Core::Debugger>();
    // Both keep themselves across loads; the copies of later loads remove themselves.
    scene.CreateGameObject("AdsController")->AddComponent<Core::AdsController>();
    scene.CreateGameObject("AdImpressionReporter")->AddComponent<Core::AdImpressionReporter>();
    scene.CreateGameObject("DeviceQualitySetter")->AddComponent<Core::DeviceQualitySetter>();
}

void BuildLevelManager(engine::Scene& scene) {
    auto* levelObjects = scene.CreateGameObject("LevelObjects");
    auto* editor = scene.CreateGameObject("LevelEditor")->AddComponent<Tools::LevelEditor::LevelEditor>();
    editor->levelObjects = levelObjects;
    auto* manager = scene.CreateGameObject("LevelManager")->AddComponent<Core::LevelManager>();
    manager->LevelListType = Core::LevelListTypes::ScriptableObjectFromFolder;
    manager->SOFolderPath = "Levels";
    manager->SOBonusPath = "Extras";
    manager->LevelEditor = editor;
    manager->scriptableObjectCount = static_cast<int>(engine::Resources::ListText("Levels").size());
}

// The follow camera behind and above the player, the finish tilt, and the sun.
void BuildCameraAndLight(engine::Scene& scene, engine::GameObject* player) {
    auto* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag(Halvex::Core::Tags::MainCamera);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->settings.fieldOfView = 60;
    camera->settings.backgroundColor = {0.45f, 0.78f, 1.0f, 1};
    auto* follow = cam->AddComponent<engine::FollowCamera>();
    if (player) follow->target = player->transform();
    follow->offset = {0, 7.5f, -8.5f};
    follow->lookOffset = {0, 0, 6};
    follow->followX = false;
    // The road stays centred; the camera slides a little with the number steered across it, so a
    // number of several digits at the road's edge is not cut by the screen's.
    if (player && player->transform()->childCount() > 0) {
        follow->sideTarget = player->transform()->GetChild(0);
        follow->sideShare = 0.3f;
    }
    cam->transform()->SetPosition({0, 7.5f, -8.5f});
    cam->transform()->SetEulerAngles({32, 0, 0});
    auto* cm = scene.CreateGameObject("CameraManager")->AddComponent<Core::CameraManager>();
    cm->gameCamera = cam;
    scene.CreateGameObject("TrackTheme")->AddComponent<TrackTheme>();

    auto* sun = scene.CreateGameObject("Directional Light");
    sun->AddComponent<engine::Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});
}

void BuildGameScene(engine::Scene& scene) {
    BuildCoreServices(scene);
    BuildLevelManager(scene);
    BuildGameUI(scene);
    engine::GameObject* player = engine::Resources::Instantiate("Player");
    if (player) player->transform()->SetPosition({0, 0, 0});
    BuildCameraAndLight(scene, player);
}

}  // namespace

void RegisterGame(engine::Scene& scene, bool firstLoad) {
    // A scene that is not the first of the run shows no loading screen.
    Scripts::Main::UIManager::_isLoadingShown = !firstLoad;
    art::RegisterArtAssets();
    RegisterRunTemplates();
    RegisterMetaTemplates();
    RegisterFinishTemplates();
    RegisterChestTemplates();
    RegisterPropTemplates();
    scene.RegisterScene(kGameSceneIndex, BuildGameScene);
}

}  // namespace dd
