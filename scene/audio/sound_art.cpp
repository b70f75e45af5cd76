#include "scene/audio/sound_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace dd {

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// A fixed noise source, so every build of the game makes the same sounds.
class Noise {
public:
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_ = 0x9E3779B9u;
};

// A one-pole low-pass: rounds off the noise into a thump.
class LowPass {
public:
    explicit LowPass(double cutoffHz) : a_(1.0 - std::exp(-kTau * cutoffHz / kRate)) {}
    float operator()(float x) {
        y_ += a_ * (x - y_);
        return static_cast<float>(y_);
    }

private:
    double a_;
    double y_ = 0;
};

// An oscillator whose frequency may change every sample (sweeps) without clicks.
class Phase {
public:
    double Advance(double hz) {
        phase_ += kTau * hz / kRate;
        if (phase_ > kTau) phase_ -= kTau;
        return phase_;
    }

private:
    double phase_ = 0;
};

double Triangle(double phase) {
    return 2.0 / 3.14159265358979 * std::asin(std::sin(phase));
}

// Attack ramp then exponential decay with time constant `decay`; 0 before `start`.
double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Builds a clip from a sample function, fades the last few milliseconds to zero (no click at the
// end) and scales it to `peak`.
AudioClipPtr Make(const char* name, double seconds, float peak, const std::function<double(double)>& sample) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    const size_t n = static_cast<size_t>(seconds * kRate);
    clip->samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        clip->samples[i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
    const size_t fade = std::min<size_t>(n, kRate / 200);  // 5 ms
    for (size_t i = 0; i < fade; ++i) clip->samples[n - 1 - i] *= static_cast<float>(i) / fade;
    float max = 0;
    for (float s : clip->samples) max = std::max(max, std::abs(s));
    if (max > 0)
        for (float& s : clip->samples) s *= peak / max;
    return clip;
}

AudioClipPtr BuildWin() {
    // C5 E5 G5 C6 up, then the C major chord an octave higher rings out with a little vibrato.
    static const double kNotes[] = {523.25, 659.25, 783.99, 1046.50};
    static const double kChord[] = {1046.50, 1318.51, 1567.98};
    return Make("Win", 1.35, 0.8f, [](double t) {
        double s = 0;
        for (int i = 0; i < 4; ++i) {
            const double start = 0.11 * i;
            const double e = Envelope(t - start, 0.005, 0.12);
            if (e > 0)
                s += e * (Triangle(kTau * kNotes[i] * (t - start)) +
                          0.3 * std::sin(2 * kTau * kNotes[i] * (t - start)));
        }
        const double chordStart = 0.46;
        const double e = Envelope(t - chordStart, 0.01, 0.35);
        if (e > 0) {
            const double vib = 1 + 0.004 * std::sin(kTau * 5.5 * (t - chordStart));
            for (double f : kChord)
                s += 0.55 * e *
                     (Triangle(kTau * f * vib * (t - chordStart)) +
                      0.2 * std::sin(2 * kTau * f * (t - chordStart)));
        }
        return s;
    });
}

AudioClipPtr BuildPop() {
    // A sine whose pitch shoots up as it dies away, the sound of a bubble.
    auto phase = std::make_shared<Phase>();
    return Make("Pop", 0.12, 0.8f, [phase](double t) {
        const double hz = 380 + 1100 * (1 - std::exp(-t / 0.025));
        return Envelope(t, 0.002, 0.028) * std::sin(phase->Advance(hz));
    });
}

AudioClipPtr BuildTrampoline() {
    // A low tone that bends up and wobbles like a spring settling.
    auto phase = std::make_shared<Phase>();
    return Make("Trampoline", 0.55, 0.8f, [phase](double t) {
        const double glide = 140 + 180 * (1 - std::exp(-t / 0.08));
        const double hz = glide * (1 + 0.12 * std::sin(kTau * 14 * t) * std::exp(-t / 0.25));
        const double p = phase->Advance(hz);
        return Envelope(t, 0.004, 0.2) * (std::sin(p) + 0.3 * std::sin(2 * p));
    });
}

AudioClipPtr BuildKeyCollect() {
    // Bell-like partials (the 2.76 one is what makes it ring rather than beep), two notes apart.
    return Make("KeyCollect", 0.75, 0.8f, [](double t) {
        auto bell = [](double t0, double f) {
            if (t0 < 0) return 0.0;
            return Envelope(t0, 0.002, 0.16) * std::sin(kTau * f * t0) +
                   0.5 * Envelope(t0, 0.001, 0.07) * std::sin(kTau * f * 2.76 * t0) +
                   0.25 * Envelope(t0, 0.001, 0.04) * std::sin(kTau * f * 5.4 * t0);
        };
        return bell(t, 1567.98) + 0.9 * bell(t - 0.08, 2637.02);
    });
}

AudioClipPtr BuildCrash() {
    // A falling low sine under a short burst of muffled noise.
    auto phase = std::make_shared<Phase>();
    auto noise = std::make_shared<Noise>();
    auto lp = std::make_shared<LowPass>(500);
    return Make("Crash", 0.35, 0.75f, [phase, noise, lp](double t) {
        const double hz = 45 + 55 * std::exp(-t / 0.06);
        const double body = Envelope(t, 0.003, 0.09) * std::sin(phase->Advance(hz));
        const double hit = Envelope(t, 0.001, 0.035) * (*lp)(noise->Next()) * 3.0;
        return body + 0.5 * hit;
    });
}

AudioClipPtr BuildShooting() {
    // A soft square wave falling fast in pitch.
    auto phase = std::make_shared<Phase>();
    return Make("Shooting", 0.16, 0.6f, [phase](double t) {
        const double hz = 350 + 1150 * std::exp(-t / 0.035);
        return Envelope(t, 0.001, 0.05) * std::tanh(3 * std::sin(phase->Advance(hz)));
    });
}

AudioClipPtr BuildCoin() {
    // Two short square-ish pings a fifth apart, the second one brighter and longer.
    return Make("Coin", 0.28, 0.6f, [](double t) {
        auto ping = [](double t0, double f, double decay) {
            if (t0 < 0) return 0.0;
            return Envelope(t0, 0.001, decay) *
                   (std::tanh(2.5 * std::sin(kTau * f * t0)) + 0.3 * std::sin(2 * kTau * f * t0));
        };
        return 0.8 * ping(t, 1318.51, 0.03) + ping(t - 0.055, 1975.53, 0.07);
    });
}

AudioClipPtr BuildGate() {
    // Filtered noise that swells and rises, then a soft chime as the gate is through.
    auto noise = std::make_shared<Noise>();
    auto lp = std::make_shared<LowPass>(1800);
    auto phase = std::make_shared<Phase>();
    return Make("Gate", 0.42, 0.6f, [noise, lp, phase](double t) {
        const double swish = std::sin(3.14159265 * std::min(1.0, t / 0.22)) * (*lp)(noise->Next()) * 1.6;
        const double hz = 660 + 330 * std::min(1.0, t / 0.18);
        const double tone = Envelope(t - 0.12, 0.005, 0.09) * Triangle(phase->Advance(hz));
        return (t < 0.22 ? swish : 0.0) + 0.8 * tone;
    });
}

AudioClipPtr BuildFail() {
    // G4 F#4 F4, each a little longer, the last bending down and fading: a lost level.
    static const double kNotes[] = {392.00, 369.99, 349.23};
    auto phase = std::make_shared<Phase>();
    return Make("Fail", 1.2, 0.7f, [phase](double t) {
        const double starts[] = {0.0, 0.22, 0.46};
        int i = t < starts[1] ? 0 : (t < starts[2] ? 1 : 2);
        const double t0 = t - starts[i];
        double hz = kNotes[i];
        if (i == 2) hz *= 1 - 0.06 * std::min(1.0, t0 / 0.6) + 0.01 * std::sin(kTau * 5 * t0);
        const double e = i < 2 ? Envelope(t0, 0.01, 0.12) : Envelope(t0, 0.01, 0.3);
        const double p = phase->Advance(hz);
        return e * (Triangle(p) + 0.35 * std::sin(2 * p) + 0.15 * std::sin(3 * p));
    });
}

AudioClipPtr BuildTick() {
    // A few milliseconds of bright tone and noise.
    auto noise = std::make_shared<Noise>();
    return Make("Tick", 0.03, 0.6f, [noise](double t) {
        return Envelope(t, 0.0003, 0.004) * (0.7 * std::sin(kTau * 2200 * t) + 0.5 * noise->Next());
    });
}

}  // namespace

AudioClipPtr WinSound() {
    static const AudioClipPtr clip = BuildWin();
    return clip;
}
AudioClipPtr PopSound() {
    static const AudioClipPtr clip = BuildPop();
    return clip;
}
AudioClipPtr TrampolineSound() {
    static const AudioClipPtr clip = BuildTrampoline();
    return clip;
}
AudioClipPtr KeyCollectSound() {
    static const AudioClipPtr clip = BuildKeyCollect();
    return clip;
}
AudioClipPtr CrashSound() {
    static const AudioClipPtr clip = BuildCrash();
    return clip;
}
AudioClipPtr ShootingSound() {
    static const AudioClipPtr clip = BuildShooting();
    return clip;
}
AudioClipPtr CoinSound() {
    static const AudioClipPtr clip = BuildCoin();
    return clip;
}
AudioClipPtr GateSound() {
    static const AudioClipPtr clip = BuildGate();
    return clip;
}
AudioClipPtr FailSound() {
    static const AudioClipPtr clip = BuildFail();
    return clip;
}
AudioClipPtr TickSound() {
    static const AudioClipPtr clip = BuildTick();
    return clip;
}

const std::vector<AudioClipPtr>& GameSounds() {
    static const std::vector<AudioClipPtr> sounds = {WinSound(),        PopSound(),   TrampolineSound(),
                                                     KeyCollectSound(), CrashSound(), ShootingSound(),
                                                     CoinSound(),       GateSound(),  FailSound()};
    return sounds;
}

AudioClipPtr SoundByName(std::string_view name) {
    for (const AudioClipPtr& c : GameSounds())
        if (c->name == name) return c;
    if (name == "Tick") return TickSound();
    return nullptr;
}

}  // namespace dd
