/*
 * Fires haptics, camera noise and child particle systems from one call to PlayFeedbacks. Start
 * caches the follow camera, and a delayed call sets its noise back to zero once the shake time is
 * over.
 */
#include "game/player/feedback_player.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/follow_camera.h"
#include "engine/render/particles.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"

namespace Halvex::Scripts::Main {

void FeedbackPlayer::Start() {
    // Looked up with the level rather than at the first bump in the middle of a run.
    if (auto* scene = engine::Scene::active()) camera_ = scene->FindObjectOfType<engine::FollowCamera>();
}

void FeedbackPlayer::PlayFeedbacks() {
    ++playCount_;
    if (vibrate) {
        if (auto* haptics = Core::CORE::Haptics.Get()) haptics->Vibrate(preset);
    }
    if (shakeIntensity > 0) {
        engine::FollowCamera* rig = camera_.Get();
        // A cached camera that is gone or switched off is replaced by a new search; if that finds
        // none, the shake is skipped.
        if (!rig || !rig->isActiveAndEnabled()) {
            engine::Scene* scene = engine::Scene::active();
            rig = scene ? scene->FindObjectOfType<engine::FollowCamera>() : nullptr;
            camera_ = rig;
        }
        if (rig) {
            rig->noiseAmplitude = shakeIntensity;
            // The reset holds a Ref because the camera can be destroyed before shakeDuration has
            // passed.
            engine::Ref<engine::FollowCamera> ref(rig);
            Invoke(
                [ref] {
                    if (auto* r = ref.Get()) r->noiseAmplitude = 0;
                },
                shakeDuration);
        }
    }
    gameObject()->ForEachComponentInChildren<engine::ParticleSystem>(
        [](engine::ParticleSystem* e) { e->Play(); });
}

}  // namespace Halvex::Scripts::Main
