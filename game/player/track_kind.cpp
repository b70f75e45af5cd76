#include "game/player/track_kind.h"

namespace Halvex::Scripts::Main {

std::vector<TrackKind>& TrackKinds::List() {
    static std::vector<TrackKind> kinds;
    return kinds;
}

void TrackKinds::Add(const TrackKind& kind) {
    for (TrackKind& k : List()) {
        if (k.tag == kind.tag) {
            k = kind;
            return;
        }
    }
    List().push_back(kind);
}

const TrackKind* TrackKinds::Find(std::string_view tag) {
    for (const TrackKind& k : List()) {
        if (k.tag == tag) return &k;
    }
    return nullptr;
}

}  // namespace Halvex::Scripts::Main
