// SFXManager: the game's sound effects, off when the player switched "Sound" off in the settings.
// Registers as CORE::SFX when created. Effects play on the manager's own emitter (an AudioSource
// on its object, added when the scene did not place one), several at once if need be. The audio
// module records every play in the services log ({"service":"sound","sound":NAME}).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"
#include "engine/ref/ref.h"

namespace Halvex::Core {

// Coin, Gate and Fail follow the first six: a money pick-up, a gate passed, a lost level.
enum class Sounds : int32_t {
    Win = 0,
    Pop = 1,
    Trampoline = 2,
    KeyCollect = 3,
    Crash = 4,
    Shooting = 5,
    Coin = 6,
    Gate = 7,
    Fail = 8
};

// "Win", "Pop", "Trampoline", "KeyCollect", "Crash", "Shooting": the clips' names.
const char* SoundName(Sounds sound);

class SFXManager : public engine::Component {
public:
    // Clips indexed by Sounds (entry 0 is the win sound); set on the scene object.
    std::vector<engine::AudioClipPtr> SoundList;

    void Awake() override;

    // Plays SoundList[sound] once when GameData::Sound() is on; a value without a clip plays nothing.
    void PlaySound(Sounds sound);
    // Plays a clip once at the main camera's position when GameData::Sound() is on.
    void PlaySound(const engine::AudioClipPtr& clip);

private:
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace Halvex::Core
