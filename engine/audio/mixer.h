// audio/mixer: plays overlapping one-shot clips into an interleaved float output buffer.
//
// The device's callback (another thread) pulls the mix; the game starts clips from the main
// thread. Every voice adds its clip, resampled to the output rate and scaled by its volume and the
// master volume, to every output channel; the sum is clamped to -1..1. Paused, the mixer outputs
// silence and every voice holds its place, so a pause under an ad resumes each effect where it
// stood. Voices live in a fixed table: when all are busy the oldest one makes way. Nothing here
// allocates once made; the one lock is held for a copy of a few fields or one buffer's mix.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;

    explicit AudioMixer(int outputRate = 44100, int channels = 2);

    // The output the device asked for; voices already playing keep going at the new rate.
    void SetFormat(int outputRate, int channels);
    int outputRate() const { return outputRate_; }
    int channels() const { return channels_; }

    // Starts a clip at `volume` (0..1). False for an empty clip.
    bool Play(const AudioClipPtr& clip, float volume = 1);
    // Writes `frames` frames of `channels()` interleaved samples.
    void Mix(float* out, int frames);

    void SetPaused(bool paused);
    bool paused() const;
    // Clamped to 0..1; a value that is not a number reads as 1.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    int activeVoices() const;
    void StopAll();
    // Output samples that had to be clamped so far (overlapping loud clips).
    uint64_t clampedSamples() const;

private:
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // in clip samples
        float volume = 1;
        uint64_t serial = 0;
    };
    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    int outputRate_;
    int channels_;
    bool paused_ = false;
    float master_ = 1;
    uint64_t serial_ = 0;
    uint64_t clamped_ = 0;
};

}  // namespace engine
