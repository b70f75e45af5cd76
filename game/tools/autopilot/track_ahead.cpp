#include "game/tools/autopilot/track_ahead.h"

#include <algorithm>

#include "engine/debug/check.h"
#include "engine/object/scene.h"
#include "game/core/tags.h"
#include "game/track/block_handler.h"
#include "game/track/enemy_number_controller.h"
#include "game/track/in_game_block_handler.h"
#include "game/track/multiplier_gate_controller.h"
#include "game/track/track_interfaces.h"
#include "game/track/u_tube_controller.h"

namespace Halvex::Scripts::Main {

void TrackAhead::Add(Source source, engine::GameObject* object, engine::Component* component) {
    // Known already (from an earlier gathering): it stays as it was listed.
    const engine::ObjectId id = component ? component->Id() : object->Id();
    if (!known_.insert(static_cast<uint64_t>(id.index) << 32 | id.generation).second) return;
    Entry e;
    e.source = source;
    e.object = object;
    e.component = component;
    e.live = object;
    e.livePart = component;
    // Only its own switches make the list of active entries stale, not a bullet taken from the pool.
    object->scene()->WatchActivation(object);
    if (source == Source::Mux) e.mux = dynamic_cast<const IEnemyMux*>(component);
    entries_.push_back(e);
}

void TrackAhead::ReadColliders(Entry& e) {
    // Every collider below it, the inactive ones too: which of them count is decided as it is seen.
    e.collidersRead = true;
    scratch_.clear();
    e.live->GetComponentsInChildren(scratch_, true);
    e.firstCollider = static_cast<uint32_t>(colliders_.size());
    e.colliderCount = static_cast<uint32_t>(scratch_.size());
    for (engine::Collider* c : scratch_) colliders_.emplace_back(c);
}

void TrackAhead::Gather(engine::Scene& scene) {
    ++gatherings_;
    activeListed_ = false;
    if (&scene != scene_ || scene.loadCount() != loadCount_) {
        entries_.clear();
        colliders_.clear();
        known_.clear();
    }
    scene_ = &scene;
    objectsMade_ = scene.objectsMade();
    loadCount_ = scene.loadCount();

    scene.ForEachOfType<EnemyNumberController>(
        [&](EnemyNumberController* e) { Add(Source::Enemy, e->gameObject(), e); }, true);
    scene.ForEachOfType<BlockHandler>([&](BlockHandler* b) { Add(Source::Block, b->gameObject(), b); }, true);
    scene.ForEachOfType<MultiplierGateController>(
        [&](MultiplierGateController* g) { Add(Source::Gate, g->gameObject(), g); }, true);
    scene.ForEachOfType<InGameBlockHandler>(
        [&](InGameBlockHandler* b) { Add(Source::TrackBlock, b->gameObject(), b); }, true);
    // A U-tube is seen at its mouth, while the mouth is open.
    scene.ForEachOfType<UTubeController>(
        [&](UTubeController* t) {
            engine::Transform* mouth = t->hole.Get();
            DD_ASSERT(mouth, "a U-tube is built with its mouth");
            Add(Source::Tube, mouth->gameObject(), t);
        },
        true);
    // Pieces known by their tag alone, from the scene's tag lists (in the scene's own order).
    tagged_.clear();
    scene.FindObjectsWithTags({Core::Tags::Money, Core::Tags::Wall, Core::Tags::Pipe, Core::Tags::Deadzone,
                               Core::Tags::ChestKey, Core::Tags::CollectableShopItem, Core::Tags::JumperPlatform,
                               Core::Tags::InGameJumper, Core::Tags::EnemyMux},
                              tagged_, true);
    for (engine::GameObject* o : tagged_) {
        if (o->CompareTag(Core::Tags::Money)) {
            Add(Source::Money, o, nullptr);
        } else if (o->CompareTag(Core::Tags::Wall)) {
            Add(Source::Wall, o, nullptr);
        } else if (o->CompareTag(Core::Tags::Pipe)) {
            Add(Source::PipeMouth, o, nullptr);
        } else if (o->CompareTag(Core::Tags::Deadzone)) {
            Add(Source::Deadzone, o, nullptr);
        } else if (o->CompareTag(Core::Tags::ChestKey) || o->CompareTag(Core::Tags::CollectableShopItem)) {
            Add(Source::Pickup, o, nullptr);
        } else if (o->CompareTag(Core::Tags::JumperPlatform) || o->CompareTag(Core::Tags::InGameJumper)) {
            Add(Source::Ride, o, nullptr);
        } else if (auto* part = dynamic_cast<engine::Component*>(o->GetComponent<IEnemyMux>())) {
            // A multiplier enemy is seen through the part that answers as one; without it, not at all.
            Add(Source::Mux, o, part);
        }
    }
}

// Half the size across (x) and along (z) the track of the entry's enabled colliders, 0 without any.
std::pair<float, float> TrackAhead::HalfSize(Entry& e) {
    if (!e.collidersRead) ReadColliders(e);
    float across = 0, along = 0;
    for (uint32_t i = e.firstCollider; i < e.firstCollider + e.colliderCount; ++i) {
        engine::Collider* c = colliders_[i].Get();
        if (!c || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
        const engine::ShapeDef s = c->WorldShape();
        const bool box = s.type == engine::ShapeType::Box;
        across = std::max(across, box ? s.halfExtents.x : s.radius);
        along = std::max(along, box ? s.halfExtents.z : s.radius);
    }
    return {across, along};
}

float TrackAhead::HalfWidth(Entry& e, float fallback) {
    const float best = HalfSize(e).first;
    return best > 0 ? best : fallback;
}

bool TrackAhead::Tagged(Source source) {
    return source == Source::Money || source == Source::Wall || source == Source::PipeMouth ||
           source == Source::Deadzone || source == Source::Pickup || source == Source::Ride;
}

void TrackAhead::Refresh(const engine::Scene& scene) {
    frees_ = scene.frees();
    activeListed_ = false;
    // A handle that reads empty never reads full again: such an entry leaves for good, and the
    // others keep their order.
    size_t kept = 0;
    for (Entry& e : entries_) {
        e.live = e.object.Get();
        e.livePart = e.component.Get();
        if (!e.live || (!Tagged(e.source) && !e.livePart)) continue;
        entries_[kept++] = e;
    }
    entries_.resize(kept);
}

void TrackAhead::Look(engine::Scene& scene, engine::Vec3 bodyAt, float lookAhead, std::vector<Sighting>& out) {
    out.clear();
    if (&scene != scene_ || scene.objectsMade() != objectsMade_ || scene.loadCount() != loadCount_) Gather(scene);
    // Most of what a level holds waits inactive (the level end's stages and their money): the
    // pointers the handles gave stay good until the scene frees something, so a frame reads each
    // entry's flags without asking the registry.
    if (scene.frees() != frees_) Refresh(scene);
    // And only the entries active when last listed can be active now, while none of them has
    // been switched since.
    if (!activeListed_ || scene.watchedActivations() != activations_) {
        activations_ = scene.watchedActivations();
        activeListed_ = true;
        active_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].live->activeInHierarchy()) active_.push_back(i);
        }
    }

    using PT = MultiplierGateController::PowerType;
    // Without a track block ever made in this scene no enemy is locked in one, and the enemies
    // need not ask their parents.
    const bool blocksMade = scene.AttachedOfType<InGameBlockHandler>() > 0;
    for (const uint32_t index : active_) {
        Entry& e = entries_[index];
        engine::GameObject* o = e.live;
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        engine::Component* part = e.livePart;
        const engine::Vec3 p = o->transform()->position();
        const float ahead = p.z - bodyAt.z;
        if (ahead > lookAhead) continue;
        // A pit or a track block is deeper than a number: the body is beside it for longer.
        const bool deep = e.source == Source::Deadzone || e.source == Source::TrackBlock;
        const float halfDepth = deep ? HalfSize(e).second : 0.0f;
        // Something beside the body (up to a unit behind its centre, or behind its far end for a
        // deep object) can still be touched.
        if (ahead + std::max(0.0f, halfDepth - kNumberHalfDepth) < -1.0f) continue;

        Sighting s;
        s.x = p.x;
        s.ahead = ahead;
        s.halfDepth = halfDepth;
        float fallback = 0.6f;
        switch (e.source) {
            case Source::Enemy: {
                const auto* enemy = static_cast<const EnemyNumberController*>(part);
                if (!o->CompareTag(Core::Tags::EnemyNumber)) continue;  // a number used only as a display
                // Locked in a block: the block stands for it until it drops out.
                if (blocksMade) {
                    if (auto* block = o->GetComponentInParent<InGameBlockHandler>(); block && !block->isBroken())
                        continue;
                }
                if (enemy->isPassable) {
                    s.kind = Sighting::Kind::Enemy;
                    s.value = static_cast<float>(enemy->myValue());
                    s.shootable = true;
                    fallback = 0.5f;
                } else {
                    s.kind = Sighting::Kind::Obstacle;
                }
                break;
            }
            case Source::Block: {
                const auto* block = static_cast<const BlockHandler*>(part);
                if (block->isOpen()) continue;
                s.kind = Sighting::Kind::Block;
                s.value = static_cast<float>(block->myValue);
                s.shootable = true;
                fallback = 0.95f;
                break;
            }
            case Source::Gate: {
                const auto* g = static_cast<const MultiplierGateController*>(part);
                fallback = 1.2f;
                switch (g->myPowerType()) {
                    case PT::FIRERATE:
                        s.kind = Sighting::Kind::FireRateGate;
                        s.value = g->fireRateGateValue();
                        break;
                    case PT::RANGE:
                        s.kind = Sighting::Kind::RangeGate;
                        s.value = g->rangeGateValue();
                        break;
                    case PT::JUMPERGATE:
                        s.kind = Sighting::Kind::ValueGate;
                        s.value = g->jumperGateValue();
                        break;
                    case PT::FINISHGATE:
                        s.kind = Sighting::Kind::ValueGate;
                        s.value = g->finishGateValue();
                        break;
                    default:
                        s.kind = Sighting::Kind::OtherGate;
                        break;
                }
                break;
            }
            case Source::Money:
                s.kind = Sighting::Kind::Money;
                s.value = 1;
                fallback = 0.3f;
                break;
            case Source::Wall:
                s.kind = Sighting::Kind::Obstacle;
                break;
            case Source::TrackBlock: {
                const auto* block = static_cast<const InGameBlockHandler*>(part);
                if (block->isBroken()) continue;
                s.kind = Sighting::Kind::TrackBlock;
                s.value = static_cast<float>(block->myValue());
                s.inner = static_cast<float>(block->myNumberValue());
                s.shootable = true;
                fallback = 0.95f;
                break;
            }
            case Source::Tube:
                if (static_cast<const UTubeController*>(part)->isClosed) continue;
                s.kind = Sighting::Kind::ReturnTube;
                fallback = 0.45f;
                break;
            case Source::PipeMouth:
                s.kind = Sighting::Kind::OtherGate;
                fallback = 0.8f;
                break;
            case Source::Deadzone:
                s.kind = Sighting::Kind::Deadzone;
                fallback = 1.5f;
                break;
            case Source::Pickup:
                s.kind = Sighting::Kind::Pickup;
                fallback = 0.5f;
                break;
            case Source::Ride:
                s.kind = Sighting::Kind::Ride;
                fallback = 0.7f;
                break;
            case Source::Mux:
                s.kind = Sighting::Kind::Multiplier;
                s.value = e.mux->MuxPercent();
                fallback = 0.5f;
                break;
        }
        s.halfWidth = HalfWidth(e, fallback);
        out.push_back(s);
    }
    // Nearest first; what stands level is taken left to right, so the order never depends on
    // where the scene happens to keep its objects.
    std::sort(out.begin(), out.end(), [](const Sighting& a, const Sighting& b) {
        if (a.ahead != b.ahead) return a.ahead < b.ahead;
        if (a.x != b.x) return a.x < b.x;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.value < b.value;
    });
}

}  // namespace Halvex::Scripts::Main
