/*
 * Plays sound effects in two ways, both silent while GameData::Sound() is off. A Sounds value is
 * looked up in SoundList and played on the manager's own emitter, which Awake finds or adds; a
 * clip handed in directly is played at a point in the world instead.
 */
#include "game/core/sfx_manager.h"

#include "engine/render/components.h"
#include "game/core/core.h"
#include "game/core/game_data.h"

namespace Halvex::Core {

const char* SoundName(Sounds sound) {
    switch (sound) {
        case Sounds::Win:
            return "Win";
        case Sounds::Pop:
            return "Pop";
        case Sounds::Trampoline:
            return "Trampoline";
        case Sounds::KeyCollect:
            return "KeyCollect";
        case Sounds::Crash:
            return "Crash";
        case Sounds::Shooting:
            return "Shooting";
        case Sounds::Coin:
            return "Coin";
        case Sounds::Gate:
            return "Gate";
        case Sounds::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

void SFXManager::Awake() {
    CORE::SFX = this;
    source_ = gameObject()->GetComponent<engine::AudioSource>();
    if (!source_) source_ = gameObject()->AddComponent<engine::AudioSource>();
}

void SFXManager::PlaySound(Sounds sound) {
    if (!GameData::Sound()) return;
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // With six clips in the list, Coin (6) plays nothing.
    const auto index = static_cast<int32_t>(sound);
    if (index < 0 || static_cast<size_t>(index) >= SoundList.size() || !SoundList[index]) return;
    if (source_) source_->PlayOneShot(SoundList[index]);
}

void SFXManager::PlaySound(const engine::AudioClipPtr& clip) {
    if (!GameData::Sound() || !clip) return;
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera the clip plays at the world origin.
    engine::AudioSource::PlayClipAtPoint(clip, camera ? camera->transform()->position() : glm::vec3(0));
}

}  // namespace Halvex::Core
