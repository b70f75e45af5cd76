// The chest key ("ChestKey"): run into, it is gathered once.
#include "game/track/chest_key.h"

#include "engine/object/scene.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/haptic_manager.h"
#include "game/core/keys.h"
#include "game/core/screens.h"
#include "game/core/sfx_manager.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/track/track_kinds.h"

namespace Halvex::Scripts::Main {

using Core::CORE;

void ChestKey::GatherKey() {
    if (isKeyGathered) return;
    isKeyGathered = true;
    if (Core::Screens* ui = CORE::UI.Get()) ui->GiveKey();
    const int32_t level = Core::GameData::SaturatingSum(Core::GameData::LastLevel(), 1);
    engine::Store::Current().SetInt(Core::Keys::KeyStatus(level), 1);
    if (engine::Resources::HasTemplate(particle)) {
        if (engine::GameObject* effect =
                engine::Resources::Instantiate(particle, transform()->position(), engine::Quat(1, 0, 0, 0)))
            engine::Destroy(effect, kParticleLife);
    }
    if (auto* sfx = CORE::SFX.Get()) sfx->PlaySound(Core::Sounds::KeyCollect);
    if (auto* haptics = CORE::Haptics.Get()) haptics->Vibrate(engine::HapticPreset::RigidImpact);
    engine::Destroy(gameObject());
}

std::string ChestKey::ParameterProblem(const Tools::LevelEditor::LevelPlacement& placement) const {
    if (!placement.activeSelf) return {};
    return "the chest key is placed active: it would show on every try, even once this level's key is "
           "collected (place it inactive; the level manager shows it)";
}

TrackKind ChestKeyKind() {
    return {.tag = Core::Tags::ChestKey,
            .playerTouched = [](PlayerController& player, const TrackContact& c) {
                if (player.isFakePlayer) return;
                if (auto* key = OnOrAbove<ChestKey>(c.object)) key->GatherKey();
            }};
}

}  // namespace Halvex::Scripts::Main
