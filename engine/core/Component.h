#pragma once
// Components give objects their behaviour. Behaviour adds the life-cycle calls the engine
// makes (Awake, OnEnable, Start, Update, FixedUpdate, OnDisable, OnDestroy) and routines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/TypeCache.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    bool IsBeingDestroyed() const { return m_destroyed; }

    // A copy for Instantiate of a hand-built object; components that return none are left out.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Behaviour or not, known without a dynamic_cast: the engine asks on every add, wake and
    // destroy.
    bool IsBehaviour() const { return m_isBehaviour; }

protected:
    Component() = default;

private:
    GameObject* m_gameObject = nullptr;
    bool m_destroyed = false;
    bool m_isBehaviour = false;
    friend class GameObject;
    friend class Behaviour;
    friend class Engine;
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this behaviour: it runs at once up to its first wait and is
    // stopped when the behaviour's object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();
    // Routines this behaviour started that have not ended yet: "is it still busy?" for drivers.
    size_t RunningCoroutines() const;

    static constexpr uint32_t kNotListed = UINT32_MAX;  // not in an engine list

protected:
    Behaviour() { m_isBehaviour = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions report that they were not overridden, so the engine stops calling
    // them, for every behaviour of that type: only behaviours that really update cost anything
    // per frame. (An override therefore never calls them.)
    virtual void Update() { m_noUpdate = true; }
    // A behaviour whose Update has nothing to do for a while turns it off meanwhile; it keeps
    // its place in the update order.
    void SetUpdating(bool on);
    virtual void FixedUpdate() { m_noFixedUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableSent = false;  // OnEnable delivered and OnDisable not yet
    bool m_noUpdate = false;
    bool m_noFixedUpdate = false;
    bool m_forgotten = false;
    bool m_updateIdle = false;    // SetUpdating(false)
    bool m_dormant = false;       // waiting to start while inactive or disabled (not in a list)
    bool m_ownsRoutines = false;  // started a routine since its routines were last stopped
    // Places in the engine's per-frame lists (kNotListed: not there), so forgetting a
    // destroyed behaviour clears its slots without searching.
    uint32_t m_pendingSlot = kNotListed;
    uint32_t m_updateSlot = kNotListed;
    uint32_t m_fixedSlot = kNotListed;
    uint64_t m_startOrder = 0;  // creation order, which is the order Start runs in
    friend class GameObject;
    friend class Engine;
    friend class BehaviourList;
};

// The component as a T (or nullptr), by dynamic_cast once per pair of types: the answer for
// an object's most-derived type is kept, so later calls are a table look-up instead of a walk
// of the class tree with its name comparisons.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Entry {
            std::int32_t offset = 0;
            bool match = false;
        };
        // A scene asks one T about a hundred or so types.
        static thread_local TypeCache<Entry, 256> table;
        bool made = false;
        Entry* kept = table.Find(&typeid(*c), made);
        if (!kept || made) {
            T* t = dynamic_cast<T*>(c);
            if (kept) {
                kept->match = t != nullptr;
                kept->offset = t ? std::int32_t(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : 0;
            }
            return t;
        }
        const Entry& e = *kept;
        return e.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
    }
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
