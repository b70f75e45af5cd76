#include "game/track/garbage_collector.h"

#include "engine/debug/check.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/pool/pool.h"
#include "game/core/tags.h"
#include "game/player/player_controller.h"
#include "game/player/run_layers.h"

namespace Halvex::Scripts::Main {

void GarbageCollector::OnTriggerEnter(engine::Collider* other) {
    DD_ASSERT(other, "a trigger reports the collider it met");
    // A volume on a child of a body belongs to the body's object.
    engine::Rigidbody* body = other->attachedRigidbody();
    engine::GameObject* o = body ? body->gameObject() : other->gameObject();
    if (o == gameObject() || o->isDestroyed()) return;
    if (o->CompareTag(Core::Tags::Player) || o->GetComponentInParent<PlayerController>()) return;
    // The road it stands on does not run into it.
    if (o->layer() == RunLayers::Road) return;
    engine::Pool::Despawn(o);
}

}  // namespace Halvex::Scripts::Main
