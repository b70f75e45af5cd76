// BlockHandler: one block of a block-combo stage of the level-end row (tag "FinishBlock"). Bullets
// wear its value down; at 0 or below it opens, and the money stack inside drops onto the road in
// the player's way. A block that still has value stops the player and ends the level.
//
// Its children 0 and 1 are the block's visible parts (hidden when it opens); myMoneyContainer is
// where its money stack waits, raised inside the block until it drops.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/component.h"
#include "engine/ref/ref.h"
#include "game/track/track_interfaces.h"

namespace engine {
class TextMesh;
}

namespace Halvex::Scripts::Main {

class BlockHandler : public engine::Component, public IValueBlock {
public:
    // Remaining value; the stage index (it sets the money stack and the best-stage marker).
    int32_t myValue = 0;
    int32_t blockIndex = 0;
    // Set on the scene object.
    std::string moneyPrefab = "FinishMoney";
    engine::Ref<engine::TextMesh> myText;
    engine::Ref<engine::Transform> myMoneyContainer;
    // Punch limiter: seconds since the last punch, and the least gap between punches.
    float shakingTimer = 0;
    float shakeRate = 0.15f;

    void Start() override;
    void Update() override;

    // Shows myValue and builds the money stack for blockIndex, piece i at (0, 0.12 i, 0).
    void SetProps();
    // A bullet of damage `amount`: the value drops, the text follows, the block shakes, and at 0
    // or below it opens (once).
    void SetValue(int32_t amount) override;
    // A punch of 0.1 on the scale over 0.1 s, at most once per shakeRate seconds.
    void ShakeIt();
    // Moves the best-stage marker to this block's stage: every "HighScoreTable" object is hidden,
    // then the parent stage's marker is shown.
    void SetTAble();

    bool isOpen() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace Halvex::Scripts::Main
