#pragma once
// Base of every engine object, and Handle<T>: a generation-checked weak reference.
// Code never keeps a raw pointer across frames; it keeps a Handle and asks
// `if (auto* p = handle.get())`. A handle to a destroyed object is simply empty.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/memory/SmallBlocks.h"

namespace engine {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
// Every live object by index. Handles resolve through it on every use, so the look-up is
// inline; it is constant-initialised (usable from any static constructor) and never destroyed
// (objects may outlive static destruction order).
struct ObjectSlots {
    std::vector<ObjectSlot> slots;  // slot 0 is never handed out, so a zero id is always empty
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
extern ObjectSlots& g_objectSlots;
}  // namespace detail

class Object {
public:
    std::string name;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return m_id; }

    // Pieces, effects and their components come and go by the dozen each turn: their memory is
    // recycled rather than asked of the general allocator every time.
    static void* operator new(std::size_t size) { return memory::AllocateSmall(size); }
    static void operator delete(void* p, std::size_t size) noexcept { memory::FreeSmall(p, size); }

    // Resolves an id to the object when it is still alive.
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();

protected:
    Object();

private:
    ObjectId m_id;
};

inline Object* Object::Resolve(ObjectId id) {
    // A freed or never used slot holds no object, so matching generations is the whole test.
    const auto& slots = detail::g_objectSlots.slots;
    if (id.index >= slots.size()) return nullptr;
    const detail::ObjectSlot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* p) : m_id(p ? p->id() : ObjectId{}) {}  // NOLINT: implicit by design, like a pointer
    template <class U>
    Handle(const Handle<U>& other) : m_id(other.id()) {
        static_assert(std::is_base_of_v<T, U>, "handle conversion must go towards a base class");
    }

    T* get() const { return static_cast<T*>(Object::Resolve(m_id)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return m_id == o.m_id; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { m_id = {}; }
    ObjectId id() const { return m_id; }

private:
    ObjectId m_id;
};

}  // namespace engine
