#include "game/player/feedback_player.h"

#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/follow_camera.h"
#include "engine/render/particles.h"
#include "game/core/core.h"
#include "game/core/haptic_manager.h"

namespace Halvex::Scripts::Main {

void FeedbackPlayer::PlayFeedbacks() {
    ++playCount_;
    if (vibrate) {
        if (auto* haptics = Core::CORE::Haptics.Get()) haptics->Vibrate(preset);
    }
    if (shakeIntensity > 0) {
        if (auto* scene = engine::Scene::active()) {
            if (auto* rig = scene->FindObjectOfType<engine::FollowCamera>()) {
                rig->noiseAmplitude = shakeIntensity;
                engine::Ref<engine::FollowCamera> ref(rig);
                Invoke(
                    [ref] {
                        if (auto* r = ref.Get()) r->noiseAmplitude = 0;
                    },
                    shakeDuration);
            }
        }
    }
    std::vector<engine::ParticleSystem*> effects;
    gameObject()->GetComponentsInChildren(effects);
    for (auto* e : effects) e->Play();
}

}  // namespace Halvex::Scripts::Main
