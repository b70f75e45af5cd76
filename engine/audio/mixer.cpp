/*
 * Mixes overlapping mono clips into an interleaved float buffer. Play puts a clip into a voice
 * slot, and Mix, called from the audio callback, advances each busy voice and frees it at its end;
 * a slot without a clip is free. The two run on different threads, so the methods here hold mutex_
 * while touching voices, format, volume or pause state, and a long hold delays the sound.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int outputRate, int channels)
    : outputRate_(outputRate > 0 ? outputRate : 44100), channels_(channels > 0 ? channels : 1) {}

void AudioMixer::SetFormat(int outputRate, int channels) {
    std::lock_guard lock(mutex_);
    if (outputRate > 0) outputRate_ = outputRate;
    if (channels > 0) channels_ = channels;
}

bool AudioMixer::Play(const AudioClipPtr& clip, float volume) {
    if (!clip || clip->empty()) return false;
    // Written as a negation so that NaN, like a negative volume, becomes 0.
    if (!(volume >= 0)) volume = 0;
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        // Tracks the lowest serial seen so far, but a free slot found later still wins. With all
        // slots busy, the oldest sound is cut off for the new one.
        if (!slot || v.serial < slot->serial) slot = &v;  // the oldest, should all be busy
    }
    slot->clip = clip;
    slot->position = 0;
    slot->volume = std::min(volume, 1.0f);
    slot->serial = ++serial_;
    return true;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    const int ch = channels_;
    std::fill(out, out + static_cast<size_t>(frames) * ch, 0.0f);
    // The buffer is already silent and no position has moved, so sounds resume exactly where they
    // stopped.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const AudioClip& c = *v.clip;
        // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device steps by 0.5, so
        // every other frame falls midway between two samples.
        const double step = static_cast<double>(c.sampleRate) / outputRate_;
        const size_t n = c.samples.size();
        const float gain = v.volume * master_;
        double pos = v.position;
        for (int f = 0; f < frames; ++f) {
            const size_t i = static_cast<size_t>(pos);
            if (i >= n) break;
            const float a = c.samples[i];
            // Past the last sample the interpolation runs toward silence instead of reading beyond
            // the clip.
            const float b = i + 1 < n ? c.samples[i + 1] : 0.0f;
            const float s = (a + (b - a) * static_cast<float>(pos - static_cast<double>(i))) * gain;
            float* frame = out + static_cast<size_t>(f) * ch;
            for (int k = 0; k < ch; ++k) frame[k] += s;
            pos += step;
        }
        // The fractional position carries over, so the next buffer continues without a jump.
        v.position = pos;
        if (static_cast<size_t>(pos) >= n) v.clip.reset();
    }
    // Clamping waits until all voices are summed, since loud voices may cancel each other. The
    // counter goes up per channel sample, not per frame.
    for (size_t i = 0, total = static_cast<size_t>(frames) * ch; i < total; ++i) {
        if (out[i] > 1.0f || out[i] < -1.0f) {
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
            ++clamped_;
        }
    }
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::SetMasterVolume(float volume) {
    // std::clamp would let NaN through, and it would then spoil every mixed sample.
    if (std::isnan(volume)) volume = 1;
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.clip ? 1 : 0;
    return n;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.clip.reset();
}

uint64_t AudioMixer::clampedSamples() const {
    std::lock_guard lock(mutex_);
    return clamped_;
}

}  // namespace engine
