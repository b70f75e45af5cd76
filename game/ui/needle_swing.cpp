#include "game/ui/needle_swing.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/time/time.h"

namespace Halvex::Scripts::Main {

float NeedleSwing::AngleAt(float seconds) const {
    if (halfPeriod <= 0) return 0;
    // Starts at the centre heading right: sin over a full period of two half periods.
    constexpr float kPi = 3.14159265358979f;
    return amplitude * std::sin(kPi * seconds / halfPeriod);
}

void NeedleSwing::OnEnable() {
    // Going on again continues from the angle it froze at.
    elapsed_ = 0;
    float z = transform()->localEulerAngles().z;
    if (z > 180) z -= 360;
    if (amplitude > 0 && halfPeriod > 0) {
        const float ratio = std::fmax(-1.0f, std::fmin(1.0f, z / amplitude));
        elapsed_ = std::asin(ratio) * halfPeriod / 3.14159265358979f;
    }
}

void NeedleSwing::Update() {
    elapsed_ += engine::Time::deltaTime();
    // Keep the clock small so float precision never blurs a long-open screen.
    if (halfPeriod > 0 && elapsed_ > 2 * halfPeriod) elapsed_ -= 2 * halfPeriod;
    transform()->SetLocalEulerAngles(engine::Vec3(0, 0, AngleAt(elapsed_)));
}

}  // namespace Halvex::Scripts::Main
