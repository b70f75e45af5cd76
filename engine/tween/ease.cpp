#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// Polynomial curves of degree n share one shape; only the exponent differs.
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

float BounceOut(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// The phase shift s puts the curve's zero crossing at the ends; with an amplitude of at least 1 the
// swing is scaled up and s follows from it, which is how the usual Elastic equations read.
void ElasticShape(const Ease& e, float defaultPeriod, float& amplitude, float& period, float& shift) {
    period = e.period() > 0 ? e.period() : defaultPeriod;
    amplitude = e.amplitude();
    if (amplitude < 1) {
        amplitude = 1;
        shift = period / 4;
    } else {
        shift = period / (2 * kPi) * std::asin(1 / amplitude);
    }
}

float ElasticIn(const Ease& e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a, p, s;
    ElasticShape(e, 0.3f, a, p, s);
    t -= 1;
    return -(a * std::exp2(10 * t) * std::sin((t - s) * 2 * kPi / p));
}

float ElasticOut(const Ease& e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a, p, s;
    ElasticShape(e, 0.3f, a, p, s);
    return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

float ElasticInOut(const Ease& e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a, p, s;
    ElasticShape(e, 0.45f, a, p, s);
    t = 2 * t - 1;
    if (t < 0) return -0.5f * (a * std::exp2(10 * t) * std::sin((t - s) * 2 * kPi / p));
    return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5f + 1;
}

}  // namespace

float Ease::Evaluate(Ease ease, float t) {
    // Every curve starts at exactly 0 and ends at exactly 1, so a finished tween lands on its end
    // value to the bit; the closed forms only get there up to rounding.
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    const float s = ease.overshoot();
    switch (ease.type()) {
        case Linear:
            return t;
        case InSine:
            return 1 - std::cos(t * kPi / 2);
        case OutSine:
            return std::sin(t * kPi / 2);
        case InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case InQuad:
            return InPow(t, 2);
        case OutQuad:
            return OutPow(t, 2);
        case InOutQuad:
            return InOutPow(t, 2);
        case InCubic:
            return InPow(t, 3);
        case OutCubic:
            return OutPow(t, 3);
        case InOutCubic:
            return InOutPow(t, 3);
        case InQuart:
            return InPow(t, 4);
        case OutQuart:
            return OutPow(t, 4);
        case InOutQuart:
            return InOutPow(t, 4);
        case InQuint:
            return InPow(t, 5);
        case OutQuint:
            return OutPow(t, 5);
        case InOutQuint:
            return InOutPow(t, 5);
        // The exponential curves never reach their ends on their own; pin them.
        case InExpo:
            return t <= 0 ? 0 : std::exp2(10 * t - 10);
        case OutExpo:
            return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
        case InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case InCirc:
            return 1 - std::sqrt(1 - t * t);
        case OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case InBack:
            return t * t * ((s + 1) * t - s);
        case OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((s + 1) * u + s);
        }
        case InOutBack: {
            // The InOut form scales the overshoot so each half overshoots as much as the plain curve.
            const float s2 = s * 1.525f;
            if (t < 0.5f) return (4 * t * t * ((s2 + 1) * 2 * t - s2)) / 2;
            const float u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case InElastic:
            return ElasticIn(ease, t);
        case OutElastic:
            return ElasticOut(ease, t);
        case InOutElastic:
            return ElasticInOut(ease, t);
        case InBounce:
            return 1 - BounceOut(1 - t);
        case OutBounce:
            return BounceOut(t);
        case InOutBounce:
            return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
        case Count:
            break;
    }
    return OutPow(t, 2);
}

}  // namespace engine
