// FeedbackPlayer: a combined effect played at once — a vibration preset, a short shake of the
// follow camera and the particle effects under the same object — as the player's level-end
// feedback and the bump effect's own feedback use it.
#pragma once

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/follow_camera.h"
#include "engine/services/haptics.h"

namespace Halvex::Scripts::Main {

class FeedbackPlayer : public engine::Component {
public:
    bool vibrate = true;
    engine::HapticPreset preset = engine::HapticPreset::HeavyImpact;
    // Camera shake: strength in world units and seconds; 0 strength shakes nothing.
    float shakeIntensity = 0.25f;
    float shakeDuration = 0.3f;

    void Start() override;
    void PlayFeedbacks();
    // How many times it played (tests and automation read it).
    int playCount() const { return playCount_; }

private:
    int playCount_ = 0;
    engine::Ref<engine::FollowCamera> camera_;  // the camera it shakes
};

}  // namespace Halvex::Scripts::Main
