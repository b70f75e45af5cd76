// track_kind: how the player and its bullets find out what a track object does when they meet it.
//
// Track objects are told apart by tag (core/tags.h). A kind of track object is one file under
// game/track/ that fills a TrackKind — its tag and its answers to the player's touch, the player's
// leaving and a bullet's hit — and is listed once in RegisterTrackKinds (track/track_kinds.cpp).
// The player's and the bullet's trigger handlers look the other body's tag up here and call the
// answer; a tag that no kind has, or an answer a kind leaves empty, does nothing.
//
// One kind per tag: a tag registered again replaces the earlier answer, so registering twice (a
// test and the game scene both do) changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"

namespace Halvex::Scripts::Main {

class PlayerController;
class ProjectileController;

// The other side of a contact: the body that carries the tag and the volume that met.
struct TrackContact {
    engine::GameObject* object = nullptr;
    engine::Collider* collider = nullptr;
};

struct TrackKind {
    std::string_view tag;
    void (*playerTouched)(PlayerController& player, const TrackContact& contact) = nullptr;
    void (*playerLeft)(PlayerController& player, const TrackContact& contact) = nullptr;
    // The bullet is still in flight when this runs: the answer returns it to the pool when the hit
    // uses it up.
    void (*bulletHit)(ProjectileController& bullet, const TrackContact& contact) = nullptr;
};

class TrackKinds {
public:
    static void Add(const TrackKind& kind);
    // The kind of `tag`, or nullptr.
    static const TrackKind* Find(std::string_view tag);

private:
    static std::vector<TrackKind>& List();
};

// The component T on `o` or on one of its parents (a track object's volume often sits on a child
// of the object that owns it).
template <class T>
T* OnOrAbove(engine::GameObject* o) {
    if (!o) return nullptr;
    if (T* t = o->GetComponent<T>()) return t;
    return o->GetComponentInParent<T>();
}

}  // namespace Halvex::Scripts::Main
