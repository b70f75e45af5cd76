/*
 * Owns the process-wide output device and connects it to one mixer. Open starts the SDL subsystem
 * and then the device, whose callback pulls samples out of the mixer; Close undoes both and
 * empties the mixer. Plays from AudioSource go through Audio::PlayOneShot, which records them
 * first and reaches the mixer only with a device open. Pause and volume live in the mixer, so they
 * can be set with no device and survive a reopen.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/debug/log.h"
#include "engine/services/service_log.h"

namespace engine {

namespace {

struct Device {
    SDL_AudioDeviceID id = 0;
    bool subsystem = false;
    AudioMixer mixer;
};

// Built on first use, so it does not depend on the order in which other statics are initialised.
Device& D() {
    static Device d;
    return d;
}

// SDL calls this on its audio thread with a size in bytes, while the mixer counts frames: 4096
// bytes of stereo float are 4096 / 8 = 512 frames.
void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    const int frame = static_cast<int>(sizeof(float)) * mixer->channels();
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / frame);
}

}  // namespace

bool Audio::Open(const AudioDef& def) {
    Close();
    Device& d = D();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio: no audio driver ({}); the game runs silent", SDL_GetError());
        return false;
    }
    d.subsystem = true;
    SDL_AudioSpec want{};
    want.freq = def.sampleRate > 0 ? def.sampleRate : 44100;
    want.format = AUDIO_F32SYS;
    // The clamps also keep the values within SDL's 8-bit channel and 16-bit sample fields.
    want.channels = static_cast<Uint8>(std::clamp(def.channels, 1, 8));
    want.samples = static_cast<Uint16>(std::clamp(def.bufferFrames, 64, 8192));
    want.callback = Callback;
    want.userdata = &d.mixer;
    SDL_AudioSpec have{};
    // The format stays float (SDL converts if the device wants another); rate and channels are
    // whatever the device prefers, and the mixer follows.
    d.mixer.SetFormat(want.freq, want.channels);
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (d.id == 0) {
        Log::Warn("audio: the output device did not open ({}); the game runs silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.subsystem = false;
        return false;
    }
    // SDL opens devices paused, so the mixer has the obtained format before the unpause below lets
    // the callback ask for sound.
    d.mixer.SetFormat(have.freq, have.channels);
    SDL_PauseAudioDevice(d.id, 0);
    Log::Info("audio: {} Hz, {} channels on \"{}\"", have.freq, have.channels, driverName());
    return true;
}

void Audio::Close() {
    Device& d = D();
    if (d.id) {
        // The device goes first: once this returns the callback no longer runs, and the subsystem
        // can be shut down after it.
        SDL_CloseAudioDevice(d.id);
        d.id = 0;
    }
    // SDL counts subsystem starts, so the flag makes sure a quit only balances a start that
    // succeeded here.
    if (d.subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.subsystem = false;
    }
    d.mixer.StopAll();
}

bool Audio::deviceOpen() {
    return D().id != 0;
}

const char* Audio::driverName() {
    if (!deviceOpen()) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

AudioMixer& Audio::mixer() {
    return D().mixer;
}

void Audio::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip) return;
    ServiceLog::RecordSound(clip->name);
    if (deviceOpen()) D().mixer.Play(clip, volume);
}

// The device keeps running and the mixer hands it silence.
void Audio::PauseAll() {
    D().mixer.SetPaused(true);
}

void Audio::ResumeAll() {
    D().mixer.SetPaused(false);
}

bool Audio::paused() {
    return D().mixer.paused();
}

void Audio::SetMasterVolume(float volume) {
    D().mixer.SetMasterVolume(volume);
}

float Audio::masterVolume() {
    return D().mixer.masterVolume();
}

// A play refused here is not recorded in the service log either.
void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c || mute || !isActiveAndEnabled()) return;
    Audio::PlayOneShot(c, volume * volumeScale);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& c, const glm::vec3&, float volume) {
    Audio::PlayOneShot(c, volume);
}

}  // namespace engine
