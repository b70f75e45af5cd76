// audio: sound effects. One output device, one mixer of overlapping one-shots, emitters on scene
// objects, and a pause of everything (the game pauses audio while a rewarded ad is open).
//
//   auto* sfx = gameObject->AddComponent<AudioSource>();
//   sfx->PlayOneShot(popClip);
//
// Audio::Open starts the SDL audio device. Without a sound card or driver the game runs silent:
// Open logs one line and returns false, and plays still go to the service log. With
// SDL_AUDIODRIVER=dummy a device opens on any machine. Headless runs never open a device.
//
// Every play is recorded in the service log as {"service":"sound","sound":NAME} with the clip's
// name, device or not, so automated runs can check which effects the game played.
#pragma once

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/object/component.h"

namespace engine {

// Creation parameters of the output device.
struct AudioDef {
    int sampleRate = 44100;
    int channels = 2;
    int bufferFrames = 512;  // about 12 ms at 44.1 kHz: short enough for a tap's sound
};

class Audio {
public:
    // Opens the output device (closing one already open). False, after one log line, when there
    // is none: the game then runs silent.
    static bool Open(const AudioDef& def = {});
    static void Close();
    static bool deviceOpen();
    // The driver in use ("pulseaudio", "alsa", "dummy" ...), or "" with no device.
    static const char* driverName();

    static AudioMixer& mixer();

    // Plays a clip once at `volume` and records the play. With no device only the record is made.
    static void PlayOneShot(const AudioClipPtr& clip, float volume = 1);

    // Every sound stops where it is, and resumes from there.
    static void PauseAll();
    static void ResumeAll();
    static bool paused();
    static void SetMasterVolume(float volume);
    static float masterVolume();
};

// An emitter on a scene object. Positions are not heard: the game's sounds are all up front.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool mute = false;

    // Plays a clip once over whatever else plays (nothing while muted, disabled or inactive).
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Plays `clip` once.
    void Play() { PlayOneShot(clip); }

    // Plays a clip once with no emitter of its own (the position is accepted for the call's shape).
    static void PlayClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position, float volume = 1);
};

}  // namespace engine
