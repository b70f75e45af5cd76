/*
 * Hands out slots to live objects and takes them back. Register reuses the most recently freed
 * index before it grows the table. Unregister raises the slot's generation, so ids given out
 * earlier stop matching.
 */
#include "engine/ref/ref.h"

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return ObjectId{index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // A second Unregister with the same id now fails the generation check, so the index cannot
    // enter the free list twice.
    ++slot.generation;
    FreeList().push_back(id.index);
}

size_t ObjectRegistry::LiveCount() {
    // Three Register calls and one Unregister give 4 slots - 1 reserved - 1 free = 2.
    return Slots().size() - 1 - FreeList().size();
}

}  // namespace engine
