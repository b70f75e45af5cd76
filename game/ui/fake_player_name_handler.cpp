/*
 * Fills whichever flag and name widgets the badge has, skipping unset ones, so one call serves
 * both the track's badge and the offer's; only the offer's copy insists on its invitation line.
 */
#include "game/ui/fake_player_name_handler.h"

#include "engine/debug/check.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Halvex::Scripts::Main {

void FakePlayerNameHandler::SetUI(std::shared_ptr<const engine::Texture> flag, const std::string& names) {
    shownName_ = names;
    // The renderers take the shared picture as it is; nothing here writes to it.
    engine::TexturePtr picture = std::const_pointer_cast<engine::Texture>(flag);
    if (auto* f = myFlag.Get()) f->SetSprite(picture);
    // Without a picture the image's sprite is cleared, so a flag set earlier does not stay.
    if (auto* f = myFlagImage.Get()) f->sprite = picture ? engine::Sprite::Of(picture) : nullptr;
    if (auto* n = myName.Get()) n->SetText(names);
    if (auto* n = myNameLabel.Get()) n->SetText(names);
    if (isOffer) {
        DD_ASSERT(myOfferText, "the fight offer's badge is built with its invitation line");
        myOfferText->SetText(names + "被邀请取决斗");
    }
}

}  // namespace Halvex::Scripts::Main
