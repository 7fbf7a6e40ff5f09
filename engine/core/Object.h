#pragma once
// Base of every engine object, and Handle<T>: a generation-checked weak reference.
// Code never keeps a raw pointer across frames; it keeps a Handle and asks
// `if (auto* p = handle.get())`. A handle to a destroyed object is simply empty.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    std::string name;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return m_id; }

    // Resolves an id to the object when it is still alive.
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();

protected:
    Object();

private:
    ObjectId m_id;
};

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
