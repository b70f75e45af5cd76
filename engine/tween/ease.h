// tween/ease: the standard easing curves (Robert Penner's equations) that shape a tween's progress.
//
// A curve maps progress t in [0, 1] to an eased fraction; every curve gives 0 at t = 0 and 1 at
// t = 1, while Back and Elastic overshoot in between. `Ease` is a small value: the curve plus the
// Back overshoot and the Elastic amplitude and period, so `SetEase(Ease::OutBack)` reads like the
// common tween libraries and `Ease::WithOvershoot(Ease::OutBack, 3)` tunes it.
#pragma once

#include <cstdint>

namespace engine {

class Ease {
public:
    // clang-format off
    enum Type : uint8_t {
        Linear,
        InSine, OutSine, InOutSine,
        InQuad, OutQuad, InOutQuad,
        InCubic, OutCubic, InOutCubic,
        InQuart, OutQuart, InOutQuart,
        InQuint, OutQuint, InOutQuint,
        InExpo, OutExpo, InOutExpo,
        InCirc, OutCirc, InOutCirc,
        InBack, OutBack, InOutBack,
        InElastic, OutElastic, InOutElastic,
        InBounce, OutBounce, InOutBounce,
        Count
    };
    // clang-format on

    static constexpr float kDefaultOvershoot = 1.70158f;

    // The default ease of every tween is OutQuad.
    constexpr Ease(Type type = OutQuad) : type_(type) {}

    // A Back curve with its own overshoot (1.70158 is the usual, about 10% past the end).
    static constexpr Ease WithOvershoot(Type type, float overshoot) {
        Ease e(type);
        e.overshoot_ = overshoot;
        return e;
    }
    // An Elastic curve with its own amplitude (below 1 reads as 1) and period (0 means the usual:
    // 0.3 of the duration, 0.45 for InOut).
    static constexpr Ease WithElastic(Type type, float amplitude, float period) {
        Ease e(type);
        e.amplitude_ = amplitude;
        e.period_ = period;
        return e;
    }

    // The eased fraction at progress t (clamped to [0, 1]).
    static float Evaluate(Ease ease, float t);

    Type type() const { return type_; }
    float overshoot() const { return overshoot_; }
    float amplitude() const { return amplitude_; }
    float period() const { return period_; }
    bool operator==(const Ease&) const = default;

private:
    Type type_;
    float overshoot_ = kDefaultOvershoot;
    float amplitude_ = 1;
    float period_ = 0;
};

}  // namespace engine
