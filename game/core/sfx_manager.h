// SFXManager: the game's sound effects, off when the player switched "Sound" off in the settings.
// Registers as CORE::SFX when created. Several effects may play over each other.
//
// Every effect that plays is recorded in the services log ({"service":"sound","sound":NAME}), the
// record automation and tests read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace Halvex::Core {

enum class Sounds : int32_t { Win = 0, Pop = 1, Trampoline = 2, KeyCollect = 3, Crash = 4, Shooting = 5 };

// "Win", "Pop", "Trampoline", "KeyCollect", "Crash", "Shooting".
const char* SoundName(Sounds sound);

// A sound clip as the scene hands it out (a shared asset): its name, which the services log shows.
struct SoundClip {
    std::string name;
};

class SFXManager : public engine::Component {
public:
    // Clips indexed by Sounds (entry 0 is the win sound); set on the scene object.
    std::vector<std::shared_ptr<const SoundClip>> SoundList;

    void Awake() override;

    // Plays SoundList[sound] once when GameData::Sound() is on; a value without a clip plays nothing.
    void PlaySound(Sounds sound);
    // Plays a clip once at the main camera's position when GameData::Sound() is on.
    void PlaySound(const std::shared_ptr<const SoundClip>& clip);

private:
    void Play(const SoundClip& clip);
};

}  // namespace Halvex::Core
