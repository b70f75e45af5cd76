#include "game/core/sfx_manager.h"

#include "engine/services/service_log.h"
#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

const char* SoundName(Sounds sound) {
    switch (sound) {
        case Sounds::Win: return "Win";
        case Sounds::Pop: return "Pop";
        case Sounds::Trampoline: return "Trampoline";
        case Sounds::KeyCollect: return "KeyCollect";
        case Sounds::Crash: return "Crash";
        case Sounds::Shooting: return "Shooting";
    }
    return "Unknown";
}

void SFXManager::Awake() { CORE::SFX = this; }

void SFXManager::PlaySound(Sounds sound) {
    if (!GameData::Sound()) return;
    const auto index = static_cast<size_t>(sound);
    if (static_cast<int32_t>(sound) < 0 || index >= SoundList.size() || !SoundList[index]) return;
    Play(*SoundList[index]);
}

void SFXManager::PlaySound(const std::shared_ptr<const SoundClip>& clip) {
    if (!GameData::Sound() || !clip) return;
    Play(*clip);
}

void SFXManager::Play(const SoundClip& clip) {
    // The services log is the record of a sound played; the mixer plays the samples.
    engine::ServiceLog::RecordSound(clip.name);
}

}  // namespace Halvex::Core
