/*
 * Colours the run's surroundings by level band. The component's LateUpdate polls the level manager
 * and acts when the level number differs from the one it applied last. ThemeForLevel then picks a
 * table row, whose tints go onto the shared road materials and whose sky and fog go into the
 * settings of the main camera and the player's finish camera.
 */
#include "scene/track_theme.h"

#include <array>

#include "engine/object/game_object.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "game/core/core.h"
#include "game/core/level_manager.h"
#include "game/player/player_controller.h"
#include "scene/art/track_art.h"

namespace dd {

namespace {

// Row order is band order. Keep the 7 equal to the number of rows: a missing one would be
// zero-filled, with a null name and no colour.
constexpr std::array<TrackThemeDef, 7> kThemes{{
    {"day", {0.45f, 0.78f, 1.0f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.62f, 0.84f, 1.0f, 0.55f}, 60, 150},
    {"sunset",
     {1.0f, 0.62f, 0.46f, 1},
     {1.0f, 0.86f, 0.8f, 1},
     {1.0f, 0.72f, 0.3f, 1},
     {1.0f, 0.68f, 0.52f, 0.8f},
     35,
     115},
    {"meadow",
     {0.56f, 0.88f, 0.72f, 1},
     {0.86f, 1.0f, 0.9f, 1},
     {0.45f, 1.0f, 0.55f, 1},
     {0.62f, 0.9f, 0.78f, 0.8f},
     35,
     115},
    {"night",
     {0.1f, 0.12f, 0.3f, 1},
     {0.55f, 0.6f, 0.88f, 1},
     {0.5f, 0.72f, 1.0f, 1},
     {0.12f, 0.14f, 0.34f, 0.9f},
     28,
     95},
    {"candy",
     {1.0f, 0.74f, 0.9f, 1},
     {1.0f, 0.9f, 0.97f, 1},
     {1.0f, 0.5f, 0.85f, 1},
     {1.0f, 0.8f, 0.93f, 0.8f},
     35,
     115},
    {"desert",
     {0.98f, 0.84f, 0.52f, 1},
     {1.0f, 0.92f, 0.72f, 1},
     {0.95f, 0.55f, 0.25f, 1},
     {0.96f, 0.84f, 0.6f, 0.85f},
     30,
     105},
    {"ocean",
     {0.28f, 0.58f, 0.86f, 1},
     {0.8f, 0.92f, 1.0f, 1},
     {0.3f, 0.85f, 0.95f, 1},
     {0.32f, 0.6f, 0.86f, 0.85f},
     32,
     110},
}};

void ApplyToCamera(engine::Camera* cam, const TrackThemeDef& t) {
    if (!cam) return;
    cam->settings.backgroundColor = t.sky;
    cam->settings.fogColor = t.fog;
    cam->settings.fogStart = t.fogStart;
    cam->settings.fogEnd = t.fogEnd;
}

}  // namespace

std::span<const TrackThemeDef> TrackThemes() {
    return kThemes;
}

const TrackThemeDef& ThemeForLevel(int number) {
    // Level 10 gives 9 / 10 = band 0, level 11 band 1, level 71 band 7, which wraps to row 0.
    // Numbers below 1 take band 0, so the cast meets no negative value.
    const int band = number < 1 ? 0 : (number - 1) / kLevelsPerTheme;
    return kThemes[static_cast<size_t>(band) % kThemes.size()];
}

void TrackTheme::LateUpdate() {
    const auto* lm = Halvex::Core::CORE::LevelManager.Get();
    if (!lm) return;
    // currentLevel counts from 0. applied_ starts at 0 too, so even the first level, number 1,
    // counts as a change.
    const int number = lm->currentLevel + 1;
    if (number == applied_) return;
    applied_ = number;
    const TrackThemeDef& t = ThemeForLevel(number);
    // The road's materials are shared by every road piece (and every level): tinted here, from
    // their own colour kept at the first change.
    const art::RoadArt& road = art::Track().road;
    // Static, so the untinted colour outlives the scene; multiplying the current colour instead
    // would darken the road further with each new theme.
    static const glm::vec4 surfaceBase = road.surfaceMaterial ? road.surfaceMaterial->color : glm::vec4(1);
    static const glm::vec4 curbBase = road.curbMaterial ? road.curbMaterial->color : glm::vec4(1);
    if (road.surfaceMaterial) road.surfaceMaterial->color = surfaceBase * t.road;
    if (road.curbMaterial) road.curbMaterial->color = curbBase * t.rails;
    if (engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera"))
        ApplyToCamera(main->GetComponent<engine::Camera>(), t);
    if (const auto* p = Halvex::Scripts::Main::PlayerController::Instance.Get()) {
        if (engine::GameObject* finish = p->finishCamera.Get())
            ApplyToCamera(finish->GetComponent<engine::Camera>(), t);
    }
}

}  // namespace dd
