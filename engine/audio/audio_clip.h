// audio/audio_clip: a sound as the mixer plays it: mono float samples at a sample rate.
//
// Clips are shared assets (std::shared_ptr<const AudioClip>): the effects the game plays are made
// once (scene/audio synthesises them) and handed to every emitter that plays them. The name is
// what the service log records for each play ("Pop", "Win" ...).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, nominally -1..1

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
    bool empty() const { return samples.empty() || sampleRate <= 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
