// IncTextHandler: the pooled floating "+N" a gate shows when a bullet raises its value. Taken from
// the pool it rises half a unit while fading out, then returns itself; returned, it comes back to
// opaque white for its next use. The spawner places it and sets its number (Show).
#pragma once

#include <cstdint>

#include "engine/object/component.h"
#include "engine/pool/pool.h"
#include "engine/ref/ref.h"

namespace engine {
class TextMesh;
}

namespace Halvex::Scripts::Main {

class IncTextHandler : public engine::Component, public engine::Poolable {
public:
    engine::Ref<engine::TextMesh> text;

    void Awake() override;
    void Start() override;
    void OnSpawned() override;
    void OnDespawned() override;

    // Shows "+" followed by the amount (text rebuilt only when the amount changes).
    void Show(int32_t amount);

private:
    void FindText();
    int32_t shown_ = 0;
    bool hasShown_ = false;
};

}  // namespace Halvex::Scripts::Main
