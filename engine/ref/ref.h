// ref: handles to scene objects and components that read as empty once the target is destroyed.
//
// Every engine Object (a GameObject, a Transform, a Component) owns a slot in one registry; the
// slot's generation rises when the object goes away. A Ref<T> keeps (slot, generation), so a stale
// Ref resolves to nullptr instead of a dangling pointer. Refs are plain values: copy them freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

// The registry of live objects. One per process; slots are reused with a new generation.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        auto& s = Slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : id_(ObjectRegistry::Register(this)) {}
    virtual ~Object() { ObjectRegistry::Unregister(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

// A checked handle to an Object of type T. Empty when default-made, set to nullptr, or when its
// target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { id_ = {}; }
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

}  // namespace engine
