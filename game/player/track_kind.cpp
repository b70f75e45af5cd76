/*
 * Keeps the kinds in one shared list that Add fills by tag and Find scans linearly.
 */
#include "game/player/track_kind.h"

#include "engine/debug/check.h"

namespace Halvex::Scripts::Main {

std::vector<TrackKind>& TrackKinds::List() {
    // Built on the first call, whatever the order of static initialisation.
    static std::vector<TrackKind> kinds;
    return kinds;
}

void TrackKinds::Add(const TrackKind& kind) {
    DD_ASSERT(!kind.tag.empty(), "a kind of track object has a tag");
    for (TrackKind& k : List()) {
        if (k.tag == kind.tag) {
            k = kind;
            return;
        }
    }
    // Growth may reallocate the list, so a pointer from an earlier Find must not be kept across
    // this.
    List().push_back(kind);
}

const TrackKind* TrackKinds::Find(std::string_view tag) {
    DD_ASSERT(!List().empty(), "the kinds of track object are registered (RegisterTrackKinds) before play");
    for (const TrackKind& k : List()) {
        if (k.tag == tag) return &k;
    }
    return nullptr;
}

}  // namespace Halvex::Scripts::Main
