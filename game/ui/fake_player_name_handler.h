// FakePlayerNameHandler: the badge of a fight level's opponent — its flag and its name. One rides
// above the opponent's number on the track (a flag sprite and a 3D name); the fight offer's screen
// holds another (isOffer), drawn with UI widgets and with the invitation line under it.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/render/text.h"
#include "engine/render/texture.h"
#include "game/core/links.h"

namespace engine {
class Image;
class Text;
class RichText;
}  // namespace engine

namespace Halvex::Scripts::Main {

class FakePlayerNameHandler : public engine::Component, public Core::IFakePlayerNameHandler {
public:
    engine::Ref<engine::SpriteRenderer> myFlag;
    engine::Ref<engine::TextMesh> myName;
    engine::Ref<engine::RichText> myOfferText;
    bool isOffer = false;
    // The offer's copy draws with UI widgets: the flag picture and the name label.
    engine::Ref<engine::Image> myFlagImage;
    engine::Ref<engine::Text> myNameLabel;

    // Shows `flag` and `names`; the offer's copy also writes "<names>被邀请取决斗".
    void SetUI(std::shared_ptr<const engine::Texture> flag, const std::string& names) override;

    const std::string& shownName() const { return shownName_; }

private:
    std::string shownName_;
};

}  // namespace Halvex::Scripts::Main
