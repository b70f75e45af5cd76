// TrackAhead: what the autopilot can see down the track, read cheaply every frame.
//
// The track objects a level holds are gathered once, when the level is built, and again only when
// the scene has made new objects since (a spawned reward number, a dropped enemy), adding just
// those it did not know: each with what it is read as, and once it first comes within sight the
// colliders that give its width. Every frame Look() reads from those lists where each object
// stands now and what it is worth now (an enemy's value changes as it is shot, a gate moves, a
// pick-up is taken), so nothing asks the scene to search. Objects destroyed since the gathering
// read as gone.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ref/ref.h"
#include "game/tools/autopilot/autopilot_planner.h"

namespace engine {
class Scene;
}

namespace Halvex::Scripts::Main {

class IEnemyMux;

class TrackAhead {
public:
    // The sightings within `lookAhead` units ahead of `bodyAt` (and just beside it), nearest first.
    void Look(engine::Scene& scene, engine::Vec3 bodyAt, float lookAhead, std::vector<Sighting>& out);

    // Gatherings done so far (a new level starts at none).
    int gatherings() const { return gatherings_; }

private:
    // What an entry is read as.
    enum class Source : uint8_t {
        Enemy, Block, Gate, Money, Wall, TrackBlock, Tube, PipeMouth, Mux, Deadzone, Pickup, Ride
    };
    struct Entry {
        Source source = Source::Enemy;
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Component> component;  // the part read for its value (not for tagged pieces)
        const IEnemyMux* mux = nullptr;            // valid while `component` is
        // What the two handles resolved to when last read (see Refresh).
        engine::GameObject* live = nullptr;
        engine::Component* livePart = nullptr;
        // Its colliders, read when it is first seen within sight: most of a level's entries (the
        // level end's stages) never are while the autopilot steers.
        bool collidersRead = false;
        uint32_t firstCollider = 0;
        uint32_t colliderCount = 0;
    };

    // Pieces known by their tag have no part to read; the others go with their part.
    static bool Tagged(Source source);
    void Gather(engine::Scene& scene);
    // Reads every entry's handles again and drops the entries whose object (or part) is gone.
    void Refresh(const engine::Scene& scene);
    void Add(Source source, engine::GameObject* object, engine::Component* component);
    void ReadColliders(Entry& e);
    // Half the width the entry's enabled colliders block across the track, or `fallback`.
    float HalfWidth(Entry& e, float fallback);
    std::pair<float, float> HalfSize(Entry& e);
    // Half a number's depth: what the sightings without a depth of their own are taken to have.
    static constexpr float kNumberHalfDepth = 0.25f;

    const engine::Scene* scene_ = nullptr;
    uint64_t objectsMade_ = 0;
    uint64_t frees_ = 0;  // the scene's frees when the handles were last read
    uint64_t activations_ = 0;  // the scene's watched activations when `active_` was listed
    bool activeListed_ = false;
    std::vector<uint32_t> active_;  // the entries whose object was active then, in order
    int loadCount_ = -1;
    int gatherings_ = 0;
    std::vector<Entry> entries_;  // in the order they were first gathered
    std::unordered_set<uint64_t> known_;  // the ids of what the entries hold
    std::vector<engine::Ref<engine::Collider>> colliders_;
    std::vector<engine::Collider*> scratch_;
    std::vector<engine::GameObject*> tagged_;
};

}  // namespace Halvex::Scripts::Main
